#include "Platform/Capture/X11/X11CursorImage.h"
#include "Platform/Capture/X11/X11InteractionMonitor.h"
#include "Platform/Capture/X11/Xcb.h"
#include "PrivateXServer.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Kind = InteractionEventKind;

class X11InteractionMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            VELOTRINE_SKIP_WITHOUT("xdotool is not installed");
        server = std::make_unique<test::PrivateXServer>();
        if (!server->isRunning())
            VELOTRINE_SKIP_WITHOUT(server->error().toStdString());
        ASSERT_TRUE(server->xdotool({ "mousemove", "10", "10" }));
        monitor.setCoordinateSpace(CaptureCoordinateSpace { QRectF(0, 0, 1280, 720) });
        monitor.setOnEvent([this](const InteractionEvent& event) { events.append(event); });
        monitor.setOnCursorSprite([this](const CapturedCursor& sprite) { sprites.append(sprite); });
        monitor.start();
        ASSERT_TRUE(monitor.isListening());
        // What the start queued is handled before the test begins.
        ASSERT_TRUE(test::runUntilIdle());
        events.clear();
    }

    void TearDown() override { monitor.stop(); }

    QList<InteractionEvent> ofKind(Kind kind) const
    {
        QList<InteractionEvent> result;
        for (const InteractionEvent& event : events) {
            if (event.kind == kind)
                result.append(event);
        }
        return result;
    }
    QList<InteractionEvent> withoutMoves() const
    {
        QList<InteractionEvent> result;
        for (const InteractionEvent& event : events) {
            if (event.kind != Kind::move)
                result.append(event);
        }
        return result;
    }
    bool isLastAt(double x, double y) const
    {
        return !events.isEmpty() && events.last().kind == Kind::move && std::abs(events.last().x - x / 1280) < 1e-6
            && std::abs(events.last().y - y / 720) < 1e-6;
    }
    // Runs xdotool, waits until `done` holds, then a little longer for stray events: that proves
    // none come, so a slow machine can only make it pass.
    void drive(const QStringList& arguments, const std::function<bool()>& done)
    {
        ASSERT_TRUE(server->xdotool(arguments)) << arguments.join(' ').toStdString();
        EXPECT_TRUE(test::spinUntil(done, 30000)) << arguments.join(' ').toStdString();
        test::spinFor(150);
    }

    std::unique_ptr<test::PrivateXServer> server;
    X11InteractionMonitor monitor;
    QList<InteractionEvent> events;
    QList<CapturedCursor> sprites;
};

TEST_F(X11InteractionMonitorTest, pointerMotionToTheCentreIsAMoveAtOneHalf)
{
    // Relative motion goes through the input devices, as a real mouse does.
    drive({ "mousemove_relative", "--", "630", "350" },
        [&] { return !events.isEmpty() && std::abs(events.last().x - 0.5) < 1.0 / 1280; });
    ASSERT_FALSE(events.isEmpty());
    const InteractionEvent& last = events.last();
    EXPECT_EQ(last.kind, Kind::move);
    EXPECT_NEAR(last.x, 0.5, 1.0 / 1280);
    EXPECT_NEAR(last.y, 0.5, 1.0 / 720);
    EXPECT_GE(last.time.seconds, 0);
    EXPECT_LT(last.time.seconds, 10);
    EXPECT_EQ(last.cursorKind, CursorKind::arrow);
    EXPECT_EQ(ofKind(Kind::move).size(), 1); // the sampler does not report it again
}

TEST_F(X11InteractionMonitorTest, aWarpedPointerIsFoundByTheSampler)
{
    drive({ "mousemove", "1279", "0" }, [&] { return !events.isEmpty() && events.last().x > 0.999; });
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last().kind, Kind::move);
    EXPECT_NEAR(events.last().x, 1279.0 / 1280, 1e-9);
    EXPECT_EQ(events.last().y, 0);
}

