#pragma once

#include "Core/Utilities/JsonReader.h"
#include "Support/TestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace velotrine::test {

// Reads a record from a JSON object literal through the strict reader.
template <typename T>
T readRecord(const char* json)
{
    return T::fromJson(JsonReader(jsonObject(json)));
}

// The failure of reading a record, or nothing when the read succeeds.
template <typename T>
std::optional<JsonError> readFailure(const char* json)
{
    try {
        (void)readRecord<T>(json);
    } catch (const JsonError& error) {
        return error;
    }
    return std::nullopt;
}

// The record's written JSON, compact with sorted keys, for exact comparisons.
template <typename T>
std::string writtenJson(const T& value)
{
    return compactJson(value.toJson()).toStdString();
}

// Compact, key-sorted text of a JSON literal.
inline std::string canonicalJson(const char* json)
{
    return compactJson(jsonObject(json)).toStdString();
}

} // namespace velotrine::test
