#include "Platform/Capture/Wayland/PipeWireScreenSource.h"

#include "Core/Utilities/GuardedCall.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/UserDefaults.h"
#include "Platform/Capture/CaptureGrabPacing.h"
#include "Platform/Capture/CaptureThreadPriority.h"
#include "Platform/Capture/Wayland/ScreenCastCursorMeta.h"
#include "Platform/Media/PixelBufferPool.h"

#include <pipewire/pipewire.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <pthread.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>

namespace velotrine {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kRestoreTokenKey = "velotrine.capture.screenCastRestoreToken";

std::int64_t steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

SystemError pipeWireError(const QString& message, long long code = 0)
{
    return SystemError(QStringLiteral("PipeWire"), code, message);
}

void initialisePipeWire()
{
    static std::once_flag once;
    std::call_once(once, [] { pw_init(nullptr, nullptr); });
}

} // namespace

struct PipeWireScreenSource::Listeners {
    // A failure inside a callback must not unwind into PipeWire: it ends the take with its reason.
    template <class Body> static void guarded(void* self, Body&& body) noexcept
    {
        auto& source = *static_cast<PipeWireScreenSource*>(self);
        guardedCall([&] { body(source); },
            [&source](const QString& message) { source.end(QStringLiteral("The screen stream failed: ") + message); });
    }

    spa_hook stream {};
    spa_hook core {};
    pw_stream_events streamEvents {};
    pw_core_events coreEvents {};

    Listeners()
    {
        streamEvents.version = PW_VERSION_STREAM_EVENTS;
        streamEvents.state_changed = [](void* self, pw_stream_state, pw_stream_state state, const char* error) {
            guarded(self, [&](PipeWireScreenSource& source) {
                if (state == PW_STREAM_STATE_ERROR)
                    source.end(
                        QStringLiteral("The screen stream failed: %1").arg(QString::fromUtf8(error ? error : "")));
                else if (state == PW_STREAM_STATE_UNCONNECTED)
                    source.end(QStringLiteral("The desktop stopped sharing the screen"));
            });
        };
        streamEvents.param_changed = [](void* self, std::uint32_t id, const spa_pod* parameter) {
            guarded(self, [&](PipeWireScreenSource& source) {
                if (id == SPA_PARAM_Format && parameter)
                    source.negotiate(parameter);
            });
        };
        streamEvents.process
            = [](void* self) { guarded(self, [](PipeWireScreenSource& source) { source.receive(); }); };
        coreEvents.version = PW_VERSION_CORE_EVENTS;
        coreEvents.error = [](void* self, std::uint32_t id, int, int result, const char* message) {
            guarded(self, [&](PipeWireScreenSource& source) {
                // The connection itself went (the desktop stopped sharing, PipeWire restarted).
                if (id == PW_ID_CORE && result == -EPIPE)
                    source.end(QStringLiteral("The connection to PipeWire was lost"));
                else if (id == PW_ID_CORE)
                    source.end(QStringLiteral("PipeWire failed: %1").arg(QString::fromUtf8(message ? message : "")));
            });
        };
    }
};

