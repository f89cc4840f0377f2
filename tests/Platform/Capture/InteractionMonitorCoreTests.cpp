#include "Platform/Capture/InteractionMonitorCore.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <QList>
#include <QStringList>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Type = PointerEvent::Type;
using Kind = InteractionEventKind;
constexpr std::int64_t kMs = 1'000'000;

class FakeEnvironment : public InteractionEnvironment {
public:
    std::int64_t nowNs = 5'000 * kMs;
    QPointF pointer { 100, 100 };
    std::optional<CapturedCursor> cursor = CapturedCursor { QStringLiteral("c0ffee"), QByteArray("png"), 0.5, 0.5 };
    CursorAppearance appearance { QStringLiteral("left_ptr"), QSize(24, 24) };
    bool textFocus = false;
    int snapshots = 0;

    std::int64_t monotonicNowNs() override { return nowNs; }
    QPointF pointerLocation() override { return pointer; }
    std::optional<CapturedCursor> snapshotCursor() override
    {
        ++snapshots;
        return cursor;
    }
    CursorAppearance cursorAppearance() override { return appearance; }
    bool focusedElementIsTextInput() override { return textFocus; }
};

class InteractionMonitorCoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core.coordinateSpace = CaptureCoordinateSpace { QRectF(0, 0, 1000, 500) };
        core.onEvent = [this](const InteractionEvent& event) {
            events.append(event);
            log.append(QStringLiteral("event"));
        };
        core.onCursorSprite = [this](const CapturedCursor& sprite) {
            sprites.append(sprite);
            log.append(QStringLiteral("sprite"));
        };
        core.start();
    }

    void advanceMs(double ms) { env.nowNs += std::int64_t(ms * kMs); }
    void mouse(Type type, int clickCount = 1)
    {
        PointerEvent event;
        event.type = type;
        event.clickCount = clickCount;
        core.handle(event);
    }
    void globalMouse(Type type, QPointF location)
    {
        PointerEvent event;
        event.type = type;
        event.location = location;
        event.timestampNs = env.nowNs;
        core.handle(event);
    }
    void key(std::uint32_t keysym, KeyModifiers modifiers, const char* characters, bool repeat = false)
    {
        core.handleKeyEvent({ keysym, modifiers, QString::fromUtf8(characters), repeat });
    }
    QList<Kind> kinds() const
    {
        QList<Kind> result;
        for (const InteractionEvent& event : events)
            result.append(event.kind);
        return result;
    }

    FakeEnvironment env;
    InteractionMonitorCore core { env };
    QList<InteractionEvent> events;
    QList<CapturedCursor> sprites;
    QStringList log;
};

TEST_F(InteractionMonitorCoreTest, doubleAndTripleClicksAddADoubleClickAfterEachLaterClick)
{
    mouse(Type::leftMouseDown, 1);
    mouse(Type::leftMouseUp);
    mouse(Type::leftMouseDown, 2);
    mouse(Type::leftMouseUp);
    mouse(Type::leftMouseDown, 3);
    mouse(Type::leftMouseUp);
    EXPECT_EQ(kinds(), (QList<Kind> { Kind::click, Kind::click, Kind::doubleClick, Kind::click, Kind::doubleClick }));
    EXPECT_EQ(events.at(1).time, events.at(2).time);
    EXPECT_EQ(events.at(1).x, events.at(2).x);
    EXPECT_NE(events.at(1).id, events.at(2).id);
}

