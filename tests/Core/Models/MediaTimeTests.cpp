#include "Core/Models/MediaTime.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace velotrine {
namespace {

using test::readFailure;
using test::readRecord;

struct TimeCase {
    const char* json;
    std::optional<double> seconds; // nothing: the read fails
    const char* description = nullptr;
};

TEST(MediaTime, readsSecondsOrTheValueOverTimescalePairAndWritesSeconds)
{
    const TimeCase cases[] = {
        { R"({"seconds":1.5})", 1.5 },
        { R"({"value":3,"timescale":2})", 1.5 },
        { R"({"seconds":null,"value":600,"timescale":600})", 1.0 },
        { R"({"seconds":2,"value":1,"timescale":0})", 2.0 },
        { R"({"seconds":2,"value":"x"})", 2.0 },
        { R"({"value":3,"timescale":-2})", -1.5 },
        { R"({"seconds":-0.25,"other":[1]})", -0.25 },
        { R"({"value":1,"timescale":0})", std::nullopt, "MediaTime timescale cannot be zero." },
        { R"({"value":3})", std::nullopt },
        { R"({})", std::nullopt },
        { R"({"value":1.5,"timescale":2})", std::nullopt },
        { R"({"seconds":"1.5"})", std::nullopt },
        { R"({"seconds":true})", std::nullopt },
    };
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.json);
        if (c.seconds) {
            const MediaTime time = readRecord<MediaTime>(c.json);
            EXPECT_EQ(time.seconds, *c.seconds);
            const MediaTime reread = MediaTime::fromJson(JsonReader(time.toJson()));
            EXPECT_EQ(reread, time);
            EXPECT_EQ(time.toJson().keys(), QStringList { QStringLiteral("seconds") });
        } else {
            const auto failure = readFailure<MediaTime>(c.json);
            ASSERT_TRUE(failure);
            if (c.description) {
                EXPECT_EQ(failure->kind(), JsonError::Kind::dataCorrupted);
                EXPECT_EQ(failure->description(), QString::fromUtf8(c.description));
                EXPECT_TRUE(failure->codingPath().endsWith(QStringLiteral("timescale")))
                    << failure->codingPath().toStdString();
            }
        }
    }
    EXPECT_EQ(test::writtenJson(readRecord<MediaTime>(R"({"value":3,"timescale":2})")), R"({"seconds":1.5})");
}

TEST(MediaTime, zeroAndNegativeZeroAreEqualAndHashAlike)
{
    const MediaTime zero(0.0);
    const MediaTime negativeZero(-0.0);
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(std::hash<MediaTime> {}(zero), std::hash<MediaTime> {}(negativeZero));
    EXPECT_EQ(qHash(zero), qHash(negativeZero));
    EXPECT_NE(std::hash<MediaTime> {}(MediaTime(1.0)), std::hash<MediaTime> {}(MediaTime(2.0)));
}

TEST(MediaTime, orderingComparesSeconds)
{
    EXPECT_LT(MediaTime(1), MediaTime(2));
    EXPECT_LE(MediaTime(2), MediaTime(2));
    EXPECT_GE(MediaTime(-1), MediaTime(-2));
    EXPECT_GT(MediaTime(0.5), MediaTime(-0.5));
    EXPECT_FALSE(MediaTime(2) <= MediaTime(1));
}

TEST(MediaRange, requiresBothEndsAndKeepsABackwardSpan)
{
    const MediaRange backward = readRecord<MediaRange>(R"({"start":{"seconds":4},"end":{"value":1,"timescale":1}})");
    EXPECT_EQ(backward, (MediaRange { MediaTime(4), MediaTime(1) }));
    EXPECT_EQ(test::writtenJson(backward), test::canonicalJson(R"({"start":{"seconds":4},"end":{"seconds":1}})"));
    EXPECT_TRUE(readFailure<MediaRange>(R"({"start":{"seconds":4}})"));
    EXPECT_TRUE(readFailure<MediaRange>(R"({"start":{"seconds":4},"end":5})"));
    const auto zeroScale = readFailure<MediaRange>(R"({"start":{"seconds":0},"end":{"value":1,"timescale":0}})");
    ASSERT_TRUE(zeroScale);
    EXPECT_EQ(zeroScale->codingPath(), QStringLiteral("end.timescale"));
}

} // namespace
} // namespace velotrine
