#pragma once

#include "Core/Models/ClipLook.h"
#include "Core/Models/LayerTransform.h"
#include "Core/Models/TrackKind.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Render/Layers/ExportLayerSupport.h"
#include "Render/Layers/KeptPictures.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace velotrine::ExportFrameRenderer {

// Image overlays of one lane: each item on the lane and active at the time, in its keyframed
// pose with the opacity of its groups, the group clip, crop, content fit, mask, feather,
// inverted mask and look. A layer hidden by its groups, or whose clip is gone, draws nothing
// at all, not even its inverted mask. Each picture is kept at the size its pose draws it: its
// longest edge the content rectangle's in device pixels rounded up to a power of two from 256,
// made from the whole picture read at max(1.5 x the canvas's longer side, 1024) pixels (and
// that whole picture when it is no larger). Any thread; the painter's state is restored.
void drawOverlays(
    QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize, TrackKind track);
// The overlays kept as drawn (drawKept), images and video pictures alike, and what names one's
// drawing besides the painter: its pose, the canvas and the picture.
KeptPictures& keptOverlays();
QByteArray overlayPoseKey(const LayerTransform& pose, const QSizeF& canvasSize, const QImage& picture);
// Forgets the overlays kept as drawn (the frame caches are cleared with them).
void clearKeptOverlays();
// Overlays laid on from memory since the process started.
std::uint64_t keptOverlaysReused();

// One image overlay as drawOverlays draws it, posed at `time` whether or not it is active.
void drawOverlayItem(QPainter& painter, double time, const ExportRenderSnapshot& snapshot, const QSizeF& canvasSize,
    const OverlayExportItem& item, const LayerDrawOptions& options);

// The picture of an image file with its longest side at most round(maxEdge) clamped to
// 64...4096, decoded at that size (orientation applied) and kept in imageOverlayCache under
// "<path>|<edge>"; nothing when the file cannot be read (not remembered). Any thread.
std::optional<QImage> cachedOverlayImage(const QString& absolutePath, double maxEdge);

// cachedOverlayImage without waiting: the cached picture, or nothing while the file is read on
// the thread pool (one read per picture at a time), after which `arrived` runs on that thread.
// A file that cannot be read is not read again until it changes.
std::optional<QImage> cachedOverlayImageLater(
    const QString& absolutePath, double maxEdge, const std::function<void()>& arrived);

// The picture scaled to a longest side of maxEdge (each side even, at least 2); the picture
// itself for maxEdge <= 16 or not smaller than it; nothing when no image can be made.
std::optional<QImage> downscaleOverlayImage(const QImage& picture, int maxEdge);

// The picture graded by the look; the picture itself when the look is neutral (|brightness|,
// |contrast|, |saturation|, |warmth| below 0.004, vignette, blur, fisheye below 0.01, signed)
// or grading gives nothing.
QImage applyLook(const QImage& picture, const ClipLook& look);
bool isNeutralLook(const ClipLook& look);

} // namespace velotrine::ExportFrameRenderer
