#include "Core/Models/InteractionTrack.h"
#include "Core/Utilities/JsonReader.h"
#include "Support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace velotrine {
namespace {

using test::jsonObject;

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

InteractionTrack decodeTrack(const QJsonObject& object) { return InteractionTrack::fromJson(jsonRootReader(object)); }

InteractionEvent decodeEvent(const char* text) { return InteractionEvent::fromJson(JsonReader(jsonObject(text))); }

InteractionEvent fullEvent()
{
    InteractionEvent event;
    event.id = QUuid::fromString(QStringLiteral("{5B0E3C61-2F7A-4C2B-9C34-7D0A1E2B3C4D}"));
    event.time = MediaTime(1.25);
    event.kind = InteractionEventKind::keyActivity;
    event.x = 0.5;
    event.y = 0.75;
    event.deltaX = -2;
    event.deltaY = 3.5;
    event.isVisible = false;
    event.cursorKind = CursorKind::iBeam;
    event.keyLabel = QStringLiteral("⌃⇧V");
    event.cursorSpriteID = QStringLiteral("af63dc4c8601ec8c");
    return event;
}

TEST(InteractionEvent, roundTripsEveryFieldWithUpperCaseIdAndSecondsTime)
{
    const InteractionEvent event = fullEvent();
    const QJsonObject json = event.toJson();
    EXPECT_EQ(json.value("id").toString(), QStringLiteral("5B0E3C61-2F7A-4C2B-9C34-7D0A1E2B3C4D"));
    EXPECT_EQ(test::compactJson(json.value("time").toObject()), QByteArray(R"({"seconds":1.25})"));
    EXPECT_EQ(json.value("kind").toString(), QStringLiteral("keyActivity"));
    EXPECT_EQ(json.value("cursorKind").toString(), QStringLiteral("iBeam"));
    EXPECT_EQ(InteractionEvent::fromJson(JsonReader(json)), event);
}

TEST(InteractionEvent, missingOptionalKeysTakeDefaultsAndAreWrittenBackExceptAbsentTexts)
{
    const InteractionEvent event = decodeEvent(R"({"id": "5b0e3c61-2f7a-4c2b-9c34-7d0a1e2b3c4d",
        "time": {"seconds": 2}, "kind": "click", "x": 0.1, "y": 0.2})");
    EXPECT_EQ(event.deltaX, 0);
    EXPECT_EQ(event.deltaY, 0);
    EXPECT_TRUE(event.isVisible);
    EXPECT_EQ(event.cursorKind, CursorKind::arrow);
    EXPECT_FALSE(event.keyLabel);
    EXPECT_FALSE(event.cursorSpriteID);

    const QJsonObject json = event.toJson();
    for (const char* key : { "deltaX", "deltaY", "isVisible", "cursorKind" })
        EXPECT_TRUE(json.contains(QLatin1StringView(key))) << key;
    EXPECT_FALSE(json.contains(QLatin1StringView("keyLabel")));
    EXPECT_FALSE(json.contains(QLatin1StringView("cursorSpriteID")));
    EXPECT_EQ(json.size(), 9);
}

TEST(InteractionEvent, missingIdGetsAFreshIdAtEachDecoding)
{
    const char* text = R"({"time": {"seconds": 0}, "kind": "move", "x": 0, "y": 0, "keyLabel": null})";
    const InteractionEvent first = decodeEvent(text);
    const InteractionEvent second = decodeEvent(text);
    EXPECT_FALSE(first.id.isNull());
    EXPECT_NE(first.id, second.id);
    EXPECT_FALSE(first.keyLabel);
}

TEST(InteractionEvent, readsTheOlderValueAndTimescaleTime)
{
    const InteractionEvent event
        = decodeEvent(R"({"time": {"value": 1200, "timescale": 600}, "kind": "move", "x": 0, "y": 0})");
    EXPECT_DOUBLE_EQ(event.time.seconds, 2.0);
}

TEST(InteractionEvent, failsOnMissingRequiredKeysWrongTypesAndUnknownNames)
{
    struct Case {
        const char* json;
        JsonError::Kind kind;
    };
    const Case cases[] = {
        { R"({"kind": "move", "x": 0, "y": 0})", JsonError::Kind::keyNotFound },
        { R"({"time": {"seconds": 0}, "x": 0, "y": 0})", JsonError::Kind::keyNotFound },
        { R"({"time": {"seconds": 0}, "kind": "move", "y": 0})", JsonError::Kind::keyNotFound },
        { R"({"time": {"seconds": 0}, "kind": "move", "x": 0})", JsonError::Kind::keyNotFound },
        { R"({"time": {"seconds": 0}, "kind": "move", "x": 0, "y": null})", JsonError::Kind::valueNotFound },
        { R"({"time": {"seconds": 0}, "kind": "move", "x": "0", "y": 0})", JsonError::Kind::typeMismatch },
        { R"({"time": {"seconds": 0}, "kind": "move", "x": 0, "y": 0, "isVisible": 1})",
            JsonError::Kind::typeMismatch },
        { R"({"time": {"seconds": 0}, "kind": "hover", "x": 0, "y": 0})", JsonError::Kind::dataCorrupted },
        { R"({"time": {"seconds": 0}, "kind": "move", "x": 0, "y": 0, "cursorKind": "wait"})",
            JsonError::Kind::dataCorrupted },
        { R"({"id": "not-a-uuid", "time": {"seconds": 0}, "kind": "move", "x": 0, "y": 0})",
            JsonError::Kind::dataCorrupted },
    };
    for (const Case& c : cases)
        EXPECT_EQ(failureKind([&] { decodeEvent(c.json); }), c.kind) << c.json;
}

