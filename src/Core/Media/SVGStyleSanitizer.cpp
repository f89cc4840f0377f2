#include "Core/Media/SVGStyleSanitizer.h"

#include <QList>
#include <QRegularExpression>

namespace velotrine::SVGStyleSanitizer {

namespace {

bool isLineEnd(QChar c) { return c == u'\n' || c == u'\r' || c == u'\f'; }

bool isBlank(QChar c) { return isLineEnd(c) || c == u' ' || c == u'\t'; }

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool isNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-'
        || u >= 0x80;
}

// The text as a browser sees it once its comments and escapes are read: a comment is gone (so
// "u/**/rl(" reads as the url( it may have been meant as), an escape is the character it
// names, an escaped line end is nothing. Nothing for an unterminated comment.
std::optional<QString> decoded(QStringView css)
{
    QString out;
    out.reserve(css.size());
    const qsizetype n = css.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = css[i];
        if (c == u'/' && i + 1 < n && css[i + 1] == u'*') {
            const qsizetype end = css.indexOf(u"*/", i + 2);
            if (end < 0)
                return std::nullopt;
            i = end + 2;
            continue;
        }
        if (c != u'\\') {
            out += c;
            ++i;
            continue;
        }
        if (++i >= n)
            break;
        if (hexValue(css[i]) >= 0) {
            char32_t code = 0;
            for (int digits = 0; i < n && digits < 6 && hexValue(css[i]) >= 0; ++digits, ++i)
                code = code * 16 + char32_t(hexValue(css[i]));
            if (i + 1 < n && css[i] == u'\r' && css[i + 1] == u'\n')
                i += 2;
            else if (i < n && isBlank(css[i]))
                ++i;
            // What names no character, or none XML may hold, stands as the replacement one.
            if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF)
                code = 0xFFFD;
            out += QString::fromUcs4(&code, 1);
        } else if (isLineEnd(css[i])) {
            i += css[i] == u'\r' && i + 1 < n && css[i + 1] == u'\n' ? 2 : 1;
        } else {
            out += css[i++];
        }
    }
    return out;
}

bool isSafeString(QStringView text)
{
    return !text.contains(u'\\') && !text.contains(u"url(", Qt::CaseInsensitive)
        && !text.contains(u"@import", Qt::CaseInsensitive);
}

// Reads the decoded text token by token and writes the kept ones, plainly.
class Reader {
public:
    Reader(QStringView text, QStringView prefix)
        : m_text(text)
        , m_prefix(prefix)
        , m_nextBrace(text.size() + 1, text.size())
    {
        // For each place, where the next { or } stands: an id before a { is a selector.
        for (qsizetype i = text.size() - 1; i >= 0; --i)
            m_nextBrace[i] = text[i] == u'{' || text[i] == u'}' ? i : m_nextBrace[i + 1];
        m_out.reserve(text.size());
    }

    std::optional<QString> read()
    {
        while (m_at < size()) {
            const QChar c = m_text[m_at];
            if (c == u'"' || c == u'\'') {
                const std::optional<QStringView> text = string();
                if (!text)
                    return std::nullopt;
                m_out += c;
                if (isSafeString(*text))
                    m_out += *text;
                m_out += c;
            } else if (c == u'@') {
                ++m_at;
                const QStringView name = this->name();
                // "@importx" is no import to a browser, but one spelling of it is one rule here.
                if (name.startsWith(u"import", Qt::CaseInsensitive)) {
                    skipImport();
                    m_out += u' ';
                } else {
                    m_out += u'@';
                    nameOrFunction(name);
                }
            } else if (c == u'#') {
                ++m_at;
                const QStringView name = this->name();
                m_out += u'#';
                if (!name.isEmpty() && m_nextBrace[m_at] < size() && m_text[m_nextBrace[m_at]] == u'{')
                    m_out += m_prefix;
                nameOrFunction(name);
            } else if (isNameCharacter(c)) {
                nameOrFunction(this->name());
            } else if (c == u'\\') {
                // An escape spelt by an escape ("\5c"): a browser would read it again.
                m_out += u' ';
                ++m_at;
            } else if (c == u'/' && m_at + 1 < size() && m_text[m_at + 1] == u'*') {
                // A comment spelt by escapes: kept apart, so it opens none.
                m_out += u"/ ";
                ++m_at;
            } else {
                m_out += c.unicode() < 0x20 && c != u'\t' && c != u'\n' ? QChar(u' ') : c;
                ++m_at;
            }
        }
        return m_out;
    }

private:
    qsizetype size() const { return m_text.size(); }

    // A name just read: a function's when a "(" follows (whatever stands before the name).
    void nameOrFunction(QStringView name)
    {
        if (m_at < size() && m_text[m_at] == u'(') {
            ++m_at;
            function(name);
        } else {
            m_out += name;
        }
    }

