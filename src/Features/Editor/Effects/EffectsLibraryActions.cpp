#include "Features/Editor/Effects/EffectsLibraryActions.h"

#include "App/AppState.h"
#include "Core/Commands/AddTextClipCommand.h"
#include "Core/Commands/ApplyCaptionClipsCommand.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/ReplaceClipsCommand.h"
#include "Core/Text/TextBoxFitting.h"
#include "Features/Editor/Effects/EffectsLibraryRules.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace velotrine {

namespace {

constexpr double kEffectNewClipSeconds = 3;

QList<TimelineClip> topLevelCaptionClips(const QList<TimelineClip>& clips)
{
    QList<TimelineClip> captions;
    for (const TimelineClip& clip : clips) {
        if (clip.kind == ClipKind::caption && !clip.parentID)
            captions << clip;
    }
    return captions;
}

void centreAtAnchor(LayerTransform& transform, TextClipStyle::CanvasAnchor anchor)
{
    const TextClipStyle::AnchorPoint centre = TextClipStyle::anchorCenter(anchor, transform.width, transform.height, 0);
    transform.x = centre.x;
    transform.y = centre.y;
}

} // namespace

EffectsLibraryActions::EffectsLibraryActions(AppState& state, Inputs inputs)
    : m_state(state)
    , m_inputs(std::move(inputs))
{
}

double EffectsLibraryActions::playheadSeconds() const
{
    return m_inputs.playheadSeconds ? m_inputs.playheadSeconds() : 0;
}

QSet<QUuid> EffectsLibraryActions::selectedClipIDs() const
{
    return m_inputs.selectedClipIDs ? m_inputs.selectedClipIDs() : QSet<QUuid>();
}

void EffectsLibraryActions::select(const QUuid& clipID) const
{
    if (m_inputs.onSelectClip)
        m_inputs.onSelectClip(clipID);
}

std::optional<TimelineClip> EffectsLibraryActions::clipNow(const QUuid& clipID) const
{
    if (const std::optional<VelotrineProject>& project = m_state.currentProject()) {
        for (const TimelineClip& clip : project->timeline.clips) {
            if (clip.id == clipID)
                return clip;
        }
    }
    return std::nullopt;
}

void EffectsLibraryActions::applyText(const EffectPresets::TextPreset& preset)
{
    const std::optional<VelotrineProject>& project = m_state.currentProject();
    if (!project)
        return;
    const QList<TimelineClip>& clips = project->timeline.clips;
    const QSet<QUuid> selected = selectedClipIDs();
    QList<TimelineClip> targets = EffectsLibraryRules::selectedTextClips(clips, selected, false);
    if (!targets.isEmpty()) {
        for (TimelineClip& clip : targets)
            clip.textStyle = EffectsLibraryRules::restyledText(preset.style, clip);
        m_state.performAsOneRedraw([&] { m_state.perform(std::make_shared<ReplaceClipsCommand>(targets)); });
        return;
    }
    TextClipStyle style = preset.style;
    const QList<TimelineClip> captions = EffectsLibraryRules::selectedTextClips(clips, selected, true);
    if (!captions.isEmpty() && captions.first().textStyle && !captions.first().textStyle->text.isEmpty())
        style.text = captions.first().textStyle->text;
    const double canvasWidth = double(project->canvas.width);
    const double canvasHeight = double(project->canvas.height);
    m_state.performAsOneRedraw([&] {
        auto add = std::make_shared<AddTextClipCommand>(AddTextClipCommand::Role::title,
            MediaTime { playheadSeconds() }, MediaTime { kEffectNewClipSeconds }, style, std::nullopt);
        if (!m_state.perform(add) || !add->createdID())
            return;
        const QUuid id = *add->createdID();
        std::optional<TimelineClip> clip = clipNow(id);
        if (!clip)
            return;
        applyTextLayout(preset, *clip, canvasWidth, canvasHeight);
        m_state.perform(std::make_shared<ModifyClipCommand>(*clip));
        select(id);
    });
}

void EffectsLibraryActions::applyTextLayout(
    const EffectPresets::TextPreset& preset, TimelineClip& clip, double canvasWidth, double canvasHeight)
{
    LayerTransform& transform = clip.transform;
    if (preset.width)
        transform.width = *preset.width;
    if (preset.height) {
        transform.height = *preset.height;
        if (preset.width && clip.textStyle)
            clip.textStyle->boxSizing = TextClipStyle::BoxSizing::fixed;
    }
    if (clip.textStyle)
        transform = TextBoxFitting::fittedTransform(*clip.textStyle, transform, canvasWidth, canvasHeight, true);
    centreAtAnchor(transform, preset.anchor);
}

void EffectsLibraryActions::applyCaptionPreset(const EffectPresets::CaptionPreset& preset)
{
    const std::optional<VelotrineProject>& project = m_state.currentProject();
    if (!project)
        return;
    EffectPresets::CaptionPreset normalized = preset;
    normalized.style = EffectsLibraryRules::normalizedWordRoles(preset.style);
    const double canvasWidth = double(project->canvas.width);
    const double canvasHeight = double(project->canvas.height);
    const QList<TimelineClip> captions = topLevelCaptionClips(project->timeline.clips);
    if (!captions.isEmpty()) {
        const QList<TimelineClip> result = EffectPresets::captionClipsApplying(
            normalized, captions, selectedClipIDs(), true, canvasWidth, canvasHeight);
        if (result.isEmpty())
            return;
        m_state.performAsOneRedraw([&] {
            m_state.perform(
                std::make_shared<ApplyCaptionClipsCommand>(result, false, CaptionApplyMode::replaceExisting));
            select(result.first().id);
        });
        return;
    }
    m_state.performAsOneRedraw([&] {
        auto add = std::make_shared<AddTextClipCommand>(AddTextClipCommand::Role::subtitle,
            MediaTime { playheadSeconds() }, MediaTime { kEffectNewClipSeconds }, normalized.style, std::nullopt);
        if (!m_state.perform(add) || !add->createdID())
            return;
        const QUuid id = *add->createdID();
        std::optional<TimelineClip> clip = clipNow(id);
        if (!clip)
            return;
        LayerTransform transform = clip->transform;
        transform.width = normalized.effectiveWidth();
        transform = TextBoxFitting::fittedTransform(normalized.style, transform, canvasWidth, canvasHeight, true);
        centreAtAnchor(transform, TextClipStyle::CanvasAnchor::bottom);
        clip->transform = transform;
        clip->textStyle = normalized.style;
        m_state.perform(std::make_shared<ModifyClipCommand>(*clip));
        select(id);
    });
}

void EffectsLibraryActions::applyVideo(const EffectPresets::VideoPreset& preset)
{
    if (!m_state.currentProject())
        return;
    const QList<TimelineClip>& clips = m_state.currentProject()->timeline.clips;
    QList<TimelineClip> targets;
    const QSet<QUuid> selected = selectedClipIDs();
    std::copy_if(clips.cbegin(), clips.cend(), std::back_inserter(targets), [&selected](const TimelineClip& clip) {
        return selected.contains(clip.id) && EffectsLibraryRules::canGrade(clip);
    });
    if (targets.isEmpty()) {
        if (std::optional<TimelineClip> target = EffectsLibraryRules::gradeTargetAtPlayhead(clips, playheadSeconds()))
            targets << *target;
    }
    if (targets.isEmpty())
        return;
    for (TimelineClip& clip : targets)
        clip.look = preset.look;
    m_state.performAsOneRedraw([&] {
        m_state.perform(std::make_shared<ReplaceClipsCommand>(targets));
        select(targets.first().id);
    });
}

} // namespace velotrine
