#pragma once

#include "Core/Models/LayerTransform.h"
#include "Core/Models/ShapeClipStyle.h"
#include "Core/Models/TextClipStyle.h"
#include "Render/Masks/LayerMasks.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

// The stand-in for the platform's image-filter context: drawing that needs one (the
// perspective road, the privacy blur) takes a pointer, and behaves as without a context when
// it is null. It holds nothing; any thread.
struct FilterContext { };

// A 4 x 4 pose in the row-vector convention (p' = p M), m[row][column], m[0][0] = m11.
struct PoseMatrix {
    double m[4][4] = { { 1, 0, 0, 0 }, { 0, 1, 0, 0 }, { 0, 0, 1, 0 }, { 0, 0, 0, 1 } };
    // Left-multiplies a rotation about X, Y or Z (degrees).
    void rotateX(double degrees);
    void rotateY(double degrees);
    void rotateZ(double degrees);
    // On the plane z = 0: the projective QTransform(m11, m12, m14, m21, m22, m24, m41, m42, m44).
    QTransform planeTransform() const;
    bool operator==(const PoseMatrix&) const = default;
};

// A layer's box, pose and projected outlines on a canvas of a given size, and its drawing in
// that pose: the one placement of every layer for the preview and every exporter. Canvas
// points, y down. Thresholds: a tilt counts above 0.05 degree (perspective, the perspective
// road), an angle enters the matrix above 0.01 degree; a box is at least 8 x 6 points.
// Stateless; the drawing functions draw into the painter they are given, on its thread.
struct LayerMotion {
    struct Corners {
        QPointF tl, tr, br, bl;
    };
    // The drawing of a layer's pixels into its box (0, 0, w, h), y down.
    using Content = std::function<void(QPainter&, const QRectF& box)>;

    static constexpr double kTiltThreshold = 0.05;
    static constexpr double kAngleThreshold = 0.01;

    static bool isTilted(const LayerTransform& t);

    // ---- geometry ----
    static QRectF box(const LayerTransform& t, const QSizeF& canvasSize);
    static PoseMatrix poseMatrix(const LayerTransform& t, const QSizeF& boxSize);
    // A centred-local point through a matrix, plus the centre; |W| < 0.00001 counts as 1.
    static QPointF project(const PoseMatrix& matrix, QPointF centred, QPointF centre);
    // The posed corners of a canvas rectangle (no flips).
    static Corners projectedCorners(const QRectF& rect, const LayerTransform& t);
    // A box-local path into canvas space, curves flattened into samplesPerCurve chords each.
    static QPainterPath projectedLocalPath(
        const QPainterPath& path, const QRectF& box, const LayerTransform& t, int samplesPerCurve);
    // The posed outline of the layer's mask in canvas space (no flips).
    static QPainterPath holePath(const LayerTransform& t, const QSizeF& canvasSize);
    // Points evenly spaced along a path, for a closed loop (the last lies at (n - 1) / n).
    static QList<QPointF> resample(const QPainterPath& path, int count);
    static QList<QPointF> sampleLocalPoints(const ShapeClipStyle& style, const QSizeF& boxSize, int samples);
    // Box-local points posed into canvas space: mirrored in the layer plane, then posed.
    static QList<QPointF> canvasPoints(
        const QList<QPointF>& localPoints, const LayerTransform& t, const QSizeF& canvasSize);
    static QPainterPath tessellatedPosedPath(
        const ShapeClipStyle& style, const LayerTransform& t, const QSizeF& canvasSize, int samples);