bool convertScreenCastRows(std::uint32_t format, const std::uint8_t* source, qsizetype sourceStride,
    std::uint8_t* target, qsizetype targetStride, int width, int height)
{
    const bool swapRedBlue = format == SPA_VIDEO_FORMAT_RGBx || format == SPA_VIDEO_FORMAT_RGBA;
    if (!swapRedBlue && format != SPA_VIDEO_FORMAT_BGRx && format != SPA_VIDEO_FORMAT_BGRA)
        return false;
    // Four pixels a step in the baseline vector registers; a screen is opaque, and the pad
    // byte of BGRx is undefined.
    using Pixels = std::uint32_t __attribute__((vector_size(16)));
    constexpr int kStep = int(sizeof(Pixels) / sizeof(std::uint32_t));
    auto convert = [swapRedBlue](auto pixel) {
        if (swapRedBlue)
            pixel = ((pixel & 0xffu) << 16) | (pixel & 0xff00u) | ((pixel >> 16) & 0xffu);
        return pixel | 0xff000000u;
    };
#if defined(__SSE2__)
    // The picture is read next by another thread, long after: stores that bypass the cache
    // spare reading each target line in before it is overwritten.
    const bool streamed = reinterpret_cast<std::uintptr_t>(target) % sizeof(Pixels) == 0
        && targetStride % qsizetype(sizeof(Pixels)) == 0;
#endif
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = source + y * sourceStride;
        std::uint8_t* out = target + y * targetStride;
        int x = 0;
        for (; x + kStep <= width; x += kStep) {
            Pixels pixels;
            std::memcpy(&pixels, in + x * 4, sizeof pixels);
            pixels = convert(pixels);
#if defined(__SSE2__)
            if (streamed) {
                __m128i stored;
                std::memcpy(&stored, &pixels, sizeof stored);
                _mm_stream_si128(reinterpret_cast<__m128i*>(out + x * 4), stored);
                continue;
            }
#endif
            std::memcpy(out + x * 4, &pixels, sizeof pixels);
        }
        for (; x < width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, in + x * 4, sizeof pixel);
            pixel = convert(pixel);
            std::memcpy(out + x * 4, &pixel, sizeof pixel);
        }
    }
#if defined(__SSE2__)
    if (streamed)
        _mm_sfence(); // the streamed stores are seen by the thread the frame goes to
#endif
    return true;
}

PipeWireScreenSource::PortalOpener platformPortalOpener(const CaptureContentFilter& filter)
{
    const bool window = filter.kind == CaptureContentFilter::Kind::window;
    return [window] {
        PortalScreenCastOptions options;
        options.window = window;
        options.loadRestoreToken = [] {
            return UserDefaults::standard().stringValue(QString::fromLatin1(kRestoreTokenKey)).value_or(QString());
        };
        options.saveRestoreToken = [](const QString& token) {
            if (token.isEmpty())
                UserDefaults::standard().remove(QString::fromLatin1(kRestoreTokenKey));
            else
                UserDefaults::standard().setValue(QString::fromLatin1(kRestoreTokenKey), token);
        };
        return PortalScreenCast::open(options);
    };
}

PipeWireScreenSource::PipeWireScreenSource(const CaptureContentFilter& filter,
    const CaptureStreamConfiguration& configuration, PortalOpener openPortal,
    std::shared_ptr<PortalCursorFeed> cursorFeed)
    : m_filter(filter)
    , m_configuration(configuration)
    , m_openPortal(std::move(openPortal))
    , m_cursorFeed(std::move(cursorFeed))
    , m_listeners(std::make_unique<Listeners>())
{
}

PipeWireScreenSource::~PipeWireScreenSource()
{
    try {
        stop();
    } catch (const std::exception&) {
        // Stopped as far as it goes.
    }
}

void PipeWireScreenSource::start(FrameHandler onFrame, ErrorHandler onError)
{
    if (m_portal)
        throw pipeWireError(QStringLiteral("The screen source is already running"));
    m_portal = m_openPortal();
    m_cursorMode = m_portal->cursorMode();
    const PortalScreenCastStream stream = m_portal->stream();
    m_pool = PixelBufferPool::make(std::size_t(std::max(2, m_configuration.queueDepth) + 3));
    m_onFrame = std::move(onFrame);
    m_onError = std::move(onError);
    {
        std::lock_guard lock(m_mutex);
        m_stopping = false;
        m_endMessage.clear();
        m_latest = {};
    }
    m_cursorImage = {};
    if (m_cursorMode == PortalCursorMode::metadata && m_cursorFeed)
        m_cursorFeed->begin();
    try {
        connectStream(m_portal->takePipeWireDescriptor(), stream.nodeID);
    } catch (...) {
        shutDown();
        throw;
    }
    m_clock = std::thread([this] {
        pthread_setname_np(pthread_self(), "capture.grab");
        raiseCaptureThreadPriority();
        guardedCall([this] { tickUntilStopped(); },
            [this](const QString& message) {
                if (m_onError)
                    guardedCall([&] { m_onError(message); }, {});
            });
    });
}

