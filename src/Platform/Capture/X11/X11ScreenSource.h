#pragma once

#include "Platform/Capture/ScreenSource.h"
#include "Platform/Capture/X11/X11SharedMemoryPool.h"
#include "Platform/Capture/X11/Xcb.h"

#include <QRect>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace velotrine {

// Screen pictures from an X server: the root window cropped to a display or a region, or
// one window through XComposite (its pixmap named again after every resize), grabbed with
// MIT-SHM (plain GetImage when the server lacks it) on the thread "capture.grab" at the
// configuration's frame interval. The pad byte of depth-24 pictures is set to 255. The X
// server never puts the pointer into a grabbed picture.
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

private:
    void openWindow();
    bool nameWindowPixmap();
    void run();
    void grabUntilStopped();
    // Grab thread. False when grabbing has to end (the error was reported).
    bool handleWindowEvents();
    bool grab(std::int64_t timestampNs);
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
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    bool m_stopping = false; // guarded by m_wakeMutex

    std::atomic<std::int64_t> m_framesDelivered { 0 };
    std::atomic<std::int64_t> m_ticksMissed { 0 };
    std::atomic<std::int64_t> m_ticksLate { 0 };
    std::atomic<std::int64_t> m_ticksWithoutBuffer { 0 };
    std::atomic<std::int64_t> m_grabNanoseconds { 0 };
};

} // namespace velotrine
