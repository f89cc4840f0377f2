#include "Features/Editor/Effects/EffectsLibraryRules.h"

#include "Core/SavedPresets.h"
#include "Core/Utilities/Uuid.h"

#include <algorithm>

namespace velotrine::EffectsLibraryRules {

namespace {

constexpr double kGradePlayheadToleranceSeconds = 0.001;

bool isEffectsTextClip(const TimelineClip& clip)
{
    return clip.kind == ClipKind::caption || clip.kind == ClipKind::title || clip.textStyle.has_value();
}

QList<TimelineClip> selectedClipsInOrder(const QList<TimelineClip>& clips, const QSet<QUuid>& selectedIDs)
{
    QList<TimelineClip> selected;
    for (const TimelineClip& clip : clips) {
        if (selectedIDs.contains(clip.id))
            selected << clip;
    }
    return selected;
}

} // namespace

QString categoryLabel(EffectsLibraryCategory category)
{
    switch (category) {
    case EffectsLibraryCategory::text:
        return QStringLiteral("Text");
    case EffectsLibraryCategory::captions:
        return QStringLiteral("Captions");
    case EffectsLibraryCategory::media:
        return QStringLiteral("Media");
    }
    return {};
}

std::optional<EffectsLibraryCategory> categoryForSelection(
    const QList<TimelineClip>& clips, const QSet<QUuid>& selectedIDs)
{
    const QList<TimelineClip> selected = selectedClipsInOrder(clips, selectedIDs);
    const auto any = [&selected](auto&& test) { return std::any_of(selected.cbegin(), selected.cend(), test); };
    if (any([](const TimelineClip& clip) { return clip.kind == ClipKind::caption; }))
        return EffectsLibraryCategory::captions;
    if (any([](const TimelineClip& clip) { return clip.kind == ClipKind::title || clip.textStyle.has_value(); }))
        return EffectsLibraryCategory::text;
    if (any(canGrade))
        return EffectsLibraryCategory::media;
    return std::nullopt;
}

QList<TimelineClip> selectedTextClips(const QList<TimelineClip>& clips, const QSet<QUuid>& selectedIDs, bool captions)
{
    QList<TimelineClip> texts;
    for (const TimelineClip& clip : selectedClipsInOrder(clips, selectedIDs)) {
        if (isEffectsTextClip(clip) && (clip.kind == ClipKind::caption) == captions)
            texts << clip;
    }
    return texts;
}

bool canGrade(const TimelineClip& clip)
{
    switch (clip.track) {
    case TrackKind::screen:
    case TrackKind::camera:
    case TrackKind::broll:
    case TrackKind::images:
    case TrackKind::overlays:
        return true;
    default:
        break;
    }
    switch (clip.kind) {
    case ClipKind::cameraVideo:
    case ClipKind::image:
    case ClipKind::broll:
    case ClipKind::overlay:
        return true;
    default:
        break;
    }
    return clip.isPrimaryMainPicture() || clip.isExtraMainView();
}

std::optional<TimelineClip> gradeTargetAtPlayhead(const QList<TimelineClip>& clips, double playheadSeconds)
{
    QList<TimelineClip> candidates;
    for (const TimelineClip& clip : clips) {
        const double start = clip.start.seconds;
        const double end = start + clip.duration.seconds;
        if (canGrade(clip) && start - kGradePlayheadToleranceSeconds <= playheadSeconds
            && playheadSeconds <= end + kGradePlayheadToleranceSeconds)
            candidates << clip;
    }
    const auto first = [&candidates](auto&& test) -> std::optional<TimelineClip> {
        const auto found = std::find_if(candidates.cbegin(), candidates.cend(), test);
        return found == candidates.cend() ? std::nullopt : std::optional<TimelineClip>(*found);
    };
    if (auto main = first([](const TimelineClip& clip) {
            return clip.track == TrackKind::screen && clip.layerIndex == 0 && clip.kind != ClipKind::group;
        }))
        return main;
    if (auto image = first(
            [](const TimelineClip& clip) { return clip.kind == ClipKind::image || clip.track == TrackKind::images; }))
        return image;
    if (candidates.isEmpty())
        return std::nullopt;
    return candidates.first();
}

TextClipStyle restyledText(const TextClipStyle& presetStyle, const TimelineClip& clip)
{
    const TextClipStyle base = clip.textStyle.value_or(TextClipStyle::titleDefault(QStringLiteral("Title")));
    TextClipStyle style = presetStyle;
    if (!base.text.isEmpty())
        style.text = base.text;
    else if (clip.label)
        style.text = *clip.label;
    style.fontName = base.fontName;
    style.fontSize = base.fontSize;
    style.bold = base.bold;
    style.weight = base.weight;
    style.alignment = base.alignment;
    style.verticalAlign = base.verticalAlign;
    style.boxSizing = base.boxSizing;
    style.wordTimings = base.wordTimings;
    style.padding = base.padding;
    style.pathClipID = base.pathClipID;
    style.pathOffset = base.pathOffset;
    return style;
}

TextClipStyle normalizedWordRoles(TextClipStyle style)
{
    if (style.maxWords == 1) {
        style.spokenWord.opacity = 0;
        style.upcomingWord.opacity = 0;
        return style;
    }
    if (style.spokenWord.opacity < 0.05)
        style.spokenWord.opacity = 1;
    if (style.upcomingWord.opacity < 0.05)
        style.upcomingWord.opacity = 0.42;
    return style;
}

EffectPresets::CaptionPreset captionPresetFromSaved(const SavedCaptionStyle& saved)
{
    EffectPresets::CaptionPreset preset;
    preset.id = uuidString(saved.id);
    preset.title = saved.name;
    preset.subtitle = QStringLiteral("Saved");
    preset.style = saved.style;
    preset.previewSample = QStringLiteral("Saved look with four words");
    preset.anchor = TextClipStyle::CanvasAnchor::bottom;
    return preset;
}

QString savedCaptionPackingLabel(const TextClipStyle& style)
{
    EffectPresets::CaptionPreset preset;
    preset.style = style;
    return preset.packingLabel();
}

} // namespace velotrine::EffectsLibraryRules
