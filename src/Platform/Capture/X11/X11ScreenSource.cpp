#include "Platform/Capture/X11/X11ScreenSource.h"
#include "Platform/Capture/X11/X11WindowPixmap.h"

#include "Core/Utilities/GuardedCall.h"
#include "Platform/Capture/CaptureGrabPacing.h"
#include "Platform/Capture/CaptureThreadPriority.h"

#include <xcb/composite.h>
#include <xcb/xcbext.h>

#include <QLoggingCategory>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace velotrine {

namespace {

// One line per grab time that was late or lost, with the server's delay (debug level).
Q_LOGGING_CATEGORY(lcCaptureGrab, "com.quillhaven.Velotrine.Capture.Grab")

using Clock = std::chrono::steady_clock;

std::int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

SystemError x11Error(const QString& message, long long code = 0)
{
    return SystemError(SystemError::x11Domain, code, message);
}

// The X pad byte of a depth-24 pixel is undefined; encoders and compositing read it as alpha.
void makeOpaque(std::uint8_t* pixels, std::size_t count)
{
    auto* words = reinterpret_cast<std::uint32_t*>(pixels);
    for (std::size_t i = 0; i < count; ++i)
        words[i] |= 0xff000000u;
}

bool thirtyTwoBitsPerPixel(xcb_connection_t* connection, std::uint8_t depth)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32;
    }
    return false;
}

struct HeapPixels {
    std::vector<std::uint8_t> bytes;
};

constexpr std::size_t kGrabsInFlightBytes = 64u << 20;
constexpr std::size_t kFewestGrabsInFlight = 3;
constexpr std::chrono::milliseconds kGrabsInFlightSpan { 200 };

} // namespace

std::size_t x11GrabsInFlight(std::size_t pictureBytes, std::chrono::nanoseconds interval)
{
    const auto span = std::size_t(kGrabsInFlightSpan / std::max(interval, std::chrono::nanoseconds(1)));
    const std::size_t affordable = kGrabsInFlightBytes / std::max<std::size_t>(pictureBytes, 1);
    return std::max(kFewestGrabsInFlight, std::min(span, affordable));
}

struct X11ScreenSource::PendingGrab {
    unsigned int sequence = 0;
    std::shared_ptr<X11SharedMemoryPool::Segment> segment; // null for a plain GetImage
    std::int64_t timestampNs = 0;
    TimePoint slot; // the grab time it is for
    TimePoint due; // the next grab time: a picture answered after it is late
    bool late = false; // sent after its own grab time had passed
    int width = 0;
    int height = 0;
};

X11ScreenSource::X11ScreenSource(
    const CaptureContentFilter& filter, const CaptureStreamConfiguration& configuration, QByteArray displayName)
    : m_filter(filter)
    , m_configuration(configuration)
    , m_displayName(std::move(displayName))
    , m_stopSignal(::eventfd(0, EFD_CLOEXEC))
{
}

X11ScreenSource::~X11ScreenSource()
{
    try {
        stop();
    } catch (const std::exception&) {
        // Already stopped as far as it goes; nothing more to do while being destroyed.
    }
}

void X11ScreenSource::start(FrameHandler onFrame, ErrorHandler onError)
{
    if (m_connection)
        throw x11Error(QStringLiteral("The screen source is already running"));
    int screenNumber = 0;
    m_connection = xcb::connect(m_displayName.isEmpty() ? nullptr : m_displayName.constData(), &screenNumber);
    if (!m_connection)
        throw x11Error(QStringLiteral("Cannot connect to the X server"), 1);
    xcb_connection_t* connection = m_connection.get();
    const xcb_screen_t* screen = xcb::screenOf(connection, screenNumber);
    if (!screen) {
        m_connection.reset();
        throw x11Error(QStringLiteral("The X server has no such screen"), 1);
    }
    m_root = screen->root;
    m_rootDepth = screen->root_depth;

    try {
        const auto shm = xcb::reply(xcb_shm_query_version_reply, connection, xcb_shm_query_version(connection));
        m_useSharedMemory = bool(shm);
        if (m_filter.kind == CaptureContentFilter::Kind::window) {
            openWindow();
        } else {
            m_drawable = m_root;
            m_depth = m_rootDepth;
            m_area = velotrine::captureArea(
                m_filter, m_configuration, QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels));
        }
        if (!thirtyTwoBitsPerPixel(connection, m_depth))
            throw x11Error(QStringLiteral("Only 24- and 32-bit displays can be recorded"));
        const std::size_t pictureBytes = std::size_t(m_area.width()) * std::size_t(m_area.height()) * 4;
        m_grabsInFlight = x11GrabsInFlight(pictureBytes, captureGrabInterval(m_configuration));
        if (m_useSharedMemory) {
            m_pool = X11SharedMemoryPool::make(
                connection, std::max(2, m_configuration.queueDepth) + 2 + int(m_grabsInFlight));
            if (pictureBytes > 0)
                m_pool->reserve(pictureBytes, int(m_grabsInFlight));
        }
    } catch (...) {
        shutDown();
        throw;
    }

    if (!m_stopSignal.isOpen()) {
        shutDown();
        throw x11Error(QStringLiteral("Cannot start the grab thread"));
    }
    m_onFrame = std::move(onFrame);
    m_onError = std::move(onError);
    m_thread = std::thread([this] { run(); });
}

