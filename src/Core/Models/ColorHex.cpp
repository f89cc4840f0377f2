#include "Core/Models/ColorHex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velotrine::ColorHex {
namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// A whole run read as one base-16 integer. Callers pass at most eight characters, so the
// value cannot overflow.
enum class Sign { allowed, refused };

std::optional<std::int64_t> readHex(QStringView run, Sign sign)
{
    qsizetype i = 0;
    bool negative = false;
    if (sign == Sign::allowed && !run.isEmpty() && (run.front() == u'+' || run.front() == u'-')) {
        negative = run.front() == u'-';
        i = 1;
    }
    if (i == run.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < run.size(); ++i) {
        const int digit = hexDigit(run[i]);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + digit;
    }
    return negative ? -value : value;
}

QStringView dropNumberSign(QStringView text) { return text.startsWith(u'#') ? text.sliced(1) : text; }

// `text` is already trimmed; upper-casing is replaced by case-blind comparison.
bool isTransparentTrimmed(QStringView text)
{
    for (QStringView word : { QStringView(u"CLEAR"), QStringView(u"NONE"), QStringView(u"TRANSPARENT") }) {
        if (text.compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    if (text == u"0000")
        return true;
    if (text.size() == 8) {
        const auto alpha = readHex(text.last(2), Sign::allowed);
        return alpha && *alpha == 0;
    }
    return false;
}

QColor clearColor() { return QColor(0, 0, 0, 0); }

QColor colorFromValue(std::int64_t value, int alpha)
{
    return QColor(int((value >> 16) & 255), int((value >> 8) & 255), int(value & 255), alpha);
}

std::optional<QColor> readColor(QStringView text, Sign sign)
{
    QStringView rest = dropNumberSign(text.trimmed());
    if (isTransparentTrimmed(rest))
        return clearColor();
    int alpha = 255;
    if (rest.size() == 8) {
        const auto pair = readHex(rest.last(2), sign);
        if (!pair)
            return std::nullopt;
        if (*pair == 0)
            return clearColor();
        alpha = int(std::clamp<std::int64_t>(*pair, 0, 255));
        rest = rest.first(6);
    }
    if (rest.size() != 6)
        return std::nullopt;
    const auto value = readHex(rest, sign);
    if (!value)
        return std::nullopt;
    return colorFromValue(*value, alpha);
}

int roundedChannel(double value)
{
    if (!std::isfinite(value))
        return 0;
    return int(std::clamp(std::round(value), 0.0, 255.0));
}

QString formatHex(int red, int green, int blue, std::optional<int> alpha)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    QString text;
    text.reserve(alpha ? 9 : 7);
    text.append(u'#');
    auto pair = [&](int byte) {
        text.append(QChar(digits[(byte >> 4) & 15]));
        text.append(QChar(digits[byte & 15]));
    };
    pair(red);
    pair(green);
    pair(blue);
    if (alpha)
        pair(*alpha);
    return text;
}

struct Rgba {
    double r, g, b, a; // 0...255
};

Rgba mixComponents(QStringView text)
{
    const auto parsed = nsColor(text);
    if (!parsed)
        return { 255, 255, 255, 255 };
    return { double(parsed->red()), double(parsed->green()), double(parsed->blue()), double(parsed->alpha()) };
}

} // namespace

bool isTransparentToken(QStringView text) { return isTransparentTrimmed(text.trimmed()); }

bool isTransparent(QStringView text) { return isTransparentTrimmed(dropNumberSign(text.trimmed())); }

std::optional<QColor> nsColor(QStringView text) { return readColor(text, Sign::allowed); }

QColor drawingColor(QStringView text, const QColor& fallback, double opacity)
{
    QColor colour = nsColor(text).value_or(fallback);
    const double scale = std::clamp(std::isfinite(opacity) ? opacity : 0.0, 0.0, 1.0);
    colour.setAlphaF(float(colour.alphaF() * scale));
    return colour;
}

std::optional<QColor> color(QStringView text) { return readColor(text, Sign::refused); }

