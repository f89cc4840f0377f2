#include "FilterTestSupport.h"

#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velotrine::test {

QImage randomPicture(int width, int height, std::uint32_t seed, bool opaque)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(seed);
    image.fill(opaque ? QColor(30, 90, 160) : QColor(30, 90, 160, 120));
    QPainter painter(&image);
    for (int i = 0; i < 24; ++i) {
        QColor color = QColor::fromRgb(random.generate());
        color.setAlpha(opaque ? 255 : random.bounded(256));
        painter.fillRect(QRect(random.bounded(width), random.bounded(height), 1 + random.bounded(width / 2 + 1),
                             1 + random.bounded(height / 2 + 1)),
            color);
    }
    painter.end();
    // A little per-pixel noise, kept premultiplied.
    for (int y = 0; y < height; y += 3) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; x += 2) {
            const int a = qAlpha(row[x]);
            row[x] = qRgba(random.bounded(a + 1), random.bounded(a + 1), random.bounded(a + 1), a);
        }
    }
    return image;
}

int channelAt(const QImage& image, int x, int y, int c)
{
    return reinterpret_cast<const std::uint8_t*>(image.constScanLine(y))[x * 4 + c];
}

int maxChannelDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = a.constScanLine(y);
        const auto* q = b.constScanLine(y);
        for (int i = 0; i < a.width() * 4; ++i)
            worst = std::max(worst, std::abs(int(p[i]) - int(q[i])));
    }
    return worst;
}

double meanChannelDifference(const QImage& a, const QImage& b)
{
    double total = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = a.constScanLine(y);
        const auto* q = b.constScanLine(y);
        for (int i = 0; i < a.width() * 4; ++i)
            total += std::abs(int(p[i]) - int(q[i]));
    }
    return total / (double(a.width()) * a.height() * 4);
}

} // namespace velotrine::test
