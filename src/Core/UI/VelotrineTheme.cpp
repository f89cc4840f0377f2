#include "Core/UI/VelotrineTheme.h"

#include <QFontDatabase>

namespace velotrine::VelotrineTheme {

QColor onBrand() { return QColor(Qt::white); }

QColor systemColor(SystemColor color)
{
    switch (color) {
    case SystemColor::red:
        return QColor(255, 59, 48);
    case SystemColor::orange:
        return QColor(255, 149, 0);
    case SystemColor::yellow:
        return QColor(255, 204, 0);
    case SystemColor::green:
        return QColor(52, 199, 89);
    case SystemColor::teal:
        return QColor(48, 176, 199);
    case SystemColor::cyan:
        return QColor(50, 173, 230);
    case SystemColor::blue:
        return QColor(0, 122, 255);
    case SystemColor::indigo:
        return QColor(88, 86, 214);
    case SystemColor::purple:
        return QColor(175, 82, 222);
    case SystemColor::pink:
        return QColor(255, 45, 85);
    case SystemColor::gray:
        return QColor(142, 142, 147);
    }
    return QColor(142, 142, 147);
}

QColor danger() { return QColor::fromRgbF(0.86f, 0.22f, 0.22f); }

QColor compound() { return QColor::fromRgbF(0.45f, 0.32f, 0.92f); }

QColor caption() { return QColor::fromRgbF(0.92f, 0.48f, 0.16f); }

QColor timelineTitle() { return QColor::fromRgbF(0.52f, 0.34f, 0.78f); }

QColor timelineShape() { return QColor::fromRgbF(0.18f, 0.56f, 0.52f); }

QColor timelinePath() { return QColor::fromRgbF(0.62f, 0.38f, 0.72f); }

QColor timelineOverlay() { return QColor::fromRgbF(0.92f, 0.52f, 0.22f); }

QFont systemFont(qreal pixelSize, QFont::Weight weight, bool monospaced)
{
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                            : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    return font;
}

const QFont& titleFont()
{
    static const QFont font = systemFont(28, QFont::DemiBold);
    return font;
}

const QFont& headlineFont()
{
    static const QFont font = systemFont(15, QFont::DemiBold);
    return font;
}

const QFont& bodyFont()
{
    static const QFont font = systemFont(13, QFont::Normal);
    return font;
}

const QFont& valueFont()
{
    static const QFont font = systemFont(11, QFont::Medium, true);
    return font;
}

const QFont& numberFieldFont()
{
    static const QFont font = systemFont(12, QFont::Medium, true);
    return font;
}

const QFont& menuPickerFont()
{
    static const QFont font = systemFont(13, QFont::Medium);
    return font;
}

} // namespace velotrine::VelotrineTheme
