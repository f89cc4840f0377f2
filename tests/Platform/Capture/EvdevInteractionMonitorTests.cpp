// Keys from the kernel's input devices, as the Wayland route records them: real input_event
// records written into a FIFO that the monitor reads like a device; and the pointer a
// stream's cursor metadata brings, through a feed of the test's own.

#include "Platform/Capture/Evdev/EvdevInteractionMonitor.h"
#include "Support/EventLoopWait.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <vector>

namespace velotrine {
namespace {

// Dated `agoMs` before now on the monotonic clock, as a device set to it dates its events.
input_event keyEvent(std::uint16_t code, std::int32_t value, int agoMs = 0)
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t us = std::int64_t(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000 - std::int64_t(agoMs) * 1000;
    input_event event {};
    event.input_event_sec = decltype(event.input_event_sec)(us / 1'000'000);
    event.input_event_usec = decltype(event.input_event_usec)(us % 1'000'000);
    event.type = EV_KEY;
    event.code = code;
    event.value = value;
    return event;
}

input_event relativeEvent(std::uint16_t code, std::int32_t value, int agoMs = 0)
{
    input_event event = keyEvent(code, value, agoMs);
    event.type = EV_REL;
    return event;
}

input_event syncEvent()
{
    input_event event {};
    event.type = EV_SYN;
    event.code = SYN_REPORT;
    return event;
}

class EvdevInteractionMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The labels must not depend on the machine's keyboard settings.
        qputenv("XKB_DEFAULT_LAYOUT", "us");
        ASSERT_TRUE(m_folder.isValid());
        m_fifo = m_folder.filePath(QStringLiteral("event0"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600), 0);
    }
    void TearDown() override
    {
        if (m_writer >= 0)
            ::close(m_writer);
        qunsetenv("XKB_DEFAULT_LAYOUT");
    }

