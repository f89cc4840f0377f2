#include "Features/Editor/Voiceover/ScriptFile.h"

#include "Core/Utilities/VelotrineError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <vector>

namespace velotrine::ScriptFile {

namespace {

VelotrineError corrupt(const QString& name) { return VelotrineError::commandValidation(corruptFileMessage(name)); }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Destinations whose text is not the document's.
bool isSkippedDestination(const QByteArray& word)
{
    static const char* const names[]
        = { "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf", "footer",
              "footerl", "footerr", "footerf", "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator",
              "xmlnstbl", "themedata", "colorschememapping", "datastore", "latentstyles", "object", "fldinst" };
    for (const char* name : names)
        if (word == name)
            return true;
    return false;
}

// The reader's state: what one group sets and its nested groups inherit.
struct GroupState {
    bool skipping = false;
    int unicodeSkip = 1;
};

class RtfReader {
public:
    RtfReader(const QByteArray& bytes, const QString& name)
        : m_bytes(bytes)
        , m_name(name)
    {
    }

    QString read()
    {
        if (!m_bytes.startsWith("{\\rtf"))
            throw corrupt(m_name);
        std::vector<GroupState> stack;
        GroupState state;
        qsizetype pendingSkip = 0; // characters still to drop after a \uN
        qsizetype at = 0;
        const qsizetype size = m_bytes.size();
        while (at < size) {
            const char c = m_bytes.at(at);
            if (c == '{') {
                if (int(stack.size()) >= kMaxRtfDepth)
                    throw corrupt(m_name);
                stack.push_back(state);
                pendingSkip = 0;
                ++at;
                continue;
            }
            if (c == '}') {
                if (stack.empty())
                    throw corrupt(m_name);
                state = stack.back();
                stack.pop_back();
                pendingSkip = 0;
                ++at;
                if (stack.empty())
                    break; // the document's group has closed
                continue;
            }
            if (c == '\r' || c == '\n') {
                ++at;
                continue;
            }
            if (c != '\\') {
                ++at;
                if (pendingSkip > 0) {
                    --pendingSkip;
                    continue;
                }
                if (!state.skipping)
                    m_bytesPending.append(c);
                continue;
            }
            // A control word or symbol.
            ++at;
            if (at >= size)
                break;
            const char next = m_bytes.at(at);
            if (!isLetter(next)) {
                ++at;
                if (next == '\'') {
                    const int high = at < size ? hexValue(m_bytes.at(at)) : -1;
                    const int low = at + 1 < size ? hexValue(m_bytes.at(at + 1)) : -1;
                    if (high < 0 || low < 0)
                        throw corrupt(m_name);
                    at += 2;
                    if (pendingSkip > 0) {
                        --pendingSkip;
                        continue;
                    }
                    if (!state.skipping)
                        m_bytesPending.append(char(high * 16 + low));
                    continue;
                }
                if (pendingSkip > 0) {
                    --pendingSkip;
                    continue;
                }
                if (next == '*') {
                    state.skipping = true;
                } else if (!state.skipping) {
                    if (next == '\\' || next == '{' || next == '}')
                        m_bytesPending.append(next);
                    else if (next == '~')
                        appendText(QString(QChar(0x00A0)));
                    else if (next == '_')
                        appendText(QString(QChar(0x2011)));
                    else if (next == '\n' || next == '\r')
                        appendText(QStringLiteral("\n"));
                }
                continue;
            }
            const qsizetype wordStart = at;
            while (at < size && isLetter(m_bytes.at(at)))
                ++at;
            const QByteArray word = m_bytes.mid(wordStart, at - wordStart);
            std::optional<qint64> parameter;
            if (at < size && (m_bytes.at(at) == '-' || isDigit(m_bytes.at(at)))) {
                const qsizetype numberStart = at;
                ++at;
                while (at < size && isDigit(m_bytes.at(at)) && at - numberStart < 12)
                    ++at;
                parameter = m_bytes.mid(numberStart, at - numberStart).toLongLong();
            }
            if (at < size && m_bytes.at(at) == ' ')
                ++at;
            if (word == "bin") {
                at += std::max<qint64>(0, parameter.value_or(0));
                continue;
            }
            if (pendingSkip > 0) {
                --pendingSkip;
                continue;
            }
            if (isSkippedDestination(word)) {
                state.skipping = true;
                continue;
            }
            if (word == "uc") {
                state.unicodeSkip = int(std::clamp<qint64>(parameter.value_or(1), 0, 16));
                continue;
            }
            if (word == "ansicpg") {
                if (parameter)
                    setCodePage(*parameter);
                continue;
            }
            if (state.skipping)
                continue;
            if (word == "u" && parameter) {
                qint64 unit = *parameter;
                if (unit < 0)
                    unit += 65536;
                if (unit >= 0 && unit <= 0xFFFF)
                    appendText(QString(QChar(char16_t(unit))));
                pendingSkip = state.unicodeSkip;
            } else if (word == "par" || word == "line" || word == "sect" || word == "page") {
                appendText(QStringLiteral("\n"));
            } else if (word == "tab") {
                appendText(QStringLiteral("\t"));
            } else if (word == "emdash") {
                appendText(QString(QChar(0x2014)));
            } else if (word == "endash") {
                appendText(QString(QChar(0x2013)));
            } else if (word == "bullet") {
                appendText(QString(QChar(0x2022)));
            } else if (word == "lquote") {
                appendText(QString(QChar(0x2018)));
            } else if (word == "rquote") {
                appendText(QString(QChar(0x2019)));
            } else if (word == "ldblquote") {
                appendText(QString(QChar(0x201C)));
            } else if (word == "rdblquote") {
                appendText(QString(QChar(0x201D)));
            }
        }
        flushBytes();
        return m_text;
    }

private:
    void setCodePage(qint64 page)
    {
        flushBytes();
        QStringDecoder decoder(QByteArray("windows-" + QByteArray::number(page)).constData());
        if (decoder.isValid())
            m_codePage = page;
    }
    void appendText(const QString& text)
    {
        flushBytes();
        m_text += text;
    }
    // Bytes in a row decode together, so a code page's two-byte characters stay whole.
    void flushBytes()
    {
        if (m_bytesPending.isEmpty())
            return;
        QStringDecoder decoder(QByteArray("windows-" + QByteArray::number(m_codePage)).constData());
        m_text += decoder.isValid() ? QString(decoder(m_bytesPending)) : QString::fromLatin1(m_bytesPending);
        m_bytesPending.clear();
    }