    // ---- drawing ----
    // Draws content in the pose with the transform's opacity (clamped to 0...1). A tilt above
    // 0.05 degree with a filter context takes the perspective road: the content is drawn at
    // twice the box size offscreen and mapped onto the projected corners; otherwise (and when
    // that fails) the flat road draws it straight in, mirrored in the layer plane and then
    // rotated (one convention with the outlines and the hole).
    static void drawPosed(QPainter& painter, const QSizeF& canvasSize, const LayerTransform& t,
        const FilterContext* context, const Content& content);
    // A text or caption layer with its entrance and exit motion (none when motionDisabled):
    // the motion's offset, rotation and opacity move the pose, its scale scales the content
    // about the box centre.
    static void drawTextLayer(QPainter& painter, const QSizeF& canvasSize, const TextClipStyle& style,
        const LayerTransform& t, double time, double clipStart, double clipEnd, const FilterContext* context,
        bool motionDisabled, std::optional<double> selectionBackdropRadius = std::nullopt);
    // The same with its motion already sampled and its active word given
    // (StyledTextPainter::drawWithActiveWord).
    static void drawTextLayer(QPainter& painter, const QSizeF& canvasSize, const TextClipStyle& style,
        const LayerTransform& t, const TextClipStyle::MotionSample& motion, std::optional<qsizetype> activeWord,
        const FilterContext* context, std::optional<double> selectionBackdropRadius = std::nullopt);
    // The white veil at kSelectionBackdropAlpha a selected text without its own background
    // shows in its box, rounded by `radius` points.
    static void drawSelectionBackdrop(QPainter& painter, const QRectF& box, double radius);
    static constexpr double kSelectionBackdropAlpha = 0.06;
    // A vector shape; nothing for a privacy-blur shape (blurRadius > 0.5) when a context is given.
    static void drawShapeLayer(QPainter& painter, const QSizeF& canvasSize, const ShapeClipStyle& style,
        const LayerTransform& t, double canvasHeight, const FilterContext* context);
    // An image with the transform's content fit, crop, mask and feather.
    static void drawImageLayer(QPainter& painter, const QSizeF& canvasSize, const QImage& image,
        const LayerTransform& t, const FilterContext* context);
    // The image content itself, for callers that pose it themselves (the export's overlays).
    static void drawImageContent(QPainter& painter, const QRectF& rect, const QImage& image, const LayerTransform& t);
    // A black veil of invertMaskOpacity x opacity over the canvas with the posed mask cut out,
    // soft when the feather (of max(maskFeather, extraFeather), the editor's extra while a
    // mask is edited) is. Nothing unless the transform inverts its mask.
    static void fillInvertMask(
        QPainter& painter, const QSizeF& canvasSize, const LayerTransform& t, double extraFeather = 0);
    // The shadow of a path outside the path only; blur is the platform's shadow blur. Shadows
    // are kept in a small LRU by path, colours, offset and blur, so a still layer blurs once.
    static void fillDropShadow(const QPainterPath& path, QPainter& painter, const QColor& color, QPointF offset,
        double blur, const QColor& fill);
    // What names a drop shadow's pixels (equal for equal arguments), as the kept shadows are
    // named.
    static std::uint64_t dropShadowKey(
        const QPainterPath& path, const QColor& color, QPointF offset, double blur, const QColor& fill);
    // Lets go of the kept shadow of that key (one baked into a kept picture); it is made again
    // if drawn again.
    static void forgetDropShadow(std::uint64_t key);
    // For tests: how many shadows this thread's cache keeps.
    static std::size_t keptDropShadows();
    // The same without waiting (the editor's canvas): a shadow not kept yet is made on the
    // thread pool and nothing is drawn until then; `arrived` runs there once it is in.
    static void fillDropShadowLater(const QPainterPath& path, QPainter& painter, const QColor& color, QPointF offset,
        double blur, const QColor& fill, const std::function<void()>& arrived);
    // min(w, h) x f x 0.5 with f = maskFeather clamped to 1 above 0.001, else 0.
    static double featherPoints(const LayerTransform& t, double boxW, double boxH);
    // A shape's feathered edge: the same rule over the style's feather and the drawn box.
    static double shapeFeatherPoints(const ShapeClipStyle& style, const QSizeF& boxSize);
    // The distance-field mask kind of a box, rounded box or ellipse in its box; none for the
    // other kinds, which fade across their outline.
    static std::optional<SoftMaskShape> shapeFeatherKind(const ShapeClipStyle& style, const QSizeF& boxSize);

private:
    static void drawPathShapePreview(
        QPainter& painter, const ShapeClipStyle& style, const LayerTransform& t, const QSizeF& canvasSize);
};

} // namespace velotrine