TEST_F(InteractionMonitorCoreTest, pressDragReleaseGivesDragEventsAndNoMovesInBetween)
{
    mouse(Type::leftMouseDown);
    for (int i = 0; i < 3; ++i) {
        advanceMs(20);
        env.pointer += QPointF(10, 0);
        globalMouse(Type::leftMouseDragged, env.pointer);
        globalMouse(Type::mouseMoved, env.pointer); // ignored while dragging
        core.samplePointerIfMoved(); // ignored while dragging
    }
    mouse(Type::leftMouseUp);
    mouse(Type::leftMouseDown);
    mouse(Type::leftMouseUp);
    EXPECT_EQ(kinds(),
        (QList<Kind> { Kind::click, Kind::dragStart, Kind::drag, Kind::drag, Kind::drag, Kind::dragEnd, Kind::click }));
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(events.at(i).cursorKind, CursorKind::closedHand) << i;
    EXPECT_EQ(events.at(1).time, events.at(2).time);
    EXPECT_DOUBLE_EQ(events.at(4).x, 0.13);
    EXPECT_FALSE(core.isDragging());
}

TEST_F(InteractionMonitorCoreTest, clickWithoutDragAndOtherButtonsGiveOnlyOneClick)
{
    mouse(Type::other);
    mouse(Type::leftMouseDown);
    mouse(Type::other);
    mouse(Type::leftMouseUp);
    EXPECT_EQ(kinds(), QList<Kind> { Kind::click });
}

TEST_F(InteractionMonitorCoreTest, mouseMovesAreThrottledToSixtyHertz)
{
    globalMouse(Type::mouseMoved, { 10, 10 });
    advanceMs(10);
    globalMouse(Type::mouseMoved, { 20, 10 });
    advanceMs(10);
    globalMouse(Type::mouseMoved, { 30, 10 });
    EXPECT_EQ(kinds(), (QList<Kind> { Kind::move, Kind::move }));
    EXPECT_DOUBLE_EQ(events.at(1).x, 0.03);
}

TEST_F(InteractionMonitorCoreTest, samplerReportsOnlyMotionOfTwoAndAHalfPoints)
{
    core.samplePointerIfMoved(); // resting
    env.pointer += QPointF(2, 0);
    advanceMs(17);
    core.samplePointerIfMoved();
    EXPECT_TRUE(events.isEmpty());
    env.pointer += QPointF(1, 0); // 3 points from the last sample
    advanceMs(17);
    core.samplePointerIfMoved();
    ASSERT_EQ(kinds(), QList<Kind> { Kind::move });
    EXPECT_DOUBLE_EQ(events.at(0).x, 0.103);

    // A global move within 1/60 s of the sample is dropped, yet the sampler learns its point.
    advanceMs(5);
    env.pointer = QPointF(200, 100);
    globalMouse(Type::mouseMoved, env.pointer);
    advanceMs(12);
    core.samplePointerIfMoved();
    EXPECT_EQ(events.size(), 1);
}

TEST_F(InteractionMonitorCoreTest, positionsArePinnedToTheCaptureOrStayGlobalWithoutOne)
{
    globalMouse(Type::mouseMoved, { -40, 900 });
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.at(0).x, 0);
    EXPECT_EQ(events.at(0).y, 1);

    core.coordinateSpace.reset();
    advanceMs(20);
    globalMouse(Type::mouseMoved, { 1500, -3 });
    EXPECT_EQ(events.at(1).x, 1500);
    EXPECT_EQ(events.at(1).y, -3);
}

TEST_F(InteractionMonitorCoreTest, keyPressesAreLabelledOnlyForShortcutsAndNamedKeys)
{
    struct Case {
        std::uint32_t keysym;
        KeyModifiers modifiers;
        const char* characters;
        std::optional<QString> label;
    };
    const Case cases[] = {
        { XKB_KEY_a, {}, "a", std::nullopt },
        { XKB_KEY_a, KeyModifier::shift, "a", std::nullopt },
        { XKB_KEY_c, KeyModifier::control, "c", QStringLiteral("⌃C") },
        { XKB_KEY_Return, {}, "\r", QStringLiteral("↩") },
        { XKB_KEY_Tab, KeyModifier::shift, "\t", QStringLiteral("⇧⇥") },
    };
    for (const Case& c : cases) {
        advanceMs(100);
        key(c.keysym, c.modifiers, c.characters);
    }
    ASSERT_EQ(events.size(), 5);
    for (qsizetype i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events.at(i).kind, Kind::keyActivity);
        EXPECT_EQ(events.at(i).keyLabel, cases[i].label) << i;
        EXPECT_EQ(events.at(i).cursorKind, CursorKind::iBeam);
        EXPECT_DOUBLE_EQ(events.at(i).x, 0.1); // the pointer's position
    }
}

