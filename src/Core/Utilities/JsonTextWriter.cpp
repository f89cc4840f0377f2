#include "Core/Utilities/JsonTextWriter.h"

#include "Core/Utilities/LargePages.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>

namespace velotrine {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

bool isPlainByte(unsigned char byte) { return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\'; }

// Plain ASCII that needs no escape: the common case of keys and names.
bool isPlainAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return isPlainByte(static_cast<unsigned char>(c)); });
}

// Byte order of two plain keys, without a library call for the few bytes keys have.
int comparePlain(std::string_view left, std::string_view right)
{
    const std::size_t common = std::min(left.size(), right.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (left[i] != right[i])
            return static_cast<unsigned char>(left[i]) < static_cast<unsigned char>(right[i]) ? -1 : 1;
    }
    return left.size() == right.size() ? 0 : left.size() < right.size() ? -1 : 1;
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The key as Qt compares keys (UTF-16), from the escaped text this writer made.
QString unescapedKey(std::string_view escaped)
{
    QString key;
    key.reserve(qsizetype(escaped.size()));
    std::size_t runStart = 0;
    std::size_t i = 0;
    const auto flush = [&] {
        if (i > runStart)
            key += QString::fromUtf8(escaped.data() + runStart, qsizetype(i - runStart));
    };
    while (i < escaped.size()) {
        if (escaped[i] != '\\') {
            ++i;
            continue;
        }
        flush();
        const char code = i + 1 < escaped.size() ? escaped[i + 1] : '\\';
        std::size_t length = 2;
        switch (code) {
        case 'b':
            key += QChar(u'\b');
            break;
        case 'f':
            key += QChar(u'\f');
            break;
        case 'n':
            key += QChar(u'\n');
            break;
        case 'r':
            key += QChar(u'\r');
            break;
        case 't':
            key += QChar(u'\t');
            break;
        case 'u': {
            std::uint16_t unit = 0;
            std::from_chars(escaped.data() + i + 2, escaped.data() + std::min(i + 6, escaped.size()), unit, 16);
            key += QChar(char16_t(unit));
            length = 6;
            break;
        }
        default:
            key += QLatin1Char(code);
            break;
        }
        i += length;
        runStart = i;
    }
    flush();
    return key;
}

} // namespace

JsonTextWriter::JsonTextWriter(qsizetype expectedBytes, QByteArray reuse, Form form)
    : m_indent(form == Form::compact ? 0 : 4)
{
    const qsizetype room = std::max<qsizetype>(expectedBytes + kSlack, 1 << 16);
    if (reuse.isDetached() && reuse.capacity() >= room)
        m_buffer = std::move(reuse);
    m_buffer.resize(room);
    adviseLargePages(m_buffer.constData(), std::size_t(m_buffer.size()));
}

void JsonTextWriter::grow(qsizetype count)
{
    qsizetype capacity = std::max<qsizetype>(m_buffer.size(), 1 << 16);
    while (capacity < m_size + count + kSlack)
        capacity *= 2;
    m_buffer.resize(capacity);
    adviseLargePages(m_buffer.constData(), std::size_t(m_buffer.size()));
}

// Sixteen spaces at a time: the buffer keeps kSlack bytes past what was reserved, so the last
// store may run past the indent.
char* JsonTextWriter::putIndentAt(char* out, qsizetype depth)
{
    static constexpr char spaces[] = "                ";
    const qsizetype count = depth * m_indent;
    for (qsizetype i = 0; i < count; i += 16)
        std::memcpy(out + i, spaces, 16);
    return out + count;
}

void JsonTextWriter::putIndent(qsizetype depth)
{
    char* out = reserve(depth * m_indent);
    m_size = putIndentAt(out, depth) - m_buffer.data();
}

void JsonTextWriter::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_depth == 0)
        return;
    Frame& frame = m_frames[std::size_t(m_depth - 1)];
    char* out = reserve(2 + m_depth * m_indent);
    if (frame.count++ > 0)
        out = putSeparator(out);
    m_size = putIndentAt(out, m_depth) - m_buffer.data();
}

char* JsonTextWriter::putSeparator(char* out) const
{
    *out++ = ',';
    if (m_indent > 0)
        *out++ = '\n';
    return out;
}