void X11ScreenSource::openWindow()
{
    xcb_connection_t* connection = m_connection.get();
    const auto composite
        = xcb::reply(xcb_composite_query_version_reply, connection, xcb_composite_query_version(connection, 0, 2));
    if (!composite)
        throw x11Error(QStringLiteral("The X server cannot redirect windows (no Composite extension)"));
    const xcb_window_t window = m_filter.windowID;
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    const auto selected = xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &events);
    if (const xcb::Owned<xcb_generic_error_t> error = xcb::check(connection, selected))
        throw x11Error(QStringLiteral("The window is no longer available"), error->error_code);
    m_redirected = x11pixmap::redirectWindow(connection, window);
    const auto attributes
        = xcb::reply(xcb_get_window_attributes_reply, connection, xcb_get_window_attributes(connection, window));
    if (!attributes)
        throw x11Error(QStringLiteral("The window is no longer available"));
    m_windowVisible = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    const auto geometry = xcb::reply(xcb_get_geometry_reply, connection, xcb_get_geometry(connection, window));
    if (!geometry)
        throw x11Error(QStringLiteral("The window is no longer available"));
    m_depth = geometry->depth;
    m_windowBorder = geometry->border_width;
    m_area = QRect(0, 0, geometry->width, geometry->height);
    if (m_windowVisible)
        nameWindowPixmap();
}

bool X11ScreenSource::nameWindowPixmap()
{
    xcb_connection_t* connection = m_connection.get();
    if (m_windowPixmap) {
        xcb_free_pixmap(connection, m_windowPixmap);
        m_windowPixmap = 0;
    }
    m_windowPixmap = x11pixmap::nameWindowPixmap(connection, m_filter.windowID);
    m_drawable = m_windowPixmap;
    return m_windowPixmap != 0;
}

void X11ScreenSource::stop()
{
    if (m_thread.joinable()) {
        const std::uint64_t one = 1;
        if (::write(m_stopSignal.get(), &one, sizeof one) != sizeof one)
            throw x11Error(QStringLiteral("Cannot stop the grab thread"), errno);
        m_thread.join();
    }
    shutDown();
}