void PipeWireScreenSource::connectStream(int descriptor, std::uint32_t nodeID)
{
    initialisePipeWire();
    m_loop.reset(pw_thread_loop_new("capture.pipewire", nullptr));
    if (!m_loop) {
        ::close(descriptor);
        throw pipeWireError(QStringLiteral("PipeWire could not make its thread"));
    }
    m_context.reset(pw_context_new(pw_thread_loop_get_loop(m_loop.get()), nullptr, 0));
    if (!m_context) {
        ::close(descriptor);
        throw pipeWireError(QStringLiteral("PipeWire could not make a context"));
    }
    if (pw_thread_loop_start(m_loop.get()) < 0) {
        ::close(descriptor);
        throw pipeWireError(QStringLiteral("PipeWire could not start its thread"));
    }
    const pipewire::LoopLock lock(m_loop.get());

    m_core.reset(pw_context_connect_fd(m_context.get(), descriptor, nullptr, 0)); // owns the descriptor from here
    if (!m_core)
        throw pipeWireError(QStringLiteral("The portal's PipeWire connection does not answer"), errno);
    pw_core_add_listener(m_core.get(), &m_listeners->core, &m_listeners->coreEvents, this);
    m_stream.reset(pw_stream_new(m_core.get(), "Zephyrcut screen",
        pw_properties_new(
            PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY, "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr)));
    if (!m_stream)
        throw pipeWireError(QStringLiteral("PipeWire could not make a stream"), errno);
    pw_stream_add_listener(m_stream.get(), &m_listeners->stream, &m_listeners->streamEvents, this);

    std::uint8_t buffer[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    spa_rectangle defaultSize { 1920, 1080 }, minimumSize { 1, 1 }, maximumSize { 16384, 16384 };
    spa_fraction defaultRate { 30, 1 }, minimumRate { 0, 1 }, maximumRate { 1000, 1 };
    spa_pod_frame frame;
    spa_pod_builder_push_object(&builder, &frame, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat);
    spa_pod_builder_add(&builder, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_CHOICE_ENUM_Id(5, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRA,
            SPA_VIDEO_FORMAT_RGBx, SPA_VIDEO_FORMAT_RGBA),
        SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&defaultSize, &minimumSize, &maximumSize),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&defaultRate, &minimumRate, &maximumRate), 0);
    const spa_pod* parameters[] = { static_cast<const spa_pod*>(spa_pod_builder_pop(&builder, &frame)) };
    const int connected = pw_stream_connect(m_stream.get(), PW_DIRECTION_INPUT, nodeID,
        pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS), parameters, 1);
    if (connected < 0)
        throw pipeWireError(QStringLiteral("The shared screen's stream could not be opened"), -connected);
}

void PipeWireScreenSource::negotiate(const spa_pod* format)
{
    spa_video_info_raw info {};
    if (spa_format_video_raw_parse(format, &info) < 0)
        return;
    m_format = info.format;
    m_streamSize = QSize(int(info.size.width), int(info.size.height));
    const PortalScreenCastStream shared = m_portal->stream();
    const QPoint origin = shared.size.isEmpty() ? QPoint() : shared.position;
    try {
        m_area = captureArea(m_filter, m_configuration, QRect(origin, m_streamSize)).translated(-origin);
    } catch (const SystemError&) {
        m_area = QRect(QPoint(), m_streamSize);
    }

    std::uint8_t buffer[512];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    spa_pod_frame frame;
    spa_pod_builder_push_object(&builder, &frame, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers);
    spa_pod_builder_add(&builder, SPA_PARAM_BUFFERS_buffers, SPA_POD_CHOICE_RANGE_Int(8, 2, 16),
        SPA_PARAM_BUFFERS_dataType, SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd)), 0);
    const auto* buffers = static_cast<const spa_pod*>(spa_pod_builder_pop(&builder, &frame));
    spa_pod_builder_push_object(&builder, &frame, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta);
    spa_pod_builder_add(&builder, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size,
        SPA_POD_Int(sizeof(spa_meta_header)), 0);
    const auto* header = static_cast<const spa_pod*>(spa_pod_builder_pop(&builder, &frame));
    const spa_pod* parameters[] = { buffers, header, nullptr };
    std::uint32_t count = 2;
    if (m_cursorMode == PortalCursorMode::metadata) {
        spa_pod_builder_push_object(&builder, &frame, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta);
        spa_pod_builder_add(&builder, SPA_PARAM_META_type, SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
            SPA_POD_CHOICE_RANGE_Int(int(screenCastCursorMetaSize(64, 64)), int(screenCastCursorMetaSize(1, 1)),
                int(screenCastCursorMetaSize(kLargestScreenCastCursor, kLargestScreenCastCursor))),
            0);
        parameters[count++] = static_cast<const spa_pod*>(spa_pod_builder_pop(&builder, &frame));
    }
    pw_stream_update_params(m_stream.get(), parameters, count);
}

