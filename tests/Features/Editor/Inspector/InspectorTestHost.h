#pragma once

#include "App/AppState.h"
#include "App/AppStateTestHarness.h"
#include "Core/Commands/AddTransitionCommand.h"
#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/RemoveTransitionCommand.h"
#include "Core/Commands/SetVolumeCommand.h"
#include "Core/Models/ShapePathBoolean.h"
#include "Core/Utilities/EnumNames.h"
#include "Features/Editor/Inspector/InspectorFactory.h"

#include <QObject>
#include <QStringList>

#include <functional>

namespace velotrine::test {

// A small host for one inspector at a time: it opens a project on a real AppState and
// wires an inspector's callbacks as the column does (the live road, one command per change,
// the preview revision), recording every call in `calls`. The editor's actions (speed,
// pitch, reverse, freeze frame, group, combine, mask, open, ungroup) are recorded only.
// Set `echo` to hand the inspector its new inputs on each change of the project, in the
// same turn, as the column does.
class InspectorTestHost {
public:
    explicit InspectorTestHost(const VelotrineProject& project)
    {
        harness.openWith(QStringLiteral("Inspector.zephyrcut"), project);
        QObject::connect(&app(), &AppState::currentProjectChanged, &app(), [this] {
            if (echo)
                echo();
        });
    }

    AppState& app() { return *harness.state; }
    const VelotrineProject& project() { return *app().currentProject(); }
    TimelineClip clip(const QUuid& id)
    {
        for (const TimelineClip& clip : project().timeline.clips)
            if (clip.id == id)
                return clip;
        ADD_FAILURE() << "no clip " << id.toString().toStdString();
        return {};
    }
    QList<TimelineClip> clips(const QList<QUuid>& ids)
    {
        QList<TimelineClip> found;
        for (const TimelineClip& clip : project().timeline.clips)
            if (ids.contains(clip.id))
                found.append(clip);
        return found;
    }
    int undoCount() { return int(app().commandStack().undoStack().size()); }

    ClipInspectorInputs clipInputs(const QUuid& id)
    {
        ClipInspectorInputs inputs;
        inputs.clip = clip(id);
        inputs.onSpeed = [this](double speed) { record(QStringLiteral("speed %1").arg(speed)); };
        inputs.onChangesPitch = [this](bool on) { record(QStringLiteral("pitch %1").arg(on)); };
        inputs.onVolume = [this, id](double volume) {
            record(QStringLiteral("volume %1").arg(volume));
            app().perform(std::make_shared<SetVolumeCommand>(id, volume));
        };
        inputs.onVolumeLive = [this](const TimelineClip& live) {
            record(QStringLiteral("live volume %1").arg(live.volume));
            app().replaceClipLive(live);
        };
        inputs.onVolumeCommit = [this](const TimelineClip& before, const TimelineClip& after) {
            record(QStringLiteral("commit volume %1 -> %2").arg(before.volume).arg(after.volume));
            app().finishLiveClipEdit(before, after);
        };
        inputs.onReverse = [this] { record(QStringLiteral("reverse")); };
        inputs.onFreeze = [this] { record(QStringLiteral("freeze")); };
        inputs.speedPresets = inspectorSpeedPresets();
        return inputs;
    }

    GroupInspectorInputs groupInputs(const QUuid& id)
    {
        GroupInspectorInputs inputs;
        inputs.clip = clip(id);
        for (const TimelineClip& child : project().timeline.clips)
            if (child.parentID == id)
                inputs.children.append(child);
        inputs.onChange = [this](const TimelineClip& edited) {
            record(QStringLiteral("change"));
            app().perform(std::make_shared<ModifyClipCommand>(edited));
        };
        inputs.onChangeChildText = [this](const TimelineClip& child, const QString& text) {
            record(QStringLiteral("child text %1").arg(text));
            TimelineClip edited = child;
            edited.applyTextContentEdit(text);
            app().perform(std::make_shared<ModifyClipCommand>(edited));
        };
        inputs.onChangeLive = [this](const TimelineClip& edited) {
            record(QStringLiteral("live name %1").arg(edited.label.value_or(QStringLiteral("<none>"))));
            app().replaceClipLive(edited);
        };
        inputs.onCommit = [this](const TimelineClip& before, const TimelineClip& after) {
            record(QStringLiteral("commit name %1").arg(after.label.value_or(QStringLiteral("<none>"))));
            app().finishLiveClipEdit(before, after);
        };
        inputs.onChildTextLive = [this](const TimelineClip& child, const QString& text) {
            record(QStringLiteral("live child %1").arg(text));
            TimelineClip edited = child;
            edited.applyTextContentEdit(text);
            app().replaceClipLive(edited);
        };
        inputs.onChildTextCommit = [this](const TimelineClip& before, const QString& text) {
            record(QStringLiteral("commit child %1").arg(text));
            TimelineClip edited = before;
            edited.applyTextContentEdit(text);
            app().finishLiveClipEdit(before, edited);
        };
        inputs.onOpen = [this] { record(QStringLiteral("open")); };
        inputs.onUngroup = [this] { record(QStringLiteral("ungroup")); };
        return inputs;
    }

