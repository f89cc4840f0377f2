// The Settings window on a real X server under openbox, opened from the workspace window's
// menus with Ctrl+, and driven with xdotool: it opens centred over the workspace window, and
// Escape closes it, except while one of its menus is open, which alone closes then. Opened
// from a window without decorations it lies inside the screen, and its keys stay its own
// beside an open editor.
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "App/DesignSystem/VelotrineMenuPicker.h"
#include "App/EditorCommandHub.h"
#include "App/WorkspaceWindow.h"
#include "Features/Editor/Playback/PlaybackHotkeys.h"

#include "Features/Settings/SettingsWindowFixture.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"
#include "Support/XdotoolRun.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
// Its own namespace: the unity build puts other tests' helpers beside these.
namespace settings_window_x11 {
namespace {

bool pressOnServer(const QString& keys) { return test::runXdotool({ QStringLiteral("key"), keys }); }

bool clickOnServer(const QPoint& global)
{
    return test::runXdotool({ QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
        QStringLiteral("click"), QStringLiteral("1") });
}

} // namespace

TEST(SettingsWindowX11, opensCentredOverItsWindow_andEscapeClosesItUnlessAMenuTakesIt)
{
    if (qEnvironmentVariableIsSet("VELOTRINE_SETTINGS_WINDOW_CHILD")) {
        test::SettingsWindowFixture fixture;
        SettingsWindow& settings = *fixture.window;
        WorkspaceMenuBar::Services menus;
        menus.openSettings = [&settings] { settings.bringForward(); };
        WorkspaceWindow workspace(*fixture.harness.state, {}, menus);
        workspace.setGeometry(120, 80, 1000, 600);
        workspace.bringForward();
        ASSERT_TRUE(test::waitUntil([&] { return workspace.isActiveWindow(); }, 30000));

        const auto openWithTheShortcut = [&] {
            ASSERT_TRUE(pressOnServer(QStringLiteral("ctrl+comma")));
            ASSERT_TRUE(test::waitUntil([&] { return settings.isVisible() && settings.isActiveWindow(); }, 30000));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
        };
        openWithTheShortcut();
        // Placed by the program: the window manager's frame may sit a title bar lower.
        ASSERT_TRUE(test::waitUntil(
            [&] {
                const QPoint offset = settings.frameGeometry().center() - workspace.frameGeometry().center();
                return std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 30;
            },
            30000))
            << "settings centred at " << settings.frameGeometry().center().x() << ","
            << settings.frameGeometry().center().y() << ", its window at " << workspace.frameGeometry().center().x()
            << "," << workspace.frameGeometry().center().y();
        EXPECT_TRUE(settings.screen()->availableGeometry().contains(settings.frameGeometry()));
        test::saveScreenShot("settings-centred");

        // A click on the pane, then Escape.
        ASSERT_TRUE(clickOnServer(settings.mapToGlobal(QPoint(settings.width() / 2, 20))));
        ASSERT_TRUE(pressOnServer(QStringLiteral("Escape")));
        ASSERT_TRUE(test::waitUntil([&] { return !settings.isVisible(); }, 30000)) << "Escape closes it";

        // With a menu open, Escape closes the menu only.
        openWithTheShortcut();
        VelotrineMenuPicker* picker = settings.findChildren<VelotrineMenuPicker*>().value(0);
        ASSERT_TRUE(picker);
        settings.scrollArea()->ensureWidgetVisible(picker);
        ASSERT_TRUE(
            test::waitUntil([&] { return picker->visibleRegion().boundingRect().height() == picker->height(); }));
        ASSERT_TRUE(clickOnServer(picker->mapToGlobal(picker->rect().center())));
        ASSERT_TRUE(test::waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 30000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(QApplication::activePopupWidget()));
        test::saveScreenShot("settings-menu-open");
        ASSERT_TRUE(pressOnServer(QStringLiteral("Escape")));
        ASSERT_TRUE(test::waitUntil([] { return !QApplication::activePopupWidget(); }, 30000));
        EXPECT_TRUE(settings.isVisible()) << "only the menu closed";
        ASSERT_TRUE(test::waitUntil([&] { return settings.isActiveWindow(); }, 30000));
        ASSERT_TRUE(pressOnServer(QStringLiteral("Escape")));
        EXPECT_TRUE(test::waitUntil([&] { return !settings.isVisible(); }, 30000)) << "the next Escape closes it";
        EditorCommandHub::shared().withdraw(&workspace);
        return;
    }
    test::XvfbServer server(QSize(1280, 720));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        VELOTRINE_SKIP_WITHOUT("xdotool is not installed");
    if (!server.startWindowManager())
        VELOTRINE_SKIP_WITHOUT("openbox is not available");
    const test::XvfbServer::ChildRun child = server.runTestsAsChild("VELOTRINE_SETTINGS_WINDOW_CHILD",
        QStringLiteral("SettingsWindowX11.opensCentredOverItsWindow_andEscapeClosesItUnlessAMenuTakesIt"));
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}

namespace {

// Runs the test named `test` of this file again as a child on a 1280 × 720 server under openbox.
void runUnderOpenbox(const QString& test)
{
    test::XvfbServer server(QSize(1280, 720));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        VELOTRINE_SKIP_WITHOUT("xdotool is not installed");
    if (!server.startWindowManager())
        VELOTRINE_SKIP_WITHOUT("openbox is not available");
    const test::XvfbServer::ChildRun child
        = server.runTestsAsChild("VELOTRINE_SETTINGS_WINDOW_CHILD", QStringLiteral("SettingsWindowX11.") + test);
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}

// Shows `opener` active, then Settings as its menus do.
void openFrom(QWidget& opener, SettingsWindow& settings)
{
    opener.show();
    opener.activateWindow();
    ASSERT_TRUE(test::waitUntil([&] { return opener.isActiveWindow(); }, 30000));
    settings.bringForward();
    ASSERT_TRUE(test::waitUntil([&] { return settings.isVisible() && settings.isActiveWindow(); }, 30000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&settings));
}

// Brings `control` into view and clicks it on the server.
void clickControl(SettingsWindow& settings, QWidget* control)
{
    settings.scrollArea()->ensureWidgetVisible(control, 0, 100);
    ASSERT_TRUE(test::waitUntil([&] { return control->visibleRegion().boundingRect().height() == control->height(); }));
    ASSERT_TRUE(clickOnServer(control->mapToGlobal(control->rect().center() + QPoint(4, 0))));
    ASSERT_TRUE(test::waitUntil([&] { return control->hasFocus(); }, 30000));
}

} // namespace

// Opened the first time from a window without decorations low on the screen (as the record
// bar), which tells nothing of the frame it will get, its frame lies inside the screen.
TEST(SettingsWindowX11, opensInsideTheScreenFromAFramelessWindow)
{
    if (!qEnvironmentVariableIsSet("VELOTRINE_SETTINGS_WINDOW_CHILD"))
        return runUnderOpenbox(QStringLiteral("opensInsideTheScreenFromAFramelessWindow"));
    test::SettingsWindowFixture fixture;
    SettingsWindow& settings = *fixture.window;
    QWidget opener(nullptr, Qt::Window | Qt::FramelessWindowHint);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    opener.setGeometry(area.center().x() - 300, area.bottom() - 160, 600, 120);
    openFrom(opener, settings);
    ASSERT_TRUE(test::waitUntil([&] { return settings.frameGeometry().height() > settings.height(); }, 30000))
        << "framed by the window manager";
    EXPECT_TRUE(area.contains(settings.frameGeometry()))
        << "frame " << settings.frameGeometry().y() << "+" << settings.frameGeometry().height() << " on a screen "
        << area.height() << " high";
    test::saveScreenShot("settings-over-a-bar");
}

// With an editor open whose Escape has a mode to leave and whose Space plays, a switch or a
// slider the user clicked leaves Escape to the window, which closes, and Space presses a
// focused switch; a text field takes the first Escape and the next one closes the window.
TEST(SettingsWindowX11, itsKeysAreItsOwnBesideAnOpenEditor)
{
    if (!qEnvironmentVariableIsSet("VELOTRINE_SETTINGS_WINDOW_CHILD"))
        return runUnderOpenbox(QStringLiteral("itsKeysAreItsOwnBesideAnOpenEditor"));
    test::SettingsWindowFixture fixture;
    SettingsWindow& settings = *fixture.window;
    QWidget editor;
    int editorKeys = 0;
    PlaybackHotkeys::Actions actions;
    actions.enabled = true;
    actions.toggleKey = QKeyCombination(Qt::Key_Space);
    actions.escapeKey = QKeyCombination(Qt::Key_Escape);
    actions.onToggle = [&] { ++editorKeys; };
    actions.onEscape = [&] { return ++editorKeys > 0; };
    PlaybackHotkeyCatcher editorCatcher(actions, &editor);
    QWidget opener;
    opener.setGeometry(200, 100, 800, 500);

    auto* ghost = fixture.find<InspectorToggleSwitch>("keyframeGhost");
    for (QWidget* control :
        { static_cast<QWidget*>(ghost), static_cast<QWidget*>(fixture.find<QSlider>("cursorSize")) }) {
        SCOPED_TRACE(control->objectName().toStdString());
        openFrom(opener, settings);
        const bool on = ghost->isChecked();
        clickControl(settings, control);
        if (control == ghost) {
            ASSERT_TRUE(test::waitUntil([&] { return ghost->isChecked() != on; }, 30000)) << "the click toggles";
            ASSERT_TRUE(pressOnServer(QStringLiteral("space")));
            EXPECT_TRUE(test::waitUntil([&] { return ghost->isChecked() == on; }, 30000)) << "Space toggles back";
        }
        ASSERT_TRUE(pressOnServer(QStringLiteral("Escape")));
        EXPECT_TRUE(test::waitUntil([&] { return !settings.isVisible(); }, 30000)) << "Escape closes it";
    }
    EXPECT_EQ(editorKeys, 0) << "the editor never had Space or Escape";

    openFrom(opener, settings);
    auto* key = fixture.find<QLineEdit>("apiKeyDraft");
    clickControl(settings, key);
    ASSERT_TRUE(pressOnServer(QStringLiteral("Escape")));
    ASSERT_TRUE(test::waitUntil([&] { return !key->hasFocus(); }, 30000));
    EXPECT_TRUE(settings.isVisible()) << "the field took it";
    ASSERT_TRUE(pressOnServer(QStringLiteral("Escape")));
    EXPECT_TRUE(test::waitUntil([&] { return !settings.isVisible(); }, 30000)) << "the next closes it";
}

} // namespace settings_window_x11
} // namespace velotrine