QString hexString(const QColor& color)
{
    if (!color.isValid())
        return QStringLiteral("#1C1C1E");
    const QColor rgb = color.toRgb();
    const double alphaValue = std::round(double(rgb.alphaF()) * 255.0);
    if (!(alphaValue > 0))
        return QStringLiteral("#00000000");
    const int alpha = roundedChannel(alphaValue);
    const int red = roundedChannel(double(rgb.redF()) * 255.0);
    const int green = roundedChannel(double(rgb.greenF()) * 255.0);
    const int blue = roundedChannel(double(rgb.blueF()) * 255.0);
    return formatHex(red, green, blue, alpha < 255 ? std::optional<int>(alpha) : std::nullopt);
}

RgbComponents rgbaComponents(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && !text[begin].isLetterOrNumber())
        ++begin;
    while (end > begin && !text[end - 1].isLetterOrNumber())
        --end;
    const QStringView trimmed = text.sliced(begin, end - begin);
    if (trimmed.size() != 6 && trimmed.size() != 8)
        return { 128, 128, 128 };
    QStringView digits = trimmed;
    if (digits.startsWith(u"0x", Qt::CaseInsensitive))
        digits = digits.sliced(2);
    std::uint64_t value = 0;
    for (QChar c : digits) {
        const int digit = hexDigit(c);
        if (digit < 0)
            break;
        value = value * 16 + std::uint64_t(digit);
    }
    if (trimmed.size() == 6)
        return { double((value >> 16) & 255), double((value >> 8) & 255), double(value & 255) };
    return { double((value >> 24) & 255), double((value >> 16) & 255), double((value >> 8) & 255) };
}

QString lerpHex(QStringView a, QStringView b, double t)
{
    const RgbComponents from = rgbaComponents(a);
    const RgbComponents to = rgbaComponents(b);
    const double f = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
    auto channel = [f](double x, double y) { return roundedChannel(x + (y - x) * f); };
    return formatHex(channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), std::nullopt);
}

QString normalizeHex(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    QString result
        = trimmed.startsWith(u'#') ? trimmed.toString().toUpper() : QStringLiteral("#") + trimmed.toString().toUpper();
    if (result.size() == 7 || result.size() == 9)
        return result;
    // A transparent word stays transparent, in the form every reader knows.
    if (isTransparentTrimmed(QStringView(result).sliced(1)))
        return QStringLiteral("#00000000");
    return QStringLiteral("#FFFFFF");
}

QString normalizedSelectorHex(QStringView text)
{
    QString upper = text.trimmed().toString().toUpper();
    if (upper.startsWith(QLatin1String("0X")))
        upper.remove(0, 2);
    if (!upper.startsWith(u'#'))
        upper.prepend(u'#');
    if (upper == QLatin1String("#CLEAR") || upper == QLatin1String("#NONE") || upper == QLatin1String("#TRANSPARENT"))
        return QStringLiteral("#00000000");
    const QList<uint> points = QStringView(upper).toUcs4();
    if (points.size() == 4 || points.size() == 5) {
        QList<uint> doubled { points.first() };
        for (qsizetype i = 1; i < points.size(); ++i)
            doubled << points[i] << points[i];
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(doubled.constData()), doubled.size());
    }
    return upper;
}

QString mixHex(QStringView a, QStringView b, double t)
{
    if (a == b)
        return a.toString();
    // NaN would otherwise reach the rounding below; it counts as the start of the move.
    if (std::isnan(t))
        return normalizeHex(a);
    if (t >= 1)
        t = 1;
    else if (t < 0 || std::abs(t) < 0.0001)
        return normalizeHex(a);
    if (std::abs(t - 1) < 0.0001)
        return normalizeHex(b);
    const Rgba from = mixComponents(a);
    const Rgba to = mixComponents(b);
    auto channel = [t](double x, double y) { return roundedChannel(x + (y - x) * t); };
    const int alpha = channel(from.a, to.a);
    return formatHex(channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b),
        alpha < 255 ? std::optional<int>(alpha) : std::nullopt);
}

} // namespace velotrine::ColorHex
