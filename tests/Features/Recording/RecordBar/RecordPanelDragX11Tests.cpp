// The record panel's drag handle on a real X server with a window manager (openbox): a plain
// click leaves the panel where it is and the pointer free, a drag moves it by the pointer's
// way and leaves it there. The test runs itself again on a private Xvfb.

#include "Core/Utilities/UserDefaults.h"
#include "Features/Recording/Pickers/PickerX11Child.h"
#include "Features/Recording/RecordBar/RecordBarDragHandle.h"
#include "Features/Recording/RecordBar/RecordingFloatingBar.h"
#include "Features/Recording/RecordBar/RecordingPanelController.h"
#include "Support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace velotrine {

namespace {

// Runs xdotool while the event loop goes on, as a person's hand would act on a running program.
void xdotool(const QStringList& arguments)
{
    QProcess run;
    run.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(test::waitUntil([&] { return run.state() == QProcess::NotRunning; }));
    ASSERT_EQ(run.exitCode(), 0) << arguments.join(u' ').toStdString();
}

// Once a new managed window is exposed, the window manager has handled every request sent
// before its map (a move it was asked to start among them) and the program every event the
// server sent before the exposure (the window manager's moves among them).
void settleWithWindowManager()
{
    QWidget marker;
    marker.setWindowTitle(QStringLiteral("marker"));
    marker.setGeometry(900, 600, 40, 40);
    marker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&marker));
}

// Whether another client can take the pointer now (and gives it back): not while the window
// manager holds it for a move.
bool pointerIsFree()
{
    xcb::Connection other = xcb::connect(nullptr);
    if (!other)
        return false;
    const xcb_window_t root = xcb::screenOf(other.get(), 0)->root;
    const auto reply = xcb::reply(xcb_grab_pointer_reply, other.get(),
        xcb_grab_pointer(other.get(), 0, root, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
            XCB_NONE, XCB_NONE, XCB_CURRENT_TIME));
    const bool granted = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    xcb_ungrab_pointer(other.get(), XCB_CURRENT_TIME);
    xcb_flush(other.get());
    return granted;
}

QStringList moveBy(int dx, int dy)
{
    return { QStringLiteral("mousemove_relative"), QStringLiteral("--sync"), QStringLiteral("--"), QString::number(dx),
        QString::number(dy) };
}

void movesOnlyWhenDragged()
{
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(QStringLiteral("defaults.json")));
    RecordingPanelController::Services services;
    services.defaults = &defaults;
    RecordingPanelController controller(std::move(services));
    auto* bar = new RecordingFloatingBar(false);
    controller.showBar(bar);
    QWidget* panel = controller.panel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    settleWithWindowManager();
    const QPoint start = panel->pos();
    auto* handle = bar->findChild<RecordBarDragHandle*>();
    ASSERT_TRUE(handle);
    const QPoint grip = handle->mapToGlobal(handle->rect().center());
    xdotool({ QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(grip.x()),
        QString::number(grip.y()) });

    // A plain click, then the pointer goes on its way: the panel stays and nothing holds the pointer.
    xdotool({ QStringLiteral("click"), QStringLiteral("1") });
    settleWithWindowManager();
    xdotool(moveBy(300, 0));
    settleWithWindowManager();
    EXPECT_EQ(panel->pos(), start) << "a click moved the panel";
    EXPECT_TRUE(pointerIsFree()) << "a click left the window manager moving the panel";

    // Pressed, moved 40 in two steps and released: moved by 40, and it stays there.
    xdotool({ QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(grip.x()),
        QString::number(grip.y()) });
    settleWithWindowManager();
    xdotool({ QStringLiteral("mousedown"), QStringLiteral("1") });
    settleWithWindowManager();
    xdotool(moveBy(20, 0));
    settleWithWindowManager();
    xdotool(moveBy(20, 0));
    settleWithWindowManager();
    xdotool({ QStringLiteral("mouseup"), QStringLiteral("1") });
    settleWithWindowManager();
    EXPECT_EQ(panel->pos(), start + QPoint(40, 0));
    EXPECT_TRUE(pointerIsFree()) << "the drag ended with the release";
    xdotool(moveBy(0, 200));
    settleWithWindowManager();
    EXPECT_EQ(panel->pos(), start + QPoint(40, 0)) << "the panel followed the pointer after the release";
}

[[maybe_unused]] const bool dragRegistered
    = test::registerPickerChild("RecordPanelDragUnderX", "movesOnlyWhenDragged", movesOnlyWhenDragged);

} // namespace

TEST(RecordPanelDragX11, aClickLeavesThePanelAndADragMovesItByThePointersWay)
{
    test::XvfbServer server(QSize(1280, 720));
    if (const char* missing = test::missingForPickers(server))
        VELOTRINE_SKIP_WITHOUT(missing);
    if (!server.startWindowManager())
        VELOTRINE_SKIP_WITHOUT("openbox is not available");
    test::runPickerChildren(server.displayName(), QStringLiteral("RecordPanelDragUnderX.*"), 1);
}

} // namespace velotrine
