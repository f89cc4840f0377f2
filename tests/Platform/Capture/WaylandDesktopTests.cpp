// Recording through the ScreenCast portal of a real Wayland desktop. These run inside the
// headless desktop of scripts/wayland-desktop.sh (ctest starts it), where a counter changes
// the screen (or a still screen with CONTENT=static) and a virtual pointer rests at 640,400.
// That desktop draws the pointer in; a stream of the test's own on its PipeWire sends it as
// metadata, as GNOME and KDE do.

#include "Platform/Capture/Wayland/PipeWireScreenSource.h"
#include "Platform/Capture/Wayland/PortalCursorFeed.h"
#include "Platform/Capture/Wayland/WaylandShareableContent.h"
#include "Support/EventLoopWait.h"

#include <QCryptographicHash>
#include <QFile>

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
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

// A screen of 64x32 BGRx pixels, filled grey, that a PipeWire node of its own sends at 30 fps
// as a driver, each buffer carrying the pointer at `pointer` and, in the first buffers, a
// 4x4 RGBA image of it with its hot spot at (1, 2), as GNOME's stream does.
class MetadataScreenStream {
public:
    static constexpr int kWidth = 64, kHeight = 32, kCursor = 4;
    std::atomic<int> pointerX { 10 }, pointerY { 20 };

    bool start()
    {
        pw_init(nullptr, nullptr);
        m_loop = pw_thread_loop_new("test.screen", nullptr);
        m_context = pw_context_new(pw_thread_loop_get_loop(m_loop), nullptr, 0);
        if (!m_context || pw_thread_loop_start(m_loop) < 0)
            return false;
        pw_thread_loop_lock(m_loop);
        m_core = pw_context_connect(m_context, nullptr, 0);
        if (!m_core) {
            pw_thread_loop_unlock(m_loop);
            return false;
        }
        m_events.version = PW_VERSION_STREAM_EVENTS;
        m_events.param_changed = [](void* self, std::uint32_t id, const spa_pod* parameter) {
            if (id == SPA_PARAM_Format && parameter)
                static_cast<MetadataScreenStream*>(self)->negotiated();
        };
        m_events.process = [](void* self) { static_cast<MetadataScreenStream*>(self)->send(); };
        m_stream = pw_stream_new(m_core, "test screen",
            pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
        pw_stream_add_listener(m_stream, &m_listener, &m_events, this);
        std::uint8_t buffer[512];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
        spa_rectangle size { kWidth, kHeight };
        spa_fraction rate { 30, 1 };
        const spa_pod* format = static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_Format,
            SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
            SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format, SPA_POD_Id(SPA_VIDEO_FORMAT_BGRx),
            SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size), SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate)));
        const int connected = pw_stream_connect(m_stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
            pw_stream_flags(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS), &format, 1);
        m_timer = pw_loop_add_timer(
            pw_thread_loop_get_loop(m_loop),
            [](void* self, std::uint64_t) {
                pw_stream_trigger_process(static_cast<MetadataScreenStream*>(self)->m_stream);
            },
            this);
        timespec first { 0, 1'000'000 }, interval { 0, 33'333'333 };
        pw_loop_update_timer(pw_thread_loop_get_loop(m_loop), m_timer, &first, &interval, false);
        pw_thread_loop_unlock(m_loop);
        return connected >= 0 && test::waitUntil([this] { return nodeID() != SPA_ID_INVALID; }, 10000);
    }

    std::uint32_t nodeID()
    {
        pw_thread_loop_lock(m_loop);
        const std::uint32_t id = pw_stream_get_node_id(m_stream);
        pw_thread_loop_unlock(m_loop);
        return id;
    }

    ~MetadataScreenStream()
    {
        if (m_loop)
            pw_thread_loop_stop(m_loop);
        if (m_stream)
            pw_stream_destroy(m_stream);
        if (m_core)
            pw_core_disconnect(m_core);
        if (m_context)
            pw_context_destroy(m_context);
        if (m_loop)
            pw_thread_loop_destroy(m_loop);
    }

