#pragma once

#include "Core/UI/Lucide.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

class QLabel;
class QWidget;

namespace velotrine::RecordBarPainting {

// A label made for the widgets of the bar: one line, the system font, plain text.
QLabel* label(const QString& text, qreal pixelSize, QFont::Weight weight, QWidget* parent);
// The same in a colour of its own; `wraps` lets it run onto as many lines as it needs.
QLabel* tintedLabel(
    const QString& text, qreal pixelSize, QFont::Weight weight, const QColor& ink, QWidget* parent, bool wraps = false);
// The orange of messages about what cannot be listed.
QColor warningInk();
// A capsule badge ("1", "2", "Main") with its top-left at `topLeft`; returns its width.
qreal badge(QPainter& painter, QPointF topLeft, const QString& text, const QColor& fill, const QColor& ink,
    qreal fontSize = 9, qreal horizontalPadding = 5);
// `image` scaled to fill `size` and cropped to it: made once per store update, never in a
// paint.
QImage filled(const QImage& image, QSize size, qreal devicePixelRatio);
// A plan picture: `scaled` (already of the rectangle's size) on a faint rounded fill, or
// the icon when there is none.
void planThumbnail(QPainter& painter, const QRectF& rect, const QImage& scaled, Lucide::Icon icon);
// One line of outside text, elided to `width`.
void elidedText(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font, const QColor& ink,
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

} // namespace velotrine::RecordBarPainting
