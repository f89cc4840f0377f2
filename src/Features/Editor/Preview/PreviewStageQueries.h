#pragma once

#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Features/Editor/Preview/PreviewFrameContext.h"

#include <QSet>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace velotrine {

class PlayheadClock;
class EditorSession;
class PreviewLiveEdits;
struct PreviewPlayerInputs;
struct PreviewPlayerState;

// Which clips the preview stage draws at the shown time and in which role, under the rules of
// an open group: scope membership, editability, ancestor activity and visibility, the role
// predicates, the active sets and the screen picture's transition. evaluate() resolves the
// clip index once and fills a PreviewFrameContext; the predicates take that context so a frame
// never resolves the index twice. Headless; main thread only.
class PreviewStageQueries {
public:
    PreviewStageQueries(const PreviewPlayerInputs& inputs, const EditorSession& session, PreviewPlayerState& state,
        const PreviewLiveEdits& liveEdits, const PlayheadClock& clock);

    PreviewFrameContext evaluate() const;

    bool matchesGroupPreviewScope(const TimelineClip& clip) const;
    bool isEditableInCurrentScope(const TimelineClip& clip) const;
    // Every group enclosing the clip is active at the time (the open group always is; at most
    // the 32 nearest groups are examined).
    bool parentGroupIsActive(const TimelineClip& clip, double time, const PreviewFrameContext& frame) const;
    bool isPreviewVisibleClip(const TimelineClip& clip, double time, const PreviewFrameContext& frame) const;

    bool isShapeClip(const TimelineClip& clip) const;
    bool isTextClip(const TimelineClip& clip) const;
    bool isImageOverlayClip(const TimelineClip& clip) const;
    bool isVideoOverlayClip(const TimelineClip& clip) const;

    // The file the screen layer plays for a clip (resolved inside the package), or none.
    std::optional<QString> screenMediaPath(const TimelineClip& clip) const;
    // The recording's pixel size (1920 x 1080 when unknown).
    QSizeF captureAspectSize(const PreviewFrameContext& frame) const;
    // The project's screen capture media, looked up once per inputs: a search of every clip.
    const std::optional<MediaReference>& screenCaptureMedia() const;
    // New inputs: what was looked up in the old ones is forgotten.
    void inputsChanged()
    {
        m_screenCapture.reset();
        m_imageMedia.reset();
    }
    // Where the screen plate of a clip is drawn at a timeline time, in the units of
    // `canvasSize`: the canvas layout's (padded, cropped, fitted, scaled) screen rect while the
    // clip keeps the full-canvas frame, else its pose's frame; the clip's own box without a
    // project.
    QRectF screenPlateBounds(
        const TimelineClip& clip, double time, const QSizeF& canvasSize, const PreviewFrameContext& frame) const;
    // The zoom camera of the screen plate, as the export computes it: at `time`, or at the
    // clock's time while playing; the identity without zoom blocks. The plate clip is the main
    // picture clip within 0.002 s of the time, else the active screen clip. (The camera takes
    // no follow strength: the export passes none either.)
    ZoomLayout::Frame zoomTransform(double time, const CanvasPresentationLayout::Result& layout,
        const QSizeF& canvasSize, const PreviewFrameContext& frame) const;
    bool canvasMoveInteractive() const;
    bool canvasSelectInteractive() const;
    bool screenPlateInteractive(const QUuid& clipID) const;

    static constexpr int kDeepestGroupNesting = 32;
    static constexpr double kIndexPad = 0.005;

private:
    const QList<TimelineClip>& ancestorClips() const;
    bool isHidden(const TimelineClip& clip) const;
    // The clips of the frame's list near its time that `filter` accepts, where they lie in it.
    QList<const TimelineClip*> candidates(
        const PreviewFrameContext& frame, const TimelineClipIndex::Filter& filter) const;
    // The candidates of `records` that `keep` accepts, not hidden, visible and claiming the
    // time against their track's kept candidates; by layer index.
    QList<TimelineClip> activeLayerClips(const PreviewFrameContext& frame, const TimelineClipIndex::Filter& records,
        const std::function<bool(const TimelineClip&)>& keep) const;

    // The media whose files are pictures, found once per inputs: every refresh asks it of each
    // layer.
    const QSet<QUuid>& imageMedia() const;

    const PreviewPlayerInputs& m_inputs;
    mutable std::optional<std::optional<MediaReference>> m_screenCapture; // once looked up
    mutable std::optional<QSet<QUuid>> m_imageMedia;
    const EditorSession& m_session;
    PreviewPlayerState& m_state;
    const PreviewLiveEdits& m_liveEdits;
    const PlayheadClock& m_clock;
};

} // namespace velotrine
