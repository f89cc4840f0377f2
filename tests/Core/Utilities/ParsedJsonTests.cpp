#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/ParsedJson.h"
#include "Support/HangWatchdog.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace velotrine {
namespace {

JsonReader rootReader(const QByteArray& text) { return JsonReader::rootOf(ParsedJson::parse(text)); }

std::optional<JsonError> parseFailure(const QByteArray& text)
{
    try {
        (void)ParsedJson::parse(text);
    } catch (const JsonError& error) {
        return error;
    }
    return std::nullopt;
}

QByteArray nested(int depth)
{
    QByteArray text(depth, '[');
    text += QByteArray(depth, ']');
    return text;
}

// Text Qt refuses fails with Qt's own reason and offset, as the failure text always said.
TEST(ParsedJson, refusedTextNamesQtsReasonAndOffset)
{
    for (const char* text : { "", "   ", "42", "\"text\"", "{\"a\": }", "[1, 2", "{\"a\": 1} x", "{\"a\": tru}",
             "{\"a\": 1e400}", "{\"a\": 01}", "[\"\xff\"]", "{'a': 1}" }) {
        SCOPED_TRACE(text);
        QJsonParseError qtError;
        (void)QJsonDocument::fromJson(QByteArray(text), &qtError);
        ASSERT_NE(qtError.error, QJsonParseError::NoError);
        const auto error = parseFailure(QByteArray(text));
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->kind(), JsonError::Kind::dataCorrupted);
        EXPECT_EQ(error->description(),
            QStringLiteral("The given data was not valid JSON (%1 at offset %2).")
                .arg(qtError.errorString())
                .arg(qtError.offset));
    }
}

// What Qt's parser takes beyond strict JSON still reads, as Qt reads it.
TEST(ParsedJson, textQtTakesBeyondStrictJsonReadsAsQtReadsIt)
{
    for (const char* text : { "{\"a\": \"\\x\"}", "[.5, 1., -0.0e-400]", "{\"tab\": \"a\tb\"}" }) {
        SCOPED_TRACE(text);
        const QJsonDocument qt = QJsonDocument::fromJson(QByteArray(text));
        ASSERT_FALSE(qt.isNull());
        const QJsonValue own = ParsedJson::parse(QByteArray(text))->rootTree();
        EXPECT_EQ(own, qt.isObject() ? QJsonValue(qt.object()) : QJsonValue(qt.array()));
    }
}

// Nesting is bounded where Qt's parser stops; a very deep text fails at once and without
// memory growing with the depth.
TEST(ParsedJson, nestingPastTheBoundFailsQuickly)
{
    EXPECT_NO_THROW((void)ParsedJson::parse(nested(ParsedJson::kMaxDepth)));
    const auto tooDeep = parseFailure(nested(ParsedJson::kMaxDepth + 1));
    ASSERT_TRUE(tooDeep.has_value());
    EXPECT_TRUE(tooDeep->description().contains(QStringLiteral("too deeply nested"))) << tooDeep->what();

    const test::HangWatchdog watchdog("parsing a deep text");
    const auto deep = parseFailure(nested(100000));
    ASSERT_TRUE(deep.has_value());
    EXPECT_TRUE(deep->description().contains(QStringLiteral("too deeply nested"))) << deep->what();
    const auto open = parseFailure(QByteArray(100000, '{').prepend("{\"a\":"));
    ASSERT_TRUE(open.has_value());
}

TEST(ParsedJson, theLastOfATwiceGivenKeyIsRead)
{
    QByteArray text = "{\"a\": 1, \"b\": true, \"a\": 2";
    // Past the keys the reader indexes itself, the lookup goes through the parsed object.
    for (int i = 0; i < 60; ++i)
        text += QByteArrayLiteral(", \"k") + QByteArray::number(i) + "\": " + QByteArray::number(i);
    text += ", \"k3\": 33, \"a\": 3}";
    const JsonReader reader = rootReader(text);
    EXPECT_EQ(reader.requireInt<int>("a"), 3);
    EXPECT_EQ(reader.requireInt<int>("k3"), 33);
    EXPECT_EQ(reader.requireInt<int>("k59"), 59);
    EXPECT_EQ(reader.requireInt<int>("k0"), 0);
    EXPECT_TRUE(reader.requireBool("b"));
    EXPECT_FALSE(reader.contains("k60"));
    EXPECT_EQ(reader.object().value("a").toInt(), 3);
}

TEST(ParsedJson, integersPastSixtyFourBitsSaturateAndIntegralDoublesRead)
{
    const JsonReader reader = rootReader(R"({"big": 18446744073709551615, "huge": 1e300, "neg": -1e300,
        "whole": 1920.0, "frac": 2.5, "minus": -3, "zero": -0})");
    EXPECT_EQ(reader.requireInt<std::int64_t>("big"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(reader.requireInt<std::uint64_t>("big"), std::uint64_t(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(reader.requireDouble("big"), 18446744073709551615.0);
    EXPECT_EQ(reader.requireInt<int>("huge"), std::numeric_limits<int>::max());
    EXPECT_EQ(reader.requireInt<std::int64_t>("neg"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(reader.requireInt<int>("whole"), 1920);
    EXPECT_EQ(reader.requireInt<int>("zero"), 0);
    EXPECT_THROW((void)reader.requireInt<int>("frac"), JsonError);
    try {
        (void)reader.requireInt<unsigned>("minus");
        ADD_FAILURE() << "a negative number read as unsigned";
    } catch (const JsonError& error) {
        EXPECT_EQ(error.description(), QStringLiteral("Parsed JSON number <-3> does not fit in an unsigned integer."));
        EXPECT_EQ(error.codingPath(), QStringLiteral("minus"));
    }
}

// Qt writes a string holding half a surrogate pair as an escape the parser refuses; such a
// file still opens, with U+FFFD in place of the half.
TEST(ParsedJson, aLoneSurrogateWrittenByQtReadsAsAReplacementCharacter)
{
    QJsonObject object;
    object.insert("title", QString::fromUtf16(u"a\xd800z \U0001F600"));
    const QByteArray text = QJsonDocument(object).toJson();
    ASSERT_TRUE(text.contains("\\ud800"));
    EXPECT_EQ(rootReader(text).requireString("title"), QString::fromUtf16(u"a\ufffdz \U0001F600"));
    EXPECT_EQ(JsonReader(object).requireString("title"), QString::fromUtf16(u"a\ufffdz \U0001F600"));
}

TEST(ParsedJson, aRootThatIsNotAnObjectFailsAsATypeMismatch)
{
    try {
        (void)rootReader("[1]");
        ADD_FAILURE() << "an array read as an object";
    } catch (const JsonError& error) {
        EXPECT_EQ(error.kind(), JsonError::Kind::typeMismatch);
        EXPECT_EQ(error.description(), QStringLiteral("Expected an object but found an array instead."));
    }
    EXPECT_TRUE(parseJsonDocument("[1, {\"a\": null}]").isArray());
}

} // namespace
} // namespace velotrine