TEST_F(InteractionMonitorCoreTest, onePressSeenByTapAndKeyMonitorGivesOneEvent)
{
    core.handleTappedKey(XKB_KEY_c, KeyModifier::control, false);
    advanceMs(3);
    key(XKB_KEY_c, KeyModifier::control, "c");
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.at(0).keyLabel, QStringLiteral("⌃C"));

    advanceMs(500);
    core.handleTappedKey(XKB_KEY_a, {}, false);
    advanceMs(5);
    key(XKB_KEY_a, {}, "a");
    EXPECT_EQ(events.size(), 2);
    EXPECT_FALSE(events.at(1).keyLabel);
}

TEST_F(InteractionMonitorCoreTest, keyFoldingUsesTwelveAndEighteenMilliseconds)
{
    key(XKB_KEY_c, KeyModifier::control, "c");
    advanceMs(10);
    key(XKB_KEY_v, KeyModifier::control, "v"); // labelled within 12 ms: dropped
    advanceMs(1);
    key(XKB_KEY_a, {}, "a"); // unlabelled 11 ms after a labelled one: dropped
    advanceMs(2);
    key(XKB_KEY_v, KeyModifier::control, "v"); // 13 ms after the first: kept
    advanceMs(19);
    key(XKB_KEY_a, {}, "a"); // 19 ms after the last key: kept
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events.at(0).keyLabel, QStringLiteral("⌃C"));
    EXPECT_EQ(events.at(1).keyLabel, QStringLiteral("⌃V"));
    EXPECT_FALSE(events.at(2).keyLabel);
}

TEST_F(InteractionMonitorCoreTest, heldKeyRepeatsReachTheMonitorPathButNotTheTap)
{
    for (int i = 0; i < 3; ++i) {
        advanceMs(30);
        core.handleTappedKey(XKB_KEY_c, KeyModifier::control, i > 0);
    }
    EXPECT_EQ(events.size(), 1);
    for (int i = 0; i < 3; ++i) {
        advanceMs(30);
        key(XKB_KEY_c, KeyModifier::control, "c", true);
    }
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(events.at(3).keyLabel, QStringLiteral("⌃C"));
}

TEST_F(InteractionMonitorCoreTest, cursorKindsOfMouseEventsFollowFocusShapeAndDrag)
{
    env.appearance = { QStringLiteral("openhand"), QSize(24, 24) };
    globalMouse(Type::mouseMoved, { 10, 10 });
    env.appearance = { QStringLiteral("hand2"), QSize(24, 24) };
    advanceMs(20);
    globalMouse(Type::mouseMoved, { 20, 10 });
    env.textFocus = true;
    advanceMs(20);
    globalMouse(Type::mouseMoved, { 30, 10 });
    advanceMs(20);
    env.pointer = { 60, 60 };
    core.samplePointerIfMoved();
    ASSERT_EQ(events.size(), 4);
    EXPECT_EQ(events.at(0).cursorKind, CursorKind::arrow); // an open hand outside a drag
    EXPECT_EQ(events.at(1).cursorKind, CursorKind::pointingHand);
    EXPECT_EQ(events.at(2).cursorKind, CursorKind::iBeam);
    EXPECT_EQ(events.at(3).cursorKind, CursorKind::iBeam);
}