void X11ScreenSource::shutDown()
{
    if (!m_connection)
        return;
    xcb_connection_t* connection = m_connection.get();
    if (m_pool)
        m_pool->close();
    if (m_windowPixmap)
        xcb_free_pixmap(connection, m_windowPixmap);
    if (m_redirected)
        xcb_composite_unredirect_window(connection, m_filter.windowID, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_flush(connection);
    m_windowPixmap = 0;
    m_redirected = false;
    m_pool.reset();
    m_connection.reset();
}

ScreenSourceStatistics X11ScreenSource::statistics() const
{
    ScreenSourceStatistics statistics;
    statistics.framesDelivered = m_framesDelivered.load();
    statistics.ticksMissed = m_ticksMissed.load();
    statistics.ticksLate = m_ticksLate.load();
    statistics.ticksWithoutBuffer = m_ticksWithoutBuffer.load();
    statistics.ticksServerBehind = m_ticksServerBehind.load();
    statistics.grabMilliseconds = double(m_grabNanoseconds.load()) / 1e6;
    return statistics;
}

void X11ScreenSource::run()
{
    pthread_setname_np(pthread_self(), "capture.grab");
    raiseCaptureThreadPriority();
    guardedCall([this] { grabUntilStopped(); }, [this](const QString& message) { reportError(message); });
    // A segment goes back to the pool only once the server has answered the request writing into it.
    for (const PendingGrab& grab : m_pending)
        std::free(xcb_wait_for_reply(m_connection.get(), grab.sequence, nullptr));
    m_pending.clear();
}

void X11ScreenSource::reportError(const QString& message)
{
    if (m_onError)
        guardedCall([&] { m_onError(message); }, {});
}

bool X11ScreenSource::deliver(CaptureFrame&& frame)
{
    if (!m_onFrame)
        return true;
    return guardedCall([&] { m_onFrame(std::move(frame)); },
        [this](const QString& message) { reportError(QStringLiteral("The frame handler failed: ") + message); });
}

void X11ScreenSource::grabUntilStopped()
{
    const auto interval = captureGrabInterval(m_configuration);
    auto next = Clock::now();
    bool late = false;
    for (;;) {
        if (!takeReplies(false))
            return;
        if (Clock::now() < next) {
            if (waitForTickOrReply(next))
                continue;
            takeReplies(true); // grabs already asked for belong to the take
            return;
        }
        if (m_filter.kind == CaptureContentFilter::Kind::window && !handleWindowEvents())
            return;
        const TimePoint slot = next;
        if (!sendGrab(slot, nowNs(), interval, late))
            return;
        // Only a thread kept from its core long past a grab time gets here late now.
        const GrabTickAdvance advance = advanceGrabTick(next, interval);
        m_ticksMissed += advance.skipped;
        late = advance.late;
        if (advance.skipped)
            qCDebug(lcCaptureGrab, "%lld grab times lost: the grab thread woke %.1f ms after its time",
                static_cast<long long>(advance.skipped),
                std::chrono::duration<double, std::milli>(Clock::now() - slot).count());
    }
}

bool X11ScreenSource::handleWindowEvents()
{
    xcb_connection_t* connection = m_connection.get();
    bool renamePixmap = false;
    while (xcb::Event event { xcb_poll_for_event(connection) }) {
        switch (xcb::eventType(event.get())) {
        case XCB_CONFIGURE_NOTIFY: {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event.get());
            if (configure->window != m_filter.windowID)
                break;
            if (configure->width != m_area.width() || configure->height != m_area.height()
                || configure->border_width != m_windowBorder) {
                m_area = QRect(0, 0, configure->width, configure->height);
                m_windowBorder = configure->border_width;
                renamePixmap = true;
            }
            break;
        }
        case XCB_MAP_NOTIFY:
            m_windowVisible = true;
            renamePixmap = true;
            break;
        case XCB_UNMAP_NOTIFY:
            m_windowVisible = false;
            break;
        case XCB_DESTROY_NOTIFY:
            reportError(QStringLiteral("The recorded window was closed"));
            return false;
        default:
            break;
        }
    }
    if (xcb_connection_has_error(connection)) {
        reportError(QStringLiteral("The connection to the X server was lost"));
        return false;
    }
    // A resized window gets a new pixmap; the old one keeps showing the old size.
    if (m_windowVisible && (renamePixmap || !m_windowPixmap))
        nameWindowPixmap();
    return true;
}

bool X11ScreenSource::sendGrab(TimePoint slot, std::int64_t timestampNs, std::chrono::nanoseconds interval, bool late)
{
    xcb_connection_t* connection = m_connection.get();
    if (!m_drawable || (m_filter.kind == CaptureContentFilter::Kind::window && !m_windowVisible))
        return true; // an unmapped window shows nothing; frames resume when it is mapped again
    if (m_pending.size() >= m_grabsInFlight) {
        ++m_ticksServerBehind;
        qCDebug(lcCaptureGrab, "Grab time lost: the server still owes %d answers, the oldest sent %.1f ms ago",
            int(m_pending.size()), double(timestampNs - m_pending.front().timestampNs) / 1e6);
        return true;
    }
    PendingGrab grab;
    grab.timestampNs = timestampNs;
    grab.slot = slot;
    grab.due = slot + interval;
    grab.late = late;
    grab.width = m_area.width();
    grab.height = m_area.height();
    const auto x = std::int16_t(m_area.x() + (m_windowPixmap ? m_windowBorder : 0));
    const auto y = std::int16_t(m_area.y() + (m_windowPixmap ? m_windowBorder : 0));
    const auto width = std::uint16_t(grab.width);
    const auto height = std::uint16_t(grab.height);
    if (m_useSharedMemory) {
        grab.segment = m_pool->acquire(std::size_t(grab.width) * std::size_t(grab.height) * 4);
        if (!grab.segment) {
            ++m_ticksWithoutBuffer;
            return true;
        }
        grab.sequence = xcb_shm_get_image(
            connection, m_drawable, x, y, width, height, ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, grab.segment->id, 0)
                            .sequence;
    } else {
        grab.sequence
            = xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_drawable, x, y, width, height, ~0u).sequence;
    }
    xcb_flush(connection);
    m_pending.push_back(std::move(grab));
    return true;
}

