#include "Core/Utilities/ParsedJsonData.h"

#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/LargePages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <charconv>
#include <limits>

namespace velotrine {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Past this size a failed text is not parsed again only to name the failure as Qt does.
constexpr qsizetype kDiagnosisLimit = qsizetype(64) << 20;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int escapedUnit(const QByteArray& text, qsizetype at)
{
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
        return -1;
    int unit = 0;
    for (qsizetype i = at + 2; i < at + 6; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0)
            return -1;
        unit = unit * 16 + digit;
    }
    return unit;
}

// Escaped surrogates without their other half have no UTF-8 form, so the parser refuses
// them; Qt wrote such text (for a broken string), so it is read with U+FFFD in their place.
bool replaceLoneSurrogates(QByteArray& text)
{
    bool replaced = false;
    for (qsizetype i = 0; i + 1 < text.size();) {
        if (text[i] != '\\') {
            ++i;
            continue;
        }
        const int unit = escapedUnit(text, i);
        if (unit < 0xd800 || unit > 0xdfff) {
            i += 2;
            continue;
        }
        const int next = escapedUnit(text, i + 6);
        if (unit < 0xdc00 && next >= 0xdc00 && next <= 0xdfff) {
            i += 12;
            continue;
        }
        text.replace(i + 2, 4, "fffd", 4);
        replaced = true;
        i += 6;
    }
    return replaced;
}

// Whole numbers past 64 bits (Qt writes a double below 1e21 in plain digits) are refused by
// the parser, which reads integers only as 64-bit ones; Qt read them as doubles, and so they
// are read here, marked as fractions. Strings are left alone.
bool markWideIntegersAsFractions(QByteArray& text)
{
    QByteArray out;
    qsizetype copied = 0;
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9'))
            continue;
        const bool negative = c == '-';
        const qsizetype digits = negative ? i + 1 : i;
        qsizetype end = digits;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        // The rest of the number (its fraction and exponent) is passed over whole.
        const auto inNumber = [](char part) {
            return (part >= '0' && part <= '9') || part == '.' || part == 'e' || part == 'E' || part == '+'
                || part == '-';
        };
        qsizetype tokenEnd = end;
        while (tokenEnd < text.size() && inNumber(text[tokenEnd]))
            ++tokenEnd;
        const bool fraction = tokenEnd > end;
        std::uint64_t magnitude = 0;
        const std::errc failure = std::from_chars(text.constData() + digits, text.constData() + end, magnitude).ec;
        const bool wide = end > digits && !fraction
            && (failure == std::errc::result_out_of_range
                || (negative && magnitude > std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1));
        if (wide) {
            out.append(text.constData() + copied, end - copied).append(".0");
            copied = end;
        }
        i = tokenEnd - 1;
    }
    if (copied == 0)
        return false;
    out.append(text.constData() + copied, text.size() - copied);
    text = std::move(out);
    return true;
}

QString ownReason(simdjson::error_code error)
{
    switch (error) {
    case simdjson::DEPTH_ERROR:
        return QStringLiteral("too deeply nested document");
    case simdjson::NUMBER_ERROR:
        return QStringLiteral("illegal number");
    case simdjson::UTF8_ERROR:
        return QStringLiteral("invalid UTF8 string");
    case simdjson::STRING_ERROR:
    case simdjson::UNESCAPED_CHARS:
    case simdjson::UNCLOSED_STRING:
        return QStringLiteral("illegal escape sequence");
    case simdjson::EMPTY:
        return QStringLiteral("illegal value");
    case simdjson::CAPACITY:
    case simdjson::MEMALLOC:
        return QStringLiteral("document too large");
    default:
        return QString::fromUtf8(simdjson::error_message(error)).toLower();
    }
}

