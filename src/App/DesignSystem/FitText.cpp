#include "App/DesignSystem/FitText.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

namespace velotrine {

namespace {

qreal fontSize(const QFont& font) { return font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF(); }

QFont scaled(const QFont& font, qreal scale)
{
    QFont result = font;
    if (font.pixelSize() > 0)
        result.setPixelSize(std::max(1, qRound(font.pixelSize() * scale)));
    else
        result.setPointSizeF(std::max<qreal>(1, font.pointSizeF() * scale));
    return result;
}

} // namespace

FittedText fitText(const QFont& font, const QString& text, qreal width, qreal minScale)
{
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural <= width || text.isEmpty() || fontSize(font) <= 0)
        return { text, font, 1 };
    const qreal scale = std::clamp(width / natural, minScale, 1.0);
    QFont fitted = scaled(font, scale);
    // A pixel size rounded up can overshoot the width: step down while it still does,
    // never below the size of `minScale`.
    if (font.pixelSize() > 0) {
        const int smallest = scaled(font, minScale).pixelSize();
        while (fitted.pixelSize() > smallest && QFontMetricsF(fitted).horizontalAdvance(text) > width)
            fitted.setPixelSize(fitted.pixelSize() - 1);
    }
    const QFontMetricsF metrics(fitted);
    QString shown = text;
    if (metrics.horizontalAdvance(text) > width)
        shown = metrics.elidedText(text, Qt::ElideRight, std::max<qreal>(0, width));
    return { shown, fitted, scale };
}

QString cutToLines(const QFont& font, const QString& text, qreal width, int lines)
{
    if (text.isEmpty() || width <= 0)
        return text;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList kept;
    int lastStart = 0;
    int end = 0;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        kept << text.mid(line.textStart(), line.textLength()).trimmed();
        lastStart = line.textStart();
        end = line.textStart() + line.textLength();
    }
    layout.endLayout();
    if (kept.isEmpty())
        return text;
    if (end >= text.size())
        return kept.join(QLatin1Char('\n'));
    // Text remains: the last kept line takes the rest, elided to the width.
    kept.last() = QFontMetricsF(font).elidedText(text.mid(lastStart).simplified(), Qt::ElideRight, width);
    return kept.join(QLatin1Char('\n'));
}

} // namespace velotrine
