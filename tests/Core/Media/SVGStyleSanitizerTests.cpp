#include "Core/Media/SVGInlineSanitizer.h"
#include "Core/Media/SVGStyleSanitizer.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

struct StyleCase {
    const char* css;
    std::optional<const char*> cleaned; // nothing: dropped whole
};

// Each form that once survived as a live @import or url(, and the forms beside them.
TEST(SVGStyleSanitizer, decodesEscapesAndCommentsBeforeItReadsTheTokens)
{
    const StyleCase cases[] = {
        // escaped
        { R"(@im\port "http://evil.invalid/a.css"; rect { fill: red })", "  rect { fill: red }" },
        { R"(@\69mport url(http://evil.invalid/a.css);)", " " },
        { R"(fill: u\rl(http://evil.invalid/p))", "fill: none" },
        { R"(fill: \75 \72 \6c (http://evil.invalid/p))", "fill: none" },
        { R"(fill: \000075rl(http://evil.invalid/p))", "fill: none" },
        { "fill: ur\\\nl(http://evil.invalid/p)", "fill: none" },
        { R"(fill: url(\68ttp://evil.invalid/p))", "fill: none" },
        { R"(fill: url(#g\5c))", "fill: none" },
        { R"(font-family: "\5c 40import")", R"(font-family: "")" },
        { R"(a\2f\2a{} b{fill:url(http://evil.invalid/p)})", "a/ *{} b{fill:none}" },
        // unterminated
        { "fill: url('http://evil.invalid/p", "fill: none" },
        { "fill: url('http://evil.invalid/p; stroke: blue", "fill: none" },
        { "fill: url(http://evil.invalid/p", "fill: none" },
        { "fill: url(\"http://evil.invalid/p\"; stroke: blue", "fill: none" },
        { "font-family: 'open", std::nullopt },
        { "font-family: 'broken\nline'", std::nullopt },
        { "fill: red /* open", std::nullopt },
        { "@import url(http://evil.invalid/a.css", " " },
        // mixed case
        { "@IMPORT 'http://evil.invalid/a.css'; #a { opacity: 1 }", "  #p_a { opacity: 1 }" },
        { "fill: URL(http://evil.invalid/p)", "fill: none" },
        { "fill: uRl( 'HTTP://evil.invalid/p' )", "fill: none" },
        { "background: -webkit-image-set('http://evil.invalid/p' 1x)", "background:  none" },
        // nested comments
        { "/* /* */ @import url(http://evil.invalid/a.css); */", "   */" },
        { "fill: u/* x */rl(http://evil.invalid/p)", "fill: none" },
        { "@im/**/port 'http://evil.invalid/a.css';", " " },
        { "fill: url(/* */http://evil.invalid/p)", "fill: none" },
        // what stays
        { "fill: url(#grad); stroke: url( '#edge' )", "fill: url(#p_grad); stroke: url(#p_edge)" },
        { "fill: url(data:image/png;base64,iVBO  Rw0=)", "fill: url(data:image/png;base64,iVBORw0=)" },
        { "fill: url('data:image/svg+xml;utf8,<svg/>')", "fill: none" },
        { "fill: url(file:///etc/passwd)", "fill: none" },
        { "fill: url(#a) , url(\"#b) , url(http://evil.invalid/p\")", "fill: url(#p_a) , none" },
        { "#box { fill: #fff; font-family: 'A B' }", "#p_box { fill: #fff; font-family: 'A B' }" },
    };
    for (const StyleCase& c : cases) {
        const std::optional<QString> cleaned = SVGStyleSanitizer::cleaned(QString::fromUtf8(c.css), u"p_");
        ASSERT_EQ(cleaned.has_value(), c.cleaned.has_value()) << c.css;
        if (cleaned) {
            EXPECT_EQ(cleaned->toStdString(), std::string(*c.cleaned)) << c.css;
        }
    }
}

// In a file: the same forms in a style element and in style and presentation attributes.
TEST(SVGStyleSanitizer, anImportedFileKeepsNoLiveReferenceInItsStyles)
{
    const QString file
        = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"><style>@im\\port \"http://evil.invalid/a.css\"; "
                         "rect { fill: u\\rl(http://evil.invalid/b) }</style>"
                         "<rect style=\"fill: U\\52L('http://evil.invalid/c\" fill=\"u&#92;rl(http://evil.invalid/d)\" "
                         "stroke=\"url(#s)\"/><style>p { font-family: 'open</style></svg>");
    const std::optional<QString> content = SVGInlineSanitizer::sanitizedContent(file, QStringLiteral("x_"));
    ASSERT_TRUE(content.has_value());
    EXPECT_FALSE(content->contains(QStringLiteral("evil"))) << content->toStdString();
    EXPECT_FALSE(content->contains(QStringLiteral("@import"), Qt::CaseInsensitive));
    EXPECT_TRUE(content->contains(QStringLiteral("stroke=\"url(#x_s)\""))) << content->toStdString();
    EXPECT_TRUE(content->contains(QStringLiteral("rect { fill: none }"))) << content->toStdString();
    EXPECT_FALSE(content->contains(QStringLiteral("font-family")));
}

