#include "Core/Text/TextFonts.h"

#include <QCollator>
#include <QFontDatabase>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace velotrine::TextFonts {

namespace {

struct Face {
    QString family;
    QString style;
};

// "Family Style" back into its parts, when the catalogue knows the pair.
std::optional<Face> findFace(const QString& name)
{
    const QStringList families = QFontDatabase::families();
    if (families.contains(name)) {
        const QStringList styles = QFontDatabase::styles(name);
        return Face { name, styles.isEmpty() ? QString() : styles.first() };
    }
    for (const QString& family : families) {
        if (!name.startsWith(family) || name.size() <= family.size())
            continue;
        const QChar separator = name.at(family.size());
        if (separator != u' ' && separator != u'-')
            continue;
        const QString style = name.mid(family.size() + 1);
        for (const QString& candidate : QFontDatabase::styles(family)) {
            if (candidate.compare(style, Qt::CaseInsensitive) == 0)
                return Face { family, candidate };
        }
    }
    return std::nullopt;
}

bool isSystemFontName(const QString& name)
{
    return name.startsWith(QStringLiteral(".AppleSystemUIFont")) || name.startsWith(QStringLiteral(".SF"));
}

QFont::Weight qtWeight(TextClipStyle::Weight weight)
{
    switch (weight) {
    case TextClipStyle::Weight::regular:
        return QFont::Normal;
    case TextClipStyle::Weight::medium:
        return QFont::Medium;
    case TextClipStyle::Weight::semibold:
        return QFont::DemiBold;
    case TextClipStyle::Weight::bold:
        return QFont::Bold;
    case TextClipStyle::Weight::heavy:
        return QFont::Black;
    }
    return QFont::Normal;
}

QFont sized(QFont font, double pixelSize)
{
    font.setPointSizeF(std::max(pixelSize, 0.5));
    font.setKerning(true);
    return font;
}

} // namespace

QStringList recommendedFamilies()
{
    return { QString(), QStringLiteral("Helvetica Neue"), QStringLiteral("Avenir Next"), QStringLiteral("Futura"),
        QStringLiteral("Gill Sans"), QStringLiteral("Optima"), QStringLiteral("Palatino"), QStringLiteral("Georgia"),
        QStringLiteral("Times New Roman"), QStringLiteral("Courier New"), QStringLiteral("Menlo"),
        QStringLiteral("Monaco") };
}

QStringList installedFamilies()
{
    QStringList families = QFontDatabase::families();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(families.begin(), families.end(),
        [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return families;
}

int weightScale(TextClipStyle::Weight weight)
{
    switch (weight) {
    case TextClipStyle::Weight::regular:
        return 5;
    case TextClipStyle::Weight::medium:
        return 6;
    case TextClipStyle::Weight::semibold:
        return 8;
    case TextClipStyle::Weight::bold:
        return 9;
    case TextClipStyle::Weight::heavy:
        return 11;
    }
    return 5;
}

int weightScaleOfQtWeight(int weight)
{
    // Qt's CSS weights against the 0 to 15 scale the stored weights use.
    static constexpr std::pair<int, int> kTable[] = { { 100, 2 }, { 200, 3 }, { 300, 4 }, { 400, 5 }, { 500, 6 },
        { 600, 8 }, { 700, 9 }, { 800, 10 }, { 900, 11 } };
    int best = 5;
    int distance = 10000;
    for (const auto& [css, scale] : kTable) {
        if (std::abs(css - weight) < distance) {
            distance = std::abs(css - weight);
            best = scale;
        }
    }
    return best;
}

std::optional<QString> resolveFaceName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (const auto face = findFace(trimmed))
        return face->style.isEmpty() ? face->family : face->family + u' ' + face->style;
    return trimmed;
}

std::optional<QString> resolveFamilyName(const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (QFontDatabase::families().contains(trimmed))
        return trimmed;
    if (const auto face = findFace(trimmed))
        return face->family;
    return trimmed;
}

std::optional<QFont> fontInFamily(const QString& family, double pixelSize, int weight)
{
    const QStringList styles = QFontDatabase::styles(family);
    std::optional<QString> bestStyle;
    int bestDistance = 0;
    for (const QString& style : styles) {
        if (QFontDatabase::italic(family, style))
            continue;
        const int distance = std::abs(weightScaleOfQtWeight(QFontDatabase::weight(family, style)) - weight);
        if (!bestStyle || distance < bestDistance) {
            bestStyle = style;
            bestDistance = distance;
        }
    }
    if (bestStyle) {
        QFont font(family);
        font.setStyleName(*bestStyle);
        font.setWeight(QFont::Weight(QFontDatabase::weight(family, *bestStyle)));
        return sized(font, pixelSize);
    }
    if (QFontDatabase::families().contains(family))
        return sized(QFont(family), pixelSize);
    return std::nullopt;
}

QFont styleFont(const TextClipStyle& style, double pixelSize)
{
    std::optional<QFont> font;
    const QString stored = style.fontName.trimmed();
    const bool system = stored.isEmpty() || isSystemFontName(stored);
    if (!system) {
        if (const auto family = resolveFamilyName(stored))
            font = fontInFamily(*family, pixelSize, weightScale(style.weight));
    }
    if (!font) {
        QFont fallback = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        // ".AppleSystemUIFontBold" and friends name the system font at a fixed weight.
        fallback.setWeight(stored.contains(QStringLiteral("Bold")) ? QFont::Bold : qtWeight(style.weight));
        font = sized(fallback, pixelSize);
    }
    if (style.italic) {
        font->setStyleName(QString());
        font->setWeight(qtWeight(style.weight));
        font->setItalic(true);
    }
    if (style.textCase == TextClipStyle::TextCase::smallCaps)
        font->setCapitalization(QFont::SmallCaps);
    return *font;
}

const QPaintDevice* textLayoutDevice()
{
    thread_local const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        const int dotsPerMeter = qRound(72.0 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

} // namespace velotrine::TextFonts
