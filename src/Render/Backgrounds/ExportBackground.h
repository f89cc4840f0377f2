#pragma once

#include "Core/Models/CanvasSettings.h"
#include "Render/Backgrounds/CanvasGradientPainter.h"
#include "Render/Frame/ExportRenderSnapshot.h"

#include <QImage>
#include <QPainter>
#include <QSizeF>

#include <functional>
#include <optional>

namespace velotrine::ExportFrameRenderer {

// The canvas background of an export frame, drawn through CanvasBackgroundPainter (the one
// drawing of every background kind): colour, gradient or mesh (from the shared gradient
// cache), image, wallpaper or video medium (colour fill, then the medium filling the canvas,
// centred, cut on one axis, inside the rounded background corners), transparent (nothing),
// blur (the plain colour); in `look` (the editor's canvas draws it on screen). `media` is the
// medium's picture (backgroundPicture), null for none. Any thread; draws only into the
// painter it is given.
void drawBackground(QPainter& painter, const CanvasSettings& canvas, const QImage& media, const QSizeF& size,
    GradientLook look = GradientLook::exported);

// Whether the background paints every pixel of (0, 0, size) opaquely (an opaque colour, or
// an opaque gradient without rounded corners), so the frame need not be cleared first.
bool backgroundCoversFrame(
    const CanvasSettings& canvas, const QSizeF& size, GradientLook look = GradientLook::exported);

// The medium's picture for the frame, blurred by backgroundMediaBlur: the image file for
// image and wallpaper ("bgimg:" in the background cache), the video frame of the time for
// video ("bgvid:<path>@<frame index>" in the video frame cache, index = round(max(sample
// rate, 12) x medium time)); nothing without a package, a medium, its file or a picture.
// With `pictureArrived` (the editor's canvas) nothing is read in the call: see
// backgroundPictureLater, which reads a video at no more than `drawnSize`, the canvas's size in
// pixels there. A media id pointing outside the package reads as missing.
std::optional<QImage> backgroundPicture(const CanvasSettings& canvas, double time, const ExportRenderSnapshot& snapshot,
    const std::function<void()>* pictureArrived = nullptr, bool readAhead = false, QSizeF drawnSize = {});

// The editor canvas's video background as its whole area of `size` in `look`, read off the
// paint (backgroundVideoAreaLater), drawn by CanvasBackgroundPainter::drawMediaArea: the
// background colour with the frame of the time filling it; the newest area until that is in;
// nothing before the first, without a video medium, or for a file outside the package.
std::optional<QImage> backgroundVideoArea(const CanvasSettings& canvas, double time,
    const ExportRenderSnapshot& snapshot, const std::function<void()>& pictureArrived, bool readAhead, QSizeF size,
    GradientLook look);

// The cache keys of the background's pictures: the image file's, a video frame's (of frame
// index round(max(sample rate, 12) x medium time)), and the blurred copy of a picture at an
// amount (the key itself when the amount blurs nothing).
QString backgroundImageKey(const std::optional<QString>& packageURL, const QString& relativePath);
long long backgroundVideoFrameIndex(double mediumTime, double sampleFrameRate);
QString backgroundVideoFrameKey(const std::optional<QString>& packageURL, const QString& relativePath, long long index);
QString blurredBackgroundKey(const QString& key, double amount);

// The medium time of a video background of `duration` seconds at a frame time: time modulo
// duration when looping, else held at the last frame (duration - 0.001); a duration below
// 0.001 shows 0 (looping: time modulo 0.001).
double backgroundVideoTime(double time, double duration, bool loop);

// Gaussian blur of radius 36 x amount (amount 1 for 1 or more, or not a number), edges
// transparent, cropped to the picture; the picture itself for an amount of 0.001 or less. A
// picture scaled down from the medium by `scale` is blurred by a radius scaled alike, so it
// looks as the medium blurred and then scaled.
QImage blurBackgroundImage(const QImage& picture, double amount, double scale = 1);

// Removes, antialiased, what lies in the corners of `frame` (device pixels) outside its
// rounded rectangle of `radius`: the frame-wide clip of rounded background corners, applied
// at the end to everything drawn.
void cutFrameCorners(QPainter& painter, const QRectF& frame, double radius);

} // namespace velotrine::ExportFrameRenderer