private:
    static std::size_t cursorMetaSize()
    {
        return sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) + std::size_t(kCursor) * kCursor * 4;
    }

    void negotiated()
    {
        std::uint8_t buffer[512];
        spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
        const spa_pod* parameters[] = {
            static_cast<const spa_pod*>(spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamBuffers,
                SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers, SPA_POD_CHOICE_RANGE_Int(4, 2, 8),
                SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1), SPA_PARAM_BUFFERS_size, SPA_POD_Int(kWidth * 4 * kHeight),
                SPA_PARAM_BUFFERS_stride, SPA_POD_Int(kWidth * 4))),
            static_cast<const spa_pod*>(
                spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
                    SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size, SPA_POD_Int(sizeof(spa_meta_header)))),
            static_cast<const spa_pod*>(
                spa_pod_builder_add_object(&builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
                    SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size, SPA_POD_Int(int(cursorMetaSize())))),
        };
        pw_stream_update_params(m_stream, parameters, 3);
    }

    void send()
    {
        pw_buffer* next = pw_stream_dequeue_buffer(m_stream);
        if (!next)
            return;
        spa_buffer* buffer = next->buffer;
        spa_data& data = buffer->datas[0];
        if (data.data) {
            std::memset(data.data, 0x80, std::size_t(kWidth) * 4 * kHeight);
            data.chunk->offset = 0;
            data.chunk->stride = kWidth * 4;
            data.chunk->size = kWidth * 4 * kHeight;
        }
        if (auto* cursor
            = static_cast<spa_meta_cursor*>(spa_buffer_find_meta_data(buffer, SPA_META_Cursor, cursorMetaSize()))) {
            cursor->id = 1;
            cursor->flags = 0;
            cursor->position = { pointerX.load(), pointerY.load() };
            cursor->hotspot = { 1, 2 };
            // The image comes with the first frames only, as a sender sends it on change.
            cursor->bitmap_offset = m_sent < 3 ? sizeof(spa_meta_cursor) : 0;
            auto* bitmap = SPA_PTROFF(cursor, sizeof(spa_meta_cursor), spa_meta_bitmap);
            bitmap->format = SPA_VIDEO_FORMAT_RGBA;
            bitmap->size = { kCursor, kCursor };
            bitmap->stride = kCursor * 4;
            bitmap->offset = sizeof(spa_meta_bitmap);
            auto* pixels = SPA_PTROFF(bitmap, bitmap->offset, std::uint8_t);
            for (int i = 0; i < kCursor * kCursor; ++i) {
                pixels[i * 4 + 0] = 0xff; // red
                pixels[i * 4 + 1] = 0;
                pixels[i * 4 + 2] = 0;
                pixels[i * 4 + 3] = 0xff;
            }
        }
        ++m_sent;
        pw_stream_queue_buffer(m_stream, next);
    }

    pw_thread_loop* m_loop = nullptr;
    pw_context* m_context = nullptr;
    pw_core* m_core = nullptr;
    pw_stream* m_stream = nullptr;
    spa_source* m_timer = nullptr;
    spa_hook m_listener {};
    pw_stream_events m_events {};
    int m_sent = 0;
};

// A connection of our own to the desktop's PipeWire, as OpenPipeWireRemote hands one over.
int pipeWireConnection()
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pipewire-0"));
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    if (descriptor < 0 || ::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
        if (descriptor >= 0)
            ::close(descriptor);
        return -1;
    }
    return descriptor;
}

TEST(WaylandDesktop, portalSourceHandsThePointerAStreamSendsAsMetadataToTheCursorFeed)
{
    if (!insideWaylandDesktop())
        GTEST_SKIP() << "needs the Wayland desktop of scripts/wayland-desktop.sh";
    MetadataScreenStream screen;
    ASSERT_TRUE(screen.start()) << "the desktop's PipeWire takes no stream";
    const int descriptor = pipeWireConnection();
    ASSERT_GE(descriptor, 0);
    PortalScreenCastStream shared;
    shared.nodeID = screen.nodeID();
    shared.position = QPoint(1280, 0); // the second of two monitors, at half the pixels' size
    shared.size = QSize(32, 16);
    const auto feed = std::make_shared<PortalCursorFeed>();
    PipeWireScreenSource source(
        {}, {}, [&] { return PortalScreenCast::adopt(shared, PortalCursorMode::metadata, descriptor); }, feed);
    Received received;
    source.start(
        [&received](CaptureFrame&& frame) {
            std::lock_guard lock(received.mutex);
            received.timestamps.push_back(frame.timestampNs);
        },
        [&received](const QString& message) {
            std::lock_guard lock(received.mutex);
            received.error = message;
        });
    EXPECT_TRUE(feed->isActive());
    EXPECT_TRUE(test::waitUntil([&] { return feed->location() == QPointF(1285, 10) && feed->sprite(); }, 20000))
        << "the pointer at (10, 20) of the stream's pixels is at (1285, 10) on the desktop";
    screen.pointerX = 60;
    screen.pointerY = 30;
    EXPECT_TRUE(test::waitUntil([&] { return feed->location() == QPointF(1310, 15); }, 20000));
    const std::optional<CapturedCursor> sprite = feed->sprite();
    ASSERT_TRUE(sprite);
    const QImage image = QImage::fromData(sprite->png);
    ASSERT_EQ(image.size(), QSize(4, 4));
    EXPECT_EQ(image.pixel(0, 0), qRgba(0xff, 0, 0, 0xff));
    EXPECT_DOUBLE_EQ(sprite->hotSpotX, 0.25);
    EXPECT_DOUBLE_EQ(sprite->hotSpotY, 0.5);
    EXPECT_GE(source.framesReceived(), 1);
    source.stop();
    EXPECT_FALSE(feed->isActive()) << "the take's end ends the feed";
    EXPECT_TRUE(received.error.isEmpty()) << qPrintable(received.error);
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

TEST(WaylandDesktop, aFrameHandlerThatThrowsEndsTheTakeWithItsReason)
{
    if (!insideWaylandDesktop())
        GTEST_SKIP() << "needs the Wayland desktop of scripts/wayland-desktop.sh";
    PipeWireScreenSource source({}, {}, desktopPortal());
    std::atomic<int> calls { 0 };
    std::mutex mutex;
    QString error;
    source.start(
        [&calls](CaptureFrame&&) {
            ++calls;
            throw std::runtime_error("the encoder is full");
        },
        [&](const QString& message) {
            std::lock_guard lock(mutex);
            error = message;
        });
    EXPECT_TRUE(test::waitUntil(
        [&] {
            std::lock_guard lock(mutex);
            return !error.isEmpty();
        },
        60000));
    source.stop();
    EXPECT_TRUE(error.startsWith(QStringLiteral("The frame handler failed: "))) << qPrintable(error);
    EXPECT_TRUE(error.contains(QStringLiteral("the encoder is full"))) << qPrintable(error);
    EXPECT_EQ(calls.load(), 1) << "no frame follows the failure";
}

} // namespace
} // namespace velotrine
