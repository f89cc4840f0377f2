#include "Core/Export/ExportText.h"

namespace velotrine {

namespace {

bool breaksLine(char16_t c)
{
    switch (c) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\x85':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

} // namespace

QString singleLineText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A Windows line end is one break, not two.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (breaksLine(c.unicode()))
            result.append(u' ');
        else if (c.category() != QChar::Other_Control)
            result.append(c);
    }
    return result;
}

QString xmlAttributeText(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'&')
            result.append(u"&amp;");
        else if (u == u'<')
            result.append(u"&lt;");
        else if (u == u'>')
            result.append(u"&gt;");
        else if (u == u'"')
            result.append(u"&quot;");
        else if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            continue;
        else
            result.append(c);
    }
    return result;
}

} // namespace velotrine
