#include "Core/Utilities/SystemError.h"
#include "Platform/Capture/CaptureFakes.h"
#include "Platform/Capture/X11/X11ScreenSource.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <QImage>
#include <QScopeGuard>

#include <signal.h>

#include <gtest/gtest.h>

#include <new>

#include <atomic>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace velotrine {
namespace {

using namespace std::chrono_literals;

// Collects what a source delivers, copying each picture out of its pooled buffer.
class FrameCollector {
public:
    ScreenSource::FrameHandler frameHandler()
    {
        return [this](CaptureFrame&& frame) {
            const QImage image(frame.pixels.data, frame.pixels.width, frame.pixels.height, frame.pixels.bytesPerLine,
                QImage::Format_ARGB32);
            std::lock_guard lock(m_mutex);
            m_frames.push_back({ image.copy(), frame.timestampNs });
            m_changed.notify_all();
        };
    }
    ScreenSource::ErrorHandler errorHandler()
    {
        return [this](const QString& message) {
            std::lock_guard lock(m_mutex);
            m_errors.push_back(message);
            m_changed.notify_all();
        };
    }
    // The first picture delivered after `count` more arrive, or a null image on time-out.
    QImage nextAfter(size_t count, std::chrono::milliseconds timeout = 30s)
    {
        std::unique_lock lock(m_mutex);
        const size_t target = m_frames.size() + count;
        if (!m_changed.wait_for(lock, timeout, [&] { return m_frames.size() >= target; }))
            return {};
        return m_frames.back().image;
    }
    bool waitForError(std::chrono::milliseconds timeout = 30s)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return !m_errors.empty(); });
    }
    std::vector<std::int64_t> timestamps()
    {
        std::lock_guard lock(m_mutex);
        std::vector<std::int64_t> result;
        for (const auto& frame : m_frames)
            result.push_back(frame.timestampNs);
        return result;
    }
    std::vector<QString> errors()
    {
        std::lock_guard lock(m_mutex);
        return m_errors;
    }

private:
    struct Frame {
        QImage image;
        std::int64_t timestampNs;
    };
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Frame> m_frames;
    std::vector<QString> m_errors;
};

CaptureContentFilter displayFilter(QRectF frame)
{
    CaptureContentFilter filter;
    filter.kind = CaptureContentFilter::Kind::display;
    filter.displayFrame = frame;
    filter.contentRect = frame;
    return filter;
}

bool allPixels(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != colour) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << line[x];
                return false;
            }
        }
    }
    return true;
}

// The whole 320×200 display of `server`, grabbed twenty times a second into `collector`.
std::unique_ptr<X11ScreenSource> startTwentyGrabsASecond(const test::XvfbServer& server, FrameCollector& collector)
{
    CaptureStreamConfiguration configuration;
    configuration.minimumFrameIntervalSeconds = 1.0 / 20;
    auto source
        = std::make_unique<X11ScreenSource>(displayFilter(QRectF(0, 0, 320, 200)), configuration, server.displayName());
    source->start(collector.frameHandler(), collector.errorHandler());
    return source;
}

#define REQUIRE_XVFB(server)                                                                                           \
    if (!(server).isRunning()) {                                                                                       \
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");                                                               \
    }

TEST(X11ScreenSource, grabsTheDisplayOpaqueAndWithoutThePointer)
{
    test::XvfbServer server(QSize(640, 360));
    REQUIRE_XVFB(server);
    server.fillRoot(0x3366cc);
    server.warpPointer(320, 180); // the pointer sits on the picture's centre
    X11ScreenSource source(displayFilter(QRectF(0, 0, 640, 360)), CaptureStreamConfiguration {}, server.displayName());
    FrameCollector collector;
    source.start(collector.frameHandler(), collector.errorHandler());
    const QImage frame = collector.nextAfter(2);
    source.stop();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.size(), QSize(640, 360));
    // Every pixel, the pad byte included, is the root's colour: alpha 255 and no pointer.
    EXPECT_TRUE(allPixels(frame, 0xff3366cc));
}

