#pragma once

#include "Core/Commands/ModifyClipCommand.h"
#include "Core/Commands/SetPlaybackSpeedCommand.h"
#include "Features/Editor/Inspector/InspectorTestHost.h"

#include <optional>

namespace velotrine::test {

// The test host as the column wires the shape and media layer inspectors: the editor's
// keyframe and path-point selections and the playhead live here, the live road and the
// commits and the speed go to a real AppState, and every call is recorded ("live", "commit", "change",
// "speed 2", "reverse", ...).
class LayerInspectorHost : public InspectorTestHost {
public:
    using InspectorTestHost::InspectorTestHost;

    ClipInspectorCommon common(const QUuid& id)
    {
        ClipInspectorCommon common;
        common.clip = clip(id);
        common.playheadSeconds = playhead;
        common.selectedKeyframeIDs = selectedKeys;
        common.setSelectedKeyframeIDs = [this](const QSet<QUuid>& ids) { selectedKeys = ids; };
        common.onLive = [this](const TimelineClip& live) {
            record(QStringLiteral("live"));
            lives.append(live);
            app().replaceClipLive(live);
        };
        common.onCommit = [this](const TimelineClip& before, const TimelineClip& after) {
            record(QStringLiteral("commit"));
            commits.append({ before, after });
            app().finishLiveClipEdit(before, after);
        };
        common.onAddKeyframe = [this] { record(QStringLiteral("add keyframe")); };
        common.onJumpToKeyframe = [this](const LayerKeyframe&) { record(QStringLiteral("jump")); };
        return common;
    }

    ShapeInspectorInputs shapeInputs(const QUuid& id)
    {
        ShapeInspectorInputs inputs;
        inputs.common = common(id);
        inputs.canvasWidth = canvasWidth;
        inputs.canvasHeight = canvasHeight;
        inputs.selectedPathPointIndex = pathPoint;
        inputs.setSelectedPathPointIndex = [this](std::optional<int> index) { pathPoint = index; };
        inputs.pendingEdits = &app();
        return inputs;
    }

    OverlayInspectorInputs overlayInputs(const QUuid& id, bool mainForm)
    {
        OverlayInspectorInputs inputs;
        inputs.common = common(id);
        inputs.mainForm = mainForm;
        inputs.canvasWidth = canvasWidth;
        inputs.canvasHeight = canvasHeight;
        inputs.mediaAspect = mediaAspect;
        if (!mainForm)
            inputs.mediaHasAudio = mediaHasAudio;
        inputs.onChange = [this](const TimelineClip& edited) {
            record(QStringLiteral("change"));
            changes.append(edited);
            app().perform(std::make_shared<ModifyClipCommand>(edited));
        };
        inputs.onCrop = [this] { record(QStringLiteral("crop")); };
        inputs.showPlayback = mainForm;
        if (mainForm) {
            // The editor's speed action runs one retiming command per call.
            inputs.onSpeed = [this, id](double speed) {
                record(QStringLiteral("speed %1").arg(speed));
                app().perform(std::make_shared<SetPlaybackSpeedCommand>(id, speed, true));
            };
            inputs.onChangesPitch = [this](bool on) { record(QStringLiteral("pitch %1").arg(on)); };
            inputs.onReverse = [this] { record(QStringLiteral("reverse")); };
            inputs.onFreeze = [this] { record(QStringLiteral("freeze")); };
        }
        inputs.speedPresets = inspectorSpeedPresets();
        inputs.framePresets = inspectorFramePresets();
        return inputs;
    }

    double playhead = 0;
    QSet<QUuid> selectedKeys;
    std::optional<int> pathPoint;
    int canvasWidth = 1920;
    int canvasHeight = 1080;
    double mediaAspect = 16.0 / 9.0;
    std::optional<bool> mediaHasAudio = true;
    QList<TimelineClip> lives;
    QList<std::pair<TimelineClip, TimelineClip>> commits;
    QList<TimelineClip> changes;
};

} // namespace velotrine::test
