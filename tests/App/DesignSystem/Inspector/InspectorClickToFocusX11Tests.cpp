// The click-to-focus field on a real X server: the keys are typed through the server, so
// they reach whatever really has the focus.
#include "App/DesignSystem/Inspector/InspectorClickToFocusTextField.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"
#include "Support/XdotoolRun.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

bool typeIntoFieldThroughTheServer(const QString& text)
{
    return test::runXdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text });
}

bool activateFieldWindow(QWidget& window)
{
    window.activateWindow();
    window.raise();
    return test::waitUntil([&] { return QApplication::activeWindow() == &window; }, 30000);
}

} // namespace

// The child part runs on a private Xvfb (no window manager), started by the part below.
TEST(InspectorClickToFocusX11, keepsEditingAfterItsOwnContextMenuAndAWindowSwitch)
{
    if (qEnvironmentVariableIsSet("VELOTRINE_CLICK_FIELD_CHILD")) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* neighbour = new QLineEdit;
        auto* field = new InspectorClickToFocusTextField(2, 4);
        layout->addWidget(neighbour);
        layout->addWidget(field);
        window.setGeometry(80, 80, 360, 240);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(activateFieldWindow(window));
        QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, QPoint(12, 12));
        ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus(); }, 30000));
        ASSERT_TRUE(typeIntoFieldThroughTheServer(QStringLiteral("ab")));
        ASSERT_TRUE(test::waitUntil([&] { return field->toPlainText() == QStringLiteral("ab"); }, 30000))
            << field->toPlainText().toStdString();

        // Its own context menu, opened with the right button and closed with Escape.
        bool sawMenu = false;
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QApplication::activePopupWidget() && !sawMenu) {
                sawMenu = true;
                test::runXdotool({ QStringLiteral("key"), QStringLiteral("Escape") });
            }
        });
        closer.start();
        const QPoint centre = field->mapToGlobal(field->rect().center());
        ASSERT_TRUE(test::runXdotool({ QStringLiteral("mousemove"), QString::number(centre.x()),
            QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("3") }));
        ASSERT_TRUE(test::waitUntil([&] { return sawMenu && !QApplication::activePopupWidget(); }, 30000));
        closer.stop();
        ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus(); }, 30000)) << "the focus came back";
        EXPECT_TRUE(field->isEditing());
        ASSERT_TRUE(typeIntoFieldThroughTheServer(QStringLiteral("cd")));
        EXPECT_TRUE(test::waitUntil([&] { return field->toPlainText().endsWith(QStringLiteral("cd")); }, 30000))
            << field->toPlainText().toStdString();

        // Another window in front, then this one again.
        QWidget other;
        other.setGeometry(500, 80, 200, 120);
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        ASSERT_TRUE(activateFieldWindow(other));
        EXPECT_TRUE(field->isEditing()) << "a window in front ends nothing";
        ASSERT_TRUE(activateFieldWindow(window));
        ASSERT_TRUE(test::waitUntil([&] { return field->hasFocus(); }, 30000));
        ASSERT_TRUE(typeIntoFieldThroughTheServer(QStringLiteral("ef")));
        EXPECT_TRUE(test::waitUntil([&] { return field->toPlainText().endsWith(QStringLiteral("ef")); }, 30000))
            << field->toPlainText().toStdString();
        EXPECT_TRUE(field->isEditing());
        EXPECT_TRUE(neighbour->text().isEmpty()) << "no key went astray";

        // A click elsewhere still ends the editing.
        QTest::mouseClick(neighbour, Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return !field->isEditing(); }, 30000));
        EXPECT_FALSE(field->allowsFocus());
        return;
    }
    test::XvfbServer server(QSize(800, 600));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        VELOTRINE_SKIP_WITHOUT("xdotool is not installed");
    const test::XvfbServer::ChildRun child = server.runTestsAsChild("VELOTRINE_CLICK_FIELD_CHILD",
        QStringLiteral("InspectorClickToFocusX11.keepsEditingAfterItsOwnContextMenuAndAWindowSwitch"));
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}

} // namespace velotrine
