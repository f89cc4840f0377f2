#include "Core/Commands/ApplyCaptionClipsCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Text/TextBoxFitting.h"

#include <algorithm>

namespace velotrine {

namespace {

constexpr double kHiddenWord = 0.05;
constexpr double kUpcomingWordOpacity = 0.42;

bool isExistingCaption(const TimelineClip& clip) { return clip.kind == ClipKind::caption && !clip.parentID; }

TextClipStyle inherited(const TextClipStyle& look, const std::optional<TextClipStyle>& own)
{
    const TextClipStyle words = own.value_or(TextClipStyle::subtitleDefault(QStringLiteral("Subtitle")));
    TextClipStyle style = look;
    style.text = words.text;
    style.wordTimings = words.wordTimings;
    style.pathClipID = words.pathClipID;
    style.pathOffset = words.pathOffset;
    if (style.maxWords == 1) {
        style.spokenWord.opacity = 0;
        style.upcomingWord.opacity = 0;
    } else {
        if (style.spokenWord.opacity < kHiddenWord)
            style.spokenWord.opacity = 1;
        if (style.upcomingWord.opacity < kHiddenWord)
            style.upcomingWord.opacity = kUpcomingWordOpacity;
    }
    return style;
}

} // namespace

ApplyCaptionClipsCommand::ApplyCaptionClipsCommand(
    QList<TimelineClip> clips, bool inheritExistingLook, CaptionApplyMode applyMode)
    : m_clips(std::move(clips))
    , m_inheritExistingLook(inheritExistingLook)
    , m_applyMode(applyMode)
{
}

void ApplyCaptionClipsCommand::validate(const VelotrineProject&) const
{
    if (m_clips.isEmpty())
        CommandSupport::fail(QStringLiteral("No captions to apply"));
}

LayerTransform ApplyCaptionClipsCommand::fittedBox(
    const TextClipStyle& style, const LayerTransform& transform, double canvasWidth, double canvasHeight)
{
    using Sizing = TextClipStyle::BoxSizing;
    if (style.boxSizing == Sizing::fixed)
        return transform;
    double width = transform.width;
    double height = transform.height;
    if (style.boxSizing == Sizing::autoHeight) {
        height = TextBoxFitting::fittedNormalizedBox(style, canvasWidth, canvasHeight, width).height;
    } else {
        const TextBoxFitting::NormalizedSize measured
            = TextBoxFitting::fittedNormalizedBox(style, canvasWidth, canvasHeight);
        width = std::clamp(measured.width, 0.08, 1.5);
        height = measured.height;
    }
    height = std::clamp(height, 0.05, 1.0);
    LayerTransform fitted = transform;
    switch (style.alignment) {
    case TextClipStyle::Alignment::left:
        fitted.x = transform.x - transform.width / 2 + width / 2;
        break;
    case TextClipStyle::Alignment::center:
        break;
    case TextClipStyle::Alignment::right:
        fitted.x = transform.x + transform.width / 2 - width / 2;
        break;
    }
    switch (style.verticalAlign) {
    case TextClipStyle::VerticalAnchor::top:
        fitted.y = transform.y - transform.height / 2 + height / 2;
        break;
    case TextClipStyle::VerticalAnchor::middle:
        break;
    case TextClipStyle::VerticalAnchor::bottom:
        fitted.y = transform.y + transform.height / 2 - height / 2;
        break;
    }
    fitted.width = width;
    fitted.height = height;
    return TextBoxFitting::clampTransformToCanvas(style, fitted, canvasWidth, canvasHeight);
}

void ApplyCaptionClipsCommand::execute(VelotrineProject& project)
{
    m_before.capture(project);
    QList<TimelineClip>& clips = project.timeline.clips;
    QList<TimelineClip> existing;
    for (const TimelineClip& clip : std::as_const(clips)) {
        if (isExistingCaption(clip))
            existing.append(clip);
    }
    m_removed.clear();
    if (m_applyMode == CaptionApplyMode::replaceExisting) {
        m_removed = existing;
        clips.removeIf(isExistingCaption);
    }
    m_addedIDs.clear();
    const bool inherit = m_inheritExistingLook && !existing.isEmpty();
    const std::optional<TextClipStyle> inheritedStyle = inherit ? existing.first().textStyle : std::nullopt;
    const std::optional<LayerTransform> inheritedTransform
        = inherit ? std::optional<LayerTransform>(existing.first().transform) : std::nullopt;
    std::int64_t laneAbove = 0;
    for (const TimelineClip& caption : std::as_const(existing))
        laneAbove = std::max(laneAbove, caption.layerIndex + 1);
    const double canvasWidth = double(project.canvas.width);
    const double canvasHeight = double(project.canvas.height);

    for (TimelineClip clip : m_clips) {
        if (m_applyMode == CaptionApplyMode::addAbove)
            clip.layerIndex = laneAbove;
        if (inheritedStyle)
            clip.textStyle = inherited(*inheritedStyle, clip.textStyle);
        if (inheritedTransform)
            clip.transform = *inheritedTransform;
        if (clip.textStyle)
            clip.transform = fittedBox(*clip.textStyle, clip.transform, canvasWidth, canvasHeight);
        m_addedIDs.append(clip.id);
        clips.append(clip);
    }
    CommandSupport::sortClipsByStart(clips);
}

void ApplyCaptionClipsCommand::undo(VelotrineProject& project)
{
    if (m_before.isCaptured())
        project.timeline.clips = m_before.clips();
}

} // namespace velotrine