TEST_F(InteractionMonitorCoreTest, cursorClassificationTable)
{
    struct Case {
        const char* name;
        QSize size;
        bool dragging;
        CursorKind expected;
    };
    const Case cases[] = {
        { "xterm", { 16, 16 }, false, CursorKind::iBeam },
        { "XTerm", { 16, 16 }, false, CursorKind::iBeam },
        { "pointer", { 24, 24 }, false, CursorKind::pointingHand },
        { "crosshair", { 24, 24 }, false, CursorKind::crosshair },
        { "grabbing", { 24, 24 }, false, CursorKind::closedHand },
        { "sb_h_double_arrow", { 24, 24 }, false, CursorKind::resizeLeftRight },
        { "ns-resize", { 24, 24 }, false, CursorKind::resizeUpDown },
        { "not-allowed", { 24, 24 }, false, CursorKind::operationNotAllowed },
        { "", { 8, 20 }, false, CursorKind::iBeam }, // tall and narrow
        { "", { 10, 20 }, false, CursorKind::arrow }, // 2.0 is not tall enough
        { "", { 21, 60 }, false, CursorKind::arrow }, // too wide
        { "left_ptr", { 16, 16 }, true, CursorKind::closedHand },
        { "left_ptr", { 16, 16 }, false, CursorKind::arrow },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InteractionMonitorCore::classifyCursor({ QString::fromUtf8(c.name), c.size }, c.dragging, false),
            c.expected)
            << c.name << " " << c.size.width() << "x" << c.size.height();
    }
    EXPECT_EQ(InteractionMonitorCore::classifyCursor({ QStringLiteral("hand2"), {} }, false, true), CursorKind::iBeam);
}

TEST_F(InteractionMonitorCoreTest, eachCursorImageIsHandedOverOnceAndBeforeItsEvent)
{
    mouse(Type::leftMouseDown);
    mouse(Type::leftMouseUp);
    mouse(Type::leftMouseDown);
    env.cursor->id = QStringLiteral("beef");
    advanceMs(500);
    mouse(Type::leftMouseDown);
    EXPECT_EQ(log, (QStringList { "sprite", "event", "event", "sprite", "event" }));
    ASSERT_EQ(sprites.size(), 2);
    EXPECT_EQ(events.at(0).cursorSpriteID, QStringLiteral("c0ffee"));
    EXPECT_EQ(events.at(1).cursorSpriteID, QStringLiteral("c0ffee"));
    EXPECT_EQ(events.at(2).cursorSpriteID, QStringLiteral("beef"));

    env.cursor.reset();
    mouse(Type::leftMouseDown);
    EXPECT_FALSE(events.at(3).cursorSpriteID);
}

TEST_F(InteractionMonitorCoreTest, withoutAnEventCallbackOnlyNewImagesAreHandedOver)
{
    core.onEvent = nullptr;
    mouse(Type::leftMouseDown);
    mouse(Type::leftMouseDown);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(sprites.size(), 1);
    EXPECT_EQ(env.snapshots, 2);
}

TEST_F(InteractionMonitorCoreTest, scrollCarriesItsDeltasUnchangedAndOtherEventsZero)
{
    PointerEvent scroll;
    scroll.type = Type::scrollWheel;
    scroll.scrollingDeltaX = -1.5;
    scroll.scrollingDeltaY = 3;
    core.handle(scroll);
    mouse(Type::leftMouseDown);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events.at(0).kind, Kind::scroll);
    EXPECT_EQ(events.at(0).deltaX, -1.5);
    EXPECT_EQ(events.at(0).deltaY, 3);
    EXPECT_EQ(events.at(1).deltaX, 0);
    EXPECT_EQ(events.at(1).deltaY, 0);
    EXPECT_TRUE(events.at(1).isVisible);
}