void PipeWireScreenSource::receive()
{
    // Only the newest picture matters: older queued ones go straight back.
    pw_buffer* newest = nullptr;
    while (pw_buffer* next = pw_stream_dequeue_buffer(m_stream.get())) {
        // Every buffer's pointer counts: a skipped one may bring the new image.
        if (m_cursorMode == PortalCursorMode::metadata)
            readCursor(*next->buffer);
        if (newest)
            pw_stream_queue_buffer(m_stream.get(), newest);
        newest = next;
    }
    if (!newest)
        return;
    struct Requeue {
        pw_stream* stream;
        pw_buffer* buffer;
        ~Requeue() { pw_stream_queue_buffer(stream, buffer); }
    } requeue { m_stream.get(), newest };

    const spa_buffer* buffer = newest->buffer;
    if (buffer->n_datas < 1)
        return;
    const spa_data& data = buffer->datas[0];
    // An empty chunk carries only a pointer or damage update: the picture did not change.
    if (!data.data || !data.chunk || data.chunk->size == 0 || (data.chunk->flags & SPA_CHUNK_FLAG_CORRUPTED))
        return;
    const QRect area = m_area.intersected(QRect(QPoint(), m_streamSize));
    if (area.isEmpty())
        return;
    const std::int64_t started = steadyNowNs();
    const qsizetype stride = data.chunk->stride > 0 ? data.chunk->stride : qsizetype(m_streamSize.width()) * 4;
    if (std::int64_t(data.chunk->offset) + std::int64_t(stride) * m_streamSize.height() > std::int64_t(data.maxsize))
        return;
    const auto* rows
        = static_cast<const std::uint8_t*>(data.data) + data.chunk->offset + area.y() * stride + area.x() * 4;
    QImage picture = m_pool->image(area.size(), qsizetype(area.width()) * 4, QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return;
    if (!convertScreenCastRows(
            m_format, rows, stride, picture.bits(), picture.bytesPerLine(), area.width(), area.height()))
        return;
    auto storage = std::make_shared<QImage>(std::move(picture));
    CaptureFrame frame;
    frame.pixels
        = VideoFrameView { storage->constBits(), storage->width(), storage->height(), storage->bytesPerLine(), true };
    frame.storage = std::move(storage);
    m_convertNanoseconds += steadyNowNs() - started;
    ++m_framesReceived;
    std::lock_guard lock(m_mutex);
    m_latest = std::move(frame);
}

void PipeWireScreenSource::readCursor(const spa_buffer& buffer)
{
    const spa_meta* meta = spa_buffer_find_meta(&buffer, SPA_META_Cursor);
    if (!meta || !m_cursorFeed)
        return;
    const std::optional<ScreenCastCursor> cursor = readScreenCastCursor(meta->data, meta->size);
    if (!cursor)
        return;
    // The stream's pixels onto the desktop's points, where the portal says where it lies.
    const PortalScreenCastStream shared = m_portal->stream();
    QPointF location = cursor->position;
    if (!shared.size.isEmpty() && !m_streamSize.isEmpty())
        location = QPointF(location.x() * shared.size.width() / m_streamSize.width(),
            location.y() * shared.size.height() / m_streamSize.height());
    m_cursorFeed->publishLocation(location + QPointF(shared.size.isEmpty() ? QPoint() : shared.position));
    // The same image comes again with many frames: it is encoded once.
    if (cursor->image.isNull() || (cursor->image == m_cursorImage && cursor->hotSpot == m_cursorHotSpot))
        return;
    m_cursorImage = cursor->image;
    m_cursorHotSpot = cursor->hotSpot;
    if (std::optional<CapturedCursor> sprite = makeCapturedCursor(cursor->image, cursor->hotSpot))
        m_cursorFeed->publishSprite(std::move(*sprite));
}

void PipeWireScreenSource::end(const QString& message)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping || !m_endMessage.isEmpty())
            return;
        m_endMessage = message;
    }
    m_wake.notify_all();
}