TEST(X11ScreenSource, cropsToTheRegionClampedToTheDisplay)
{
    test::XvfbServer server(QSize(640, 360));
    REQUIRE_XVFB(server);
    server.fillRoot(0x000000);
    server.createWindow(100, 50, 200, 100, 0xff0000);
    struct Case {
        QRectF display;
        QRectF region;
        QRect area;
    };
    const Case cases[] = {
        { QRectF(0, 0, 640, 360), QRectF(100, 50, 200, 100), QRect(100, 50, 200, 100) },
        // A display on the right half: the region counts from its corner.
        { QRectF(320, 0, 320, 360), QRectF(-220, 50, 200, 100), QRect(320, 50, 0, 0) },
        { QRectF(0, 0, 640, 360), QRectF(100, 50, 1e12, 1e300), QRect(100, 50, 540, 310) },
    };
    for (const Case& entry : cases) {
        CaptureStreamConfiguration configuration;
        configuration.sourceRect = entry.region;
        X11ScreenSource source(displayFilter(entry.display), configuration, server.displayName());
        FrameCollector collector;
        if (entry.area.isEmpty()) {
            EXPECT_THROW(source.start(collector.frameHandler(), collector.errorHandler()), SystemError);
            continue;
        }
        source.start(collector.frameHandler(), collector.errorHandler());
        const QImage frame = collector.nextAfter(1);
        source.stop();
        EXPECT_EQ(source.captureArea(), entry.area);
        ASSERT_EQ(frame.size(), entry.area.size());
        if (entry.area == QRect(100, 50, 200, 100)) {
            EXPECT_TRUE(allPixels(frame, 0xffff0000));
        }
    }
}

TEST(X11ScreenSource, aFrameHandlerThatThrowsEndsGrabbingWithAnError)
{
    test::XvfbServer server(QSize(320, 200));
    REQUIRE_XVFB(server);
    X11ScreenSource source(displayFilter(QRectF(0, 0, 320, 200)), CaptureStreamConfiguration {}, server.displayName());
    FrameCollector collector;
    std::atomic<int> calls { 0 };
    source.start(
        [&](CaptureFrame&&) {
            ++calls;
            throw std::bad_alloc();
        },
        collector.errorHandler());
    ASSERT_TRUE(collector.waitForError());
    // A source that went on would call again meanwhile. Nothing shows that it stopped, so
    // this waits: a slow machine can only call less, so it never fails without the fault.
    std::this_thread::sleep_for(100ms);
    source.stop();
    EXPECT_EQ(calls.load(), 1);
    ASSERT_EQ(collector.errors().size(), 1u);
    EXPECT_TRUE(collector.errors().front().startsWith(QStringLiteral("The frame handler failed: ")))
        << collector.errors().front().toStdString();
}

TEST(X11ScreenSource, refusesARegionThatIsNotFinite)
{
    test::XvfbServer server(QSize(320, 200));
    REQUIRE_XVFB(server);
    CaptureStreamConfiguration configuration;
    configuration.sourceRect = QRectF(0, 0, std::numeric_limits<double>::infinity(), 10);
    X11ScreenSource source(displayFilter(QRectF(0, 0, 320, 200)), configuration, server.displayName());
    FrameCollector collector;
    EXPECT_THROW(source.start(collector.frameHandler(), collector.errorHandler()), SystemError);
}

TEST(X11ScreenSource, followsAWindowThroughResizesAndReportsItsClosing)
{
    test::XvfbServer server(QSize(640, 360));
    REQUIRE_XVFB(server);
    server.fillRoot(0x000000);
    const xcb_window_t window = server.createWindow(20, 20, 200, 150, 0x00ff00);
    CaptureContentFilter filter;
    filter.kind = CaptureContentFilter::Kind::window;
    filter.windowID = window;
    X11ScreenSource source(filter, CaptureStreamConfiguration {}, server.displayName());
    FrameCollector collector;
    source.start(collector.frameHandler(), collector.errorHandler());
    const QImage first = collector.nextAfter(1);
    ASSERT_EQ(first.size(), QSize(200, 150));
    EXPECT_TRUE(allPixels(first, 0xff00ff00));

    server.resizeWindow(window, 300, 100);
    server.fillWindow(window, 0x0000ff);
    QImage resized;
    for (int attempt = 0; attempt < 20 && resized.size() != QSize(300, 100); ++attempt)
        resized = collector.nextAfter(1);
    ASSERT_EQ(resized.size(), QSize(300, 100));
    resized = collector.nextAfter(2);
    EXPECT_TRUE(allPixels(resized, 0xff0000ff));

    server.destroyWindow(window);
    EXPECT_TRUE(collector.waitForError());
    source.stop();
    EXPECT_EQ(collector.errors(), std::vector<QString> { QStringLiteral("The recorded window was closed") });
}

TEST(X11ScreenSource, pacesGrabsOnTheFrameInterval)
{
    test::XvfbServer server(QSize(320, 200));
    REQUIRE_XVFB(server);
    FrameCollector collector;
    const std::unique_ptr<X11ScreenSource> started = startTwentyGrabsASecond(server, collector);
    X11ScreenSource& source = *started;
    // Ten grabs, however long a busy machine takes for them: the pace is read from their times.
    EXPECT_FALSE(collector.nextAfter(10, 30s).isNull());
    source.stop();
    const auto times = collector.timestamps();
    // A busy machine may grab less often, never more often than the interval allows.
    ASSERT_GE(times.size(), 10u);
    const double meanGapMs = double(times.back() - times.front()) / 1e6 / double(times.size() - 1);
    EXPECT_GT(meanGapMs, 45);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GT(times[i], times[i - 1]);
    EXPECT_EQ(source.statistics().framesDelivered, std::int64_t(times.size()));
}

