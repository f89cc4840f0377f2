#include "Features/Editor/Actions/KeyframeActions.h"

#include "App/AppState.h"
#include "App/EditorNotifications.h"
#include "Core/Commands/AddShapeClipCommand.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Models/LayerKeyframeSampler.h"
#include "Features/Editor/Actions/EditorSelectionRules.h"
#include "Features/Editor/Shell/EditorController.h"

#include <QGuiApplication>
#include <QPointer>

#include <algorithm>

namespace velotrine {

namespace {

const TimelineClip* keyframedClip(const AppState& app, const QUuid& clipID)
{
    const std::optional<VelotrineProject>& project = app.currentProject();
    if (!project)
        return nullptr;
    for (const TimelineClip& clip : project->timeline.clips)
        if (clip.id == clipID)
            return &clip;
    return nullptr;
}

} // namespace

KeyframeActions::KeyframeActions(EditorController& controller)
    : m_controller(controller)
    , m_modifiers(&QGuiApplication::queryKeyboardModifiers)
{
}

void KeyframeActions::addKeyframeAtPlayhead()
{
    const EditorState& state = m_controller.state();
    AppState& app = m_controller.app();
    std::optional<QUuid> target = state.selection.focusedClipID();
    if (!target && app.currentProject())
        target = EditorSelectionRules::firstInTimelineOrder(state.selection.clipIDs(), app.currentProject()->timeline);
    if (!target && !state.selection.clipIDs().isEmpty())
        target = *state.selection.clipIDs().cbegin();
    if (!target)
        return;
    const TimelineClip* found = keyframedClip(app, *target);
    if (!found)
        return;
    const double playhead = state.playhead;
    const double start = found->start.seconds;
    if (!(playhead >= start - kPlayheadReach && playhead <= start + found->duration.seconds + kPlayheadReach))
        return;

    const double local = playhead - start;
    const LayerTransform pose
        = LayerKeyframeSampler::transform(local, found->transform, found->keyframes, found->autoAnimate);
    std::optional<ShapeClipStyle> shape
        = LayerKeyframeSampler::shapeStyle(local, found->shapeStyle, found->keyframes, found->autoAnimate);
    if (!shape)
        shape = found->shapeStyle;
    std::optional<TextClipStyle> text
        = LayerKeyframeSampler::textStyle(local, found->textStyle, found->keyframes, found->autoAnimate);
    if (!text)
        text = found->textStyle;

    TimelineClip edited = *found;
    edited.stampMissingKeyframeStyles();
    edited.stampMissingKeyframeTextStyles();
    const QUuid key = edited.upsertKeyframe(local, pose, shape, text, std::nullopt, std::nullopt, std::nullopt);
    if (shape)
        edited.label = AddShapeClipCommand::defaultLabel(*shape);
    const QUuid clipID = edited.id;
    app.perform(std::make_shared<ModifyClipCommand>(std::move(edited)));

    m_controller.mutate([clipID, key](EditorState& s) {
        s.selection.selectClips({ clipID }, clipID);
        s.selection.selectKeyframes({ key }, key);
    });
    app.editorSettings().setShowTimelineAnimationPanel(true);
    // After the panels have taken the new clip, so the sidebar has the row to scroll to.
    QPointer<EditorController> controller(&m_controller);
    m_controller.post([controller, key] {
        if (!controller)
            return;
        controller->mutate([key](EditorState& s) { s.selection.selectKeyframes({ key }, key); });
        emit EditorNotifications::shared().scrollToKeyframeRequested(key);
    });
}

void KeyframeActions::selectKeyframe(const QUuid& clipID, const QUuid& keyID, bool additive)
{
    m_controller.mutate([clipID](EditorState& s) {
        s.selection.selectClips({ clipID }, clipID);
        s.selection.clearZooms();
        s.selection.clearKeyEvents();
    });
    const TimelineClip* clip = keyframedClip(m_controller.app(), clipID);
    QList<const LayerKeyframe*> ordered;
    if (clip) {
        for (const LayerKeyframe& keyframe : clip->keyframes)
            ordered.append(&keyframe);
        std::stable_sort(ordered.begin(), ordered.end(),
            [](const LayerKeyframe* a, const LayerKeyframe* b) { return a->time < b->time; });
    }
    const auto position = [&ordered](const QUuid& id) -> qsizetype {
        for (qsizetype index = 0; index < ordered.size(); ++index)
            if (ordered.at(index)->id == id)
                return index;
        return -1;
    };

    const EditorState& state = m_controller.state();
    bool ranged = false;
    if (m_modifiers().testFlag(Qt::ShiftModifier)) {
        std::optional<QUuid> anchor = state.selection.keyframeAnchor();
        if (!anchor && !state.selection.keyframeIDs().isEmpty())
            anchor = *state.selection.keyframeIDs().cbegin();
        const qsizetype from = anchor ? position(*anchor) : -1;
        const qsizetype to = position(keyID);
        if (from >= 0 && to >= 0) {
            QSet<QUuid> range = additive ? state.selection.keyframeIDs() : QSet<QUuid>();
            for (qsizetype index = std::min(from, to); index <= std::max(from, to); ++index)
                range.insert(ordered.at(index)->id);
            m_controller.mutate([&range](EditorState& s) { s.selection.selectKeyframes(std::move(range)); });
            ranged = true;
        }
    }
    if (!ranged)
        m_controller.mutate([keyID, additive](EditorState& s) { s.selection.clickKeyframe(keyID, additive); });

    const qsizetype at = position(keyID);
    if (clip && at >= 0) {
        const double seconds = clip->start.seconds + ordered.at(at)->time;
        m_controller.mutate([](EditorState& s) { s.isPlaying = false; });
        m_controller.setPlayhead(seconds);
    }
}

void KeyframeActions::liveKeyframeTimes(const QUuid& clipID, const QHash<QUuid, double>& times)
{
    AppState& app = m_controller.app();
    const TimelineClip* clip = keyframedClip(app, clipID);
    if (!clip)
        return;
    const std::optional<TimelineClip>& baseline = m_controller.state().keyframeEditBaseline;
    if (!baseline || baseline->id != clipID) {
        const TimelineClip current = *clip;
        m_controller.mutate([&current](EditorState& s) { s.keyframeEditBaseline = current; });
    }
    TimelineClip retimed = *m_controller.state().keyframeEditBaseline;
    retimed.setKeyframeTimes(times);
    app.replaceClipLive(retimed);
}

void KeyframeActions::commitKeyframeTimes(const QUuid& clipID, const QHash<QUuid, double>& times)
{
    AppState& app = m_controller.app();
    // A baseline another clip's abandoned drag left behind is not this clip's.
    std::optional<TimelineClip> base = m_controller.state().keyframeEditBaseline;
    if (!base || base->id != clipID) {
        base.reset();
        if (const TimelineClip* clip = keyframedClip(app, clipID))
            base = *clip;
    }
    if (m_controller.state().keyframeEditBaseline)
        m_controller.mutate([](EditorState& s) { s.keyframeEditBaseline.reset(); });
    if (!base)
        return;
    TimelineClip retimed = *base;
    retimed.setKeyframeTimes(times);
    app.finishLiveClipEdit(*base, retimed);
}

} // namespace velotrine
