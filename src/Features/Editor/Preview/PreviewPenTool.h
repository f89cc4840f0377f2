#pragma once

#include "Core/Models/PathPoint.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

#include <functional>

class QPainter;

namespace velotrine {

class EditorSession;
struct PreviewPlayerState;

// Drawing a new path with the pen tool, one press at a time: a click places a corner point,
// a press dragged farther than kCurveThreshold makes it smooth with mirrored tangents along
// the drag, and a click near the first point of a draft of two or more closes it. Locations
// are canvas-local stage points, normalised by the fitted canvas and clamped to 0...1; the
// draft lives in the editor session (penDraftPoints) and is written only when it changes. The
// press being handled is penStrokeAnchor / penStrokeCurved of the stage state. Main thread.
class PreviewPenTool {
public:
    PreviewPenTool(EditorSession& session, PreviewPlayerState& state);

    // Every pointer update of a press, the first at the press itself.
    void pressChanged(QPointF start, QPointF current, const QSizeF& canvas);
    // The press ended; `onClose` is told when it closed the draft.
    void pressEnded(QPointF start, const QSizeF& canvas, const std::function<void()>& onClose);

    // Divided by the size on each side longer than 1, then clamped to 0...1.
    static QPointF normalised(QPointF location, const QSizeF& canvas);
    static bool isZeroHandle(const std::optional<PathTangent>& handle);
    // The draft over the canvas (the painter at its top-left corner): the path, the points'
    // out-tangents, the point dots and, from two points on, the close target.
    static void paintDraft(QPainter& painter, const QList<PathPoint>& points, const QSizeF& canvas);

    static constexpr double kCurveThreshold = 0.012;
    static constexpr double kCloseRadius = 0.035;
    static constexpr double kDuplicateEndRadius = 0.04;
    static constexpr double kPreviousHandleShare = 0.35;
    static constexpr double kZeroHandle = 0.00001;
    static constexpr double kVertexHitRadius = 0.045; // a double-click on a path's vertex

private:
    EditorSession& m_session;
    PreviewPlayerState& m_state;
};

} // namespace velotrine
