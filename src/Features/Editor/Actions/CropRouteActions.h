#pragma once

#include "Core/Models/MediaReference.h"
#include "Core/Models/TimelineClip.h"

#include <QRectF>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

class EditorController;
struct VelotrineProject;

// Which crop editor the crop button opens, how a recording crop lands on the main clips,
// the crop button's title, help and reset, and the reset itself. Reads are O(clips) and
// cheap enough for the toolbar's refresh. Main thread.
class CropRouteActions {
public:
    explicit CropRouteActions(EditorController& controller);

    // The clip the layer crop editor would edit now, if any.
    std::optional<TimelineClip> layerCropTargetClip() const;
    // The crop rectangle (fractions of the recording, origin top left) and its pixel aspect
    // onto the selected main clips, else the one under the playhead; clears a canvas crop.
    void applyCropRecordingToActiveMainClips(const QRectF& rect, double cropPixelAspect);
    QString cropButtonTitle() const;
    QString cropButtonHelp() const;
    bool showsResetCrop() const;
    // The target layer's crop, else the recording's (resetCrop).
    void resetActiveCrop();
    // Every main clip back on its default frame, and no canvas crop (always one SetCanvas).
    void resetCrop();

    // The three toolbar values at once, for one pass over the clips.
    struct ButtonState {
        QString title;
        QString help;
        bool showsReset = false;
    };
    ButtonState buttonState() const;

    // The pure rules, over a project and the selection.
    static std::optional<TimelineClip> layerCropTargetClip(const VelotrineProject& project,
        const QSet<QUuid>& selectedClipIDs, const std::optional<QUuid>& focusedClipID, double playheadSeconds);
    static ButtonState buttonState(const VelotrineProject* project, const std::optional<TimelineClip>& target);
    // The clip's media by id, else by its trimmed label against the file name (any case).
    static const MediaReference* resolveMedia(const TimelineClip& clip, const VelotrineProject& project);
    // The crop of a main clip is off its default frame (cropped, or moved or resized).
    static bool isOffDefaultFrame(const TimelineClip& clip);
    // One clip's crop edges and fit (and frame, when `reshapeAspect` is set) as the recording
    // crop writes them.
    static void writeCrop(TimelineClip& clip, const LayerTransform::Crop& edges, std::optional<double> reshapeAspect,
        double canvasAspect);
    // The edges of a rectangle: each clamped to 0…0.48, NaN as 0.
    static LayerTransform::Crop cropEdges(const QRectF& rect);

    static constexpr double kMaximumEdge = 0.48;
    static constexpr double kCropEpsilon = 0.001;
    static constexpr double kFrameTolerance = 0.012;

private:
    EditorController& m_controller;
};

} // namespace velotrine