TEST_F(X11InteractionMonitorTest, pressAndReleaseIsOneClickAndOtherButtonsNothing)
{
    drive({ "mousemove", "320", "180", "click", "1" }, [&] { return !ofKind(Kind::click).isEmpty(); });
    const QList<InteractionEvent> recorded = withoutMoves();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded.at(0).kind, Kind::click);
    EXPECT_NEAR(recorded.at(0).x, 0.25, 1.0 / 1280);
    EXPECT_NEAR(recorded.at(0).y, 0.25, 1.0 / 720);
    ASSERT_TRUE(recorded.at(0).cursorSpriteID);
    ASSERT_EQ(sprites.size(), 1);
    EXPECT_EQ(sprites.at(0).id, *recorded.at(0).cursorSpriteID);

    events.clear();
    // A key after them: once it is in, they have been handled before it.
    ASSERT_TRUE(server->xdotool({ "click", "3", "click", "2", "key", "a" }));
    ASSERT_TRUE(test::spinUntil([&] { return !ofKind(Kind::keyActivity).isEmpty(); }, 30000));
    ASSERT_EQ(withoutMoves().size(), 1);
    EXPECT_EQ(withoutMoves().at(0).kind, Kind::keyActivity);
}

TEST_F(X11InteractionMonitorTest, aQuickSecondClickAddsADoubleClick)
{
    drive({ "click", "--repeat", "2", "--delay", "60", "1" }, [&] { return !ofKind(Kind::doubleClick).isEmpty(); });
    QList<Kind> kinds;
    for (const InteractionEvent& event : withoutMoves())
        kinds.append(event.kind);
    EXPECT_EQ(kinds, (QList<Kind> { Kind::click, Kind::click, Kind::doubleClick }));
}

TEST_F(X11InteractionMonitorTest, dragWithTheLeftButtonGivesDragEventsAndNoMoves)
{
    drive({ "mousemove", "100", "100", "mousedown", "1", "mousemove_relative", "50", "20", "mousemove_relative", "150",
              "80", "mouseup", "1" },
        [&] { return !ofKind(Kind::dragEnd).isEmpty(); });
    const QList<InteractionEvent> recorded = withoutMoves();
    ASSERT_GE(recorded.size(), 4);
    EXPECT_EQ(recorded.first().kind, Kind::click);
    EXPECT_EQ(recorded.at(1).kind, Kind::dragStart);
    EXPECT_EQ(recorded.last().kind, Kind::dragEnd);
    for (qsizetype i = 2; i + 1 < recorded.size(); ++i)
        EXPECT_EQ(recorded.at(i).kind, Kind::drag) << i;
    EXPECT_NEAR(recorded.last().x, 300.0 / 1280, 1.0 / 1280);
    EXPECT_EQ(recorded.at(1).cursorKind, CursorKind::closedHand);
    // No move between the press and the release.
    const auto press = events.indexOf(recorded.first());
    const auto release = events.indexOf(recorded.last());
    for (qsizetype i = press; i <= release; ++i)
        EXPECT_NE(events.at(i).kind, Kind::move) << i;
}

TEST_F(X11InteractionMonitorTest, wheelButtonsScrollOneLineEach)
{
    drive({ "click", "4", "click", "5" }, [&] { return ofKind(Kind::scroll).size() >= 2; });
    const QList<InteractionEvent> scrolls = ofKind(Kind::scroll);
    ASSERT_EQ(scrolls.size(), 2);
    EXPECT_EQ(scrolls.at(0).deltaY, 1);
    EXPECT_EQ(scrolls.at(1).deltaY, -1);
    EXPECT_EQ(scrolls.at(0).deltaX, 0);
}

TEST_F(X11InteractionMonitorTest, controlCIsOneLabelledKeyEvent)
{
    drive({ "key", "ctrl+c" }, [&] { return !ofKind(Kind::keyActivity).isEmpty(); });
    const QList<InteractionEvent> keys = ofKind(Kind::keyActivity);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys.at(0).keyLabel, QStringLiteral("⌃C"));
    EXPECT_EQ(keys.at(0).cursorKind, CursorKind::iBeam);
}

