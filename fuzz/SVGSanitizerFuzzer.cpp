// An imported SVG file, or its CSS alone, as the SVG sanitizer cleans it: the output holds no
// @import and no url( that is not of an id or a data: picture, no escape a browser would read
// again, no href that is not "#..." or a data: picture, and is well-formed XML.
#include "Core/Media/SVGInlineSanitizer.h"
#include "Core/Media/SVGStyleSanitizer.h"
#include "FuzzSupport.h"

#include <QStringList>
#include <QXmlStreamReader>

using namespace velotrine;

namespace {

void checkStyle(QStringView css)
{
    const QString lower = css.toString().toLower();
    fuzz::check(!lower.contains(u"@import"), "an @import stayed");
    for (qsizetype at = lower.indexOf(u"url("); at >= 0; at = lower.indexOf(u"url(", at + 1)) {
        const QStringView target = QStringView(lower).mid(at + 4);
        fuzz::check(target.startsWith(u'#') || target.startsWith(u"data:image/"), "a url( of another file stayed");
    }
    fuzz::check(!css.contains(u'\\'), "an escape stayed");
}

// Every value and style sheet of a cleaned document. A style element's sheet is its children's
// text joined, as a browser reads it, whatever comments or sections split it.
void checkDocument(const QString& document)
{
    QXmlStreamReader reader(document);
    QStringList open;
    QString sheet;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            open.append(reader.name().toString());
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                if (attribute.name() == QLatin1String("href"))
                    fuzz::check(attribute.value().startsWith(u'#') || attribute.value().startsWith(u"data:image/"),
                        "an href to another file stayed");
                else
                    checkStyle(attribute.value());
            }
        } else if (reader.isCharacters() && !open.isEmpty() && open.last() == QLatin1String("style")) {
            sheet += reader.text();
        } else if (reader.isEndElement()) {
            if (!open.isEmpty() && open.takeLast() == QLatin1String("style")) {
                checkStyle(sheet);
                sheet.clear();
            }
        }
    }
    fuzz::check(!reader.hasError(), "a cleaned document is not well-formed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    if (const std::optional<QString> css = SVGStyleSanitizer::cleaned(text, u"p_"))
        checkStyle(*css);
    if (const std::optional<QString> content = SVGInlineSanitizer::sanitizedContent(text, QStringLiteral("p_")))
        checkDocument(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\">")
            + *content + QStringLiteral("</svg>"));
    if (const std::optional<QByteArray> document = SVGInlineSanitizer::sanitizedDocument(text))
        checkDocument(QString::fromUtf8(*document));
    return 0;
}
