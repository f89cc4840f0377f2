#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringView>
#include <QUuid>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace velotrine {

// Writes JSON text straight into one buffer. The indented form is the exact form Qt's indented
// writer gives for the same values (four-space indent, keys in Qt's order, the shortest
// number text), so files written either way are byte-identical; the compact form is the same
// without any whitespace and without the closing newline. Members may come in any order: an
// object whose keys arrive unsorted is put in order when it closes (a key given twice keeps
// its last value), so callers that already write sorted keys pay nothing.
class JsonTextWriter {
public:
    enum class KeyOrder { sorted, asWritten };
    enum class Form { indented, compact };

    // `expectedBytes`: the size the text is likely to reach (the last one of the same
    // document), so that a large document is written without growing the buffer. `reuse`:
    // a buffer no one else holds (the last document's), written over when it has the room.
    explicit JsonTextWriter(qsizetype expectedBytes = 0, QByteArray reuse = {}, Form form = Form::indented);
    explicit JsonTextWriter(Form form)
        : JsonTextWriter(0, {}, form)
    {
    }

    // `asWritten` keeps this object's keys in the order given (files read by people).
    void beginObject(KeyOrder order = KeyOrder::sorted);
    void endObject();
    void beginArray();
    void endArray();
    // The next member of the open object; its value follows.
    void key(QAnyStringView key);

    void nullValue();
    void value(bool value);
    void value(double value); // not finite: null, as Qt writes it
    void value(std::int64_t value);
    void value(QStringView text);
    void value(QLatin1StringView text);
    void utf8Value(std::string_view text);
    void uuidValue(const QUuid& id); // upper case, no braces
    void value(const QJsonValue& value);
    void value(const QJsonObject& object);
    void value(const QJsonArray& array);
    // A value another writer of the same form already wrote (its takeDocument()), as it stands.
    void rawValue(std::string_view json);

    // Whether a number that is not finite was given (it was written as null).
    bool hadNonFiniteNumber() const { return m_nonFinite; }

    // The text so far, with the newline that ends a document; the writer is left empty.
    QByteArray takeDocument();

    // Objects so far whose keys had to be put in order (their text copied once more).
    qsizetype reorderedObjects() const { return m_reordered; }

private:
    struct Member {
        qsizetype keyBegin; // the escaped key, without quotes
        qsizetype keyEnd;
        qsizetype begin; // the member's indent
        qsizetype end;
        bool plain; // ASCII without escapes: compared byte by byte
    };
    struct Frame {
        bool object = false;
        bool sorted = true;
        bool keepOrder = false;
        qsizetype count = 0;
        std::vector<Member> members;
    };

    void beforeValue();
    void open(char bracket, bool object, bool keepOrder);
    void close(char bracket);
    // Bytes kept past every reservation, so small stores may run past what they fill.
    static constexpr qsizetype kSlack = 16;

    void putIndent(qsizetype depth);
    char* putSeparator(char* out) const; // "," and, indented, a line break
    char* putIndentAt(char* out, qsizetype depth);
    void putEscaped(QStringView text);
    bool putEscapedUtf8(std::string_view text); // true when the text was plain ASCII
    void putNumber(double value);
    void sortMembers(Frame& frame);
    int compareKeys(const Member& a, const Member& b) const;

    char* reserve(qsizetype count)
    {
        if (m_size + count + kSlack > m_buffer.size())
            grow(count);
        return m_buffer.data() + m_size;
    }
    void put(char c) { *reserve(1) = c, ++m_size; }
    void put(const char* text, qsizetype count)
    {
        std::memcpy(reserve(count), text, std::size_t(count));
        m_size += count;
    }
    void grow(qsizetype count);

    QByteArray m_buffer;
    qsizetype m_size = 0;
    std::vector<Frame> m_frames; // kept across objects so their member lists keep their capacity
    qsizetype m_depth = 0;
    bool m_afterKey = false;
    QByteArray m_scratch;
    qsizetype m_reordered = 0;
    qsizetype m_indent = 4; // 0 in the compact form
    bool m_nonFinite = false;
};

} // namespace velotrine