    QStringView name()
    {
        const qsizetype from = m_at;
        while (m_at < size() && isNameCharacter(m_text[m_at]))
            ++m_at;
        return m_text.mid(from, m_at - from);
    }

    // A quoted string's inside; m_at past its closing quote. Nothing when a line end or the end
    // comes first.
    std::optional<QStringView> string()
    {
        const QChar quote = m_text[m_at++];
        const qsizetype from = m_at;
        while (m_at < size() && m_text[m_at] != quote) {
            if (isLineEnd(m_text[m_at]))
                return std::nullopt;
            ++m_at;
        }
        if (m_at >= size())
            return std::nullopt;
        return m_text.mid(from, m_at++ - from);
    }

    // Past the end of the group that opened before m_at (strings and nested groups inside),
    // or to the end.
    void skipGroup(QChar close)
    {
        while (m_at < size()) {
            const QChar c = m_text[m_at];
            if (c == u'"' || c == u'\'') {
                if (!string())
                    m_at = size();
                continue;
            }
            ++m_at;
            if (c == close)
                return;
            if (c == u'(')
                skipGroup(u')');
            else if (c == u'{')
                skipGroup(u'}');
        }
    }

    // An @import rule to its ";", its block, or the end of the block it stands in.
    void skipImport()
    {
        while (m_at < size()) {
            const QChar c = m_text[m_at];
            if (c == u'}')
                return;
            if (c == u'"' || c == u'\'') {
                if (!string())
                    m_at = size();
                continue;
            }
            ++m_at;
            if (c == u';')
                return;
            if (c == u'(') {
                skipGroup(u')');
            } else if (c == u'{') {
                skipGroup(u'}');
                return;
            }
        }
    }

    // A url() target that may stay: an id of this document, or a picture held in the text.
    QString reference(QStringView target) const
    {
        static const QRegularExpression id(QStringLiteral(R"re(^#[A-Za-z0-9_\-]+$)re"));
        static const QRegularExpression picture(
            QStringLiteral(R"re(^data:image/(png|jpeg|gif|webp);base64,[A-Za-z0-9+/=]*$)re"),
            QRegularExpression::CaseInsensitiveOption);
        const QString trimmed = target.trimmed().toString();
        if (id.match(trimmed).hasMatch())
            return QStringLiteral("url(#") + m_prefix.toString() + trimmed.mid(1) + u')';
        QString compact = trimmed;
        compact.removeIf([](QChar c) { return isBlank(c); });
        if (picture.match(compact).hasMatch())
            return QStringLiteral("url(") + compact + u')';
        return QStringLiteral("none");
    }

    // After a function's "(": a url() (any name ending so: "1url(" is no url to a browser, but
    // it is none here too) keeps only a reference; a picture list or source becomes none.
    void function(QStringView name)
    {
        if (name.endsWith(u"url", Qt::CaseInsensitive)) {
            m_out += name.chopped(3);
            while (m_at < size() && isBlank(m_text[m_at]))
                ++m_at;
            QStringView target;
            if (m_at < size() && (m_text[m_at] == u'"' || m_text[m_at] == u'\'')) {
                // Quoted, perhaps unterminated: the target runs to the quote or the line's end.
                const QChar quote = m_text[m_at++];
                const qsizetype from = m_at;
                while (m_at < size() && m_text[m_at] != quote && !isLineEnd(m_text[m_at]))
                    ++m_at;
                target = m_text.mid(from, m_at - from);
                if (m_at < size() && m_text[m_at] == quote)
                    ++m_at;
                skipGroup(u')');
            } else {
                const qsizetype from = m_at;
                while (m_at < size() && m_text[m_at] != u')')
                    ++m_at;
                target = m_text.mid(from, m_at - from);
                if (m_at < size())
                    ++m_at;
            }
            m_out += reference(target);
            return;
        }
        if (name.endsWith(u"image-set", Qt::CaseInsensitive) || name.compare(u"src", Qt::CaseInsensitive) == 0) {
            skipGroup(u')');
            m_out += QStringLiteral(" none");
            return;
        }
        m_out += name;
        m_out += u'(';
    }

    QStringView m_text;
    QStringView m_prefix;
    QList<qsizetype> m_nextBrace;
    qsizetype m_at = 0;
    QString m_out;
};

} // namespace

std::optional<QString> cleaned(QStringView css, QStringView idPrefix)
{
    const std::optional<QString> text = decoded(css);
    if (!text)
        return std::nullopt;
    return Reader(*text, idPrefix).read();
}

} // namespace velotrine::SVGStyleSanitizer
