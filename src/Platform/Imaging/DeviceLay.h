#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

class QPainter;

namespace velotrine::DeviceLay {

// The 32-bit image (premultiplied ARGB or RGB32) the painter's raster engine draws into, when
// it is its own, so that its rows can be written in place; null otherwise (another device or
// engine, another format, or an image sharing its pixels, which a write would detach).
const QImage* writableImage(const QPainter& painter);

// Whether `region` holds every pixel of `rect` (QRegion::contains(QRect) tells only whether
// they overlap).
bool covers(const QRegion& region, const QRect& rect);

// Lays `picture` (premultiplied ARGB32, at most 32 pixels wide) unscaled with its top left at
// device pixel `at`, source-over: the very pixels of painter.drawImage(at, picture) where the
// painter's device transform is the identity, written straight into the device's rows. Qt's
// raster engine spends a call per row on a picture a few pixels wide and a thousand tall (a
// guide line, the stage's outline bands), and each row waits for memory in turn; here the rows
// are fetched ahead. Only for a painter drawing into a 32-bit QImage of its own, at full
// opacity, source-over, with no clip or one rectangle holding the picture; otherwise nothing
// is drawn and false returned, for the caller to draw. The caller's thread.
bool layAt(QPainter& painter, QPoint at, const QImage& picture);
// layAt, else the painter's own drawImage(at, picture): the same pixels either way.
void draw(QPainter& painter, QPoint at, const QImage& picture);

} // namespace velotrine::DeviceLay
