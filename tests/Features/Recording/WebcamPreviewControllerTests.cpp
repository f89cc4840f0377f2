#include "Features/Recording/WebcamPreviewController.h"
#include "Features/Recording/WebcamPreviewWindow.h"

#include "Platform/Capture/Camera/CameraPreviewFeed.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>

#include <gtest/gtest.h>

using namespace velotrine;

namespace {

QList<QWidget*> visiblePreviewWindows()
{
    QList<QWidget*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("velotrine-webcam-preview") && widget->isVisible())
            found.append(widget);
    return found;
}

// Left half red, right half blue.
std::shared_ptr<CameraPreviewFeed> splitFeed()
{
    QImage picture(320, 240, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 160, 240, Qt::red);
    painter.fillRect(160, 0, 160, 240, Qt::blue);
    painter.end();
    auto feed = std::make_shared<CameraPreviewFeed>();
    feed->publish(picture);
    return feed;
}

QRect expectedCorner()
{
    return WebcamPreviewController::cornerFrame(QGuiApplication::primaryScreen()
            ? std::optional(QGuiApplication::primaryScreen()->availableGeometry())
            : std::nullopt);
}

} // namespace

TEST(WebcamPreviewController, placesTheWindowAtTheBottomRightCorner)
{
    EXPECT_EQ(WebcamPreviewController::cornerFrame(QRect(0, 25, 1440, 875)), QRect(1172, 632, 240, 240));
    EXPECT_EQ(WebcamPreviewController::cornerFrame(std::nullopt), QRect(1012, 532, 240, 240));
}

TEST(WebcamPreviewController, twoShowsKeepOneWindowBoundToTheSecondFeedAtItsCorner)
{
    WebcamPreviewController controller;
    const auto first = splitFeed();
    const auto second = splitFeed();
    controller.show(first, true);
    ASSERT_TRUE(controller.panel());
    WebcamPreviewWindow* window = controller.panel();
    window->move(10, 10); // dragged away by the user
    controller.show(second, true);
    EXPECT_EQ(controller.panel(), window);
    EXPECT_EQ(window->feed(), second);
    EXPECT_EQ(controller.session(), second);
    EXPECT_EQ(visiblePreviewWindows().size(), 1);
    EXPECT_EQ(window->geometry(), expectedCorner());
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(window->testAttribute(Qt::WA_ShowWithoutActivating));

    controller.hide();
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_EQ(controller.session(), nullptr);
    EXPECT_TRUE(visiblePreviewWindows().isEmpty());
    // The window let go of the feed: publishing calls nobody.
    second->publish(QImage(4, 4, QImage::Format_ARGB32_Premultiplied));
}

