#include "Features/Recording/RecordBar/RecordBarPanelSize.h"

#include <algorithm>

namespace velotrine {

QSizeF RecordBarPanelSize::size() const
{
    double side = 0;
    if (openPanel)
        side = *openPanel == SourcePanel::area ? kSidePanelWidth + kAreaExtraWidth : kSidePanelWidth;
    const double width = (banner ? kBannerWidth : 0) + side + kRailWidth + kPadding;
    const double camera = webcam ? 60 : 0;
    const bool windowBroll = secondary == SecondaryCaptureKind::window;
    double height = recording ? 180 : 420;
    if (openPanel) {
        switch (*openPanel) {
        case SourcePanel::screen:
            height = std::max(560.0, 480.0 + 56.0 * displayCount) + (windowBroll ? 100 : 0) + camera;
            break;
        case SourcePanel::window:
            height = 600 + camera;
            break;
        case SourcePanel::area:
            height = 620 + camera;
            break;
        case SourcePanel::device:
            height = (windowBroll ? 700 : 620) + camera;
            break;
        }
    }
    return { width, height };
}

} // namespace velotrine
