#pragma once

#include "Core/Utilities/JsonReader.h"
#include "Support/TestSupport.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>
#include <span>

namespace velotrine::test {

// One row of a record's round-trip table: the stored object, and either what writing the
// decoded value gives or the failure reading must report.
struct RoundTripCase {
    const char* input;
    // Keys that the written form holds beyond (or instead of) the base form; a null value
    // means the key must be absent. nullptr: reading must fail with `failure`.
    const char* written;
    JsonError::Kind failure = JsonError::Kind::typeMismatch;
    // Reading the written form gives back an equal value (false where reading drops state).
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

// Reads each input, writes it, compares with base overlaid by the row's keys, and reads the
// written form back. Returns the decoded values (nullopt for failing rows) for extra checks.
template <typename T>
std::vector<std::optional<T>> expectRoundTrips(const QJsonObject& base, std::span<const RoundTripCase> cases)
{
    std::vector<std::optional<T>> decoded;
    for (const RoundTripCase& row : cases) {
        SCOPED_TRACE(row.input);
        const QJsonObject input = jsonObject(row.input);
        if (!row.written) {
            try {
                T::fromJson(JsonReader(input));
                ADD_FAILURE() << "reading did not fail";
            } catch (const JsonError& error) {
                EXPECT_EQ(int(error.kind()), int(row.failure)) << error.what();
            }
            decoded.push_back(std::nullopt);
            continue;
        }
        std::optional<T> value;
        try {
            value = T::fromJson(JsonReader(input));
        } catch (const JsonError& error) {
            ADD_FAILURE() << "reading failed: " << error.what();
            decoded.push_back(std::nullopt);
            continue;
        }
        const QJsonObject written = value->toJson();
        EXPECT_EQ(compactJson(written), compactJson(overlaid(base, jsonObject(row.written))));
        const T again = T::fromJson(JsonReader(written));
        EXPECT_EQ(compactJson(again.toJson()), compactJson(written));
        if (row.stable) {
            EXPECT_TRUE(again == *value) << "reading the written form changed the value";
        }
        decoded.push_back(value);
    }
    return decoded;
}

} // namespace velotrine::test
