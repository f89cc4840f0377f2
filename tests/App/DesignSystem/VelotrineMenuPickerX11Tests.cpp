// The menu picker's menu on a real 1280×720 X server under openbox: a list far taller than the
// screen (the system's voices) opens inside the screen in one column, at the chosen entry, and
// its last entry can be scrolled to and chosen.
#include "App/DesignSystem/ThinScrollbars.h"
#include "App/DesignSystem/VelotrineMenuPicker.h"
#include "Platform/Capture/XvfbServer.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"
#include "Support/XdotoolRun.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
// Its own namespace: the unity build puts other tests' helpers beside these.
namespace menu_picker_x11 {
namespace {

constexpr int kVoices = 135;
constexpr int kChosen = 100;

// Nine languages of fifteen voices, each under its header.
std::vector<VelotrineMenuPicker::Option> manyVoices()
{
    std::vector<VelotrineMenuPicker::Option> options;
    for (int i = 0; i < kVoices; ++i) {
        if (i % 15 == 0)
            options.push_back({ {}, QStringLiteral("Language %1").arg(i / 15 + 1),
                VelotrineMenuPicker::Option::Kind::sectionHeader });
        options.push_back({ i, QStringLiteral("Voice %1 · English (United States)").arg(i) });
    }
    return options;
}

QMenu* openPopupMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

} // namespace

TEST(VelotrineMenuPickerX11, aLongListScrollsInOneColumnInsideTheScreen_openedAtTheChoice)
{
    if (qEnvironmentVariableIsSet("VELOTRINE_MENU_PICKER_CHILD")) {
        ThinScrollbars::install();
        QWidget window;
        window.setGeometry(200, 300, 420, 120);
        VelotrineMenuPicker picker(&window);
        picker.setGeometry(20, 40, 300, 24);
        picker.setOptions(manyVoices());
        picker.setSelection(kChosen);
        QVariant picked;
        QObject::connect(&picker, &VelotrineMenuPicker::picked, [&](const QVariant& value) { picked = value; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        ASSERT_EQ(screen.size(), QSize(1280, 720));

        const QPoint face = picker.mapToGlobal(picker.rect().center());
        ASSERT_TRUE(test::runXdotool({ QStringLiteral("mousemove"), QString::number(face.x()),
            QString::number(face.y()), QStringLiteral("click"), QStringLiteral("1") }));
        ASSERT_TRUE(test::waitUntil([] { return openPopupMenu() && openPopupMenu()->isVisible(); }, 30000));
        QMenu* menu = openPopupMenu();
        ASSERT_TRUE(test::waitUntil([&] { return screen.contains(menu->geometry()); }, 30000))
            << "menu at " << menu->geometry().x() << "," << menu->geometry().y() << " " << menu->geometry().width()
            << "×" << menu->geometry().height();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        test::saveScreenShot("menu-picker-opened");

        QList<QAction*> entries;
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                entries.append(action);
        ASSERT_EQ(entries.size(), kVoices);
        for (QAction* action : entries)
            EXPECT_EQ(menu->actionGeometry(action).x(), menu->actionGeometry(entries.first()).x())
                << action->text().toStdString() << ": one column";
        QAction* chosen = entries[kChosen];
        ASSERT_TRUE(chosen->isChecked());
        EXPECT_TRUE(menu->rect().contains(menu->actionGeometry(chosen))) << "the chosen voice is shown";

        // The wheel over the menu scrolls it to its end; the last voice is then clicked.
        QAction* last = entries.last();
        const QPoint inside = menu->mapToGlobal(menu->rect().center());
        for (int round = 0; round < 20 && !menu->rect().contains(menu->actionGeometry(last)); ++round) {
            ASSERT_TRUE(test::runXdotool({ QStringLiteral("mousemove"), QString::number(inside.x()),
                QString::number(inside.y()), QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("20"),
                QStringLiteral("--delay"), QStringLiteral("10"), QStringLiteral("5") }));
            test::waitUntil([&] { return menu->rect().contains(menu->actionGeometry(last)); }, 2000);
        }
        ASSERT_TRUE(menu->rect().contains(menu->actionGeometry(last))) << "scrolled to the last voice";
        test::saveScreenShot("menu-picker-scrolled");
        const QPoint lastCentre = menu->mapToGlobal(menu->actionGeometry(last).center());
        ASSERT_TRUE(test::runXdotool({ QStringLiteral("mousemove"), QString::number(lastCentre.x()),
            QString::number(lastCentre.y()), QStringLiteral("click"), QStringLiteral("1") }));
        ASSERT_TRUE(test::waitUntil([&] { return picked.isValid(); }, 30000));
        EXPECT_EQ(picked, QVariant(kVoices - 1));
        return;
    }
    test::XvfbServer server(QSize(1280, 720));
    if (!server.isRunning())
        VELOTRINE_SKIP_WITHOUT("Xvfb is not available");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        VELOTRINE_SKIP_WITHOUT("xdotool is not installed");
    if (!server.startWindowManager())
        VELOTRINE_SKIP_WITHOUT("openbox is not available");
    const test::XvfbServer::ChildRun child = server.runTestsAsChild("VELOTRINE_MENU_PICKER_CHILD",
        QStringLiteral("VelotrineMenuPickerX11.aLongListScrollsInOneColumnInsideTheScreen_openedAtTheChoice"));
    EXPECT_EQ(child.exitCode, 0) << child.output.toStdString();
    EXPECT_TRUE(child.output.contains("[  PASSED  ] 1 test")) << child.output.toStdString();
}

} // namespace menu_picker_x11
} // namespace velotrine
