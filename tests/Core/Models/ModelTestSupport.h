#pragma once

#include "Core/Utilities/JsonReader.h"
#include "Support/TestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>

namespace velotrine::test {

// The strict reader's failure kinds under the short names the record tables use.
inline constexpr auto corrupted = JsonError::Kind::dataCorrupted;
inline constexpr auto wrongType = JsonError::Kind::typeMismatch;
inline constexpr auto missing = JsonError::Kind::keyNotFound;

// Reads a record from a JSON object literal through the strict reader.
template <typename T> T readRecord(const char* json) { return T::fromJson(JsonReader(jsonObject(json))); }

// The failure of reading a record, or nothing when the read succeeds.
template <typename T> std::optional<JsonError> readFailure(const char* json)
{
    try {
        (void)readRecord<T>(json);
    } catch (const JsonError& error) {
        return error;
    }
    return std::nullopt;
}

// The record's written JSON, compact with sorted keys, for exact comparisons.
template <typename T> std::string writtenJson(const T& value) { return compactJson(value.toJson()).toStdString(); }

// Compact, key-sorted text of a JSON literal.
inline std::string canonicalJson(const char* json) { return compactJson(jsonObject(json)).toStdString(); }

// One row of a record's round-trip table: the stored object and what writing the read
// value gives, or nullptr when reading must fail.
struct RoundTripCase {
    const char* stored;
    const char* written;
};

// Reads each stored object and compares its written form with the expected one; the
// written form must write again unchanged, and read back to an equal value when nothing
// was left out. Failing rows must throw a JsonError.
template <typename T> void expectRoundTrips(std::initializer_list<RoundTripCase> cases)
{
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.stored);
        if (!c.written) {
            EXPECT_TRUE(readFailure<T>(c.stored).has_value()) << "read did not fail";
            continue;
        }
        try {
            const T value = readRecord<T>(c.stored);
            EXPECT_EQ(writtenJson(value), canonicalJson(c.written));
            const T reread = T::fromJson(JsonReader(value.toJson()));
            EXPECT_EQ(writtenJson(reread), canonicalJson(c.written)) << "writing is not stable";
            if (canonicalJson(c.stored) == canonicalJson(c.written)) {
                EXPECT_TRUE(reread == value) << "written form reads back as a different value";
            }
        } catch (const JsonError& error) {
            ADD_FAILURE() << "read failed: " << error.what();
        }
    }
}

// A round-trip row for records that write many keys: `written` lists only the keys that
// differ from a base form (a null value: the key must be absent), and a failing row names
// the failure kind. `stable` is false where reading drops state that writing never stores.
struct OverlayRoundTripCase {
    const char* stored;
    const char* written; // nullptr: reading must fail with `failure`
    JsonError::Kind failure = JsonError::Kind::typeMismatch;
    bool stable = true;
};

inline QJsonObject overlaid(QJsonObject base, const QJsonObject& patch)
{
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        if (it->isNull())
            base.remove(it.key());
        else
            base.insert(it.key(), *it);
    }
    return base;
}

// Reads each stored object, compares its written form with `base` overlaid by the row's
// keys, and checks that the written form reads back and writes again unchanged.
template <typename T> void expectRoundTripsOver(const char* base, std::initializer_list<OverlayRoundTripCase> cases)
{
    const QJsonObject baseObject = jsonObject(base);
    for (const OverlayRoundTripCase& c : cases) {
        SCOPED_TRACE(c.stored);
        if (!c.written) {
            const auto failure = readFailure<T>(c.stored);
            EXPECT_TRUE(failure.has_value()) << "read did not fail";
            if (failure) {
                EXPECT_EQ(int(failure->kind()), int(c.failure)) << failure->what();
            }
            continue;
        }
        try {
            const T value = readRecord<T>(c.stored);
            const std::string expected = compactJson(overlaid(baseObject, jsonObject(c.written))).toStdString();
            EXPECT_EQ(writtenJson(value), expected);
            const T reread = T::fromJson(JsonReader(value.toJson()));
            EXPECT_EQ(writtenJson(reread), expected) << "writing is not stable";
            if (c.stable) {
                EXPECT_TRUE(reread == value) << "written form reads back as a different value";
            }
        } catch (const JsonError& error) {
            ADD_FAILURE() << "read failed: " << error.what();
        }
    }
}

} // namespace velotrine::test
