#include "Core/Utilities/JsonTextWriter.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numeric>

namespace velotrine {

namespace {

constexpr qsizetype kIndent = 4;
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// Plain ASCII that needs no escape: the common case of keys and names.
bool isPlainAscii(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x80 || byte == '"' || byte == '\\')
            return false;
    }
    return true;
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

JsonTextWriter::JsonTextWriter() { m_buffer.resize(1 << 16); }

void JsonTextWriter::grow(qsizetype count)
{
    qsizetype capacity = std::max<qsizetype>(m_buffer.size(), 1 << 16);
    while (capacity < m_size + count)
        capacity *= 2;
    m_buffer.resize(capacity);
}

void JsonTextWriter::putIndent(qsizetype depth)
{
    const qsizetype count = depth * kIndent;
    std::memset(reserve(count), ' ', std::size_t(count));
    m_size += count;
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
    if (frame.count++ > 0)
        put(",\n", 2);
    putIndent(m_depth);
}

void JsonTextWriter::key(QAnyStringView key)
{
    Frame& frame = m_frames[std::size_t(m_depth - 1)];
    if (frame.count > 0) {
        frame.members.back().end = m_size;
        put(",\n", 2);
    }
    ++frame.count;
    Member member;
    member.begin = m_size;
    putIndent(m_depth);
    put('"');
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
    put("\": ", 3);
    if (!frame.keepOrder && !frame.members.empty() && frame.sorted && compareKeys(frame.members.back(), member) >= 0)
        frame.sorted = false;
    frame.members.push_back(member);
    m_afterKey = true;
}

void JsonTextWriter::open(char bracket, bool object, bool keepOrder)
{
    beforeValue();
    put(bracket);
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
    if (frame.count > 0)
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
        return left.compare(right);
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
            put(",\n", 2);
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
        put("null", 4);
        return;
    }
    // A tree keeps an integral double up to 2^53 as an integer, and Qt writes it so.
    if (std::abs(value) <= 9007199254740992.0 && std::trunc(value) == value) {
        char* out = reserve(24);
        m_size += std::to_chars(out, out + 24, std::int64_t(value)).ptr - out;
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
    if (isPlainAscii(text)) {
        put(text.data(), qsizetype(text.size()));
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
    char* out = reserve(38);
    *out++ = '"';
    const auto hex = [&](std::uint64_t bits, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
            *out++ = kUpperHexDigits[(bits >> shift) & 0xf];
    };
    hex(id.data1, 8);
    *out++ = '-';
    hex(id.data2, 4);
    *out++ = '-';
    hex(id.data3, 4);
    *out++ = '-';
    hex(std::uint64_t(id.data4[0]) << 8 | id.data4[1], 4);
    *out++ = '-';
    for (int i = 2; i < 8; ++i)
        hex(id.data4[i], 2);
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

QByteArray JsonTextWriter::takeDocument()
{
    put('\n');
    m_buffer.truncate(m_size);
    m_size = 0;
    m_depth = 0;
    m_afterKey = false;
    return std::exchange(m_buffer, QByteArray());
}

} // namespace velotrine
