#include "Core/Media/SVGInlineSanitizer.h"

#include "Core/Media/SVGStyleSanitizer.h"

#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace velotrine::SVGInlineSanitizer {

namespace {

const QString kSvgNamespace = QStringLiteral("http://www.w3.org/2000/svg");
const QString kXlinkNamespace = QStringLiteral("http://www.w3.org/1999/xlink");

const QSet<QString>& allowedElements()
{
    static const QSet<QString> names { QStringLiteral("svg"), QStringLiteral("g"), QStringLiteral("defs"),
        QStringLiteral("symbol"), QStringLiteral("use"), QStringLiteral("path"), QStringLiteral("rect"),
        QStringLiteral("circle"), QStringLiteral("ellipse"), QStringLiteral("line"), QStringLiteral("polyline"),
        QStringLiteral("polygon"), QStringLiteral("text"), QStringLiteral("tspan"), QStringLiteral("textPath"),
        QStringLiteral("linearGradient"), QStringLiteral("radialGradient"), QStringLiteral("stop"),
        QStringLiteral("clipPath"), QStringLiteral("mask"), QStringLiteral("pattern"), QStringLiteral("image"),
        QStringLiteral("marker"), QStringLiteral("style"), QStringLiteral("filter"), QStringLiteral("feGaussianBlur"),
        QStringLiteral("feOffset"), QStringLiteral("feBlend"), QStringLiteral("feFlood"), QStringLiteral("feComposite"),
        QStringLiteral("feColorMatrix"), QStringLiteral("feMerge"), QStringLiteral("feMergeNode") };
    return names;
}

const QSet<QString>& allowedAttributes()
{
    static const QSet<QString> names { QStringLiteral("id"), QStringLiteral("class"), QStringLiteral("style"),
        QStringLiteral("d"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("x1"), QStringLiteral("y1"),
        QStringLiteral("x2"), QStringLiteral("y2"), QStringLiteral("cx"), QStringLiteral("cy"), QStringLiteral("r"),
        QStringLiteral("rx"), QStringLiteral("ry"), QStringLiteral("fx"), QStringLiteral("fy"), QStringLiteral("fr"),
        QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("points"), QStringLiteral("transform"),
        QStringLiteral("fill"), QStringLiteral("fill-opacity"), QStringLiteral("fill-rule"), QStringLiteral("stroke"),
        QStringLiteral("stroke-width"), QStringLiteral("stroke-opacity"), QStringLiteral("stroke-linecap"),
        QStringLiteral("stroke-linejoin"), QStringLiteral("stroke-miterlimit"), QStringLiteral("stroke-dasharray"),
        QStringLiteral("stroke-dashoffset"), QStringLiteral("opacity"), QStringLiteral("clip-path"),
        QStringLiteral("clip-rule"), QStringLiteral("mask"), QStringLiteral("filter"), QStringLiteral("viewBox"),
        QStringLiteral("preserveAspectRatio"), QStringLiteral("offset"), QStringLiteral("stop-color"),
        QStringLiteral("stop-opacity"), QStringLiteral("gradientUnits"), QStringLiteral("gradientTransform"),
        QStringLiteral("spreadMethod"), QStringLiteral("href"), QStringLiteral("xlink:href"),
        QStringLiteral("patternUnits"), QStringLiteral("patternContentUnits"), QStringLiteral("patternTransform"),
        QStringLiteral("maskUnits"), QStringLiteral("maskContentUnits"), QStringLiteral("clipPathUnits"),
        QStringLiteral("filterUnits"), QStringLiteral("primitiveUnits"), QStringLiteral("stdDeviation"),
        QStringLiteral("in"), QStringLiteral("in2"), QStringLiteral("result"), QStringLiteral("mode"),
        QStringLiteral("operator"), QStringLiteral("values"), QStringLiteral("type"), QStringLiteral("flood-color"),
        QStringLiteral("flood-opacity"), QStringLiteral("font-family"), QStringLiteral("font-size"),
        QStringLiteral("font-weight"), QStringLiteral("font-style"), QStringLiteral("text-anchor"),
        QStringLiteral("dominant-baseline"), QStringLiteral("letter-spacing"), QStringLiteral("visibility"),
        QStringLiteral("display"), QStringLiteral("color"), QStringLiteral("vector-effect"),
        QStringLiteral("paint-order"), QStringLiteral("dx"), QStringLiteral("dy"), QStringLiteral("rotate"),
        QStringLiteral("textLength"), QStringLiteral("lengthAdjust"), QStringLiteral("markerWidth"),
        QStringLiteral("markerHeight"), QStringLiteral("refX"), QStringLiteral("refY"), QStringLiteral("orient"),
        QStringLiteral("markerUnits"), QStringLiteral("marker-start"), QStringLiteral("marker-mid"),
        QStringLiteral("marker-end"), QStringLiteral("startOffset") };
    return names;
}

// The elements whose text is kept as it is: a drawing's words (a style sheet is read whole).
bool keepsText(const QString& element)
{
    return element == QLatin1String("text") || element == QLatin1String("tspan")
        || element == QLatin1String("textPath");
}

// An id as drawings name them: letters, digits and "_-.:" (no space, quote or bracket).
bool isName(QStringView text)
{
    static const QRegularExpression name(QStringLiteral(R"re(^[A-Za-z0-9_.:\-]+$)re"));
    return name.match(text.toString()).hasMatch();
}

class Cleaner {
public:
    explicit Cleaner(QString prefix)
        : m_prefix(std::move(prefix))
    {
    }

    std::optional<QString> css(const QString& text) const { return SVGStyleSanitizer::cleaned(text, m_prefix); }

    std::optional<QString> href(const QString& value) const
    {
        static const QRegularExpression picture(
            QStringLiteral(R"re(^data:image/(png|jpeg|gif|webp);base64,[A-Za-z0-9+/=\s]*$)re"),
            QRegularExpression::CaseInsensitiveOption);
        const QString trimmed = value.trimmed();
        if (trimmed.startsWith(u'#') && isName(QStringView(trimmed).mid(1)))
            return u'#' + m_prefix + trimmed.mid(1);
        if (picture.match(trimmed).hasMatch())
            return trimmed;
        return std::nullopt;
    }

    void attributes(const QXmlStreamAttributes& attributes, QXmlStreamWriter& writer) const
    {
        for (const QXmlStreamAttribute& attribute : attributes) {
            const bool xlink = attribute.namespaceUri() == kXlinkNamespace;
            if (!attribute.namespaceUri().isEmpty() && !xlink)
                continue;
            const QString name
                = xlink ? QStringLiteral("xlink:") + attribute.name().toString() : attribute.name().toString();
            if (!allowedAttributes().contains(name))
                continue;
            const QString value = attribute.value().toString();
            if (name == QLatin1String("href") || name == QLatin1String("xlink:href")) {
                if (const std::optional<QString> target = href(value))
                    writer.writeAttribute(name, *target);
            } else if (name == QLatin1String("id")) {
                if (isName(value))
                    writer.writeAttribute(name, m_prefix + value);
            } else if (const std::optional<QString> cleaned = css(value)) {
                // Every other value is read as CSS too (presentation attributes are).
                writer.writeAttribute(name, *cleaned);
            }
        }
    }

private:
    QString m_prefix;
};

bool isSvgElement(const QXmlStreamReader& reader)
{
    const QStringView uri = reader.namespaceUri();
    return uri.isEmpty() || uri == kSvgNamespace;
}

void skipElement(QXmlStreamReader& reader)
{
    for (int depth = 1; depth > 0 && !reader.atEnd();) {
        reader.readNext();
        if (reader.isStartElement())
            ++depth;
        else if (reader.isEndElement())
            --depth;
    }
}

// A style element's sheet as a browser reads it: the text of its children joined, CDATA
// sections included, comments, processing instructions and child elements left out (so
// "u<!---->rl(" is one url( to it). The reader ends on the element's end.
QString styleSheetText(QXmlStreamReader& reader)
{
    QString sheet;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            skipElement(reader);
        else if (reader.isEndElement())
            break;
        else if (reader.isCharacters())
            sheet += reader.text();
    }
    return sheet;
}

} // namespace

