#include "Core/UI/LucideLoader.h"

#include "Core/UI/LucideShape.h"
#include "Core/Utilities/NumberText.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <optional>

namespace velotrine {

using namespace LucideElement;

namespace {

std::optional<QString> attribute(const QString& name, const QString& attributes)
{
    const QRegularExpression pattern(
        QStringLiteral(R"re(\b%1\s*=\s*"([^"]*)")re").arg(name), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(attributes);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

// Only a plain decimal number counts: no hexadecimal, infinity or NaN forms.
std::optional<double> number(const QString& name, const QString& attributes)
{
    static const QRegularExpression decimal(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    const std::optional<QString> text = attribute(name, attributes);
    if (!text || !decimal.match(*text).hasMatch())
        return std::nullopt;
    return parseCNumber(*text);
}

std::optional<LucideElementVariant> lucideElement(const QString& tag, const QString& attributes)
{
    if (tag == QLatin1String("path")) {
        if (auto d = attribute(QStringLiteral("d"), attributes))
            return PathD { *d };
        return std::nullopt;
    }
    if (tag == QLatin1String("circle")) {
        const auto cx = number(QStringLiteral("cx"), attributes);
        const auto cy = number(QStringLiteral("cy"), attributes);
        const auto r = number(QStringLiteral("r"), attributes);
        if (!cx || !cy || !r)
            return std::nullopt;
        return Ellipse { *cx, *cy, *r, *r };
    }
    if (tag == QLatin1String("ellipse")) {
        const auto cx = number(QStringLiteral("cx"), attributes);
        const auto cy = number(QStringLiteral("cy"), attributes);
        if (!cx || !cy)
            return std::nullopt;
        const double rx
            = number(QStringLiteral("rx"), attributes).value_or(number(QStringLiteral("r"), attributes).value_or(0));
        const double ry = number(QStringLiteral("ry"), attributes).value_or(rx);
        if (!(rx > 0) || !(ry > 0))
            return std::nullopt;
        return Ellipse { *cx, *cy, rx, ry };
    }
    if (tag == QLatin1String("line")) {
        const auto x1 = number(QStringLiteral("x1"), attributes);
        const auto y1 = number(QStringLiteral("y1"), attributes);
        const auto x2 = number(QStringLiteral("x2"), attributes);
        const auto y2 = number(QStringLiteral("y2"), attributes);
        if (!x1 || !y1 || !x2 || !y2)
            return std::nullopt;
        return Line { *x1, *y1, *x2, *y2 };
    }
    if (tag == QLatin1String("rect")) {
        const auto x = number(QStringLiteral("x"), attributes);
        const auto y = number(QStringLiteral("y"), attributes);
        const auto width = number(QStringLiteral("width"), attributes);
        const auto height = number(QStringLiteral("height"), attributes);
        if (!x || !y || !width || !height)
            return std::nullopt;
        return Rect { *x, *y, *width, *height, number(QStringLiteral("rx"), attributes).value_or(0) };
    }
    return std::nullopt; // polyline and polygon are not drawn
}

} // namespace

LucideLoader::LucideLoader(QString directory)
    : m_directory(std::move(directory))
{
}

LucideLoader& LucideLoader::shared()
{
    static LucideLoader loader(QStringLiteral(":/Lucide"));
    return loader;
}

LucideElements LucideLoader::parseSvg(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(<(path|circle|ellipse|line|rect|polyline|polygon)\b([^>]*)/?>)"),
        QRegularExpression::CaseInsensitiveOption);
    LucideElements elements;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.lastCapturedIndex() < 2)
            continue;
        if (auto made = lucideElement(match.captured(1).toLower(), match.captured(2)))
            elements.push_back(std::move(*made));
    }
    return elements;
}

LucideElements LucideLoader::fallbackElements(Lucide::Icon icon)
{
    switch (icon) {
    case Lucide::Icon::circle:
        return { Ellipse { 12, 12, 10, 10 } };
    case Lucide::Icon::ellipse:
        return { Ellipse { 12, 12, 10, 6 } };
    default:
        return { Rect { 4, 4, 16, 16, 2 } };
    }
}

const LucideElements& LucideLoader::elements(Lucide::Icon icon)
{
    if (const auto found = m_cache.find(icon); found != m_cache.end())
        return found->second;
    LucideElements elements;
    QFile file(m_directory + QLatin1Char('/') + Lucide::fileQName(icon) + QStringLiteral(".svg"));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(bytes);
        if (!decoder.hasError())
            elements = parseSvg(text);
    }
    if (elements.empty())
        elements = fallbackElements(icon);
    return m_cache.emplace(icon, std::move(elements)).first->second;
}

} // namespace velotrine

namespace velotrine {

const QPainterPath& LucideLoader::unitPath(Lucide::Icon icon)
{
    if (const auto found = m_unitPaths.find(icon); found != m_unitPaths.end())
        return found->second;
    return m_unitPaths.emplace(icon, LucideShape::unitPath(elements(icon))).first->second;
}

} // namespace velotrine