TEST_F(X11InteractionMonitorTest, plainAndShiftedTypingIsUnlabelledAndNamedKeysAreLabelled)
{
    // Presses closer than 18 ms fold into one, so each waits a little.
    drive({ "key", "a", "sleep", "0.05", "key", "shift+a", "sleep", "0.05", "key", "Return", "sleep", "0.05", "key",
              "shift+Tab", "sleep", "0.05", "key", "super+v" },
        [&] { return ofKind(Kind::keyActivity).size() >= 5; });
    const QList<InteractionEvent> keys = ofKind(Kind::keyActivity);
    ASSERT_EQ(keys.size(), 5);
    EXPECT_FALSE(keys.at(0).keyLabel);
    EXPECT_FALSE(keys.at(1).keyLabel);
    EXPECT_EQ(keys.at(2).keyLabel, QStringLiteral("↩"));
    EXPECT_EQ(keys.at(3).keyLabel, QStringLiteral("⇧⇥"));
    EXPECT_EQ(keys.at(4).keyLabel, QStringLiteral("⌘V"));
}

TEST_F(X11InteractionMonitorTest, aStillPointerIsRecordedWhereItIsAtTheTakesStart)
{
    ASSERT_TRUE(server->xdotool({ "mousemove", "640", "360" }));
    ASSERT_TRUE(test::spinUntil([&] { return isLastAt(640, 360); }, 30000));
    events.clear();
    monitor.markTimelineZero();
    ASSERT_FALSE(events.isEmpty());
    const InteractionEvent& first = events.first();
    EXPECT_EQ(first.kind, Kind::move);
    EXPECT_NEAR(first.time.seconds, 0, 1e-9);
    EXPECT_NEAR(first.x, 0.5, 1.0 / 1280);
    EXPECT_NEAR(first.y, 0.5, 1.0 / 720);
    EXPECT_TRUE(first.cursorSpriteID); // the look from the XFixes cursor image
    // Once per take: a second zero mark records no second starting pointer.
    monitor.markTimelineZero();
    EXPECT_EQ(ofKind(Kind::move).size(), 1);
}

TEST_F(X11InteractionMonitorTest, timesCountFromTheFrameGivenToMarkTimelineZero)
{
    monitor.markTimelineZero(interactionClockNowNs() - 2'000'000'000);
    drive({ "click", "1" }, [&] { return !ofKind(Kind::click).isEmpty(); });
    ASSERT_FALSE(ofKind(Kind::click).isEmpty());
    const double time = ofKind(Kind::click).first().time.seconds;
    EXPECT_GE(time, 2.0);
    EXPECT_LT(time, 5.0);
}

TEST(X11CursorImage, defaultCursorIsSixteenSquareWithItsHotSpotAtSevenAndSnapshotsShareAnId)
{
    test::PrivateXServer server;
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT(server.error().toStdString());
    const xcb::Connection connection = xcb::connect();
    ASSERT_TRUE(connection);
    ASSERT_TRUE(initXFixes(connection.get()));
    const auto image = fetchCursorImage(connection.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->image.size(), QSize(16, 16));
    EXPECT_EQ(image->hotSpot, QPoint(7, 7));
    EXPECT_EQ(image->image.format(), QImage::Format_ARGB32_Premultiplied);

    const auto first = snapshotCurrentCursor(connection.get());
    const auto second = snapshotCurrentCursor();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->id, second->id);
    EXPECT_EQ(first->png, second->png);
    EXPECT_DOUBLE_EQ(first->hotSpotX, 7.0 / 16.0);
    EXPECT_DOUBLE_EQ(first->hotSpotY, 7.0 / 16.0);
    const QImage decoded = QImage::fromData(first->png, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(decoded, image->image);
}

TEST(X11InteractionMonitor, withoutADisplayItStartsAndStopsQuietly)
{
    const QByteArray previous = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":59999");
    X11InteractionMonitor monitor;
    int count = 0;
    monitor.setOnEvent([&](const InteractionEvent&) { ++count; });
    monitor.start();
    EXPECT_FALSE(monitor.isListening());
    // Proves that nothing is reported: a slow machine can only make it pass.
    test::spinFor(60);
    monitor.stop();
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(snapshotCurrentCursor());
    qputenv("DISPLAY", previous);
}

} // namespace
} // namespace velotrine
