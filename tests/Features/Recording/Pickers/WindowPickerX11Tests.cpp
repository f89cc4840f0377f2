// The window picker on a real X server with two monitors and test windows that look managed
// (WM_STATE, WM_CLASS, _NET_WM_NAME); no window manager, no compositor.

#include "Features/Recording/PickerOverlayCenter.h"
#include "Features/Recording/Pickers/PickerX11Child.h"
#include "Features/Recording/Pickers/WindowPickerController.h"
#include "Features/Recording/Pickers/WindowPickerOverlayView.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QStandardPaths>

#include <stdexcept>

namespace velotrine {

namespace {

using test::keyboardIsFree;
using test::waitUntil;

constexpr const char* kWindowsVariable = "VELOTRINE_PICKER_WINDOWS";

// The test windows the parent made: a large one, a small one over it, one on the right screen.
struct TestWindows {
    std::uint32_t large = 0;
    std::uint32_t small = 0;
    std::uint32_t right = 0;
};

TestWindows testWindows()
{
    const QList<QByteArray> ids = qgetenv(kWindowsVariable).split(',');
    if (ids.size() != 3)
        return {};
    return { ids[0].toUInt(), ids[1].toUInt(), ids[2].toUInt() };
}

void runXdotool(const QStringList& arguments)
{
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0) << arguments.join(' ').toStdString();
}

WindowPickerController::Services windowPickerServices(std::shared_ptr<PickerOverlayCenter> center = {})
{
    WindowPickerController::Services services = WindowPickerController::Services::platform();
    services.overlayCenter = center ? std::move(center) : std::make_shared<PickerOverlayCenter>(nullptr);
    return services;
}

struct WindowOutcome {
    int selections = 0;
    int cancels = 0;
    std::uint32_t windowID = 0;
    int overlaysShownAtSelect = -1;
};

int visibleWindowOverlays()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<WindowPickerOverlayView*>(widget) && widget->isVisible())
            ++count;
    return count;
}

void beginPicking(WindowPickerController& picker, WindowOutcome& outcome)
{
    picker.begin(
        [&outcome](const ShareableWindow& window) {
            ++outcome.selections;
            outcome.windowID = window.windowID;
            outcome.overlaysShownAtSelect = visibleWindowOverlays();
        },
        [&outcome] { ++outcome.cancels; });
}

void movePointer(int x, int y) { runXdotool({ QStringLiteral("mousemove"), QString::number(x), QString::number(y) }); }

void settlePicker() { ASSERT_TRUE(test::settleWithServer()); }

void aClickPicksTheSmallestWindowUnderThePointerAfterTheOverlaysAreGone()
{
    const TestWindows windows = testWindows();
    WindowPickerController picker(windowPickerServices());
    WindowOutcome outcome;
    beginPicking(picker, outcome);
    ASSERT_EQ(picker.overlays().size(), 2);
    ASSERT_TRUE(waitUntil([&] { return !keyboardIsFree(); }));
    movePointer(350, 250);
    ASSERT_TRUE(waitUntil([&] { return picker.overlays()[0]->highlighted().has_value(); }));
    EXPECT_EQ(picker.overlays()[0]->highlighted()->windowID, windows.small);
    runXdotool({ QStringLiteral("click"), QStringLiteral("1") });
    ASSERT_TRUE(waitUntil([&] { return outcome.selections == 1; }));
    EXPECT_EQ(outcome.windowID, windows.small);
    EXPECT_EQ(outcome.overlaysShownAtSelect, 0);
    settlePicker();
    EXPECT_EQ(outcome.selections, 1);
    EXPECT_EQ(outcome.cancels, 0);
    EXPECT_TRUE(keyboardIsFree());
}

void escapeCancelsExactlyOnce()
{
    WindowPickerController picker(windowPickerServices());
    WindowOutcome outcome;
    beginPicking(picker, outcome);
    ASSERT_TRUE(waitUntil([&] { return !keyboardIsFree(); }));
    runXdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
    ASSERT_TRUE(waitUntil([&] { return outcome.cancels == 1; }));
    runXdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
    settlePicker();
    EXPECT_EQ(outcome.cancels, 1);
    EXPECT_EQ(outcome.selections, 0);
    EXPECT_EQ(visibleWindowOverlays(), 0);
    EXPECT_TRUE(keyboardIsFree());
}

void aClickBeforeAnyMovementDoesNothing()
{
    movePointer(40, 1040); // over no window
    WindowPickerController picker(windowPickerServices());
    WindowOutcome outcome;
    beginPicking(picker, outcome);
    settlePicker();
    WindowPickerOverlayView* overlay = picker.overlays()[0];
    EXPECT_FALSE(overlay->highlighted());
    runXdotool({ QStringLiteral("click"), QStringLiteral("1") });
    settlePicker();
    EXPECT_EQ(outcome.selections, 0);
    EXPECT_EQ(visibleWindowOverlays(), 2);
    picker.clearCallbacks();
    picker.tearDown();
    settlePicker();
    EXPECT_TRUE(keyboardIsFree());
}

class PaintCounter final : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void eachScreenKeepsItsOwnHighlightAndAMoveWithinAWindowDoesNotRedraw()
{
    const TestWindows windows = testWindows();
    WindowPickerController picker(windowPickerServices());
    WindowOutcome outcome;
    beginPicking(picker, outcome);
    settlePicker();
    WindowPickerOverlayView* left = picker.overlays()[0];
    WindowPickerOverlayView* right = picker.overlays()[1];
    movePointer(350, 250);
    ASSERT_TRUE(waitUntil([&] { return left->highlighted().has_value(); }));
    movePointer(2300, 200);
    ASSERT_TRUE(waitUntil([&] { return right->highlighted().has_value(); }));
    ASSERT_TRUE(left->highlighted()) << "moving to the other screen keeps this one's highlight";
    EXPECT_EQ(left->highlighted()->windowID, windows.small);
    EXPECT_EQ(right->highlighted()->windowID, windows.right);

