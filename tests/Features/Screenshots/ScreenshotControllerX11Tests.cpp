#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Recording/WindowPreviewStore.h"
#include "Features/Screenshots/ScreenshotController.h"
#include "Platform/Capture/X11/X11ScreenImageGrabber.h"
#include "Platform/Capture/X11/Xcb.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <QCursor>
#include <QDir>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace velotrine {
namespace screenshot_controller_x11_tests {

constexpr std::uint32_t kRoot = 0x336699;
constexpr std::uint32_t kForeign = 0xCC3322;
const QRect kForeignFrame(200, 150, 300, 200);
const QColor kOwnColour(40, 200, 90);

// A top-level of one colour at a fixed place.
class FilledWindow final : public QWidget {
public:
    FilledWindow(QColor colour, QRect frame, bool translucent = false)
        : m_colour(colour)
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        if (translucent)
            setAttribute(Qt::WA_TranslucentBackground);
        setGeometry(frame);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

std::optional<ShareableWindow> foreignWindow()
{
    const ShareableContentSnapshot content = makeShareableContentSource()->current(false, true);
    for (const ShareableWindow& window : content.windows)
        if (window.frame == QRectF(kForeignFrame))
            return window;
    return std::nullopt;
}

QRgb rgbOf(std::uint32_t value) { return qRgb(value >> 16, (value >> 8) & 0xff, value & 0xff); }

ScreenshotController::Services x11Services()
{
    ScreenshotController::Services services = ScreenshotController::Services::platform(nullptr, nullptr);
    services.ensurePermission = {};
    return services;
}

void runToEnd(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

void childCapturesDisplaysRegionsAndWindows()
{
    FilledWindow own(kOwnColour, QRect(250, 200, 200, 150));
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
    const QPoint probe(300, 230); // inside the own window and over the foreign one
    QCursor::setPos(40, 40);
    const auto plain = X11ScreenImageGrabber::open();
    ASSERT_TRUE(plain);
    ASSERT_TRUE(
        test::waitUntil([&] { return plain->grabArea(QRect(probe, QSize(1, 1))).pixel(0, 0) == kOwnColour.rgb(); }));

    // Display: the full screen with the own window and the pointer.
    ScreenshotController controller(x11Services());
    const QList<CaptureScreen> screens = currentCaptureScreens();
    ASSERT_FALSE(screens.isEmpty());
    ASSERT_TRUE(screens[0].displayID);
    runToEnd(controller.captureDisplay(*screens[0].displayID));
    const QImage display = controller.lastImage();
    ASSERT_EQ(display.size(), QSize(1280, 720));
    EXPECT_TRUE(controller.statusMessage()->startsWith(QStringLiteral("Captured ")));
    EXPECT_EQ(display.pixel(probe), kOwnColour.rgb()) << "a display shot always shows the own windows";
    const QImage root = plain->grabArea(QRect(0, 0, 1280, 720));
    QRect differing;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            if (display.pixel(x, y) != root.pixel(x, y))
                differing |= QRect(x, y, 1, 1);
    EXPECT_FALSE(differing.isEmpty()) << "the pointer is drawn";
    EXPECT_TRUE(QRect(40 - 32, 40 - 32, 96, 96).contains(differing)) << "and nothing else differs";
    runToEnd(controller.captureDisplay(987654));
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("That display isn’t available"));

    // Region, own windows left out: the foreign window shows where the own one stands.
    runToEnd(controller.captureRegion(QRectF(280, 210, 100, 60)));
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("Captured 100×60 crop"));
    EXPECT_EQ(controller.lastImage().pixel(probe - QPoint(280, 210)), rgbOf(kForeign));
    EXPECT_TRUE(own.isVisible()) << "shown again after the grab";
    EXPECT_EQ(own.pos(), QPoint(250, 200));

    // A shade hidden just before the grab (as the picker's overlay is) never shows.
    RecordingConfiguration included;
    included.includeAppInCapture = true;
    UserDefaults scratchDefaults(
        QDir::temp().filePath(QStringLiteral("screenshot-x11-%1.json").arg(QCoreApplication::applicationPid())));
    RecordingSettingsStore settings(scratchDefaults);
    settings.setConfiguration(included);
    controller.setRecordingSettings(&settings);
    FilledWindow shade(QColor(0, 0, 0, 64), QRect(260, 205, 150, 100), true);
    shade.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shade));
    shade.hide();
    runToEnd(controller.captureRegion(QRectF(280, 210, 100, 60)));
    EXPECT_EQ(controller.lastImage().pixel(probe - QPoint(280, 210)), kOwnColour.rgb())
        << "included: the own window, and no shade over it";
    QFile::remove(scratchDefaults.filePath());

    // The foreign window by its id: its even size, "Window" without an owner.
    const std::optional<ShareableWindow> foreign = foreignWindow();
    ASSERT_TRUE(foreign);
    WindowPreviewStore windows(WindowPreviewStore::Services::platform());
    runToEnd(controller.captureWindow(foreign->windowID, windows));
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("Captured Window"));
    ASSERT_EQ(controller.lastImage().size(), QSize(300, 200));
    EXPECT_EQ(controller.lastImage().pixel(20, 20), rgbOf(kForeign)) << "its own content, under the own window too";
    const xcb::Connection connection = xcb::connect();
    xcb_destroy_window(connection.get(), foreign->windowID);
    free(xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr));
    runToEnd(controller.captureWindow(foreign->windowID, windows));
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("That window isn’t available"));
}

} // namespace screenshot_controller_x11_tests

using namespace screenshot_controller_x11_tests;

TEST(ScreenshotControllerX11, capturesTheRealScreenLeavingOutOwnWindowsOnlyInRegions)
{
    if (qEnvironmentVariableIsSet("VELOTRINE_SCREENSHOT_X11_CHILD")) {
        childCapturesDisplaysRegionsAndWindows();
        return;
    }
    test::XvfbServer server(QSize(1280, 720));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    server.fillRoot(kRoot);
    const xcb_window_t foreign = server.createWindow(
        kForeignFrame.x(), kForeignFrame.y(), kForeignFrame.width(), kForeignFrame.height(), kForeign);
    // What a managed client carries when no window manager runs, and nothing more.
    const std::uint32_t normalState[] = { 1, 0 };
    server.setProperty(foreign, "WM_STATE", server.atom("WM_STATE"), 32, normalState, 2);
    server.sync();
    const test::XvfbServer::ChildRun child = server.runTestsAsChild("VELOTRINE_SCREENSHOT_X11_CHILD",
        QStringLiteral("ScreenshotControllerX11.capturesTheRealScreenLeavingOutOwnWindowsOnlyInRegions"));
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}

} // namespace velotrine
