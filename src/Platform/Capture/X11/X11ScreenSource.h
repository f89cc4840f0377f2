#pragma once

#include "Core/Utilities/FileDescriptor.h"
#include "Platform/Capture/ScreenSource.h"
#include "Platform/Capture/X11/X11SharedMemoryPool.h"
#include "Platform/Capture/X11/Xcb.h"

#include <QRect>

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

namespace velotrine {

// The grab requests an X server may owe a source at once: a fifth of a second of grab times,
// at least 3, within 64 MB of pictures waiting for it (each has its shared memory kept ready).
std::size_t x11GrabsInFlight(std::size_t pictureBytes, std::chrono::nanoseconds interval);

// Screen pictures from an X server: the root window cropped to a display or a region, or
// one window through XComposite (its pixmap named again after every resize), grabbed with
// MIT-SHM (plain GetImage when the server lacks it) on the thread "capture.grab" at the
// configuration's frame interval. The pad byte of depth-24 pictures is set to 255. The X
// server never puts the pointer into a grabbed picture.
//
// Each grab time sends its request at once, without waiting for the answers to earlier ones:
// a server kept from a core by a busy machine answers late, and its pictures are then late
// (answered after the next grab time) rather than lost, as long as no more than
// x11GrabsInFlight requests wait for it. A grab time that finds that many waiting is never
// grabbed and is counted in ticksServerBehind. Pictures are delivered in the order of their
// grab times, each stamped with the time its request was sent.
class X11ScreenSource final : public ScreenSource {
public:
    X11ScreenSource(const CaptureContentFilter& filter, const CaptureStreamConfiguration& configuration,
        QByteArray displayName = {});
    ~X11ScreenSource() override;

    void start(FrameHandler onFrame, ErrorHandler onError) override;
    void stop() override;
    ScreenSourceStatistics statistics() const override;

    // The area of the root window a display or region capture reads, after clamping to the
    // display and the screen; set by start().
    QRect captureArea() const { return m_area; }
    // The requests the server may owe (x11GrabsInFlight); set by start().
    std::size_t grabsInFlight() const { return m_grabsInFlight; }

private:
    struct PendingGrab;
    using TimePoint = std::chrono::steady_clock::time_point;

    void openWindow();
    bool nameWindowPixmap();
    void run();
    void grabUntilStopped();
    // Grab thread. False when grabbing has to end (the error was reported).
    bool handleWindowEvents();
    // Sends the request for the grab time `slot`, stamped `timestampNs`.
    bool sendGrab(TimePoint slot, std::int64_t timestampNs, std::chrono::nanoseconds interval, bool late);
    // Delivers the pictures whose answers have come, in order; with `wait`, waits for all of them.
    bool takeReplies(bool wait);
    bool finishGrab(PendingGrab& grab, void* reply);
    // Until `until`, an answer to a waiting request, or stop(); false on stop().
    bool waitForTickOrReply(TimePoint until);
    // Grab thread: the handlers, never letting an exception out. A frame handler that throws
    // ends grabbing with the failure reported as the source's error.
    bool deliver(CaptureFrame&& frame);
    void reportError(const QString& message);
    void shutDown();

    CaptureContentFilter m_filter;
    CaptureStreamConfiguration m_configuration;
    QByteArray m_displayName;
    FrameHandler m_onFrame;
    ErrorHandler m_onError;

    xcb::Connection m_connection;
    xcb_window_t m_root = 0;
    std::uint8_t m_rootDepth = 24;
    bool m_useSharedMemory = false;
    std::shared_ptr<X11SharedMemoryPool> m_pool;

    // Display or region: the root window and the area; window: its pixmap, whole.
    xcb_drawable_t m_drawable = 0;
    QRect m_area;
    std::uint8_t m_depth = 24;
    // Window capture only, grab thread after start.
    xcb_pixmap_t m_windowPixmap = 0;
    int m_windowBorder = 0;
    bool m_windowVisible = false;
    bool m_redirected = false;

    std::thread m_thread;
    FileDescriptor m_stopSignal; // an eventfd stop() writes to
    std::deque<PendingGrab> m_pending; // grab thread only, oldest first
    std::size_t m_grabsInFlight = 3; // set by start()

    std::atomic<std::int64_t> m_framesDelivered { 0 };
    std::atomic<std::int64_t> m_ticksMissed { 0 };
    std::atomic<std::int64_t> m_ticksLate { 0 };
    std::atomic<std::int64_t> m_ticksWithoutBuffer { 0 };
    std::atomic<std::int64_t> m_ticksServerBehind { 0 };
    std::atomic<std::int64_t> m_grabNanoseconds { 0 };
};

} // namespace velotrine
