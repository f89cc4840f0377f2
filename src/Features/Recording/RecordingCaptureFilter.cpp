// The capture filter and stream configuration of one source (a window, a display or a
// region of it), the display a start falls back to, and the application's own windows.

#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Recording/RecordingController.h"
#include "Features/Recording/RecordingControllerSupport.h"
#include "Platform/Capture/CapturePixelMetrics.h"

#include <cmath>
#include <limits>

namespace velotrine {

namespace {

CaptureStreamConfiguration fixedConfiguration(bool captureSystemAudio)
{
    CaptureStreamConfiguration config;
    config.queueDepth = 6;
    config.showsCursor = false; // the pointer is recorded apart, by the input monitor
    config.capturesAudio = captureSystemAudio;
    config.sampleRate = 48000;
    config.channelCount = 2;
    config.excludesCurrentProcessAudio = true;
    config.minimumFrameIntervalSeconds = 1.0 / 30;
    return config;
}

// A pixel count floored, 2 below 3, then rounded down to even.
int evenPixels(double value)
{
    const int whole = value >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() - 1
                                                                       : int(std::floor(value));
    if (whole < 3)
        return 2;
    return whole - whole % 2;
}

bool isFinite(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height());
}

} // namespace

QList<ShareableWindow> RecordingController::velotrineWindows(
    const QList<ShareableWindow>& windows, std::int64_t processID)
{
    QList<ShareableWindow> own;
    for (const ShareableWindow& window : windows)
        if (window.owningApplication && window.owningApplication->processID == processID)
            own.append(window);
    return own;
}

std::optional<ShareableDisplay> RecordingController::resolveCaptureDisplay(
    const ShareableContentSnapshot& content) const
{
    if (const std::optional<std::uint32_t> stored = m_settings.configuration().displayID)
        if (const ShareableDisplay* display = content.display(*stored))
            return *display;
    const QList<CaptureScreen> screens = m_services.screens ? m_services.screens() : QList<CaptureScreen>();
    if (const CaptureScreen* main = mainScreen(screens); main && main->displayID)
        if (const ShareableDisplay* display = content.display(*main->displayID))
            return *display;
    if (!content.displays.isEmpty())
        return content.displays.first();
    return std::nullopt;
}

RecordingController::CaptureSetup RecordingController::makeFilterAndConfig(const ShareableDisplay& display,
    const QList<ShareableWindow>& windows, bool captureSystemAudio, std::optional<std::uint32_t> windowID,
    std::optional<QRectF> captureRegion, CaptureQuality quality)
{
    const QList<CaptureScreen> screens = m_services.screens ? m_services.screens() : QList<CaptureScreen>();
    CaptureSetup setup;
    setup.config = fixedConfiguration(captureSystemAudio);
    // X11 cannot leave windows out of a root grab; the list still tells the source what the
    // user asked for.
    QList<std::uint32_t> excluded;
    if (!m_settings.configuration().includeAppInCapture)
        for (const ShareableWindow& window : velotrineWindows(windows, m_services.processID))
            excluded.append(window.windowID);
    bool isWindow = false;

    if (windowID) {
        std::optional<ShareableWindow> found;
        for (const ShareableWindow& window : windows) {
            if (window.windowID == *windowID) {
                found = window;
                break;
            }
        }
        if (!found && m_selectedWindow && m_selectedWindow->windowID == *windowID)
            found = m_selectedWindow;
        if (!found && m_selectedWindow2 && m_selectedWindow2->windowID == *windowID)
            found = m_selectedWindow2;
        if (!found)
            throw VelotrineError::recordingFailed(QStringLiteral("Selected window is no longer available"));
        if (slotOneWindowID(m_selectedWindowCachedID, m_selectedWindow) == windowID)
            m_selectedWindow = found;
        if (slotOneWindowID(m_selectedWindow2CachedID, m_selectedWindow2) == windowID)
            m_selectedWindow2 = found;

        setup.filter.kind = CaptureContentFilter::Kind::window;
        setup.filter.windowID = found->windowID;
        setup.filter.contentRect = found->frame;
        setup.filter.pointPixelScale = 1;
        const QSize pixels = CapturePixelMetrics::pixelSize(found->frame.width(), found->frame.height(),
            setup.filter.pointPixelScale, display.displayID, display.width, display.height, screens);
        setup.config.width = pixels.width();
        setup.config.height = pixels.height();
        if (setup.config.width < 4 || setup.config.height < 4)
            throw VelotrineError::recordingFailed(QStringLiteral("Window size too small to capture"));
        setup.space = CaptureCoordinateSpace::resolving(found->frame, found->frame);
        isWindow = true;
    } else if (captureRegion) {
        // A stored region is outside input: it must be a real rectangle, and only the part
        // on the display is recorded.
        if (!isFinite(*captureRegion) || captureRegion->width() <= 0 || captureRegion->height() <= 0)
            throw VelotrineError::recordingFailed(QStringLiteral("The capture area is not a valid rectangle"));
        const QRectF displayFrame = CaptureCoordinateSpace::cocoaFrame(display.displayID, display.frame, screens);
        const QRectF region = captureRegion->intersected(displayFrame);
        if (region.isEmpty())
            throw VelotrineError::recordingFailed(QStringLiteral("The capture area lies outside the display"));
        setup.filter.kind = CaptureContentFilter::Kind::display;
        setup.filter.displayID = display.displayID;
        setup.filter.displayFrame = display.frame;
        setup.filter.contentRect = display.frame;
        setup.filter.excludedWindowIDs = excluded;
        const double scale = CapturePixelMetrics::backingScale(display.displayID, screens);
        setup.config.width = evenPixels(region.width() * scale);
        setup.config.height = evenPixels(region.height() * scale);
        // Relative to the display's top-left corner, y down.
        setup.config.sourceRect
            = QRectF(region.x() - displayFrame.x(), region.y() - displayFrame.y(), region.width(), region.height());
        setup.space.quartzFrame = region;
    } else {
        setup.filter.kind = CaptureContentFilter::Kind::display;
        setup.filter.displayID = display.displayID;
        setup.filter.displayFrame = display.frame;
        setup.filter.contentRect = display.frame;
        setup.filter.excludedWindowIDs = excluded;
        const QRectF fallback = display.frame.width() > 1 && display.frame.height() > 1
            ? display.frame
            : CaptureCoordinateSpace::cocoaFrame(display.displayID, display.frame, screens);
        const QRectF& content = setup.filter.contentRect;
        if (content.width() > 1 && content.height() > 1) {
            const QSize pixels = CapturePixelMetrics::pixelSize(content.width(), content.height(),
                setup.filter.pointPixelScale, display.displayID, display.width, display.height, screens);
            setup.config.width = pixels.width();
            setup.config.height = pixels.height();
            setup.space = CaptureCoordinateSpace::resolving(content, display.frame);
        } else {
            setup.config.width = evenPixels(display.width);
            setup.config.height = evenPixels(display.height);
            setup.space.quartzFrame = fallback;
        }
    }
    const QSize capped = cappedSize(quality, setup.config.width, setup.config.height);
    setup.config.width = capped.width();
    setup.config.height = capped.height();
    setup.preserveAlpha = quality == CaptureQuality::max && isWindow;
    return setup;
}

} // namespace velotrine
