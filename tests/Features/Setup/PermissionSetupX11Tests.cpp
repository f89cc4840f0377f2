// The setup panel on a real X server with a window manager (openbox): it puts the other titled
// windows away (iconic, as the window manager records it in WM_STATE) and brings them back as
// they were. The test runs itself again on a private Xvfb.

#include "Features/Setup/PermissionSetupController.h"

#include "App/Services/RecordPanelController.h"
#include "App/Services/WindowSystem.h"
#include "Features/Recording/Pickers/PickerX11Child.h"
#include "Features/Setup/PermissionSetupFixture.h"
#include "Features/Setup/PermissionSetupModel.h"
#include "Features/Setup/PermissionSetupView.h"
#include "Platform/Capture/X11/Xcb.h"
#include "Support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>

namespace velotrine {

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kNormalState = 1;
constexpr std::uint32_t kIconicState = 3;

// What the window manager wrote in the window's WM_STATE; 0 when it wrote nothing.
std::uint32_t wmState(xcb_connection_t* connection, const QWidget& window)
{
    const xcb_atom_t state = xcb::atom(connection, "WM_STATE");
    const auto reply = xcb::reply(xcb_get_property_reply, connection,
        xcb_get_property(connection, 0, xcb_window_t(window.winId()), state, state, 0, 2));
    if (!reply || xcb_get_property_value_length(reply.get()) < 4)
        return 0;
    return *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
}

bool hasNetState(xcb_connection_t* connection, const QWidget& window, const char* name)
{
    const xcb_atom_t wanted = xcb::atom(connection, name);
    const auto reply = xcb::reply(xcb_get_property_reply, connection,
        xcb_get_property(
            connection, 0, xcb_window_t(window.winId()), xcb::atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 32));
    if (!reply)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

std::unique_ptr<QWidget> titledWindow(const QString& name, QPoint at)
{
    auto window = std::make_unique<QWidget>(nullptr, Qt::Window);
    window->setObjectName(name);
    window->setWindowTitle(name);
    window->setGeometry(QRect(at, QSize(320, 200)));
    return window;
}

void isolatesAndRestoresUnderAWindowManager()
{
    test::PermissionSetupFixture fixture;
    fixture.grantAll();
    xcb::Connection connection = xcb::connect(nullptr);
    ASSERT_TRUE(connection);
    xcb_connection_t* x = connection.get();

    auto alpha = titledWindow(QStringLiteral("alpha"), { 40, 40 });
    auto maximised = titledWindow(QStringLiteral("maximised"), { 80, 80 });
    auto minimisedBefore = titledWindow(QStringLiteral("minimised-before"), { 120, 120 });
    auto recordPanel = titledWindow(QLatin1String(RecordPanelController::windowName), { 600, 40 });
    auto webcam = titledWindow(QLatin1String(WindowSystem::webcamPreviewName), { 600, 300 });
    auto untitled = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    untitled->setGeometry(900, 40, 100, 100);
    auto closedSettings = titledWindow(QStringLiteral("velotrine-settings"), { 900, 300 });
    for (QWidget* window : { alpha.get(), recordPanel.get(), webcam.get(), untitled.get() }) {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    maximised->showMaximized();
    minimisedBefore->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(minimisedBefore.get()));
    minimisedBefore->showMinimized();
    ASSERT_TRUE(test::waitUntil([&] { return wmState(x, *minimisedBefore) == kIconicState; }, 30s));
    ASSERT_TRUE(test::waitUntil([&] { return hasNetState(x, *maximised, "_NET_WM_STATE_MAXIMIZED_VERT"); }, 30s));

    PermissionSetupController::Services services;
    services.service = &fixture.service;
    services.windows = WindowSystem::qt();
    auto clock = std::make_unique<test::ManualSetupClock>();
    services.clock = std::move(clock);
    PermissionSetupController controller(std::move(services));
    controller.show(AppearanceMode::dark);
    QWidget* panel = controller.panel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));

