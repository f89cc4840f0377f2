#include "Features/Editor/Actions/TextCommitActions.h"

#include "App/AppState.h"
#include "Core/Commands/ApplyCaptionClipsCommand.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/ReplaceClipsCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Media/CaptionReflow.h"
#include "Core/Models/EffectPresets.h"
#include "Features/Editor/Shell/EditorController.h"

#include <algorithm>

namespace velotrine {

namespace {

constexpr double kReflowMinimumWidth = 0.12;
constexpr double kReflowMinimumHeight = 0.04;
constexpr double kReflowSeveralWordsWidth = 0.48;

bool captionPackingDiffers(const std::optional<TextClipStyle>& a, const std::optional<TextClipStyle>& b)
{
    if (a.has_value() != b.has_value())
        return true;
    return a && (a->maxLines != b->maxLines || a->maxWords != b->maxWords);
}

QString committedClipText(const TimelineClip& clip)
{
    if (clip.textStyle)
        return clip.textStyle->text;
    return clip.label.value_or(QString());
}

// The style without what belongs to one caption's words and path.
std::optional<TextClipStyle> lookOfCaptionStyle(std::optional<TextClipStyle> style)
{
    if (style) {
        style->text.clear();
        style->pathClipID.reset();
        style->pathOffset = 0;
    }
    return style;
}

} // namespace

TextCommitActions::TextCommitActions(EditorController& controller)
    : m_controller(controller)
{
}

QSizeF TextCommitActions::reflowBox(const TimelineClip& edited, const TextClipStyle& style)
{
    const double boxWidth = std::min(std::max(edited.transform.width, kReflowMinimumWidth), 1.0);
    const double boxHeight = std::min(std::max(edited.transform.height, kReflowMinimumHeight), 1.0);
    double width = std::max(boxWidth, EffectPresets::CaptionPreset::inferredLayoutWidth(style));
    if (style.maxWords >= 2 && width <= kReflowSeveralWordsWidth)
        width = kReflowSeveralWordsWidth;
    return { width, boxHeight };
}

void TextCommitActions::recordSingleEdit(const TimelineClip& from, const TimelineClip& to)
{
    AppState& app = m_controller.app();
    app.perform(std::make_shared<ModifyClipCommand>(to, from));
}

void TextCommitActions::commitTextClipEdit(const TimelineClip& from, const TimelineClip& to)
{
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    if (to.kind != ClipKind::caption || !project || TimelineClip::isTextContentOnlyChange(from, to)) {
        recordSingleEdit(from, to);
        return;
    }
    QList<TimelineClip> captions;
    for (const TimelineClip& clip : project->timeline.clips)
        if (clip.kind == ClipKind::caption && !clip.parentID)
            captions.append(clip);
    const std::optional<TextClipStyle> style = to.textStyle ? to.textStyle : from.textStyle;
    bool needsReflow = captionPackingDiffers(from.textStyle, to.textStyle);
    if (!needsReflow && style)
        needsReflow = CaptionReflow::captionsNeedPackingReflow(
            captions, *style, double(project->canvas.width), double(project->canvas.height));
    if (needsReflow && style && reflowCaptions(to, *style, captions))
        return;
    commitPlainCaptionEdit(from, to);
}

bool TextCommitActions::reflowCaptions(
    const TimelineClip& to, const TextClipStyle& style, const QList<TimelineClip>& captions)
{
    AppState& app = m_controller.app();
    const VelotrineProject& project = *app.currentProject();
    const QSizeF box = reflowBox(to, style);
    const bool applyAll = app.editorSettings().captionStyleAppliesToAll();
    QList<TimelineClip> prepared;
    prepared.reserve(captions.size());
    for (const TimelineClip& caption : captions) {
        TimelineClip clip = caption.id == to.id ? to : caption;
        if (applyAll) {
            const TextClipStyle own
                = clip.textStyle.value_or(TextClipStyle::subtitleDefault(QStringLiteral("Subtitle")));
            TextClipStyle restyled = style;
            restyled.text = own.text;
            restyled.wordTimings = own.wordTimings;
            restyled.pathClipID = own.pathClipID;
            restyled.pathOffset = own.pathOffset;
            TimelineClip::applyWordRoleRule(restyled, restyled.maxWords);
            clip.textStyle = std::move(restyled);
        } else if (clip.textStyle) {
            clip.textStyle->maxLines = style.maxLines;
            clip.textStyle->maxWords = style.maxWords;
            TimelineClip::applyWordRoleRule(*clip.textStyle, clip.textStyle->maxWords);
        }
        prepared.append(std::move(clip));
    }
    const QList<TimelineClip> reflowed = CaptionReflow::reflow(prepared, style, double(project.canvas.width),
        double(project.canvas.height), box.width(), box.height(), QPointF(to.transform.x, to.transform.y));
    if (reflowed.isEmpty())
        return false;
    const std::optional<QUuid> chosen
        = CaptionReflow::captionSelectionAfterReflow(reflowed, to, m_controller.state().selection.clipIDs());
    const auto select = [this, &chosen] {
        if (chosen)
            m_controller.mutate([id = *chosen](EditorState& s) { s.selection.selectClips({ id }, id); });
    };
    select();
    app.perform(std::make_shared<ApplyCaptionClipsCommand>(reflowed, false, CaptionApplyMode::replaceExisting));
    select();
    return true;
}

void TextCommitActions::commitPlainCaptionEdit(const TimelineClip& from, const TimelineClip& to)
{
    AppState& app = m_controller.app();
    if (!app.editorSettings().captionStyleAppliesToAll()) {
        recordSingleEdit(from, to);
        return;
    }
    const bool textChanged = committedClipText(from) != committedClipText(to);
    const bool lookKept = lookOfCaptionStyle(from.textStyle) == lookOfCaptionStyle(to.textStyle);
    if (textChanged && lookKept && from.transform == to.transform) {
        recordSingleEdit(from, to);
        return;
    }
    const VelotrineProject& project = *app.currentProject();
    const QList<TimelineClip> spread = TimelineClip::captionsPropagatingEdit(
        to, project.timeline.clips, double(project.canvas.width), double(project.canvas.height));
    if (spread.isEmpty())
        app.perform(std::make_shared<ModifyClipCommand>(to, from));
    else
        app.perform(std::make_shared<ReplaceClipsCommand>(spread));
}

} // namespace velotrine
