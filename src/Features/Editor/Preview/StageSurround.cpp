#include "Features/Editor/Preview/StageSurround.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velotrine {

void fillInRowBands(QPainter& painter, const QRect& area, const QColor& colour)
{
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || !(toDevice.m22() > 0)) {
        painter.fillRect(area, colour);
        return;
    }
    const QRectF device = toDevice.mapRect(QRectF(area));
    painter.save();
    // In device pixels, so each band ends on a whole row: the bands' rows are the fill's rows.
    painter.setWorldTransform(QTransform());
    painter.setWorldTransform(painter.deviceTransform().inverted());
    const double end = device.bottom();
    for (double top = device.top(); top < end; top = std::floor(top) + kRowBand)
        painter.fillRect(
            QRectF(device.left(), top, device.width(), std::min(std::floor(top) + kRowBand, end) - top), colour);
    painter.restore();
}

} // namespace velotrine