// The reason and offset as Qt's parser names them, where it refuses the text too.
[[noreturn]] void failInvalid(const QByteArray& text, simdjson::error_code error)
{
    if (text.size() <= kDiagnosisLimit) {
        QJsonParseError parseError;
        (void)QJsonDocument::fromJson(text, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            throw JsonError(JsonError::Kind::dataCorrupted, QString(),
                QStringLiteral("The given data was not valid JSON (%1 at offset %2).")
                    .arg(parseError.errorString())
                    .arg(parseError.offset));
    }
    throw JsonError(JsonError::Kind::dataCorrupted, QString(),
        QStringLiteral("The given data was not valid JSON (%1).").arg(ownReason(error)));
}

// The parser's buffers are sized from the text (its tape alone holds eight bytes per byte of
// text) and filled from start to end: made here, not inside parse(), so that they can be
// given huge pages first. The sizes are the parser's own for a text of `capacity` bytes.
simdjson::error_code allocate(simdjson::dom::parser& parser, std::size_t capacity)
{
    if (capacity > parser.max_capacity())
        return simdjson::CAPACITY;
    if (const auto error = parser.allocate(capacity, ParsedJson::kMaxDepth))
        return error;
    adviseLargePages(parser.implementation->structural_indexes.get(), capacity * sizeof(std::uint32_t));
    if (parser.doc.capacity() < capacity) {
        if (const auto error = parser.doc.allocate(capacity))
            return error;
        adviseLargePages(parser.doc.tape.get(), SIMDJSON_ROUNDUP_N(capacity + 3, 64) * sizeof(std::uint64_t));
        adviseLargePages(
            parser.doc.string_buf.get(), SIMDJSON_ROUNDUP_N(5 * capacity / 3 + simdjson::SIMDJSON_PADDING, 64));
    }
    return simdjson::SUCCESS;
}

simdjson::error_code parseInto(ParsedJson::Data& data, const QByteArray& text)
{
    if (const auto error = allocate(data.parser, std::max<std::size_t>(std::size_t(text.size()), 64)))
        return error;
    const bool padded = text.capacity() - text.size() >= qsizetype(simdjson::SIMDJSON_PADDING);
    return data.parser.parse(reinterpret_cast<const std::uint8_t*>(text.constData()), std::size_t(text.size()), !padded)
        .get(data.root);
}

} // namespace

ParsedJson::ParsedJson()
    : m_data(std::make_unique<Data>())
{
}

ParsedJson::~ParsedJson() = default;

QByteArray ParsedJson::paddedForParsing(qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size + qsizetype(simdjson::SIMDJSON_PADDING));
    adviseLargePages(bytes.constData(), std::size_t(bytes.capacity()));
    bytes.resize(size);
    return bytes;
}

std::shared_ptr<const ParsedJson> ParsedJson::parse(const QByteArray& text)
{
    std::shared_ptr<ParsedJson> parsed(new ParsedJson());
    const auto attempt = [&](const QByteArray& candidate) {
        simdjson::error_code error = parseInto(*parsed->m_data, candidate);
        // A text can need both mends, each found by the parse after the other.
        QByteArray mended;
        for (int round = 0; round < 2 && error; ++round) {
            QByteArray next = round == 0 ? candidate : mended;
            const bool changed = error == simdjson::STRING_ERROR ? replaceLoneSurrogates(next)
                : error == simdjson::NUMBER_ERROR                ? markWideIntegersAsFractions(next)
                                                                 : false;
            if (!changed)
                break;
            mended = std::move(next);
            error = parseInto(*parsed->m_data, mended);
        }
        return error;
    };
    simdjson::error_code error = attempt(text);
    if (error && text.size() <= kDiagnosisLimit) {
        // Qt's parser takes a little more than strict JSON (a raw tab in a string, "1.",
        // an unknown escape); what it takes is read as it reads it.
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            failInvalid(text, error);
        error = attempt(document.toJson(QJsonDocument::Compact));
    }
    if (error)
        failInvalid(text, error);
    const element_type type = parsed->m_data->root.type();
    if (type != element_type::OBJECT && type != element_type::ARRAY)
        failInvalid(text, simdjson::TAPE_ERROR);
    return parsed;
}

bool ParsedJson::rootIsObject() const { return m_data->root.type() == element_type::OBJECT; }

QJsonValue ParsedJson::rootTree() const { return ParsedJsonValues::toTree(m_data->root); }

QString ParsedJsonValues::typeName(const element& value)
{
    switch (value.type()) {
    case element_type::NULL_VALUE:
        return QStringLiteral("null");
    case element_type::BOOL:
        return QStringLiteral("a bool");
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE:
        return QStringLiteral("a number");
    case element_type::STRING:
        return QStringLiteral("a string");
    case element_type::ARRAY:
        return QStringLiteral("an array");
    case element_type::OBJECT:
        return QStringLiteral("an object");
    }
    return QStringLiteral("nothing");
}

QJsonValue ParsedJsonValues::toTree(const element& value)
{
    switch (value.type()) {
    case element_type::NULL_VALUE:
        return QJsonValue(QJsonValue::Null);
    case element_type::BOOL:
        return bool(value.get_bool().value_unsafe());
    case element_type::INT64:
        return qint64(value.get_int64().value_unsafe());
    case element_type::UINT64:
        return double(value.get_uint64().value_unsafe());
    case element_type::DOUBLE:
        return value.get_double().value_unsafe();
    case element_type::STRING:
        return text(ParsedJsonValues::stringOf(value));
    case element_type::ARRAY: {
        QJsonArray array;
        for (const element child : ParsedJsonValues::arrayOf(value))
            array.append(toTree(child));
        return array;
    }
    case element_type::OBJECT: {
        QJsonObject object;
        for (const auto field : ParsedJsonValues::objectOf(value))
            object.insert(text(field.key), toTree(field.value));
        return object;
    }
    }
    return {};
}

} // namespace velotrine