TEST(WebcamPreviewController, aHideDuringAShowWins)
{
    WebcamPreviewController* controllerPointer = nullptr;
    int built = 0;
    WebcamPreviewController controller([&] {
        ++built;
        controllerPointer->hide(); // arrives while the window is being built
        return std::make_unique<WebcamPreviewWindow>();
    });
    controllerPointer = &controller;
    controller.show(splitFeed(), true);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(controller.panel(), nullptr);
    EXPECT_EQ(controller.session(), nullptr);
    EXPECT_EQ(controller.generation(), 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(visiblePreviewWindows().isEmpty());
}

TEST(WebcamPreviewController, aHideWhenHiddenOnlyCountsAndALaterShowWorks)
{
    WebcamPreviewController controller;
    controller.hide();
    controller.hide();
    EXPECT_EQ(controller.generation(), 2);
    controller.show(splitFeed(), true);
    ASSERT_TRUE(controller.panel());
    EXPECT_TRUE(controller.panel()->isVisible());
    controller.hide();
}

TEST(WebcamPreviewWindow, showsTheFeedMirroredInACircle)
{
    for (const bool mirrored : { true, false }) {
        WebcamPreviewWindow window;
        window.attach(splitFeed(), mirrored);
        const QImage grabbed = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(grabbed.size(), QSize(240, 240) * grabbed.devicePixelRatio());
        const QColor left = grabbed.pixelColor(60, 120);
        const QColor right = grabbed.pixelColor(180, 120);
        EXPECT_EQ(left, mirrored ? QColor(Qt::blue) : QColor(Qt::red));
        EXPECT_EQ(right, mirrored ? QColor(Qt::red) : QColor(Qt::blue));
        // Outside the circle nothing of the picture shows.
        const QColor corner = grabbed.pixelColor(3, 3);
        EXPECT_NE(corner, QColor(Qt::red));
        EXPECT_NE(corner, QColor(Qt::blue));
        // The ring: white at 85 % over the picture at the circle's edge.
        const QColor ring = grabbed.pixelColor(120, 1);
        EXPECT_GT(ring.red(), 200);
        EXPECT_GT(ring.green(), 200);
        window.detach();
    }
}

// The body of the child process of the test below, on its private Xvfb.
void showTheWindowUnderX()
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    WebcamPreviewController controller;
    controller.show(splitFeed(), true);
    controller.show(splitFeed(), true);
    QCoreApplication::processEvents();
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    ASSERT_TRUE(x11);
    xcb_connection_t* connection = x11->connection();
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // Wait for the server to map the window.
    QList<QRect> shown;
    QList<xcb_window_t> shownIds;
    for (int attempt = 0; attempt < 100 && shown.isEmpty(); ++attempt) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const auto tree = xcb::reply(xcb_query_tree_reply, connection, xcb_query_tree(connection, screen->root));
        ASSERT_TRUE(tree);
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const auto attributes = xcb::reply(
                xcb_get_window_attributes_reply, connection, xcb_get_window_attributes(connection, children[i]));
            const auto geometry
                = xcb::reply(xcb_get_geometry_reply, connection, xcb_get_geometry(connection, children[i]));
            if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE && geometry->width > 1) {
                shown.append(QRect(geometry->x, geometry->y, geometry->width, geometry->height));
                shownIds.append(children[i]);
            }
        }
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first(), QRect(1280 - 268, 720 - 268, 240, 240));
    // On every workspace, as the record bar's panels.
    const auto atom
        = xcb::reply(xcb_intern_atom_reply, connection, xcb_intern_atom(connection, 0, 15, "_NET_WM_DESKTOP"));
    ASSERT_TRUE(atom);
    const auto desktop = xcb::reply(xcb_get_property_reply, connection,
        xcb_get_property(connection, 0, shownIds.first(), atom->atom, XCB_ATOM_CARDINAL, 0, 1));
    ASSERT_TRUE(desktop);
    ASSERT_EQ(xcb_get_property_value_length(desktop.get()), 4);
    EXPECT_EQ(*static_cast<const uint32_t*>(xcb_get_property_value(desktop.get())), 0xFFFFFFFFu);
    controller.hide();
}

class WebcamPreviewUnderX : public ::testing::Test {
    void TestBody() override { showTheWindowUnderX(); }
};

// Registered only inside the child process, so test discovery never lists it.
[[maybe_unused]] const bool kChildRegistered = qEnvironmentVariableIsSet("VELOTRINE_PREVIEW_UNDER_X")
    && ::testing::RegisterTest("WebcamPreviewUnderX", "child", nullptr, nullptr, __FILE__, __LINE__,
        []() -> ::testing::Test* { return new WebcamPreviewUnderX; });

TEST(WebcamPreviewController, underXvfbOneRoundWindowSitsAtTheCorner)
{
    test::XvfbServer server(QSize(1280, 720));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    const test::XvfbServer::ChildRun child
        = server.runTestsAsChild("VELOTRINE_PREVIEW_UNDER_X", QStringLiteral("WebcamPreviewUnderX.child"));
    const QString& output = child.output;
    EXPECT_EQ(child.exitCode, 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
