#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Core/Models/KeyDisplaySettings.h"
#include "Core/Models/LayerKeyframe.h"
#include "Core/Models/TimelineClip.h"
#include "Core/Models/VelotrineProject.h"
#include "Features/EditorSession/EditorEditSurface.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

namespace velotrine {

// Told when the pointer enters (true) or leaves (false) a selected layer's rotate area, and
// when a rotate drag of the chrome ends. Two records always compare equal: handing new
// closures on each update is no change.
struct CanvasRotateAutoEngageHandlers {
    std::function<void(bool hovering)> onHover;
    std::function<void()> onDragEnd;
    bool operator==(const CanvasRotateAutoEngageHandlers&) const { return true; }
};

// What the container hands its preview stage on every change of its state: the read-only
// values and the callbacks (an empty function is a callback the container does not give).
// The values the stage shares both ways with the window live in its EditorSession.
struct PreviewPlayerInputs {
    // Folder of the open project package; empty: none open.
    QString packageURL;
    std::optional<VelotrineProject> project;
    int previewRevision = 0;
    bool useOriginalPreview = false;
    int proxyMaxEdge = 720;
    QSet<QUuid> selectedClipIDs;
    QSet<QUuid> selectedKeyframeIDs;
    bool showKeyframeGhost = false;
    int keyframeGhostCount = 0;
    bool keyDisplaySelected = false;

    std::function<void(double x, double y)> onAddZoomAt;
    std::function<void()> onBackgroundTap;
    std::function<void(const QUuid&)> onSelectClip;
    std::function<void(const QSet<QUuid>&)> onSelectClips;
    std::function<void(const QUuid&)> onToggleClip;
    std::function<void()> onGroupSelection;
    std::function<bool()> canGroupSelection;
    std::function<void()> onUngroupSelection;
    std::function<bool()> canUngroupSelection;
    std::function<void(const QUuid&)> onOpenCompound;
    std::function<void(const TimelineClip&)> onLiveClip;
    std::function<void(const TimelineClip& clip, const TimelineClip& baseline)> onCommitClip;
    std::function<void(const QUuid&)> onCanvasFlipHorizontal;
    std::function<void(const QUuid&)> onCanvasFlipVertical;
    std::function<void()> onDeleteCanvasSelection;
    std::function<void()> onSelectKeyDisplay;
    std::function<void(const KeyDisplaySettings&)> onLiveKeyDisplay;
    std::function<void(const KeyDisplaySettings& settings, const KeyDisplaySettings& baseline)> onCommitKeyDisplay;
    std::function<void(const CanvasSettings&)> onLiveCanvas;
    std::function<void(const CanvasSettings& settings, const CanvasSettings& baseline)> onCommitCanvas;
    // Tells the user something in words, for a few seconds.
    std::function<void(const QString&)> onNotice;

    CanvasEditTool canvasTool = CanvasEditTool::select;
    // Lets the chrome's rotate knob switch the rotate tool on while hovered; none in the
    // full-screen preview.
    std::optional<CanvasRotateAutoEngageHandlers> rotateAutoEngage;

    std::function<void()> onPenFinish;
    std::function<void()> onPenClose;
    std::function<void()> onPenCancel;
    std::function<void(const QList<QUuid>& mediaIDs, double x, double y)> onDropMediaAtCanvas;
    std::function<void(const QStringList& filePaths, double x, double y)> onDropFilesAtCanvas;

    bool presentationPreview = false;
    bool playbackLoop = false;
    std::optional<std::pair<double, double>> playbackRange; // seconds, closed
    bool isRecordingVoiceover = false;
    QList<TimelineClip> allTimelineClips;
    std::optional<TimelineClip> scopeCompoundClip;
    // Which surface the arrow keys act on.
    EditorEditSurface editSurface = EditorEditSurface::timeline;
};

} // namespace velotrine
