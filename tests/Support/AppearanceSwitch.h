#pragma once

#include "App/DesignSystem/VelotrineAppearance.h"

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QString>

namespace velotrine::test {

// Switches the whole application to one appearance, as the Settings' theme choice does.
inline void useAppearance(ColorScheme scheme)
{
    VelotrineAppearance::syncPalette(VelotrinePalette::forScheme(scheme), scheme);
}

// The pixels where a widget switched to an appearance differs from one built in it. Where
// VELOTRINE_SHOTS points, both shots are kept with the differences in red over the built one.
inline int pixelsDifferingAfterSwitch(const QImage& built, const QImage& switched, const QString& name)
{
    if (built.size() != switched.size())
        return built.width() * built.height();
    QImage marked = built.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < built.height(); ++y)
        for (int x = 0; x < built.width(); ++x)
            if (built.pixel(x, y) != switched.pixel(x, y)) {
                ++count;
                marked.setPixel(x, y, qRgb(255, 0, 0));
            }
    const QByteArray folder = qgetenv("VELOTRINE_SHOTS");
    if (!folder.isEmpty()) {
        const QDir shots(QString::fromLocal8Bit(folder));
        shots.mkpath(QStringLiteral("."));
        built.save(shots.filePath(name + QStringLiteral("-built.png")));
        switched.save(shots.filePath(name + QStringLiteral("-switched.png")));
        marked.save(shots.filePath(name + QStringLiteral("-differences.png")));
    }
    return count;
}

} // namespace velotrine::test
