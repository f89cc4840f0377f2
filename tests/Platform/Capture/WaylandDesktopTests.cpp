// Recording through the ScreenCast portal of a real Wayland desktop. These run inside the
// headless desktop of scripts/wayland-desktop.sh (ctest starts it), where a counter changes
// the screen (or a still screen with CONTENT=static) and a virtual pointer rests at 640,400.

#include "Platform/Capture/Wayland/PipeWireScreenSource.h"
#include "Platform/Capture/Wayland/WaylandShareableContent.h"
#include "Support/EventLoopWait.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <vector>

namespace velotrine {
namespace {

struct Received {
    std::mutex mutex;
    std::vector<std::int64_t> timestamps;
    std::set<QByteArray> distinct;
    QImage first;
    QString error;
};

bool insideWaylandDesktop()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("DISPLAY");
}

PipeWireScreenSource::PortalOpener desktopPortal()
{
    return [] { return PortalScreenCast::open({}); };
}

// Records `count` frames from the portal into `received`.
void record(PipeWireScreenSource& source, Received& received, std::size_t count)
{
    source.start(
        [&received](CaptureFrame&& frame) {
            const QImage picture(frame.pixels.data, frame.pixels.width, frame.pixels.height, frame.pixels.bytesPerLine,
                QImage::Format_ARGB32_Premultiplied);
            const QByteArray hash = QCryptographicHash::hash(
                QByteArrayView(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()),
                QCryptographicHash::Sha1);
            std::lock_guard lock(received.mutex);
            if (received.timestamps.empty())
                received.first = picture.copy();
            received.timestamps.push_back(frame.timestampNs);
            received.distinct.insert(hash);
        },
        [&received](const QString& message) {
            std::lock_guard lock(received.mutex);
            received.error = message;
        });
    EXPECT_TRUE(test::waitUntil(
        [&] {
            std::lock_guard lock(received.mutex);
            return received.timestamps.size() >= count || !received.error.isEmpty();
        },
        60000));
    source.stop();
}

int brightPixelsAround(const QImage& picture, QPoint centre)
{
    int bright = 0;
    for (int y = centre.y() - 12; y < centre.y() + 12; ++y)
        for (int x = centre.x() - 12; x < centre.x() + 12; ++x)
            if (picture.rect().contains(x, y) && qGray(picture.pixel(x, y)) > 200)
                ++bright;
    return bright;
}

TEST(WaylandDesktop, listsTheMonitorTheCompositorAnnounces)
{
    if (!insideWaylandDesktop())
        GTEST_SKIP() << "needs the Wayland desktop of scripts/wayland-desktop.sh";
    const ShareableContentSnapshot content = WaylandShareableContent().current(false, true);
    ASSERT_EQ(content.displays.size(), 1);
    EXPECT_EQ(content.displays[0].frame, QRectF(0, 0, 1280, 720));
    EXPECT_TRUE(content.windows.isEmpty());
    const QList<CaptureScreen> screens = waylandCaptureScreens();
    ASSERT_EQ(screens.size(), 1);
    EXPECT_EQ(screens[0].displayID, content.displays[0].displayID);
    EXPECT_TRUE(screens[0].isMain);
}

TEST(WaylandDesktop, portalSourceDeliversTheChangingScreenWithItsPointerInIt)
{
    if (!insideWaylandDesktop())
        GTEST_SKIP() << "needs the Wayland desktop of scripts/wayland-desktop.sh";
    PipeWireScreenSource source({}, {}, desktopPortal());
    Received received;
    record(source, received, 45);
    ASSERT_TRUE(received.error.isEmpty()) << qPrintable(received.error);
    ASSERT_GE(received.timestamps.size(), 45u);
    EXPECT_EQ(received.first.size(), QSize(1280, 720));
    EXPECT_GE(received.distinct.size(), 2u) << "the counter changes the screen";
    EXPECT_TRUE(std::is_sorted(received.timestamps.begin(), received.timestamps.end()));
    EXPECT_EQ(source.cursorMode(), PortalCursorMode::embedded);
    EXPECT_GT(brightPixelsAround(received.first, QPoint(640, 400)), 10) << "the pointer is drawn in";
}

TEST(WaylandDesktop, stillScreenStillGivesASteadyRateOfRepeatedFrames)
{
    if (!insideWaylandDesktop())
        GTEST_SKIP() << "needs the Wayland desktop of scripts/wayland-desktop.sh, with CONTENT=static";
    PipeWireScreenSource source({}, {}, desktopPortal());
    Received received;
    record(source, received, 60);
    ASSERT_TRUE(received.error.isEmpty()) << qPrintable(received.error);
    ASSERT_GE(received.timestamps.size(), 60u);
    // The desktop sends a frame only on damage: most delivered frames are repeats.
    EXPECT_LT(source.framesReceived() * 4, std::int64_t(received.timestamps.size()));
    EXPECT_LE(received.distinct.size(), 3u);
}

} // namespace
} // namespace velotrine
