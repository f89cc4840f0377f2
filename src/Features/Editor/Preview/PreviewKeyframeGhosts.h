#pragma once

#include "Core/Models/LayerKeyframe.h"
#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"
#include "Render/Frame/FrameLayer.h"

#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace velotrine {

class EditorSession;
class PreviewLiveEdits;
class PreviewStageQueries;
struct PreviewFrameContext;
struct PreviewPlayerInputs;
struct PreviewPlayerState;

// The onion-skin ghosts of the one selected animated layer while playback is stopped: its
// neighbouring keyframes (nearest first), each with an outline of its pose and a label, the
// nearest with a faint picture of the layer. Which keyframes, labels and opacities are the
// rules here; the guide is chrome painted over the canvas. Main thread.
class PreviewKeyframeGhosts {
public:
    // What the first ghost's faint picture shows.
    enum class Picture { none, shape, image, text, group, video };

    struct Ghost {
        LayerKeyframe keyframe;
        QString label; // "Previous key", "Next key", "Key −2", "Key +3", ...
        double opacity = 0; // of the guide
        double time = 0; // timeline seconds of the keyframe
    };

    PreviewKeyframeGhosts(const PreviewPlayerInputs& inputs, const EditorSession& session,
        const PreviewPlayerState& state, const PreviewLiveEdits& liveEdits, const PreviewStageQueries& queries);

    // The clip whose keyframes are ghosted, or none.
    std::optional<TimelineClip> ghostClip(const PreviewFrameContext& frame) const;
    // The keyframes to ghost, in drawing order (nearest the anchor first).
    QList<LayerKeyframe> ghostKeyframes(const TimelineClip& clip) const;
    QList<Ghost> ghosts(const PreviewFrameContext& frame) const;

    static Picture pictureKind(const TimelineClip& clip);
    // The file a video ghost grabs from: an imported file that exists, else its proxy at
    // the preview's proxy edge when that exists, else the media file; none without one.
    std::optional<QString> ghostPreviewMediaPath(const TimelineClip& clip) const;
    // The faint picture of the first ghost as a layer the renderer draws over the canvas at
    // the ghost's time: shapes at 0.32, the other kinds at 0.28; a group as its members'
    // picture; a video (also one ghosted as an image) as the still of its ghost file at the
    // clip's source time, grabbed `stillEdge` pixels long. None for a kind without a picture
    // or a video without a file.
    std::optional<FrameLayer> pictureLayer(const TimelineClip& clip, const Ghost& ghost, double stillEdge) const;

    // The outline of a pose (brandAccent fill at 0.07, dashed controlAccent border at 0.65)
    // with its label chip 11 points above the box, at `opacity` times the pose's own opacity
    // clamped to 0.4 ... 0.9.
    static void paintGuide(QPainter& painter, const QSizeF& canvasSize, const LayerTransform& transform,
        const QString& label, double opacity);

    static constexpr int kMaximumGhosts = 10;
    static constexpr double kLocalTolerance = 0.05;
    static constexpr double kAheadThreshold = 0.04;
    static constexpr double kPictureOpacity = 0.28;
    static constexpr double kShapePictureOpacity = 0.32;

private:
    // The project's media entry of the clip (the first with its id), or null.
    const MediaReference* mediaReference(const TimelineClip& clip) const;

    const PreviewPlayerInputs& m_inputs;
    const EditorSession& m_session;
    const PreviewPlayerState& m_state;
    const PreviewLiveEdits& m_liveEdits;
    const PreviewStageQueries& m_queries;
};

} // namespace velotrine
