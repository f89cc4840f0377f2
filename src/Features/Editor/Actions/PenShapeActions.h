#pragma once

#include "Core/Models/LayerTransform.h"
#include "Core/Models/PathPoint.h"
#include "Core/Models/ShapeClipStyle.h"
#include "Core/Models/ShapePathBoolean.h"

#include <QList>

namespace velotrine {

class EditorController;

// The pen tool's strokes made into path clips, the deletion of a path's selected point, and
// the combining of shapes and the making of a mask group from the selection. Main thread.
class PenShapeActions {
public:
    explicit PenShapeActions(EditorController& controller);

    // A path clip from the draft (fractions of the canvas); under two points drops it.
    // Always returns to the select tool.
    void finishPenStroke(bool closePath);
    // True when the selected point of the one selected path was deleted.
    bool deleteSelectedPathPoint();
    // Cheap reads of the selection, for the toolbar and the inspector.
    bool canBooleanSelectedShapes() const;
    bool canUseSelectedAsMask() const;
    void applyShapeBoolean(ShapeBooleanOp op);
    void applyUseAsMask();

    // A stroke as a clip: its style, with the points as fractions of the box, and the box.
    struct PenClip {
        ShapeClipStyle style;
        LayerTransform transform;
    };
    static PenClip penClip(const QList<PathPoint>& canvasPoints, bool closePath);
    // From the playhead to the timeline's end, kept within 4…8 s.
    static double penClipDuration(double timelineDuration, double playhead);

    // A closing stroke whose last point lies nearer the first reuses it.
    static constexpr double kClosingSnap = 0.012;
    static constexpr double kSmallestBoxSide = 0.012;

private:
    EditorController& m_controller;
};

} // namespace velotrine