    void startMonitor(EvdevInteractionMonitor& monitor)
    {
        monitor.setOnEvent([this](const InteractionEvent& event) { m_events.push_back(event); });
        monitor.start();
        ASSERT_EQ(monitor.openDevices(), 1);
        m_writer = ::open(QFile::encodeName(m_fifo).constData(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(m_writer, 0);
    }

    void write(const std::vector<input_event>& events)
    {
        const auto bytes = ssize_t(events.size() * sizeof(input_event));
        ASSERT_EQ(::write(m_writer, events.data(), std::size_t(bytes)), bytes);
    }

    // The monitor has read and handled everything written: it reads the pipe dry on this thread.
    bool allRead() const
    {
        int waiting = -1;
        return ::ioctl(m_writer, FIONREAD, &waiting) == 0 && waiting == 0;
    }

    std::vector<QString> labels() const
    {
        std::vector<QString> result;
        for (const InteractionEvent& event : m_events)
            if (event.keyLabel)
                result.push_back(*event.keyLabel);
        return result;
    }

    std::vector<InteractionEventKind> kinds() const
    {
        std::vector<InteractionEventKind> result;
        for (const InteractionEvent& event : m_events)
            if (event.kind != InteractionEventKind::move)
                result.push_back(event.kind);
        return result;
    }

    QTemporaryDir m_folder;
    QString m_fifo;
    int m_writer = -1;
    std::vector<InteractionEvent> m_events;
};

TEST_F(EvdevInteractionMonitorTest, recordsShortcutsWithTheirModifiersAndNotTheButtons)
{
    EvdevInteractionMonitor monitor({ m_fifo });
    startMonitor(monitor);
    write({
        keyEvent(KEY_LEFTCTRL, 1, 400),
        syncEvent(),
        keyEvent(KEY_C, 1, 390),
        syncEvent(),
        keyEvent(KEY_C, 0, 350),
        keyEvent(KEY_LEFTCTRL, 0, 340),
        syncEvent(),
        // A click has no place on the screen here: it is left out.
        keyEvent(BTN_LEFT, 1, 300),
        keyEvent(BTN_LEFT, 0, 250),
        syncEvent(),
        keyEvent(KEY_LEFTSHIFT, 1, 200),
        keyEvent(KEY_TAB, 1, 190),
        keyEvent(KEY_TAB, 0, 150),
        keyEvent(KEY_LEFTSHIFT, 0, 140),
        syncEvent(),
    });
    ASSERT_TRUE(test::waitUntil([&] { return labels().size() >= 2; }));
    EXPECT_EQ(labels(), (std::vector<QString> { QStringLiteral("⌃C"), QStringLiteral("⇧⇥") }));
    for (const InteractionEvent& event : m_events)
        EXPECT_EQ(event.kind, InteractionEventKind::keyActivity);
}

// Clicks, a drag and wheel turns from a pointer device land where the stream's metadata put
// the pointer: a 400x200 display at (100, 50).
TEST_F(EvdevInteractionMonitorTest, pointerButtonsAndWheelsArePlacedAtTheFeedsPointer)
{
    using Kind = InteractionEventKind;
    const auto feed = std::make_shared<PortalCursorFeed>();
    feed->begin();
    EvdevInteractionMonitor monitor({ m_fifo }, feed);
    monitor.setCoordinateSpace(CaptureCoordinateSpace { QRectF(100, 50, 400, 200) });
    startMonitor(monitor);
    monitor.markTimelineZero();

    // No place known yet: the click is not recorded.
    write({ keyEvent(BTN_LEFT, 1, 900), syncEvent(), keyEvent(BTN_LEFT, 0, 890), syncEvent() });
    ASSERT_TRUE(test::waitUntil([&] { return allRead(); }));
    EXPECT_TRUE(m_events.empty());

    feed->publishLocation(QPointF(200, 100));
    write({
        keyEvent(BTN_LEFT, 1, 800),
        syncEvent(),
        keyEvent(BTN_LEFT, 0, 790),
        syncEvent(), // a double click
        keyEvent(BTN_LEFT, 1, 700),
        syncEvent(),
        keyEvent(BTN_LEFT, 0, 690),
        syncEvent(),
        keyEvent(BTN_RIGHT, 1, 600),
        syncEvent(),
        keyEvent(BTN_RIGHT, 0, 590),
        syncEvent(), // not recorded
        relativeEvent(REL_WHEEL, -1, 500),
        relativeEvent(REL_WHEEL_HI_RES, -120, 500),
        syncEvent(),
        relativeEvent(REL_HWHEEL, 1, 450),
        syncEvent(),
    });
    ASSERT_TRUE(test::waitUntil([&] { return kinds().size() >= 5; }));
    feed->publishLocation(QPointF(300, 150));
    write({ keyEvent(BTN_LEFT, 1, 300), syncEvent() });
    ASSERT_TRUE(test::waitUntil([&] { return kinds().size() >= 6; }));
    feed->publishLocation(QPointF(400, 200));
    write({ relativeEvent(REL_X, 30, 200), syncEvent() });
    ASSERT_TRUE(test::waitUntil([&] { return kinds().size() >= 8; }));
    write({ keyEvent(BTN_LEFT, 0, 100), syncEvent() });
    ASSERT_TRUE(test::waitUntil([&] { return kinds().size() >= 9; }));

    EXPECT_EQ(kinds(),
        (std::vector<Kind> { Kind::click, Kind::click, Kind::doubleClick, Kind::scroll, Kind::scroll, Kind::click,
            Kind::dragStart, Kind::drag, Kind::dragEnd }));
    std::vector<InteractionEvent> placed;
    for (const InteractionEvent& event : m_events)
        if (event.kind != Kind::move)
            placed.push_back(event);
    EXPECT_DOUBLE_EQ(placed[0].x, 0.25);
    EXPECT_DOUBLE_EQ(placed[0].y, 0.25);
    EXPECT_DOUBLE_EQ(placed[3].deltaY, -1); // towards the user
    EXPECT_DOUBLE_EQ(placed[4].deltaX, -1); // to the right
    EXPECT_DOUBLE_EQ(placed[5].x, 0.5);
    EXPECT_DOUBLE_EQ(placed[8].x, 0.75);
    EXPECT_DOUBLE_EQ(placed[8].y, 0.75);
    monitor.stop();
}

TEST_F(EvdevInteractionMonitorTest, aDeviceThatGoesAwayEndsQuietlyAndStopClosesIt)
{
    EvdevInteractionMonitor monitor({ m_fifo, m_folder.filePath(QStringLiteral("missing")) });
    monitor.setOnEvent([this](const InteractionEvent& event) { m_events.push_back(event); });
    monitor.start();
    EXPECT_EQ(monitor.openDevices(), 1) << "a device that cannot be opened is skipped";
    m_writer = ::open(QFile::encodeName(m_fifo).constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(m_writer, 0);
    write({ keyEvent(KEY_LEFTCTRL, 1), keyEvent(KEY_V, 1), keyEvent(KEY_V, 0), keyEvent(KEY_LEFTCTRL, 0) });
    ASSERT_TRUE(test::waitUntil([&] { return !labels().empty(); }));
    ::close(m_writer); // the device is unplugged
    m_writer = -1;
    QCoreApplication::processEvents();
    monitor.stop();
    EXPECT_EQ(monitor.openDevices(), 0);
    EXPECT_EQ(labels(), (std::vector<QString> { QStringLiteral("⌃V") }));
}

CapturedCursor pointerSprite(QColor color)
{
    QImage image(16, 24, QImage::Format_ARGB32);
    image.fill(color);
    return *makeCapturedCursor(image, QPointF(1, 1));
}

// A take whose stream brings the pointer as metadata: a 400x200 display at (100, 50).
class EvdevPointerFeedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_monitor.setCoordinateSpace(CaptureCoordinateSpace { QRectF(100, 50, 400, 200) });
        m_monitor.setOnEvent([this](const InteractionEvent& event) { m_events.push_back(event); });
        m_monitor.setOnCursorSprite([this](const CapturedCursor& sprite) {
            m_sprites.push_back(sprite.id);
            m_spriteArrivals.push_back(m_events.size());
        });
    }

    std::vector<InteractionEvent> moves() const
    {
        std::vector<InteractionEvent> result;
        for (const InteractionEvent& event : m_events)
            if (event.kind == InteractionEventKind::move)
                result.push_back(event);
        return result;
    }

    std::shared_ptr<PortalCursorFeed> m_feed = std::make_shared<PortalCursorFeed>();
    EvdevInteractionMonitor m_monitor { { QStringLiteral("/nonexistent/event0") }, m_feed };
    std::vector<InteractionEvent> m_events;
    std::vector<QString> m_sprites;
    std::vector<std::size_t> m_spriteArrivals; // events made before each sprite
};

TEST_F(EvdevPointerFeedTest, recordsThePointersStartMotionAndImagesIntoTheCursorTrack)
{
    const CapturedCursor arrow = pointerSprite(Qt::black);
    const CapturedCursor beam = pointerSprite(Qt::white);
    m_feed->begin();
    m_feed->publishLocation(QPointF(300, 150));
    m_feed->publishSprite(arrow);
    m_monitor.start();
    m_monitor.markTimelineZero();
    ASSERT_EQ(moves().size(), 1u) << "the pointer's place at the first frame is recorded at once";
    EXPECT_DOUBLE_EQ(moves()[0].x, 0.5);
    EXPECT_DOUBLE_EQ(moves()[0].y, 0.5);
    EXPECT_DOUBLE_EQ(moves()[0].time.seconds, 0.0);
    EXPECT_EQ(moves()[0].cursorSpriteID, arrow.id);
    ASSERT_EQ(m_sprites, std::vector<QString> { arrow.id });
    EXPECT_EQ(m_spriteArrivals[0], 0u) << "the image reaches the track before the event that names it";

    m_feed->publishLocation(QPointF(400, 200));
    m_feed->publishSprite(beam);
    ASSERT_TRUE(test::waitUntil([&] { return moves().size() >= 2; }, 5000));
    EXPECT_DOUBLE_EQ(moves()[1].x, 0.75);
    EXPECT_DOUBLE_EQ(moves()[1].y, 0.75);
    EXPECT_EQ(moves()[1].cursorSpriteID, beam.id);
    EXPECT_EQ(m_sprites, (std::vector<QString> { arrow.id, beam.id }));

    // Less than the sampler's threshold is no motion; the end of the take ends the feed.
    // These prove that no move is recorded, which leaves nothing to wait for: a slow machine
    // can only make them pass.
    m_feed->publishLocation(QPointF(401, 200));
    test::runEventLoop(60);
    m_feed->end();
    m_feed->publishLocation(QPointF(120, 60));
    test::runEventLoop(60);
    EXPECT_EQ(moves().size(), 2u);
    m_monitor.stop();
}

TEST_F(EvdevPointerFeedTest, aPointerThatShowsOnlyAfterTheFirstFrameStartsTheTrackWhenItDoes)
{
    m_feed->begin();
    m_monitor.start();
    m_monitor.markTimelineZero();
    // Proves that nothing is made up: a slow machine can only make it pass.
    test::runEventLoop(40);
    EXPECT_TRUE(m_events.empty()) << "no pointer is known yet: nothing is made up at (0, 0)";
    m_feed->publishLocation(QPointF(500, 250));
    ASSERT_TRUE(test::waitUntil([&] { return !moves().empty(); }, 5000));
    EXPECT_DOUBLE_EQ(moves()[0].x, 1.0);
    EXPECT_DOUBLE_EQ(moves()[0].y, 1.0);
    EXPECT_DOUBLE_EQ(moves()[0].time.seconds, 0.0) << "it stands for the pointer at the start";
    m_monitor.stop();
}

TEST_F(EvdevPointerFeedTest, aTakeWithThePointerInThePictureRecordsNoPointer)
{
    // The source began no feed (embedded cursor): whatever an earlier take left is not used.
    m_feed->begin();
    m_feed->publishLocation(QPointF(300, 150));
    m_feed->end();
    m_monitor.start();
    m_monitor.markTimelineZero();
    // Proves that no pointer is recorded: a slow machine can only make it pass.
    test::runEventLoop(60);
    EXPECT_TRUE(m_events.empty());
    EXPECT_TRUE(m_sprites.empty());
    m_monitor.stop();
}

} // namespace
} // namespace velotrine
