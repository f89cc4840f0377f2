#include "Features/Editor/Effects/EffectPreviewCityscape.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>

namespace velotrine {

namespace {

constexpr int kCityWidth = 480;
constexpr int kCityHeight = 320;
constexpr double kCityHorizon = 214; // where the buildings stand on the water

// A small fixed sequence, so the picture is the same on every run.
struct CityWindowScatter {
    unsigned state = 2463534242u;
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return double(state % 10000) / 10000.0;
    }
};

void drawCitySky(QPainter& painter)
{
    QLinearGradient sky(0, 0, 0, kCityHorizon);
    sky.setColorAt(0, QColor(38, 44, 112));
    sky.setColorAt(0.45, QColor(142, 72, 140));
    sky.setColorAt(0.78, QColor(240, 120, 82));
    sky.setColorAt(1, QColor(255, 190, 110));
    painter.fillRect(QRectF(0, 0, kCityWidth, kCityHorizon), sky);
    QRadialGradient glow(QPointF(330, 176), 120);
    glow.setColorAt(0, QColor(255, 226, 150, 220));
    glow.setColorAt(1, QColor(255, 160, 90, 0));
    painter.fillRect(QRectF(0, 0, kCityWidth, kCityHorizon), glow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 236, 176));
    painter.drawEllipse(QPointF(330, 180), 30, 30);
}

void drawCitySkyline(QPainter& painter, CityWindowScatter& scatter)
{
    struct Tower {
        double x;
        double width;
        double height;
        QColor colour;
    };
    const std::array<Tower, 12> towers { {
        { 0, 46, 96, QColor(44, 36, 70) },
        { 40, 34, 140, QColor(56, 42, 82) },
        { 70, 52, 72, QColor(36, 32, 60) },
        { 118, 30, 162, QColor(62, 46, 90) },
        { 146, 44, 110, QColor(40, 34, 66) },
        { 186, 26, 128, QColor(70, 50, 92) },
        { 208, 56, 84, QColor(34, 30, 58) },
        { 262, 22, 58, QColor(52, 40, 76) },
        { 372, 40, 150, QColor(58, 44, 84) },
        { 408, 30, 100, QColor(42, 34, 68) },
        { 434, 48, 124, QColor(64, 48, 88) },
        { 296, 20, 40, QColor(46, 36, 72) },
    } };
    for (const Tower& tower : towers) {
        const QRectF body(tower.x, kCityHorizon - tower.height, tower.width, tower.height);
        painter.fillRect(body, tower.colour);
        for (double y = body.top() + 8; y < kCityHorizon - 8; y += 11) {
            for (double x = body.left() + 5; x < body.right() - 6; x += 9) {
                const double lit = scatter.next();
                if (lit < 0.45)
                    painter.fillRect(
                        QRectF(x, y, 4, 5), lit < 0.15 ? QColor(120, 210, 255) : QColor(255, 206 + int(lit * 80), 96));
            }
        }
    }
}

void drawCityWater(QPainter& painter)
{
    QLinearGradient water(0, kCityHorizon, 0, kCityHeight);
    water.setColorAt(0, QColor(214, 112, 96));
    water.setColorAt(0.35, QColor(58, 52, 110));
    water.setColorAt(1, QColor(14, 24, 58));
    painter.fillRect(QRectF(0, kCityHorizon, kCityWidth, kCityHeight - kCityHorizon), water);
    // The sun's reflection: broken warm streaks under it.
    for (int row = 0; row < 14; ++row) {
        const double y = kCityHorizon + 6 + row * 7;
        const double half = 34 - row * 1.8;
        painter.fillRect(QRectF(330 - half, y, 2 * half, 3), QColor(255, 214, 140, 200 - row * 12));
    }
}

void drawCityFigure(QPainter& painter)
{
    // A person on the pier, lit by the sunset: skin tones and a saturated red coat.
    painter.fillRect(QRectF(40, 262, 170, 10), QColor(70, 46, 40));
    painter.setBrush(QColor(224, 168, 132));
    painter.drawEllipse(QPointF(104, 214), 11, 13);
    QPainterPath coat;
    coat.moveTo(88, 228);
    coat.lineTo(120, 228);
    coat.lineTo(128, 262);
    coat.lineTo(80, 262);
    coat.closeSubpath();
    painter.fillPath(coat, QColor(206, 38, 52));
    painter.setBrush(QColor(92, 58, 40));
    painter.drawEllipse(QPointF(104, 205), 11, 6);
    painter.setBrush(QColor(238, 186, 150));
    painter.drawEllipse(QPointF(84, 246), 5, 5);
}

QImage drawCityscapePicture()
{
    QImage image(kCityWidth, kCityHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    CityWindowScatter scatter;
    drawCitySky(painter);
    drawCitySkyline(painter, scatter);
    drawCityWater(painter);
    drawCityFigure(painter);
    painter.end();
    return image;
}

} // namespace

const QImage& effectPreviewCityscape()
{
    static const QImage picture = drawCityscapePicture();
    return picture;
}

} // namespace velotrine