TEST(InteractionTrack, emptyObjectDecodesAsEmptyTrack)
{
    const InteractionTrack track = decodeTrack(jsonObject("{}"));
    EXPECT_TRUE(track.events.isEmpty());
    EXPECT_TRUE(track.cursorSprites.isEmpty());
    EXPECT_EQ(track.captureWidth, 0);
    EXPECT_EQ(track.captureHeight, 0);
    const QJsonObject json = track.toJson();
    EXPECT_EQ(
        test::compactJson(json), QByteArray(R"({"captureHeight":0,"captureWidth":0,"cursorSprites":[],"events":[]})"));
}

TEST(InteractionTrack, aPointerInThePictureIsWrittenOnlyWhenTrueAndReadBack)
{
    InteractionTrack track;
    track.cursorInPicture = true;
    const QJsonObject json = track.toJson();
    EXPECT_EQ(test::compactJson(json),
        QByteArray(R"({"captureHeight":0,"captureWidth":0,"cursorInPicture":true,"cursorSprites":[],"events":[]})"));
    EXPECT_TRUE(decodeTrack(json).cursorInPicture);
    EXPECT_FALSE(decodeTrack(jsonObject(R"({"cursorInPicture":false})")).cursorInPicture);
    EXPECT_NE(qHash(track), qHash(InteractionTrack {}));
}

TEST(InteractionTrack, roundTripsEventsInOrderWithSizeAndSprites)
{
    InteractionTrack track;
    track.captureWidth = 2560;
    track.captureHeight = 1440;
    for (int i = 0; i < 3; ++i) {
        InteractionEvent event = fullEvent();
        event.id = makeUuid();
        event.time = MediaTime(3.0 - i); // order is kept, not sorted
        track.events.append(event);
    }
    track.cursorSprites.append({ QStringLiteral("1f"), QByteArray("\x89PNG\r\n\x1a\n\0\xff", 10), 0.25, 1.0 });

    const InteractionTrack decoded = decodeTrack(track.toJson());
    EXPECT_EQ(decoded, track);
    EXPECT_EQ(decoded.events.at(0).time.seconds, 3.0);
    EXPECT_EQ(decoded.cursorSprites.at(0).png.size(), 10);
    EXPECT_EQ(qHash(decoded), qHash(track));
}

TEST(InteractionTrack, oneBadEventOrSpriteFailsTheWholeTrack)
{
    EXPECT_EQ(failureKind([] {
        decodeTrack(jsonObject(R"({"events": [{"time": {"seconds": 0}, "kind": "move", "x": 0, "y": 0},
                                              {"time": {"seconds": 1}, "kind": "teleport", "x": 0, "y": 0}]})"));
    }),
        JsonError::Kind::dataCorrupted);
    EXPECT_EQ(failureKind([] {
        decodeTrack(
            jsonObject(R"({"cursorSprites": [{"id": "1", "png": "not base64!", "hotSpotX": 0, "hotSpotY": 0}]})"));
    }),
        JsonError::Kind::dataCorrupted);
    EXPECT_EQ(failureKind(
                  [] { decodeTrack(jsonObject(R"({"cursorSprites": [{"id": "1", "png": "AAAA", "hotSpotX": 0}]})")); }),
        JsonError::Kind::keyNotFound);
    EXPECT_EQ(failureKind([] { decodeTrack(jsonObject(R"({"events": {}})")); }), JsonError::Kind::typeMismatch);
    EXPECT_EQ(
        failureKind([] { decodeTrack(jsonObject(R"({"captureWidth": 12.5})")); }), JsonError::Kind::dataCorrupted);
    EXPECT_EQ(
        failureKind([] { decodeTrack(jsonObject(R"({"captureHeight": "720"})")); }), JsonError::Kind::typeMismatch);
}

TEST(InteractionTrack, copiesShareTheEventListUntilOneIsChanged)
{
    InteractionTrack track;
    for (int i = 0; i < 1000; ++i)
        track.events.append(fullEvent());
    InteractionTrack copy = track;
    EXPECT_EQ(copy.events.constData(), track.events.constData());
    EXPECT_EQ(copy, track);

    copy.events[10].x = 0.9;
    EXPECT_NE(copy.events.constData(), track.events.constData());
    EXPECT_NE(copy, track);
    EXPECT_EQ(track.events.at(10).x, 0.5);
}

} // namespace
} // namespace velotrine
