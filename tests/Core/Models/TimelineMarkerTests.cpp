#include "Core/Models/TimelineMarker.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

TEST(TimelineMarker, roundTripsWithDefaultsAndOptionalKeys)
{
    test::expectRoundTrips<TimelineMarker>({
        { R"({"id":"0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d","time":{"seconds":2}})",
            R"({"id":"0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D","time":{"seconds":2},"label":"Marker",)"
            R"("colorHex":"#3B82F6","kind":"chapter"})" },
        { R"({"id":"0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D","time":{"seconds":5},"label":"","colorHex":"nope",)"
          R"("kind":"todo","endTime":{"seconds":1},"notes":"   ","extra":1})",
            R"({"id":"0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D","time":{"seconds":5},"label":"","colorHex":"nope",)"
            R"("kind":"todo","endTime":{"seconds":1},"notes":"   "})" },
        { R"({"id":"0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D","time":{"seconds":1},"kind":null,"notes":"","endTime":null})",
            R"({"id":"0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D","time":{"seconds":1},"label":"Marker",)"
            R"("colorHex":"#3B82F6","kind":"chapter"})" },
        { R"({"id":"0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D"})", nullptr },
        { R"({"time":{"seconds":1},"kind":"Chapter"})", nullptr },
        { R"({"time":{"seconds":1},"id":"not-a-uuid"})", nullptr },
        { R"({"time":{"seconds":1},"label":3})", nullptr },
        { R"({"time":{"value":1,"timescale":0}})", nullptr },
    });
}

TEST(TimelineMarker, missingIdGetsAFreshOneEachRead)
{
    const TimelineMarker first = test::readRecord<TimelineMarker>(R"({"time":{"seconds":0.5}})");
    const TimelineMarker second = test::readRecord<TimelineMarker>(R"({"time":{"seconds":0.5}})");
    EXPECT_FALSE(first.id.isNull());
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.kind, TimelineMarker::Kind::chapter);
    EXPECT_EQ(first.label, QStringLiteral("Marker"));
    EXPECT_FALSE(first.endTime.has_value());
    EXPECT_EQ(TimelineMarker::fromJson(JsonReader(first.toJson())), first);
}

TEST(TimelineMarker, notesAndAnEndEqualToTheStartMakeMarkersUnequal)
{
    const TimelineMarker point = test::readRecord<TimelineMarker>(R"({"time":{"seconds":3}})");
    TimelineMarker annotated = point;
    annotated.notes = QStringLiteral("check audio");
    EXPECT_NE(point, annotated);
    TimelineMarker stretch = point;
    stretch.endTime = point.time;
    EXPECT_NE(point, stretch);
    EXPECT_EQ(displayName(TimelineMarker::Kind::todo), QStringLiteral("To-do"));
}

} // namespace
} // namespace velotrine