void JsonTextWriter::key(QAnyStringView key)
{
    Frame& frame = m_frames[std::size_t(m_depth - 1)];
    char* out = reserve(3 + m_depth * m_indent);
    if (frame.count++ > 0) {
        frame.members.back().end = m_size;
        out = putSeparator(out);
    }
    Member member;
    member.begin = out - m_buffer.data();
    out = putIndentAt(out, m_depth);
    *out++ = '"';
    m_size = out - m_buffer.data();
    member.keyBegin = m_size;
    member.plain = key.visit([&](auto text) {
        using View = decltype(text);
        if constexpr (std::is_same_v<View, QStringView>) {
            putEscaped(text);
            return false;
        } else if constexpr (std::is_same_v<View, QLatin1StringView>) {
            putEscaped(QString(text));
            return false;
        } else {
            return putEscapedUtf8(std::string_view(text.data(), std::size_t(text.size())));
        }
    });
    member.keyEnd = m_size;
    put("\": ", m_indent > 0 ? 3 : 2);
    if (!frame.keepOrder && !frame.members.empty() && frame.sorted && compareKeys(frame.members.back(), member) >= 0)
        frame.sorted = false;
    frame.members.push_back(member);
    m_afterKey = true;
}

void JsonTextWriter::open(char bracket, bool object, bool keepOrder)
{
    beforeValue();
    put(bracket);
    if (m_indent > 0)
        put('\n');
    if (std::size_t(m_depth) == m_frames.size())
        m_frames.emplace_back();
    Frame& frame = m_frames[std::size_t(m_depth)];
    frame.object = object;
    frame.sorted = true;
    frame.keepOrder = keepOrder;
    frame.count = 0;
    frame.members.clear();
    ++m_depth;
}

void JsonTextWriter::close(char bracket)
{
    Frame& frame = m_frames[std::size_t(m_depth - 1)];
    if (frame.object && !frame.members.empty()) {
        frame.members.back().end = m_size;
        if (!frame.sorted)
            sortMembers(frame);
    }
    if (frame.count > 0 && m_indent > 0)
        put('\n');
    --m_depth;
    putIndent(m_depth);
    put(bracket);
}

void JsonTextWriter::beginObject(KeyOrder order) { open('{', true, order == KeyOrder::asWritten); }
void JsonTextWriter::endObject() { close('}'); }
void JsonTextWriter::beginArray() { open('[', false, false); }
void JsonTextWriter::endArray() { close(']'); }

int JsonTextWriter::compareKeys(const Member& a, const Member& b) const
{
    const std::string_view left(m_buffer.constData() + a.keyBegin, std::size_t(a.keyEnd - a.keyBegin));
    const std::string_view right(m_buffer.constData() + b.keyBegin, std::size_t(b.keyEnd - b.keyBegin));
    if ((a.plain || isPlainAscii(left)) && (b.plain || isPlainAscii(right)))
        return comparePlain(left, right);
    return QStringView(unescapedKey(left)).compare(QStringView(unescapedKey(right)));
}

void JsonTextWriter::sortMembers(Frame& frame)
{
    std::vector<std::size_t> order(frame.members.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&](std::size_t a, std::size_t b) { return compareKeys(frame.members[a], frame.members[b]) < 0; });
    ++m_reordered;
    // Of equal keys the last written wins, as a tree's insert keeps the last value; the
    // stable sort leaves them in writing order. Decided before the text is rewritten.
    std::vector<std::size_t> kept;
    kept.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        if (i + 1 == order.size() || compareKeys(frame.members[order[i]], frame.members[order[i + 1]]) != 0)
            kept.push_back(order[i]);
    const qsizetype base = frame.members.front().begin;
    m_scratch = QByteArray(m_buffer.constData() + base, m_size - base);
    m_size = base;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Member& member = frame.members[kept[i]];
        if (i > 0)
            put(",\n", m_indent > 0 ? 2 : 1);
        put(m_scratch.constData() + (member.begin - base), member.end - member.begin);
    }
    frame.count = qsizetype(kept.size());
}

void JsonTextWriter::nullValue()
{
    beforeValue();
    put("null", 4);
}

void JsonTextWriter::value(bool value)
{
    beforeValue();
    if (value)
        put("true", 4);
    else
        put("false", 5);
}

void JsonTextWriter::value(std::int64_t value)
{
    beforeValue();
    char* out = reserve(24);
    m_size += std::to_chars(out, out + 24, value).ptr - out;
}

void JsonTextWriter::value(double value)
{
    beforeValue();
    putNumber(value);
}

