#include "Features/Recording/RecordBar/RecordBarPlanChecks.h"

#include "Features/Recording/RecordBar/RecordBarStrings.h"

namespace velotrine {

namespace {

constexpr double kPlanCheckMinimumRegionSide = 32;

enum class Group { screen, window, area, device };

Group groupOf(RecordingMode mode)
{
    switch (mode) {
    case RecordingMode::fullScreen:
    case RecordingMode::display:
        return Group::screen;
    case RecordingMode::window:
    case RecordingMode::application:
        return Group::window;
    case RecordingMode::customArea:
    case RecordingMode::presetArea:
        return Group::area;
    case RecordingMode::iPhoneiPad:
        return Group::device;
    }
    return Group::screen;
}

} // namespace

std::optional<RecordBarPlanChecks::Failure> RecordBarPlanChecks::firstFailure(const RecordingConfiguration& plan) const
{
    using Kind = SecondaryCaptureKind;
    const Group group = groupOf(plan.mode);
    const Kind kind = plan.secondaryCaptureKind;
    const bool noBrollWindow = kind == Kind::window && !hasSlotTwoWindow;
    const bool noBrollDisplay = kind == Kind::display && !plan.secondaryDisplayID;

    if (group == Group::window && !hasSlotOneWindow)
        return Failure { RecordBarStrings::selectWindowFirst(), SourcePanel::window };
    if (group == Group::area
        && (!plan.region || plan.region->width < kPlanCheckMinimumRegionSide
            || plan.region->height < kPlanCheckMinimumRegionSide))
        return Failure { RecordBarStrings::drawRegionFirst(), SourcePanel::area };
    if (kind == Kind::region && !plan.secondaryRegion)
        return Failure { RecordBarStrings::drawBrollCropFirst(), std::nullopt };
    if (group == Group::screen && noBrollWindow)
        return Failure { RecordBarStrings::selectBrollWindow(), SourcePanel::screen, Reload::windows };
    if (group == Group::screen && noBrollDisplay)
        return Failure { RecordBarStrings::selectBrollDisplay(), SourcePanel::screen };
    if (group == Group::window && noBrollWindow)
        return Failure { RecordBarStrings::selectBrollWindow(), SourcePanel::window };
    if (group == Group::window && noBrollDisplay)
        return Failure { RecordBarStrings::selectBrollDisplay(), SourcePanel::window, Reload::displays };
    if (group == Group::device && deviceListEmpty)
        return Failure { RecordBarStrings::connectDevice(deviceUnavailableReason), SourcePanel::device };
    // The desktop window that goes along with a phone is held in slot 1's window fields.
    if (group == Group::device && kind == Kind::window && !hasSlotOneWindow)
        return Failure { RecordBarStrings::selectDesktopBrollWindow(), SourcePanel::device, Reload::windows };
    return std::nullopt;
}

} // namespace velotrine
