#pragma once

// Where a colour lies in a picture and how far two colours are apart: the vector readers'
// pictures are compared with the renderer's by these, not pixel for pixel.
#include <QColor>
#include <QImage>
#include <QPointF>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace velotrine::test {

// The largest difference of the red, green and blue channels.
inline int colourDistance(QRgb a, QRgb b)
{
    return std::max({ std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)) });
}

// The centre of the pixels within `tolerance` of `colour`; nothing when none is.
inline std::optional<QPointF> colourCentroid(const QImage& picture, const QColor& colour, int tolerance = 40)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    double sx = 0, sy = 0;
    long long count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (colourDistance(row[x], colour.rgb()) <= tolerance) {
                sx += x;
                sy += y;
                ++count;
            }
    }
    if (count == 0)
        return std::nullopt;
    return QPointF(sx / double(count), sy / double(count));
}

} // namespace velotrine::test