// A server kept from running (as a busy machine keeps it from a core) answers late: the grab
// times it owes come back as late pictures stamped with their own times, and only the grab times
// past the requests it may owe are lost, each one counted.
TEST(X11ScreenSource, aServerThatAnswersLateGivesLatePicturesAndCountsOnlyTheTimesPastItsDebt)
{
    test::XvfbServer server(QSize(320, 200));
    REQUIRE_XVFB(server);
    FrameCollector collector;
    const std::unique_ptr<X11ScreenSource> started = startTwentyGrabsASecond(server, collector);
    X11ScreenSource& source = *started;
    ASSERT_FALSE(collector.nextAfter(3).isNull());

    const auto pid = pid_t(server.processId());
    const auto resume = qScopeGuard([pid] { ::kill(pid, SIGCONT); });
    const std::int64_t stalledNs = test::steadyNowNs();
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    EXPECT_TRUE(test::waitWithoutEvents([&] { return source.statistics().ticksServerBehind >= 2; }));
    const std::int64_t resumedNs = test::steadyNowNs();
    ::kill(pid, SIGCONT);
    EXPECT_FALSE(collector.nextAfter(3).isNull());
    source.stop();

    const auto times = collector.timestamps();
    const ScreenSourceStatistics statistics = source.statistics();
    EXPECT_EQ(statistics.framesDelivered, std::int64_t(times.size()));
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GT(times[i], times[i - 1]);
    // What was asked for while the server stood still, and no more than it may owe.
    const auto asked = std::count_if(
        times.cbegin(), times.cend(), [&](std::int64_t time) { return time > stalledNs && time < resumedNs; });
    EXPECT_GE(asked, std::ptrdiff_t(source.grabsInFlight()) - 1);
    EXPECT_LE(asked, std::ptrdiff_t(source.grabsInFlight()));
    // Each was answered after the grab time that followed it.
    EXPECT_GE(statistics.ticksLate, asked);
    EXPECT_GE(statistics.ticksServerBehind, 2);
}

TEST(X11GrabsInFlight, coverAFifthOfASecondWithinTheMemoryBudgetAndNeverFewerThanThree)
{
    struct Case {
        const char* name;
        QSize size;
        int fps;
        std::size_t expected;
    };
    const Case cases[] = {
        { "1080p30 owes a fifth of a second", QSize(1920, 1080), 30, 6 },
        { "1080p60 stops at the memory budget", QSize(1920, 1080), 60, 8 },
        { "1440p30 stops at the memory budget", QSize(2560, 1440), 30, 4 },
        { "2160p30 keeps the fewest", QSize(3840, 2160), 30, 3 },
        { "a small region at 15 fps", QSize(320, 200), 15, 3 },
        { "a small region at 240 grabs a second", QSize(320, 200), 240, 48 },
    };
    for (const Case& test : cases) {
        const std::size_t bytes = std::size_t(test.size.width()) * std::size_t(test.size.height()) * 4;
        EXPECT_EQ(x11GrabsInFlight(bytes, std::chrono::nanoseconds(1'000'000'000 / test.fps)), test.expected)
            << test.name;
    }
}

TEST(CaptureArea, pinsRegionsToTheDisplay)
{
    struct Case {
        QRectF display;
        std::optional<QRectF> region;
        QRect area; // empty: refused
    };
    const QRect screen(0, 0, 1920, 1080);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        { QRectF(), std::nullopt, screen },
        { QRectF(1920, 0, 1280, 720), std::nullopt, QRect() }, // a display beyond the screen
        { QRectF(0, 0, 960, 1080), QRectF(10.4, 20.6, 100.2, 50.1), QRect(10, 20, 101, 51) },
        { QRectF(960, 0, 960, 1080), QRectF(0, 0, 100, 100), QRect(960, 0, 100, 100) },
        { QRectF(0, 0, 1920, 1080), QRectF(1800, 1000, 500, 500), QRect(1800, 1000, 120, 80) },
        { QRectF(0, 0, 1920, 1080), QRectF(-1e308, -1e308, 1e308, 1e308), QRect() },
        { QRectF(0, 0, 1920, 1080), QRectF(-100, -100, 1e308, 1e308), screen },
        { QRectF(0, 0, 1920, 1080), QRectF(0, 0, nan, 10), QRect() },
    };
    for (const Case& entry : cases) {
        CaptureContentFilter filter;
        filter.displayFrame = entry.display;
        CaptureStreamConfiguration configuration;
        configuration.sourceRect = entry.region;
        if (entry.area.isEmpty()) {
            EXPECT_THROW(captureArea(filter, configuration, screen), SystemError);
        } else {
            EXPECT_EQ(captureArea(filter, configuration, screen), entry.area);
        }
    }
}

} // namespace
} // namespace velotrine
