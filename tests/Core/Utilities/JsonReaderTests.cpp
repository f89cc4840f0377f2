#include "Core/Utilities/JsonReader.h"
#include "Core/Utilities/JsonWriter.h"
#include "Core/Utilities/ParallelParts.h"
#include "Core/Utilities/ParsedJson.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>

namespace velotrine {
namespace {

enum class Fruit { apple, pear };

} // namespace

template <> struct EnumNames<Fruit> {
    static constexpr std::string_view typeName = "Fruit";
    static constexpr EnumCase<Fruit> cases[] = { { Fruit::apple, "apple" }, { Fruit::pear, "pear" } };
};

namespace {

using test::jsonObject;

struct Point {
    double x = 0;
    double y = 0;
    static Point fromJson(const JsonReader& reader) { return { reader.requireDouble("x"), reader.requireDouble("y") }; }
    QJsonObject toJson() const
    {
        JsonWriter writer;
        writer.set("x", x);
        writer.set("y", y);
        return writer.take();
    }
    bool operator==(const Point&) const = default;
};

JsonError::Kind failureKind(const std::function<void()>& read)
{
    try {
        read();
    } catch (const JsonError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "read did not fail";
    return JsonError::Kind::dataCorrupted;
}

TEST(JsonReader, tellsMissingNullAndWrongTypeApart)
{
    const JsonReader reader(jsonObject(R"({"n": null, "s": "text", "b": true, "d": 2.5})"));
    EXPECT_EQ(failureKind([&] { reader.requireDouble("missing"); }), JsonError::Kind::keyNotFound);
    EXPECT_EQ(failureKind([&] { reader.requireDouble("n"); }), JsonError::Kind::valueNotFound);
    EXPECT_EQ(failureKind([&] { reader.requireDouble("s"); }), JsonError::Kind::typeMismatch);
    EXPECT_EQ(failureKind([&] { reader.optionalDouble("s"); }), JsonError::Kind::typeMismatch);
    EXPECT_FALSE(reader.optionalDouble("n").has_value());
    EXPECT_FALSE(reader.optionalDouble("missing").has_value());
    EXPECT_EQ(reader.doubleOr("missing", 7.0), 7.0);
    EXPECT_TRUE(reader.contains("n"));
    EXPECT_FALSE(reader.has("n"));
}

TEST(JsonReader, boolIsNeverReadFromANumber)
{
    const JsonReader reader(jsonObject(R"({"one": 1, "yes": true})"));
    EXPECT_EQ(failureKind([&] { reader.requireBool("one"); }), JsonError::Kind::typeMismatch);
    EXPECT_TRUE(reader.requireBool("yes"));
}

TEST(JsonReader, integersMustBeIntegralAndSaturate)
{
    const JsonReader reader(jsonObject(
        R"({"whole": 1920.0, "half": 2.5, "huge": 1e300, "tiny": -1e300, "big": 9007199254740993, "neg": -3})"));
    EXPECT_EQ(reader.requireInt<int>("whole"), 1920);
    EXPECT_EQ(failureKind([&] { reader.requireInt<int>("half"); }), JsonError::Kind::dataCorrupted);
    EXPECT_EQ(reader.requireInt<std::int64_t>("huge"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(reader.requireInt<std::int64_t>("tiny"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(reader.requireInt<int>("huge"), std::numeric_limits<int>::max());
    EXPECT_EQ(reader.requireInt<std::int64_t>("big"), 9007199254740993LL);
    EXPECT_EQ(reader.requireInt<int>("neg"), -3);
    EXPECT_EQ(failureKind([&] { reader.requireInt<std::uint32_t>("neg"); }), JsonError::Kind::dataCorrupted);
    EXPECT_EQ(reader.requireInt<std::uint32_t>("huge"), std::numeric_limits<std::uint32_t>::max());
}

TEST(JsonReader, enumerationsFailOnUnknownCasesWithTheKeyPath)
{
    const JsonReader root(jsonObject(R"({"basket": {"fruit": "plum", "other": "pear"}})"));
    const JsonReader basket = root.requireObject("basket");
    EXPECT_EQ(basket.requireEnum<Fruit>("other"), Fruit::pear);
    try {
        basket.requireEnum<Fruit>("fruit");
        FAIL();
    } catch (const JsonError& error) {
        EXPECT_EQ(error.kind(), JsonError::Kind::dataCorrupted);
        EXPECT_EQ(error.codingPath(), QStringLiteral("basket.fruit"));
        EXPECT_TRUE(error.description().contains(QStringLiteral("plum")));
    }
}

TEST(JsonReader, listsNameTheFailingElement)
{
    const JsonReader reader(jsonObject(R"({"points": [{"x": 1, "y": 2}, {"x": 3}]})"));
    try {
        reader.requireList<Point>("points");
        FAIL();
    } catch (const JsonError& error) {
        EXPECT_EQ(error.kind(), JsonError::Kind::keyNotFound);
        EXPECT_EQ(error.codingPath(), QStringLiteral("points[1].y"));
    }
    const JsonReader good(jsonObject(R"({"points": [{"x": 1, "y": 2}], "n": [1, "a"]})"));
    EXPECT_EQ(good.requireList<Point>("points"), QList<Point>({ Point { 1, 2 } }));
    EXPECT_EQ(failureKind([&] { good.optionalDoubleList("n"); }), JsonError::Kind::typeMismatch);
}

// A list long enough to be read in parts at once reads in order, and fails where reading it
// from the start fails: at its first bad element, whichever part it lies in.
TEST(JsonReader, longListsReadInPartsFailAtTheirFirstBadElement)
{
    constexpr qsizetype kCount = 3 * kParallelListMinimum;
    const auto pointsText = [&](const std::map<qsizetype, const char*>& replaced) {
        QByteArray text = "{\"points\": [";
        for (qsizetype i = 0; i < kCount; ++i) {
            if (i > 0)
                text += ',';
            const auto bad = replaced.find(i);
            text += bad != replaced.end() ? QByteArray(bad->second)
                                          : QByteArray(R"({"x": )") + QByteArray::number(i) + R"(, "y": 1})";
        }
        return text + "]}";
    };
    const QList<Point> points
        = JsonReader::rootOf(ParsedJson::parse(pointsText({}))).requireList<Point>(QStringLiteral("points"));
    ASSERT_EQ(points.size(), kCount);
    for (qsizetype i = 0; i < kCount; ++i)
        ASSERT_EQ(points[i], (Point { double(i), 1 }));

    struct Case {
        std::map<qsizetype, const char*> replaced;
        JsonError::Kind kind;
        const char* path;
    };
    const Case cases[] = {
        { { { kCount - 1, R"({"x": 1})" }, { kCount / 2, R"({"x": "a", "y": 1})" } }, JsonError::Kind::typeMismatch,
            "points[6144].x" },
        { { { 100, "null" }, { kCount - 1, R"({"x": 1})" } }, JsonError::Kind::valueNotFound, "points[100]" },
        { { { kCount - 1, R"({"x": 1})" } }, JsonError::Kind::keyNotFound, "points[12287].y" },
        { { { kCount / 4 + 1, "[]" }, { kCount / 4 + 2, R"({"y": 1})" } }, JsonError::Kind::typeMismatch,
            "points[3073]" },
    };
    for (const Case& test : cases) {
        const JsonReader reader = JsonReader::rootOf(ParsedJson::parse(pointsText(test.replaced)));
        try {
            reader.requireList<Point>("points");
            ADD_FAILURE() << "read did not fail: " << test.path;
        } catch (const JsonError& error) {
            EXPECT_EQ(error.kind(), test.kind) << test.path;
            EXPECT_EQ(error.codingPath(), QString::fromLatin1(test.path));
        }
    }
}

TEST(JsonReader, uuidsReadInAnyCaseButOnlyTheStandardForm)
{
    const JsonReader reader(jsonObject(R"({"lower": "6f1c2b2a-1d3e-4f5a-9b8c-7d6e5f4a3b2c",
        "braces": "{6F1C2B2A-1D3E-4F5A-9B8C-7D6E5F4A3B2C}", "short": "6F1C2B2A"})"));
    const QUuid id = reader.requireUuid("lower");
    EXPECT_EQ(uuidString(id), QStringLiteral("6F1C2B2A-1D3E-4F5A-9B8C-7D6E5F4A3B2C"));
    EXPECT_EQ(failureKind([&] { reader.requireUuid("braces"); }), JsonError::Kind::dataCorrupted);
    EXPECT_EQ(failureKind([&] { reader.requireUuid("short"); }), JsonError::Kind::dataCorrupted);
}

TEST(JsonReader, nonObjectRootFails)
{
    EXPECT_EQ(failureKind([] { jsonRootReader(QJsonValue(QJsonArray())); }), JsonError::Kind::typeMismatch);
}

TEST(JsonWriter, leavesAbsentOptionalsOutAndWritesEnumsByName)
{
    JsonWriter writer;
    writer.setOptional("gone", std::optional<double>());
    writer.setOptional("kept", std::optional<double>(1.5));
    writer.set("fruit", Fruit::pear);
    writer.set("point", Point { 1, 2 });
    EXPECT_EQ(test::compactJson(writer.object()), QByteArray(R"({"fruit":"pear","kept":1.5,"point":{"x":1,"y":2}})"));
}

} // namespace
} // namespace velotrine
