#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Core/Models/CursorEnhancement.h"
#include "Core/Models/InteractionTrack.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Core/Timeline/CanvasScreenPlateCrop.h"
#include "Core/Timeline/CanvasScreenPlateGeometry.h"
#include "Core/Timeline/ZoomLayout.h"
#include "Platform/Imaging/SmoothScaledDraw.h"
#include "Render/Layers/LayerMotion.h"
#include "Render/Masks/LayerMasks.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace velotrine {

// The screen plate's drawing: one frame of the screen recording in its plate (drop shadow,
// shape or feathered mask, frame fill, the screen image under the zoom camera with its
// motion blur, optionally the cursor), posed in 3-D through LayerMotion::drawPosed. The
// canvas preview and every exporter draw the plate through drawPosed, so both look the same.
// The geometry lives beside it in Core (CanvasScreenPlateGeometry.h, CanvasScreenPlateCrop.h).
namespace CanvasScreenPlate {

// One frame of the plate. Rectangles and sizes are in canvas points of the painter's user
// space, y down.
struct PosedDrawing {
    QSizeF canvasSize;
    QRectF plate; // the plate's rectangle on the canvas
    LayerTransform pose = LayerTransform::identity; // its pose (unmerged with the layout's crop)
    QImage screenImage; // the screen frame, Format_ARGB32_Premultiplied; null draws none
    QRectF contentDrawRect; // where the whole (uncropped) screen image is drawn, canvas points
    CanvasPresentationLayout::Result layout;
    CanvasSettings canvas;
    ZoomLayout::Frame zoom = ZoomLayout::Frame::identity();
    // True keeps the magnified screen inside the plate's frame; false lets the zoom magnify
    // the whole (shaped) plate. The screen clip's clipsToBounds; true without a clip.
    bool clipToFrame = true;
    bool drawCursorOverlay = false; // the export draws its cursor itself
    std::optional<InteractionTrack::CursorSample> cursorSample;
    std::optional<CursorEnhancement> cursorSettings;
    std::optional<QString> packageURL; // the project package, for custom cursor images
    const FilterContext* filterContext = nullptr; // for the perspective road of a tilt
    bool skipLanczos = false; // the preview draws the image with smooth scaling instead
    // The stage's ticks: the screen picture is drawn as its scaled level laid on, scaled
    // straight onto the canvas's rows where the painter allows, else kept for the next tick that
    // shows the same frame under the same camera (the export draws each frame once).
    bool keepScaledScreen = false;
};

// The plate's shape in plate-local points (origin at its top-left), from the pose's mask and
// the layout's corner radius scaled to the plate.
SoftMaskShape plateShape(const PosedDrawing& drawing);

// The screen image into `rect`, blurred by the camera's motion blur: resampled with Lanczos
// to its device pixels when it is more than 0.5 % larger (unless skipLanczos), drawn
// smoothly otherwise. Only the part that can show (plus what the blur and the filter read
// around it) is processed, and when downscaling the blur runs after the resampling with its
// radius scaled alike. Nothing for a picture under 2 pixels or a rect of a side of 1 or less.
// Both render paths draw the screen picture through here. With keepScaled, a smooth draw
// through a scale gives the pixels of the picture's scaled device pixels laid on: scaled straight
// onto the device's rows where the painter's clip is known (SmoothScaledDraw::drawLevelInPlace),
// else made once and kept for the next call that draws the same picture in the same place.
// `clip` describes the painter's clip when it is a path (SmoothScaledDraw::PathClip), so that a
// smooth draw can take the fast road through it.
void drawScreenImage(QPainter& painter, const QImage& image, const QRectF& rect, double blurRadius, bool skipLanczos,
    bool keepScaled = false, const SmoothScaledDraw::PathClip* clip = nullptr);
// The plate's outline for a pose on a plate of `plateSize` under the layout: a rectangle mask
// takes the layout's corner radius (scaled from the screen rect to the plate), a rounded mask
// its own radius or else the layout's, a circle, or the pose's path. Both render paths take
// the plate's corners from here.
SoftMaskShape plateShape(
    const LayerTransform& pose, const QSizeF& plateSize, const CanvasPresentationLayout::Result& layout);
QPainterPath platePath(const SoftMaskShape& shape, const QSizeF& plateSize);
// The corner radius of that outline in points: a rounded outline's, half the shorter side of
// a circle, 0 for a square box or a path (what the selection chrome rounds from).
double plateMaskRadius(
    const LayerTransform& pose, const QSizeF& plateSize, const CanvasPresentationLayout::Result& layout);
// Feather in points: f x min(w, h) x 0.5, f = 1 from maskFeather 1 up, maskFeather above
// 0.001, else 0.
double plateFeather(const LayerTransform& pose, const QSizeF& plateSize);

// The drop shadow drawPosed casts first, in the painter's space: the plate's posed outline,
// the colour (faded with the plate), the offset and the blur (LayerMotion::fillDropShadow).
struct PlateShadowCast {
    QPainterPath outline;
    QColor colour;
    QPointF offset;
    double blur = 0;
};
std::optional<PlateShadowCast> shadowCast(const PosedDrawing& drawing);

// A rectangle in the painter's space where drawPosed, given a screen picture whose alpha is
// 255 everywhere, leaves only its own opaque pixels at full coverage, on a painter with no
// transform, opacity or clip of its own and source-over: the plate's box (inset by its corner
// radius when its shape clips) met with the screen picture's rectangle under the camera. Its
// antialiased edges lie on the rectangle's border. Nothing whenever a pose, mask, blur or
// zoom could let what lies below show through, or when unsure.
std::optional<QRectF> opaqueInterior(const PosedDrawing& drawing);

// A rectangle in the painter's space that holds everything drawPosed draws apart from the
// drop shadow, on a painter with no transform of its own: the plate's box, when the picture and
// the frame fill are cut to the plate's hard outline and the pose neither turns, mirrors nor
// tilts it. Its antialiased edges lie inside. Nothing otherwise.
std::optional<QRectF> drawnInside(const PosedDrawing& drawing);

// Draws one frame. Back to front: the drop shadow (polished canvas with shadowOpacity above
// 0.01, while unzoomed or clipped to the frame), then in the pose the frame fill, the screen
// image and the cursor. The screen image is cut to the part that can show before it is
// resampled (Lanczos when it is more than 0.5 % larger than its device pixels) and blurred.
// Never throws; the caller's thread, on a painter it owns. The painter's state is restored.
void drawPosed(QPainter& painter, const PosedDrawing& drawing);

} // namespace CanvasScreenPlate

} // namespace velotrine