// Each style element's text nodes in a cleaned document, in order.
QList<QStringList> styleTexts(const QString& document)
{
    QList<QStringList> styles;
    QXmlStreamReader reader(document);
    bool inStyle = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            inStyle = reader.name() == QLatin1String("style");
            if (inStyle)
                styles.append(QStringList());
        } else if (reader.isEndElement()) {
            inStyle = false;
        } else if (inStyle && reader.isCharacters()) {
            styles.last().append(reader.text().toString());
        }
    }
    EXPECT_FALSE(reader.hasError()) << document.toStdString();
    return styles;
}

// A browser reads a style element's text as one sheet, whatever splits it in the file.
TEST(SVGStyleSanitizer, aStyleSplitByCommentsCdataOrInstructions_isCleanedAsOneSheet)
{
    const struct {
        const char* style;
        const char* cleaned;
    } cases[] = {
        { "rect{fill:u<!-- c -->rl(http://evil.invalid/a)}", "rect{fill:none}" },
        { "rect{fill:u<![CDATA[rl(http://evil.invalid/b)]]>}", "rect{fill:none}" },
        { "rect{fill:u<?x y?>rl(http://evil.invalid/c)}", "rect{fill:none}" },
        { "<![CDATA[rect{fill:u]]><![CDATA[rl(http://evil.invalid/d)}]]>", "rect{fill:none}" },
        { "@im<!---->port \"http://evil.invalid/e.css\"; rect{fill:red}", "  rect{fill:red}" },
        { "@font-face{font-family:f;src:u<!---->rl(http://evil.invalid/f.woff)}",
            "@font-face{font-family:f;src:none}" },
        { "rect{fill:u<rect/>rl(http://evil.invalid/g)}", "rect{fill:none}" },
        { "rect{fill:u&#x72;l(http://evil.invalid/h)}", "rect{fill:none}" },
        { "#a{fill:u<!---->rl(#g);stroke:u<![CDATA[rl(data:image/png;base64,iVBO)]]>}",
            "#p_a{fill:url(#p_g);stroke:url(data:image/png;base64,iVBO)}" },
    };
    // The one sheet of a cleaned document, which may only refer to an id or a picture it holds.
    const auto onlySheet = [](const QString& cleaned) -> QString {
        EXPECT_FALSE(cleaned.contains(QStringLiteral("evil"))) << cleaned.toStdString();
        EXPECT_FALSE(cleaned.contains(QStringLiteral("@import"), Qt::CaseInsensitive)) << cleaned.toStdString();
        const QList<QStringList> styles = styleTexts(cleaned);
        if (styles.size() != 1 || styles.front().size() != 1) {
            ADD_FAILURE() << "one style element of one text node: " << cleaned.toStdString();
            return {};
        }
        const QString sheet = styles.front().front();
        for (qsizetype at = sheet.indexOf(u"url("); at >= 0; at = sheet.indexOf(u"url(", at + 1))
            EXPECT_TRUE(sheet.mid(at + 4).startsWith(u'#') || sheet.mid(at + 4).startsWith(u"data:image/"))
                << sheet.toStdString();
        return sheet;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        const QString file = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"><style>%1</style><rect/></svg>")
                                 .arg(QString::fromUtf8(c.style));
        const std::optional<QString> content = SVGInlineSanitizer::sanitizedContent(file, QStringLiteral("p_"));
        ASSERT_TRUE(content.has_value());
        EXPECT_EQ(onlySheet(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\">") + *content
                      + QStringLiteral("</svg>"))
                      .toStdString(),
            std::string(c.cleaned));
        const std::optional<QByteArray> document = SVGInlineSanitizer::sanitizedDocument(file);
        ASSERT_TRUE(document.has_value());
        onlySheet(QString::fromUtf8(*document));
    }
}

} // namespace
} // namespace velotrine