TEST_F(InteractionMonitorCoreTest, timesCountFromStartThenFromTheFirstFrame)
{
    advanceMs(250);
    mouse(Type::leftMouseDown);
    advanceMs(100);
    const std::int64_t frameNs = env.nowNs;
    advanceMs(40); // the frame is reported a little later than it was stamped
    core.markTimelineZero(frameNs);
    mouse(Type::leftMouseDown);
    advanceMs(500);
    core.markTimelineZero();
    advanceMs(20);
    mouse(Type::leftMouseDown);
    ASSERT_EQ(events.size(), 3);
    EXPECT_NEAR(events.at(0).time.seconds, 0.25, 1e-9);
    EXPECT_NEAR(events.at(1).time.seconds, 0.04, 1e-9);
    EXPECT_NEAR(events.at(2).time.seconds, 0.02, 1e-9);
}

TEST_F(InteractionMonitorCoreTest, theStopChordIsNeverRecordedWhileItsNeighboursAre)
{
    const KeyModifiers chord = KeyModifier::control | KeyModifier::shift;
    key(XKB_KEY_s, chord, "s");
    advanceMs(100);
    core.handleTappedKey(XKB_KEY_s, chord, false);
    EXPECT_TRUE(events.isEmpty());
    advanceMs(100);
    key(XKB_KEY_s, KeyModifier::control, "s"); // Ctrl+S is a shortcut of the app in front
    advanceMs(100);
    key(XKB_KEY_s, chord | KeyModifier::alt, "s");
    advanceMs(100);
    key(XKB_KEY_d, chord, "d");
    ASSERT_EQ(events.size(), 3);
    EXPECT_EQ(events.at(0).keyLabel, QStringLiteral("⌃S"));
    EXPECT_EQ(events.at(2).keyLabel, QStringLiteral("⌃⇧D"));
}

TEST_F(InteractionMonitorCoreTest, theStartingPointerIsAMoveAtTimeZeroWithItsLook)
{
    env.pointer = { 250, 125 };
    advanceMs(300);
    const std::int64_t frameNs = env.nowNs;
    advanceMs(40);
    core.markTimelineZero(frameNs);
    core.recordStartingPointer();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events.at(0).kind, Kind::move);
    EXPECT_DOUBLE_EQ(events.at(0).time.seconds, 0);
    EXPECT_DOUBLE_EQ(events.at(0).x, 0.25);
    EXPECT_DOUBLE_EQ(events.at(0).y, 0.25);
    EXPECT_EQ(events.at(0).cursorKind, CursorKind::arrow);
    EXPECT_EQ(events.at(0).cursorSpriteID, QStringLiteral("c0ffee"));
    EXPECT_EQ(sprites.size(), 1);
    // A still pointer is not reported again by the sampler.
    advanceMs(100);
    core.samplePointerIfMoved();
    EXPECT_EQ(events.size(), 1);
}

TEST_F(InteractionMonitorCoreTest, markTimelineZeroForgetsTheThrottles)
{
    key(XKB_KEY_c, KeyModifier::control, "c");
    globalMouse(Type::mouseMoved, { 10, 10 });
    advanceMs(2);
    core.markTimelineZero();
    key(XKB_KEY_c, KeyModifier::control, "c");
    globalMouse(Type::mouseMoved, { 20, 10 });
    EXPECT_EQ(events.size(), 4);
}

TEST(ClickCounter, countsPressesCloseInTimeAndPlace)
{
    ClickCounter counter(400, 5);
    EXPECT_EQ(counter.press(0, { 10, 10 }), 1);
    EXPECT_EQ(counter.press(300 * kMs, { 13, 8 }), 2);
    EXPECT_EQ(counter.press(650 * kMs, { 13, 8 }), 3);
    EXPECT_EQ(counter.press(1100 * kMs, { 13, 8 }), 1); // too late
    EXPECT_EQ(counter.press(1200 * kMs, { 20, 8 }), 1); // too far
    counter.reset();
    EXPECT_EQ(counter.press(1300 * kMs, { 20, 8 }), 1);
}

} // namespace
} // namespace velotrine
