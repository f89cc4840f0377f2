#include "App/Services/WindowSystem.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace velotrine {
namespace {

std::optional<WindowSystem::Window> listed(const WindowSystem& system, const QString& identifier)
{
    for (const WindowSystem::Window& window : system.windows())
        if (window.identifier == identifier)
            return window;
    return std::nullopt;
}

TEST(QtWindowSystem, titledWindowsAreNormalWindowsAndDialogsWithAFrame)
{
    struct Case {
        const char* name;
        Qt::WindowFlags flags;
        bool titled;
        bool tool;
    };
    const Case cases[] = {
        { "plain", Qt::Window, true, false },
        { "dialog", Qt::Dialog, true, false },
        { "frameless", Qt::Window | Qt::FramelessWindowHint, false, false },
        { "frameless-dialog", Qt::Dialog | Qt::FramelessWindowHint, false, false },
        { "tool", Qt::Tool, false, true },
        { "popup", Qt::Popup, false, false },
    };
    std::vector<std::unique_ptr<QWidget>> widgets;
    for (const Case& c : cases) {
        auto widget = std::make_unique<QWidget>(nullptr, c.flags);
        widget->setObjectName(QString::fromLatin1(c.name));
        widget->setWindowTitle(QStringLiteral("Title of %1").arg(QString::fromLatin1(c.name)));
        widgets.push_back(std::move(widget));
    }
    const std::shared_ptr<WindowSystem> system = WindowSystem::qt();
    for (const Case& c : cases) {
        const auto window = listed(*system, QString::fromLatin1(c.name));
        ASSERT_TRUE(window) << c.name;
        EXPECT_EQ(window->titled, c.titled) << c.name;
        EXPECT_EQ(window->isTool, c.tool) << c.name;
        EXPECT_FALSE(window->visible) << c.name;
        EXPECT_EQ(window->title, QStringLiteral("Title of %1").arg(QString::fromLatin1(c.name)));
    }
}

TEST(QtWindowSystem, minimisesAndBringsBack_andAClosedWindowIsGone)
{
    const std::shared_ptr<WindowSystem> system = WindowSystem::qt();
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("workspace"));
    window->resize(200, 100);
    window->show();
    QApplication::processEvents();
    const auto shown = listed(*system, QStringLiteral("workspace"));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->visible);
    EXPECT_FALSE(shown->minimized);

    system->minimize(shown->id);
    QApplication::processEvents();
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(listed(*system, QStringLiteral("workspace"))->minimized);

    system->bringBack(shown->id);
    QApplication::processEvents();
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());

    // Calls for a window that no longer exists touch nothing.
    window.reset();
    system->minimize(shown->id);
    system->bringBack(shown->id);
    system->makeKey(shown->id);
    EXPECT_FALSE(listed(*system, QStringLiteral("workspace")));
}

} // namespace
} // namespace velotrine
