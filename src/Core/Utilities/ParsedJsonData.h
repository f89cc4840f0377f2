#pragma once

// The parser's own types, for the few files that read parsed values directly.
#include "Core/Utilities/ParsedJson.h"

#include <QJsonValue>
#include <QString>

#include <simdjson.h>

// The parser's results hold a value and an error side by side; GCC cannot see that a value
// read after checking the type is always set.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace velotrine {

struct ParsedJson::Data {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
};

namespace ParsedJsonValues {

// How failure texts name a value's type.
QString typeName(const simdjson::dom::element& value);

// A value as a Qt tree: integers that fit 64 bits stay integers, others are doubles.
QJsonValue toTree(const simdjson::dom::element& value);

// By value: the parser's result objects are temporaries, so a loop must not range over a
// reference into one.
inline simdjson::dom::object objectOf(const simdjson::dom::element& value)
{
    simdjson::dom::object object;
    const auto error = value.get_object().get(object); // the caller checked the type
    (void)error;
    return object;
}
inline simdjson::dom::array arrayOf(const simdjson::dom::element& value)
{
    simdjson::dom::array array;
    const auto error = value.get_array().get(array);
    (void)error;
    return array;
}
inline std::string_view stringOf(const simdjson::dom::element& value)
{
    std::string_view text;
    const auto error = value.get_string().get(text);
    (void)error;
    return text;
}

inline QString text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

} // namespace ParsedJsonValues

} // namespace velotrine