bool X11ScreenSource::takeReplies(bool wait)
{
    xcb_connection_t* connection = m_connection.get();
    while (!m_pending.empty()) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (wait) {
            reply = xcb_wait_for_reply(connection, m_pending.front().sequence, &error);
        } else if (!xcb_poll_for_reply(connection, m_pending.front().sequence, &reply, &error)) {
            if (!xcb_connection_has_error(connection))
                return true; // not answered yet
        }
        std::free(error);
        // Only now may the segment be reused: until its answer the server can still write into it.
        PendingGrab grab = std::move(m_pending.front());
        m_pending.pop_front();
        const xcb::Owned<void> owned(reply);
        if (!finishGrab(grab, reply))
            return false;
    }
    return true;
}

bool X11ScreenSource::finishGrab(PendingGrab& grab, void* reply)
{
    xcb_connection_t* connection = m_connection.get();
    if (!reply) {
        if (xcb_connection_has_error(connection)) {
            m_pending.clear();
            reportError(QStringLiteral("The connection to the X server was lost"));
            return false;
        }
        return true; // a window mid-resize or unmapped: the next tick tries again
    }
    const std::size_t pixelCount = std::size_t(grab.width) * std::size_t(grab.height);
    CaptureFrame frame;
    std::uint8_t* pixels = nullptr;
    if (grab.segment) {
        pixels = grab.segment->address;
        frame.storage = std::move(grab.segment);
    } else {
        const auto* image = static_cast<const xcb_get_image_reply_t*>(reply);
        if (std::size_t(xcb_get_image_data_length(image)) < pixelCount * 4)
            return true;
        auto heap = std::make_shared<HeapPixels>();
        heap->bytes.assign(xcb_get_image_data(image), xcb_get_image_data(image) + pixelCount * 4);
        pixels = heap->bytes.data();
        frame.storage = std::move(heap);
    }
    if (m_depth != 32)
        makeOpaque(pixels, pixelCount);
    const auto answered = Clock::now();
    const std::int64_t waitedNs = nowNs() - grab.timestampNs;
    if (grab.late || answered > grab.due) {
        ++m_ticksLate;
        const double lateMs = std::chrono::duration<double, std::milli>(answered - grab.slot).count();
        qCDebug(lcCaptureGrab, "Late picture: answered %.1f ms after its grab time, asked for %.1f ms after it", lateMs,
            lateMs - double(waitedNs) / 1e6);
    }
    m_grabNanoseconds += waitedNs;
    frame.pixels = VideoFrameView { pixels, grab.width, grab.height, qsizetype(grab.width) * 4, true };
    frame.timestampNs = grab.timestampNs;
    ++m_framesDelivered;
    return deliver(std::move(frame));
}

bool X11ScreenSource::waitForTickOrReply(TimePoint until)
{
    pollfd watched[2]
        = { { m_stopSignal.get(), POLLIN, 0 }, { xcb_get_file_descriptor(m_connection.get()), POLLIN, 0 } };
    const auto left = std::max(until - Clock::now(), Clock::duration::zero());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    const timespec timeout { seconds.count(), long(std::chrono::nanoseconds(left - seconds).count()) };
    // The connection is watched only while an answer is owed: events wait for the next grab time.
    const int ready = ::ppoll(watched, m_pending.empty() ? 1 : 2, &timeout, nullptr);
    return !(ready > 0 && (watched[0].revents & POLLIN));
}

} // namespace velotrine
