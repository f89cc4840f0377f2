#pragma once

#include "Platform/Imaging/MaskedComposite.h"
#include "Render/Layers/KeptPictures.h"

#include <QByteArray>
#include <QPainter>

#include <QRectF>

#include <functional>
#include <optional>

namespace velotrine {

// A drawing kept as the pixels it leaves, for the next frame that draws it again. `draw` must
// blend each pixel it touches at most once, source-over (one fill, one picture, one layer),
// and its pixels must follow only from `key` and the painter's state: then blending what it
// left over a clear picture of the same device onto the frame gives the frame exactly what
// drawing it there gives. It is drawn in the painter's own device pixels (no shift of its
// coordinates, so every sample falls where it falls on the frame), and the part it touched is
// kept, from its second drawing; a drawing made once and pushed out of `kept` is drawn directly
// after (while it is still remembered as made). Painters with a clip, another composition mode or a device
// that is not a premultiplied ARGB32 image at one pixel a point draw directly. `reach`, in the
// painter's coordinates, bounds what `draw` can touch: it is then made on a clear picture of
// that part of the device alone, moved by whole pixels (which leaves every sample where it
// falls on the frame), not on one of the whole device. Any thread.
void drawKept(QPainter& painter, KeptPictures& kept, QByteArray key, const std::function<void(QPainter&)>& draw,
    const std::optional<QRectF>& reach = std::nullopt);

} // namespace velotrine
