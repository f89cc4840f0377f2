#pragma once

#include "Core/Models/KeyDisplaySettings.h"
#include "Core/Timeline/CanvasSnapEngine.h"
#include "Features/Editor/Preview/CanvasManipulationContext.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <optional>

class QPainter;

namespace velotrine {

// Dragging the key-chip row into place on the canvas: the settings at the press are the
// baseline, every step sends the position live (held to 0.05...0.95, then snapped as a box of
// the row's own size), and the end commits once a live value went out, also for a wiggle too
// small to count as a move, so the project never keeps a position the undo history does not
// know. Points are the stage's canvas points (zoom 1). Main thread.
class KeyDisplayRowDrag {
public:
    struct Callbacks {
        std::function<void()> onSelect;
        std::function<void(const KeyDisplaySettings&)> onLive;
        std::function<void(const KeyDisplaySettings& before, const KeyDisplaySettings& after)> onCommit;
    };

    bool isRunning() const { return m_baseline.has_value(); }
    // Selects the row (also when it is selected already) and takes the baseline.
    void begin(const KeyDisplaySettings& settings, const QRectF& row, const QSizeF& canvasSize, QPointF point,
        Callbacks callbacks);
    void step(QPointF point, const CanvasSnapConfig& snap);
    // The release, a lost grab or the stage hiding: commits after a live step, else clears.
    void end();

    // The position for a pointer travel from the baseline's: each axis held to 0.05...0.95,
    // then a box of the row's size snapped to the canvas lines and guides.
    static CanvasSnapEngine::Result snappedPosition(const KeyDisplaySettings& baseline, QSizeF travel,
        const QSizeF& rowSize, const QSizeF& canvasSize, const CanvasSnapConfig& snap);
    // The row's selection outline: the row grown by 6 points, rounded by the chip radius + 4,
    // stroked inside in the accent at 1.5.
    static void paintOutline(QPainter& painter, const QRectF& row, double chipRadius);

    static constexpr double kLowestPosition = 0.05;
    static constexpr double kHighestPosition = 0.95;
    static constexpr double kOutlineGrowth = 6;
    static constexpr double kOutlineExtraRadius = 4;
    static constexpr double kOutlineWidth = 1.5;

private:
    std::optional<KeyDisplaySettings> m_baseline;
    KeyDisplaySettings m_live;
    bool m_sentLive = false;
    QPointF m_start;
    QSizeF m_rowSize;
    QSizeF m_canvasSize;
    Callbacks m_callbacks;
};

} // namespace velotrine