    const QByteArray& m_bytes;
    const QString& m_name;
    QString m_text;
    QByteArray m_bytesPending;
    qint64 m_codePage = 1252;
};

std::optional<QString> decodedStrictly(QStringDecoder decoder, QByteArrayView bytes)
{
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString decodedPlainText(const QByteArray& bytes, const QString& name)
{
    if (const auto utf8 = decodedStrictly(QStringDecoder(QStringConverter::Utf8), bytes))
        return *utf8;
    // UTF-16: the BOM (which the decoder drops) decides the order, little-endian without one.
    QStringConverter::Encoding order = QStringConverter::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        order = QStringConverter::Utf16BE;
    if (bytes.size() % 2 == 0)
        if (const auto utf16 = decodedStrictly(QStringDecoder(order), bytes))
            return *utf16;
    throw corrupt(name);
}

} // namespace

QString corruptFileMessage(const QString& name)
{
    return QStringLiteral("The file \u201C") + name
        + QStringLiteral("\u201D couldn\u2019t be opened because it isn\u2019t in the correct format.");
}

QString loadScript(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (info.size() > kMaxBytes)
        throw VelotrineError::commandValidation(QStringLiteral("That file is too large for a script."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VelotrineError::commandValidation(
            QStringLiteral("The file \u201C") + name + QStringLiteral("\u201D couldn\u2019t be opened."));
    // The file may have grown since it was measured.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes)
        throw VelotrineError::commandValidation(QStringLiteral("That file is too large for a script."));
    const bool rtf = info.suffix().compare(QLatin1String("rtf"), Qt::CaseInsensitive) == 0;
    return (rtf ? rtfPlainText(bytes, name) : decodedPlainText(bytes, name)).trimmed();
}

QString rtfPlainText(const QByteArray& bytes, const QString& name) { return RtfReader(bytes, name).read(); }

qsizetype wordCount(const QString& script)
{
    qsizetype words = 0;
    bool inWord = false;
    for (const QChar c : script) {
        const bool space = c.isSpace();
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

qsizetype characterCount(const QString& script)
{
    const QString trimmed = script.trimmed();
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    qsizetype count = 0;
    while (graphemes.toNextBoundary() > 0)
        ++count;
    return count;
}

QString wordsText(qsizetype words)
{
    return QString::number(words) + (words == 1 ? QStringLiteral(" word") : QStringLiteral(" words"));
}

QString countsText(qsizetype words, qsizetype characters)
{
    return wordsText(words) + QStringLiteral(" \u00B7 ") + QString::number(characters)
        + (characters == 1 ? QStringLiteral(" char") : QStringLiteral(" chars"));
}

} // namespace velotrine::ScriptFile