// The shortest text that reads back as the same double, in Qt's 'g' form: the decimal form
// unless the exponent form is strictly shorter; the exponent has a sign and two digits at
// least.
void JsonTextWriter::putNumber(double value)
{
    if (!std::isfinite(value)) {
        m_nonFinite = true;
        put("null", 4);
        return;
    }
    // A tree keeps an integral double up to 2^53 as an integer, and Qt writes it so.
    if (std::abs(value) <= 9007199254740992.0 && std::trunc(value) == value) {
        char* out = reserve(24);
        m_size += std::to_chars(out, out + 24, std::int64_t(value)).ptr - out;
        return;
    }
    // Below 2^53 the library's own shortest form is that text; above, it would spell out every
    // digit of the binary value where Qt writes zeros past the shortest digits.
    if (std::abs(value) < 9007199254740992.0) {
        char* out = reserve(32);
        m_size += std::to_chars(out, out + 32, value).ptr - out;
        return;
    }
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    const char* cursor = text;
    const bool negative = *cursor == '-';
    if (negative)
        ++cursor;
    char digits[24];
    int count = 0;
    while (*cursor != 'e') {
        if (*cursor != '.')
            digits[count++] = *cursor;
        ++cursor;
    }
    ++cursor; // 'e'
    int exponent = 0;
    const bool negativeExponent = *cursor == '-';
    std::from_chars(cursor + 1, result.ptr, exponent);
    if (negativeExponent)
        exponent = -exponent;
    const int point = exponent + 1; // digits before the decimal point
    const int decimalLength = point <= 0 ? 2 - point + count : point < count ? count + 1 : point;
    const int magnitude = std::abs(exponent);
    const int exponentLength = count + (count > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);

    char* out = reserve(48);
    char* start = out;
    if (negative)
        *out++ = '-';
    if (exponentLength < decimalLength) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            std::memcpy(out, digits + 1, std::size_t(count - 1));
            out += count - 1;
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        if (magnitude >= 100)
            *out++ = char('0' + magnitude / 100);
        *out++ = char('0' + magnitude / 10 % 10);
        *out++ = char('0' + magnitude % 10);
    } else if (point <= 0) {
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', std::size_t(-point));
        out += -point;
        std::memcpy(out, digits, std::size_t(count));
        out += count;
    } else if (point < count) {
        std::memcpy(out, digits, std::size_t(point));
        out += point;
        *out++ = '.';
        std::memcpy(out, digits + point, std::size_t(count - point));
        out += count - point;
    } else {
        std::memcpy(out, digits, std::size_t(count));
        out += count;
        std::memset(out, '0', std::size_t(point - count));
        out += point - count;
    }
    m_size += out - start;
}

void JsonTextWriter::putEscaped(QStringView text)
{
    // Six bytes per unit at most (\u00XX; a surrogate pair gives four bytes for two units).
    char* out = reserve(text.size() * 6);
    char* const start = out;
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            if (unit >= 0x20 && unit != u'"' && unit != u'\\') {
                *out++ = char(unit);
                continue;
            }
            *out++ = '\\';
            switch (unit) {
            case u'"':
                *out++ = '"';
                break;
            case u'\\':
                *out++ = '\\';
                break;
            case u'\b':
                *out++ = 'b';
                break;
            case u'\f':
                *out++ = 'f';
                break;
            case u'\n':
                *out++ = 'n';
                break;
            case u'\r':
                *out++ = 'r';
                break;
            case u'\t':
                *out++ = 't';
                break;
            default:
                *out++ = 'u';
                *out++ = '0';
                *out++ = '0';
                *out++ = kHexDigits[unit >> 4];
                *out++ = kHexDigits[unit & 0xf];
                break;
            }
        } else if (unit < 0x800) {
            *out++ = char(0xc0 | (unit >> 6));
            *out++ = char(0x80 | (unit & 0x3f));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            const char32_t code = QChar::surrogateToUcs4(unit, units[++i]);
            *out++ = char(0xf0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3f));
            *out++ = char(0x80 | ((code >> 6) & 0x3f));
            *out++ = char(0x80 | (code & 0x3f));
        } else if (QChar::isSurrogate(unit)) {
            // A lone surrogate has no UTF-8 form; Qt keeps it as an escape.
            *out++ = '\\';
            *out++ = 'u';
            *out++ = kHexDigits[unit >> 12];
            *out++ = kHexDigits[(unit >> 8) & 0xf];
            *out++ = kHexDigits[(unit >> 4) & 0xf];
            *out++ = kHexDigits[unit & 0xf];
        } else {
            *out++ = char(0xe0 | (unit >> 12));
            *out++ = char(0x80 | ((unit >> 6) & 0x3f));
            *out++ = char(0x80 | (unit & 0x3f));
        }
    }
    m_size += out - start;
}