    // The panel itself.
    EXPECT_EQ(panel->size(), QSize(460, 560));
    EXPECT_EQ(panel->minimumSize(), panel->maximumSize()) << "not resizable";
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Set up Zephyrcut"));
    EXPECT_EQ(panel->objectName(), QStringLiteral("velotrine-setup"));
    EXPECT_TRUE(test::waitUntil([&] { return hasNetState(x, *panel, "_NET_WM_STATE_ABOVE"); }, 30s))
        << "kept above normal windows";
    EXPECT_EQ(controller.view()->primaryButton()->text(), QStringLiteral("Continue"));
    EXPECT_TRUE(panel->isVisible()) << "opened while capture works, it stays up";

    // Every visible titled window goes, but the record panel and the webcam preview.
    for (QWidget* window : { alpha.get(), maximised.get(), minimisedBefore.get() })
        EXPECT_TRUE(test::waitUntil([&] { return wmState(x, *window) == kIconicState; }, 30s))
            << window->objectName().toStdString();
    for (QWidget* window : { recordPanel.get(), webcam.get() })
        EXPECT_EQ(wmState(x, *window), kNormalState) << window->objectName().toStdString();
    EXPECT_TRUE(untitled->isVisible());
    EXPECT_FALSE(closedSettings->isVisible()) << "a closed window is not brought back either";
    EXPECT_EQ(controller.hiddenWindows().size(), 3);

    // A second show records each window once and keeps the panel where it is.
    const QPoint moved = panel->pos() + QPoint(37, 23);
    panel->move(moved);
    ASSERT_TRUE(test::waitUntil([&] { return panel->pos() == moved; }, 30s));
    controller.show(AppearanceMode::dark);
    EXPECT_EQ(controller.hiddenWindows().size(), 3);

    // Continue brings all three back, the maximised one maximised, the last one active.
    const WindowSystem::WindowId lastId = controller.hiddenWindows().last();
    controller.view()->primaryButton()->click();
    EXPECT_FALSE(panel->isVisible());
    for (QWidget* window : { alpha.get(), maximised.get(), minimisedBefore.get() })
        EXPECT_TRUE(test::waitUntil([&] { return wmState(x, *window) == kNormalState; }, 30s))
            << window->objectName().toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return hasNetState(x, *maximised, "_NET_WM_STATE_MAXIMIZED_VERT"); }, 30s))
        << "a maximised window comes back maximised";
    // Qt reads that state from the window manager's property change, on its own connection.
    EXPECT_TRUE(test::waitUntil([&] { return maximised->isMaximized(); }, 30s));
    EXPECT_TRUE(controller.hiddenWindows().isEmpty());
    EXPECT_TRUE(test::waitUntil(
        [&] {
            QWidget* active = QApplication::activeWindow();
            return active && WindowSystem::WindowId(reinterpret_cast<quintptr>(active)) == lastId;
        },
        30s))
        << "the last window restored is the active one";

    // The panel comes back where it was left; its close button restores as Continue does.
    controller.show(AppearanceMode::light);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    // Where it was left, give or take the frame the window manager draws around it again.
    const QMargins frame(1, panel->frameGeometry().height() - panel->height(), 1, 0);
    EXPECT_TRUE(test::waitUntil(
        [&] { return QRect(moved, QSize(1, 1)).marginsAdded(frame).marginsAdded(frame).contains(panel->pos()); }, 30s))
        << "not centred again: at " << panel->pos().x() << "," << panel->pos().y() << " for " << moved.x() << ","
        << moved.y();
    EXPECT_TRUE(test::waitUntil([&] { return wmState(x, *alpha) == kIconicState; }, 30s));
    panel->close();
    EXPECT_TRUE(test::waitUntil([&] { return wmState(x, *alpha) == kNormalState; }, 30s));
    EXPECT_TRUE(controller.hiddenWindows().isEmpty());
}

[[maybe_unused]] const bool setupX11Registered
    = test::registerPickerChild("PermissionSetupUnderX", "isolates", isolatesAndRestoresUnderAWindowManager);

} // namespace

TEST(PermissionSetupX11, putsTheOtherWindowsAwayAndBringsThemBackAsTheyWere)
{
    test::XvfbServer server(QSize(1280, 720));
    if (const char* missing = test::missingForPickers(server))
        VELOTRINE_SKIP_WITHOUT(missing);
    if (!server.startWindowManager())
        VELOTRINE_SKIP_WITHOUT("openbox is not available");
    test::runPickerChildren(server.displayName(), QStringLiteral("PermissionSetupUnderX.*"), 1);
}

} // namespace velotrine
