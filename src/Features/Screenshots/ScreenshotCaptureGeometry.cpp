#include "Features/Screenshots/ScreenshotCaptureGeometry.h"

#include "Features/Recording/DisplayPreviewStore.h"
#include "Platform/Capture/CaptureCoordinateSpace.h"
#include "Platform/Capture/CapturePixelMetrics.h"

#include <cmath>

namespace velotrine::ScreenshotCaptureGeometry {

RegionOutcome regionPlan(
    const QRectF& requested, const ShareableContentSnapshot& content, const QList<CaptureScreen>& screens)
{
    RegionOutcome outcome;
    const std::optional<std::uint32_t> displayID = DisplayPreviewStore::displayContainingRect(screens, requested);
    const ShareableDisplay* display = displayID ? content.display(*displayID) : nullptr;
    if (!display) {
        outcome.failure = QStringLiteral("That display isn’t available");
        return outcome;
    }
    ScreenshotRegionPlan plan;
    plan.displayID = display->displayID;
    plan.displayFrame = CaptureCoordinateSpace::cocoaFrame(display->displayID, display->frame, screens);
    plan.crop = requested.normalized().intersected(plan.displayFrame);
    if (plan.crop.width() < 2 || plan.crop.height() < 2) {
        outcome.failure = QStringLiteral("Crop area is too small");
        return outcome;
    }
    plan.scale = CapturePixelMetrics::backingScale(display->displayID, screens);
    plan.pixelSize = QSize(CapturePixelMetrics::evenPixels(std::floor(plan.crop.width() * plan.scale)),
        CapturePixelMetrics::evenPixels(std::floor(plan.crop.height() * plan.scale)));
    plan.sourceRect = QRectF(plan.crop.topLeft() - plan.displayFrame.topLeft(), plan.crop.size());
    outcome.plan = plan;
    return outcome;
}

QSize windowPixelSize(const QSizeF& frameSize, double scale)
{
    return QSize(CapturePixelMetrics::evenPixels(double(std::lround(frameSize.width() * scale))),
        CapturePixelMetrics::evenPixels(double(std::lround(frameSize.height() * scale))));
}

double windowBackingScale(const QRectF& frame, const QList<CaptureScreen>& screens)
{
    const QRectF global = CaptureCoordinateSpace::cocoaRect(frame);
    for (const CaptureScreen& screen : screens)
        if (screen.frame.intersects(global))
            return screen.backingScale;
    const CaptureScreen* main = mainScreen(screens);
    return main ? main->backingScale : 2.0;
}

} // namespace velotrine::ScreenshotCaptureGeometry