void PipeWireScreenSource::tickUntilStopped()
{
    const auto interval = captureGrabInterval(m_configuration);
    auto next = Clock::now();
    for (;;) {
        CaptureFrame frame;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait_until(lock, next, [this] { return m_stopping || !m_endMessage.isEmpty(); });
            if (m_stopping)
                return;
            if (!m_endMessage.isEmpty()) {
                const QString message = m_endMessage;
                lock.unlock();
                if (m_onError)
                    guardedCall([&] { m_onError(message); }, {});
                return;
            }
            if (Clock::now() < next)
                continue;
            frame = m_latest; // shares the pixels: a repeat costs no copy
        }
        if (frame.storage) {
            frame.timestampNs = steadyNowNs();
            ++m_framesDelivered;
            if (m_onFrame
                && !guardedCall([&] { m_onFrame(std::move(frame)); },
                    [this](const QString& message) {
                        if (m_onError)
                            guardedCall([&] { m_onError(QStringLiteral("The frame handler failed: ") + message); }, {});
                    }))
                return;
        }
        const GrabTickAdvance advance = advanceGrabTick(next, interval);
        m_ticksMissed += advance.skipped;
        m_ticksLate += advance.late ? 1 : 0;
    }
}

void PipeWireScreenSource::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_clock.joinable())
        m_clock.join();
    shutDown();
}

void PipeWireScreenSource::shutDown()
{
    // The loop's thread stops before what it calls back into goes.
    if (m_loop)
        pw_thread_loop_stop(m_loop.get());
    if (m_stream) {
        spa_hook_remove(&m_listeners->stream);
        m_stream.reset();
    }
    if (m_core) {
        spa_hook_remove(&m_listeners->core);
        m_core.reset();
    }
    m_context.reset();
    m_loop.reset();
    {
        std::lock_guard lock(m_mutex);
        m_latest = {};
    }
    if (m_portal && m_cursorMode == PortalCursorMode::metadata && m_cursorFeed)
        m_cursorFeed->end();
    m_portal.reset();
}

ScreenSourceStatistics PipeWireScreenSource::statistics() const
{
    ScreenSourceStatistics statistics;
    statistics.framesDelivered = m_framesDelivered.load();
    statistics.ticksMissed = m_ticksMissed.load();
    statistics.ticksLate = m_ticksLate.load();
    statistics.grabMilliseconds = double(m_convertNanoseconds.load()) / 1e6;
    return statistics;
}

} // namespace velotrine