namespace {

// The root's children cleaned into `writer`, and, with `root`, the root element around them.
bool writeCleaned(const QString& fileText, const QString& idPrefix, bool root, QXmlStreamWriter& writer)
{
    QXmlStreamReader reader(fileText);
    // Entities declared in a DTD are never expanded, so a file cannot grow or reach outside.
    reader.setEntityResolver(nullptr);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    if (reader.hasError() || !reader.isStartElement() || reader.name() != QLatin1String("svg") || !isSvgElement(reader))
        return false;

    const Cleaner cleaner(idPrefix);
    if (root) {
        writer.writeDefaultNamespace(kSvgNamespace);
        writer.writeNamespace(kXlinkNamespace, QStringLiteral("xlink"));
        writer.writeStartElement(kSvgNamespace, QStringLiteral("svg"));
        cleaner.attributes(reader.attributes(), writer);
    }
    QList<QString> open; // element names of the kept elements being written
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString name = reader.name().toString();
            if (!isSvgElement(reader) || !allowedElements().contains(name)) {
                skipElement(reader);
                continue;
            }
            writer.writeStartElement(name);
            cleaner.attributes(reader.attributes(), writer);
            if (name == QLatin1String("style")) {
                // Cleaned whole and written as one text: cleaned piece by piece, pieces that
                // are harmless alone would join into a live reference again.
                if (const std::optional<QString> sheet = cleaner.css(styleSheetText(reader)))
                    writer.writeCharacters(*sheet);
                writer.writeEndElement();
                continue;
            }
            open.append(name);
        } else if (reader.isEndElement()) {
            if (open.isEmpty())
                break; // the root's end
            writer.writeEndElement();
            open.removeLast();
        } else if (reader.isCharacters() && !reader.isWhitespace() && !open.isEmpty() && keepsText(open.last())) {
            writer.writeCharacters(reader.text().toString());
        } else if (reader.isEntityReference()) {
            // An undeclared or DTD entity: its text is not ours to take.
            continue;
        }
    }
    if (reader.hasError() || !open.isEmpty())
        return false;
    if (root)
        writer.writeEndElement();
    return true;
}

} // namespace

std::optional<QString> sanitizedContent(const QString& fileText, const QString& idPrefix)
{
    QString content;
    QXmlStreamWriter writer(&content);
    if (!writeCleaned(fileText, idPrefix, false, writer))
        return std::nullopt;
    return content;
}

std::optional<QByteArray> sanitizedDocument(const QString& fileText)
{
    QByteArray document;
    QXmlStreamWriter writer(&document);
    writer.writeStartDocument();
    if (!writeCleaned(fileText, QString(), true, writer))
        return std::nullopt;
    writer.writeEndDocument();
    return document;
}

} // namespace velotrine::SVGInlineSanitizer
