#pragma once

#include "Core/Models/ShapeClipStyle.h"

namespace velotrine {

class EditorController;

// What the preview toolbar does itself: the pen tool, adding a shape at the playhead
// with the shape-kind memory, and the preview zoom buttons. Main thread.
class PreviewToolActions {
public:
    explicit PreviewToolActions(EditorController& controller);

    // Always drops a half-drawn path, also when the pen was on already.
    void choosePenTool();
    // One shot: a blurred rounded rectangle at the playhead, then the select tool.
    void addPrivacyBlur();
    // Stops playback, adds a 4 s shape (in the open room) at the playhead and selects it.
    void addShapeAtPlayhead(const ShapeClipStyle& style);
    // Remembers the kind, then adds its solid shape.
    void addShapeOfKind(ShapeClipStyle::Kind kind);

    void zoomPreviewIn();
    void zoomPreviewOut();
    // Back to the fitted 100 % without a pan.
    void fitPreview();

    // The kind the main shape button adds for a stored text: an unknown text, a rounded
    // rectangle or a kind not offered for new shapes gives rectangle.
    static ShapeClipStyle::Kind preferredShapeKind(const QString& lastShapeKindRaw);
    static ShapeClipStyle privacyBlurStyle();
    static double zoomedIn(double scale);
    static double zoomedOut(double scale);
    // The zoom-in button is off from here on.
    static bool canZoomIn(double scale) { return scale < kZoomInLimit; }
    // "100%": the scale × 100 rounded, halves away from zero.
    static QString zoomReadout(double scale);

    static constexpr double kZoomStep = 1.25;
    static constexpr double kMinimumScale = 0.25;
    static constexpr double kMaximumScale = 4;
    static constexpr double kZoomInLimit = 3.99;
    static constexpr double kShapeDurationSeconds = 4;

private:
    EditorController& m_controller;
};

} // namespace velotrine
