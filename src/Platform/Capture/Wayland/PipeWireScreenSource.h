#pragma once

#include "Platform/Capture/ScreenSource.h"
#include "Platform/Capture/Wayland/PipeWire.h"
#include "Platform/Capture/Wayland/PortalCursorFeed.h"
#include "Platform/Capture/Wayland/PortalScreenCast.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct spa_pod;
struct spa_buffer;

namespace velotrine {

class PixelBufferPool;

// Screen pictures from the desktop's ScreenCast portal: the portal session is opened at
// start(), frames come from its PipeWire node (SHM buffers, BGRx/BGRA/RGBx/RGBA) and are
// converted once into pooled BGRA pictures on PipeWire's thread. The desktop sends a frame
// only when the screen changes, so the thread "capture.grab" hands on the newest picture at
// every tick of the configuration's frame interval: a still screen still gives a steady rate.
// Where the desktop sends the pointer as metadata instead of drawing it, its place and image
// go to the cursor feed, from which the interaction monitor records them.
class PipeWireScreenSource final : public ScreenSource {
public:
    using PortalOpener = std::function<std::unique_ptr<PortalScreenCast>()>;

    PipeWireScreenSource(const CaptureContentFilter& filter, const CaptureStreamConfiguration& configuration,
        PortalOpener openPortal, std::shared_ptr<PortalCursorFeed> cursorFeed = PortalCursorFeed::shared());
    ~PipeWireScreenSource() override;

    void start(FrameHandler onFrame, ErrorHandler onError) override;
    void stop() override;
    ScreenSourceStatistics statistics() const override;
    bool picturesShowPointer() const override { return m_cursorMode == PortalCursorMode::embedded; }

    // Frames that arrived from PipeWire (not the repeated ones); any thread.
    std::int64_t framesReceived() const { return m_framesReceived.load(); }
    // How the pointer shows in the pictures; set by start().
    PortalCursorMode cursorMode() const { return m_cursorMode; }

private:
    // PipeWire's callbacks, on its thread.
    struct Listeners;
    friend struct Listeners;
    void negotiate(const spa_pod* format);

    void connectStream(int descriptor, std::uint32_t nodeID);
    void receive();
    void readCursor(const spa_buffer& buffer);
    void end(const QString& message);
    void tickUntilStopped();
    void shutDown();

    CaptureContentFilter m_filter;
    CaptureStreamConfiguration m_configuration;
    PortalOpener m_openPortal;
    std::unique_ptr<PortalScreenCast> m_portal;
    PortalCursorMode m_cursorMode = PortalCursorMode::hidden;
    std::shared_ptr<PortalCursorFeed> m_cursorFeed;
    FrameHandler m_onFrame;
    ErrorHandler m_onError;

    // The listeners outlive the objects that call them; the loop's thread stops first.
    std::unique_ptr<Listeners> m_listeners;
    pipewire::ThreadLoop m_loop;
    pipewire::Context m_context;
    pipewire::Core m_core;
    pipewire::Stream m_stream;

    // PipeWire's thread.
    std::uint32_t m_format = 0;
    QSize m_streamSize;
    QRect m_area; // the part of the shared output a region capture keeps, in its pixels
    std::shared_ptr<PixelBufferPool> m_pool;
    QImage m_cursorImage; // the last pointer image handed to the feed
    QPoint m_cursorHotSpot;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    CaptureFrame m_latest; // guarded by m_mutex
    bool m_stopping = false; // guarded by m_mutex
    QString m_endMessage; // guarded by m_mutex; set once when the stream ends
    std::thread m_clock;

    std::atomic<std::int64_t> m_framesDelivered { 0 };
    std::atomic<std::int64_t> m_framesReceived { 0 };
    std::atomic<std::int64_t> m_ticksMissed { 0 };
    std::atomic<std::int64_t> m_ticksLate { 0 };
    std::atomic<std::int64_t> m_convertNanoseconds { 0 };
};

// The platform's opener: asks for a monitor or a window, and keeps the portal's restore token
// in the standard defaults so a later take starts without asking. Main thread.
PipeWireScreenSource::PortalOpener platformPortalOpener(const CaptureContentFilter& filter);

// Copies one picture of a ScreenCast stream into BGRA with opaque alpha: BGRx and BGRA rows
// as they are, RGBx and RGBA with red and blue swapped. `format` is an spa_video_format.
// False for a format it does not know. Pure.
bool convertScreenCastRows(std::uint32_t format, const std::uint8_t* source, qsizetype sourceStride,
    std::uint8_t* target, qsizetype targetStride, int width, int height);

} // namespace velotrine