    BatchInspectorInputs batchInputs(const QList<QUuid>& ids, int zoomCount = 0)
    {
        BatchInspectorInputs inputs;
        inputs.clips = clips(ids);
        inputs.zoomCount = zoomCount;
        inputs.canGroup = true;
        inputs.onGroup = [this] { record(QStringLiteral("group")); };
        inputs.canBoolean = true;
        inputs.onBoolean = [this](ShapeBooleanOp op) { record(QStringLiteral("boolean %1").arg(enumName(op))); };
        inputs.canUseAsMask = true;
        inputs.onUseAsMask = [this] { record(QStringLiteral("mask")); };
        inputs.onSpeed = [this](double speed) { record(QStringLiteral("speed %1").arg(speed)); };
        inputs.onChangesPitch = [this](bool on) { record(QStringLiteral("pitch %1").arg(on)); };
        inputs.onVolume = [this](double volume) { record(QStringLiteral("volume %1").arg(volume)); };
        return inputs;
    }

    TransitionInspectorInputs transitionInputs(const QUuid& id)
    {
        TransitionInspectorInputs inputs;
        for (const TransitionRef& transition : project().timeline.transitions)
            if (transition.id == id)
                inputs.transition = transition;
        inputs.onChange = [this](const TransitionRef& edited) {
            record(QStringLiteral("transition %1 %2").arg(enumName(edited.style)).arg(edited.duration.seconds));
            app().perform(std::make_shared<AddTransitionCommand>(edited));
        };
        inputs.onRemove = [this, id] {
            record(QStringLiteral("remove"));
            app().perform(std::make_shared<RemoveTransitionCommand>(id));
        };
        return inputs;
    }

    // Wired as the column wires a text inspector: the live road on a real AppState, the
    // commit through finishLiveClipEdit, the keyframe selection and the focus kept here.
    TextInspectorInputs textInputs(const QUuid& id)
    {
        TextInspectorInputs inputs;
        inputs.common.clip = clip(id);
        inputs.common.playheadSeconds = playheadSeconds;
        inputs.common.selectedKeyframeIDs = selectedKeyframeIDs;
        inputs.common.setSelectedKeyframeIDs = [this](const QSet<QUuid>& ids) { selectedKeyframeIDs = ids; };
        inputs.common.onLive = [this](const TimelineClip& live) {
            record(QStringLiteral("live"));
            app().replaceClipLive(live);
        };
        inputs.common.onCommit = [this](const TimelineClip& before, const TimelineClip& after) {
            record(QStringLiteral("commit"));
            commits.append({ before, after });
            app().finishLiveClipEdit(before, after);
        };
        inputs.common.onAddKeyframe = [this] { record(QStringLiteral("add keyframe")); };
        inputs.common.onJumpToKeyframe = [this](const LayerKeyframe&) { record(QStringLiteral("jump")); };
        inputs.canvasWidth = double(project().canvas.width);
        inputs.canvasHeight = double(project().canvas.height);
        inputs.pathClips = pathClips;
        inputs.contentFocused = contentFocused;
        inputs.setContentFocused = [this](bool focused) { contentFocused = focused; };
        inputs.captionStyleAppliesToAll = captionStyleAppliesToAll;
        inputs.setCaptionStyleAppliesToAll = [this](bool all) { captionStyleAppliesToAll = all; };
        inputs.onSaveCaptionStyle
            = [this](const QString& name, const TextClipStyle&) { record(QStringLiteral("save style %1").arg(name)); };
        inputs.pendingEdits = &app();
        return inputs;
    }

    void record(const QString& call) { calls.append(call); }
    // The calls that start with `prefix`.
    QStringList callsStartingWith(const QString& prefix) const
    {
        QStringList found;
        for (const QString& call : calls)
            if (call.startsWith(prefix))
                found.append(call);
        return found;
    }

    AppStateHarness harness;
    QStringList calls;
    // The text inspector's side of the host.
    double playheadSeconds = 0;
    QSet<QUuid> selectedKeyframeIDs;
    bool contentFocused = false;
    bool captionStyleAppliesToAll = false;
    QList<std::pair<QUuid, QString>> pathClips;
    QList<std::pair<TimelineClip, TimelineClip>> commits;
    std::function<void()> echo;
};

} // namespace velotrine::test