bool JsonTextWriter::putEscapedUtf8(std::string_view text)
{
    // Checked and copied in one pass: keys and names are a few bytes.
    char* out = reserve(qsizetype(text.size()));
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!isPlainByte(byte))
            break;
        out[i] = char(byte);
    }
    if (i == text.size()) {
        m_size += qsizetype(i);
        return true;
    }
    // Other text goes the way a QString would, so invalid bytes become U+FFFD as there.
    putEscaped(QString::fromUtf8(text.data(), qsizetype(text.size())));
    return false;
}

void JsonTextWriter::value(QStringView text)
{
    beforeValue();
    put('"');
    putEscaped(text);
    put('"');
}

void JsonTextWriter::value(QLatin1StringView text)
{
    if (isAscii(std::string_view(text.data(), std::size_t(text.size()))))
        utf8Value(std::string_view(text.data(), std::size_t(text.size())));
    else
        value(QStringView(QString(text)));
}

void JsonTextWriter::utf8Value(std::string_view text)
{
    beforeValue();
    put('"');
    putEscapedUtf8(text);
    put('"');
}

void JsonTextWriter::uuidValue(const QUuid& id)
{
    beforeValue();
    // Two digits per byte from a table: the digits of random ids defeat branch prediction.
    static constexpr auto pairs = [] {
        std::array<char, 512> table {};
        for (int byte = 0; byte < 256; ++byte) {
            table[std::size_t(byte) * 2] = kUpperHexDigits[byte >> 4];
            table[std::size_t(byte) * 2 + 1] = kUpperHexDigits[byte & 0xf];
        }
        return table;
    }();
    const unsigned char raw[16]
        = { static_cast<unsigned char>(id.data1 >> 24), static_cast<unsigned char>(id.data1 >> 16),
              static_cast<unsigned char>(id.data1 >> 8), static_cast<unsigned char>(id.data1),
              static_cast<unsigned char>(id.data2 >> 8), static_cast<unsigned char>(id.data2),
              static_cast<unsigned char>(id.data3 >> 8), static_cast<unsigned char>(id.data3), id.data4[0], id.data4[1],
              id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6], id.data4[7] };
    char* out = reserve(38);
    *out++ = '"';
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *out++ = '-';
        std::memcpy(out, &pairs[std::size_t(raw[i]) * 2], 2);
        out += 2;
    }
    *out++ = '"';
    m_size += 38;
}

void JsonTextWriter::value(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        this->value(value.toBool());
        break;
    case QJsonValue::Double:
        // Integers in a tree keep their integer text, as Qt writes them.
        if (value.toVariant().typeId() == QMetaType::LongLong)
            this->value(std::int64_t(value.toInteger()));
        else
            this->value(value.toDouble());
        break;
    case QJsonValue::String:
        this->value(QStringView(value.toString()));
        break;
    case QJsonValue::Array:
        this->value(value.toArray());
        break;
    case QJsonValue::Object:
        this->value(value.toObject());
        break;
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        nullValue();
        break;
    }
}

void JsonTextWriter::value(const QJsonObject& object)
{
    beginObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        key(it.key());
        value(it.value());
    }
    endObject();
}

void JsonTextWriter::value(const QJsonArray& array)
{
    beginArray();
    for (const QJsonValue& element : array)
        value(element);
    endArray();
}

void JsonTextWriter::rawValue(std::string_view json)
{
    beforeValue();
    put(json.data(), qsizetype(json.size()));
}

QByteArray JsonTextWriter::takeDocument()
{
    if (m_indent > 0)
        put('\n');
    m_buffer.truncate(m_size);
    // A guess far above the text leaves its pages to the caller's copy otherwise.
    if (m_buffer.capacity() - m_size > std::max<qsizetype>(m_size / 4, qsizetype(1) << 20))
        m_buffer.squeeze();
    m_size = 0;
    m_depth = 0;
    m_afterKey = false;
    return std::exchange(m_buffer, QByteArray());
}

} // namespace velotrine