    PaintCounter counter;
    left->installEventFilter(&counter);
    settlePicker();
    counter.paints = 0;
    movePointer(360, 260);
    settlePicker();
    EXPECT_EQ(counter.paints, 0) << "the same window: no redraw";
    movePointer(150, 150);
    ASSERT_TRUE(waitUntil([&] { return left->highlighted() && left->highlighted()->windowID == windows.large; }));
    settlePicker();
    EXPECT_GT(counter.paints, 0);
    movePointer(40, 1040);
    EXPECT_TRUE(waitUntil([&] { return !left->highlighted(); }));
    left->removeEventFilter(&counter);
    picker.clearCallbacks();
    picker.tearDown();
}

void aNewBeginClosesTheOldOverlaysAndNeverCallsTheOldCallbacks()
{
    WindowPickerController picker(windowPickerServices());
    WindowOutcome first;
    WindowOutcome second;
    beginPicking(picker, first);
    const QList<QPointer<WindowPickerOverlayView>> old { picker.overlays()[0], picker.overlays()[1] };
    beginPicking(picker, second);
    settlePicker();
    for (const QPointer<WindowPickerOverlayView>& overlay : old)
        EXPECT_TRUE(!overlay || !overlay->isVisible());
    EXPECT_EQ(visibleWindowOverlays(), 2);
    picker.cancel();
    settlePicker();
    EXPECT_EQ(first.cancels + first.selections, 0);
    EXPECT_EQ(second.cancels, 1);
}

class FailingContent final : public ShareableContentSource {
public:
    ShareableContentSnapshot current(bool, bool) override { throw std::runtime_error("no windows"); }
};

void aListingThatFailsLeavesNothingRegistered()
{
    auto center = std::make_shared<PickerOverlayCenter>(nullptr);
    WindowPickerController::Services services = windowPickerServices(center);
    services.content = std::make_shared<FailingContent>();
    WindowPickerController picker(std::move(services));
    WindowOutcome outcome;
    EXPECT_THROW(beginPicking(picker, outcome), std::runtime_error);
    EXPECT_EQ(center->count(), 0);
    center->dismissAll();
    settlePicker();
    EXPECT_EQ(outcome.cancels, 0);
    EXPECT_TRUE(picker.overlays().isEmpty());
    EXPECT_TRUE(keyboardIsFree());
}

void aDismissalThroughTheRegistryCancels()
{
    auto center = std::make_shared<PickerOverlayCenter>(nullptr);
    WindowPickerController picker(windowPickerServices(center));
    WindowOutcome outcome;
    beginPicking(picker, outcome);
    EXPECT_EQ(center->count(), 1);
    center->dismissAll();
    EXPECT_EQ(visibleWindowOverlays(), 0) << "hidden at once";
    EXPECT_EQ(outcome.cancels, 0) << "reported on a later turn";
    settlePicker();
    EXPECT_EQ(outcome.cancels, 1);
    EXPECT_EQ(center->count(), 0);
}

[[maybe_unused]] const bool kWindowPickerRegistered = test::isPickerChild()
    && test::registerPickerChild(
        "WindowPickerUnderX", "clickPicks", aClickPicksTheSmallestWindowUnderThePointerAfterTheOverlaysAreGone)
    && test::registerPickerChild("WindowPickerUnderX", "escape", escapeCancelsExactlyOnce)
    && test::registerPickerChild("WindowPickerUnderX", "clickBeforeMovement", aClickBeforeAnyMovementDoesNothing)
    && test::registerPickerChild(
        "WindowPickerUnderX", "highlights", eachScreenKeepsItsOwnHighlightAndAMoveWithinAWindowDoesNotRedraw)
    && test::registerPickerChild(
        "WindowPickerUnderX", "beginAgain", aNewBeginClosesTheOldOverlaysAndNeverCallsTheOldCallbacks)
    && test::registerPickerChild("WindowPickerUnderX", "failedListing", aListingThatFailsLeavesNothingRegistered)
    && test::registerPickerChild("WindowPickerUnderX", "dismissAll", aDismissalThroughTheRegistryCancels);

} // namespace

TEST(WindowPickerX11, onTwoMonitorsWithTestWindows)
{
    test::XvfbServer server(QSize(3840, 1080));
    if (const char* missing = test::missingForPickers(server))
        VELOTRINE_SKIP_WITHOUT(missing);
    ASSERT_TRUE(server.setMonitors({ QRect(0, 0, 1920, 1080), QRect(1920, 0, 1920, 1080) }));
    server.fillRoot(0x406080);
    const xcb_window_t large
        = server.createManagedWindow({ 100, 100, 600, 400 }, 0xc03030, "editor", "Editor", "Report");
    const xcb_window_t small = server.createManagedWindow({ 300, 200, 200, 150 }, 0x30c030, "notes", "Notes", "Todo");
    const xcb_window_t right = server.createManagedWindow({ 2200, 100, 500, 400 }, 0x3030c0, "term", "Terminal", "");
    const QString ids = QStringLiteral("%1,%2,%3").arg(large).arg(small).arg(right);
    test::runPickerChildren(server.displayName(), QStringLiteral("WindowPickerUnderX.*"), 7,
        { { QString::fromLatin1(kWindowsVariable), ids } });
}

} // namespace velotrine
