#pragma once

#include "Core/Timeline/ZoomLayout.h"
#include "Render/Backgrounds/CanvasGradientPainter.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Frame/FrameLayer.h"
#include "Render/Frame/LayerStackChanges.h"

#include <QImage>
#include <QList>
#include <QMargins>
#include <QRegion>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace velotrine::ExportFrameRenderer {

// Everything the frame of an explicit stack is drawn from apart from its render state and its
// layers: the destination, the canvas framing, the background's key (FrameUnderlay.h), the
// time and camera, and the request's pictures by track (their QImage::cacheKey).
struct StackFrameInputs {
    QSize destinationSize;
    QMargins bleed;
    std::optional<double> canvasFrameCornerRadius;
    double checkerboardSquare = 0;
    GradientLook backgroundLook = GradientLook::exported;
    std::optional<QUuid> compoundEditGroupID;
    bool readsAhead = false;
    QString underlayKey;
    double time = 0;
    ZoomLayout::Frame zoom;
    QList<std::pair<int, qint64>> pictures;
    bool operator==(const StackFrameInputs&) const = default;
};

// One drawing of a stack: its inputs, the render state and the layers, back to front, and
// the state's index (made by LowerLayersCache::plan).
struct StackDrawing {
    StackFrameInputs inputs;
    std::shared_ptr<const ExportRenderSnapshot> snapshot;
    QList<FrameLayer> layers;
    std::shared_ptr<const SnapshotClipIndex> index;
};

// The frames of explicit stacks as drawn below a layer, kept between renders: while a canvas
// gesture moves or reshapes some layers, the frame below the lowest of them is drawn once
// and each later step draws only from that layer up. A kept frame is used only for a drawing
// equal in its inputs whose layers below it draw the same pixels (firstChangedLayer,
// LayerStackChanges.h), so the picture is exactly the full drawing's.
// The unchanged layers above the highest changed one are kept too, as the finished frame and
// the frame below them: a step draws those layers again only on the rows where the frame
// below them changed, and takes every other row from the finished frame. Each layer draws a
// pixel from that pixel alone, so those rows are exactly the full drawing's; a layer that
// reads its neighbours (a privacy blur) is always drawn whole. A few canvases at once: 4
// drawings, 192 MB of kept frames. Thread-safe; any thread.
class LowerLayersCache {
public:
    // How to draw a stack: from layer `firstLayer` over `below`, the frame as drawn below it
    // (none when firstLayer is 0: draw the underlay and every layer), keeping the frame below
    // layer `keepBelow` when it is set.
    using Rows = QList<std::pair<int, int>>; // device rows, [first, end), in order, apart

    struct Plan {
        qsizetype firstLayer = 0;
        QImage below;
        std::optional<qsizetype> keepBelow;
        std::uint64_t entry = 0; // the drawing compared with, 0 for none
        std::uint64_t generation = 0;
        qsizetype unchanged = 0; // layers drawing the same as in that drawing
        // The layers from `upperFrom` up come from the kept frames when `upperBelow` (the frame
        // below that layer) and `upperFrame` (the finished frame) are set; set alone, both
        // are to be kept from this drawing. The frames are this plan's own to change.
        std::optional<qsizetype> upperFrom;
        QImage upperBelow;
        QImage upperFrame;
        // With both kept upper frames: the rows that this drawing's layers from firstLayer to
        // upperFrom, and those the compared drawing drew there, can reach. Every other row of
        // the frame is the kept finished frame's, so only these are laid, compared and copied.
        std::optional<Rows> reachedRows;
        // The destination the compared drawing was drawn into (its pixels and cacheKey), while
        // untouched since: laid into it again, every row outside reachedRows is there already.
        std::pair<const uchar*, qint64> finishedIn { nullptr, 0 };
    };

    // Draws the unchanged layers above a plan's upperFrom: redraws them on the rows where the
    // frame below them changed and fills the other rows from the kept finished frame, or
    // keeps both frames from a whole drawing. `destination` holds the frame drawn so far.
    class UpperLayers {
    public:
        explicit UpperLayers(Plan& plan)
            : m_plan(plan)
        {
        }
        // Just before layer upperFrom: the rows to draw again (device pixels), none when the
        // layers above are drawn whole.
        std::optional<QRegion> enter(const QImage& destination);
        // An upper layer drawn past the rows to draw again (a shape, for its kept strokes):
        // its device reach, none when it may reach anywhere. Those rows are put back.
        void drewBeyondRows(const std::optional<QRect>& reach);
        // After the last layer, before anything drawn over the stack. `keep` false drops
        // both frames: some picture of the drawing was not in.
        void leave(QImage& destination, bool keep);

    private:
        Plan& m_plan;
        Rows m_rows; // changed rows
        Rows m_beyond; // rows upper layers drew on besides those
        bool m_beyondAnywhere = false;
        bool m_reusing = false;
    };

    // Compares the drawing with the kept drawings of equal inputs and takes the closest;
    // indexes the drawing's render state first. It keeps the frame below the layers of the
    // `anticipated` clips and groups (by their outermost group) where it would keep a lower one
    // or none, and the frames above them where it keeps none of its own: the first step of a
    // gesture on them starts from those.
    static Plan plan(StackDrawing& drawing, const QSet<QUuid>& anticipated = {});
    // Lays the frame layer plan.firstLayer is drawn on (plan.firstLayer > 0): the kept frame
    // below it, or, with reachedRows, that frame on those rows and the finished frame on the
    // others. Drops reachedRows when the kept frames do not fit the destination.
    static void layBelow(Plan& plan, QImage& destination);
    // After drawing by the plan: remembers the drawing for the next comparison, with `kept`
    // as the frame below plan.keepBelow (null when it was not kept), and `finished`, when
    // given, as the destination that holds exactly the kept finished frame, drawn no more.
    static void finish(Plan plan, StackDrawing drawing, QImage kept, const QImage* finished = nullptr);
    // Forgets every kept drawing (the frame caches are cleared with it).
    static void clear();
    // Kept frames put back in place of drawing their layers since the process started.
    static std::uint64_t framesReused();
    // Steps whose unchanged upper layers came from the kept frames since the process started.
    static std::uint64_t upperFramesReused();
    // Of those, steps that laid, compared and copied only the rows their changed layers reach.
    static std::uint64_t reachedRowsOnly();
    // Of those, steps drawn into the destination that held the finished frame already.
    static std::uint64_t finishedFramesInPlace();
};

} // namespace velotrine::ExportFrameRenderer
