#pragma once

#include <QRectF>

#include <functional>

class QPainter;
class QPainterPath;
class QPolygonF;

namespace velotrine {

struct ClipBlockLayout;

// Paints clip block layouts and move ghosts into a row painter (row coordinates). Stateless
// apart from its caches of laid-out label text. Main thread.
namespace ClipBlockPainter {

// The body shape: per-side radii, square where a neighbour abuts.
QPolygonF bodyPolygon(const QRectF& rect, double leadingRadius, double trailingRadius);
QPainterPath bodyPath(const QRectF& rect, double leadingRadius, double trailingRadius);
// Draws a full block's media layer over its body, keeping to the block by itself.
using MediaLayer = std::function<void(QPainter& painter)>;
// A full block's body, media and label: what lies under its selection chrome.
void paintLowerLayers(QPainter& painter, const ClipBlockLayout& block, const MediaLayer& media = {});
// A full block's link badge, duration badge, border, grips and diamonds, clipped to the block.
void paintUpperLayers(QPainter& painter, const ClipBlockLayout& block);
// Draws a full block's lower layers in place of paintLowerLayers, for one that keeps them drawn.
using LowerLayers = std::function<void(QPainter& painter)>;
// A stub or a full block: body, media, label, link badge, duration badge, border, grips,
// diamonds, at the block's opacity.
void paint(QPainter& painter, const ClipBlockLayout& block, const LowerLayers& lower = {});
// The two white trim grips of a selected block, at its ends.
void paintGrips(QPainter& painter, const QRectF& block);
// The dashed copy of a moved clip on its target lane; `rect` in row coordinates.
void paintGhost(QPainter& painter, const QRectF& rect, const QColor& fill, const QString& label);

} // namespace ClipBlockPainter

} // namespace velotrine
