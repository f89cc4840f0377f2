#include "App/ProductIdentity.h"
#include "App/UpdatePrompt.h"
#include "App/WorkspaceWindow.h"

#include "AppStateTestHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStandardPaths>

namespace velotrine::test {

namespace {

// The process's names as the test binary had them, put back afterwards: other tests must not
// see the application's.
class ScopedApplicationNames {
public:
    ScopedApplicationNames()
        : m_name(QCoreApplication::applicationName())
        , m_organization(QCoreApplication::organizationName())
        , m_version(QCoreApplication::applicationVersion())
        , m_display(QGuiApplication::applicationDisplayName())
    {
    }
    ~ScopedApplicationNames()
    {
        QCoreApplication::setApplicationName(m_name);
        QCoreApplication::setOrganizationName(m_organization);
        QCoreApplication::setApplicationVersion(m_version);
        QGuiApplication::setApplicationDisplayName(m_display);
    }

private:
    QString m_name, m_organization, m_version, m_display;
};

// Every text a user reads in a window: its title, its labels and its buttons.
QStringList visibleTexts(const QWidget& window)
{
    QStringList texts { window.windowTitle() };
    for (const QLabel* label : window.findChildren<QLabel*>())
        texts.append(label->text());
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>())
        texts.append(button->text());
    if (const auto* box = qobject_cast<const QMessageBox*>(&window))
        texts << box->text() << box->informativeText();
    return texts;
}

void expectOnlyTheProductName(const QStringList& texts, const char* where)
{
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QLatin1String("Velotrine"), Qt::CaseInsensitive))
            << where << ": " << text.toStdString();
}

QMessageBox* openMessageBox(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->objectName() == objectName && box->isVisible())
            return box;
    return nullptr;
}

TEST(ProductIdentity, apply_showsZephyrcut_andKeepsTheNamesThatNameTheUsersFolders)
{
    ScopedApplicationNames names;
    ProductIdentity::apply();
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), "Zephyrcut");
    EXPECT_EQ(QCoreApplication::applicationName(), "Velotrine");
    EXPECT_EQ(QCoreApplication::organizationName(), "Velotrine");
    EXPECT_EQ(QCoreApplication::applicationVersion(), QStringLiteral(VELOTRINE_VERSION));
    // Where Qt keeps an application's own data and cache: the folders users have today.
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).endsWith("/Velotrine/Velotrine"));
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::CacheLocation).endsWith("/Velotrine/Velotrine"));
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).endsWith("/Velotrine/Velotrine"));
}

TEST(ProductIdentity, everyMenuTheAboutDialogAndTheWindowTitleNameZephyrcut)
{
    ScopedApplicationNames names;
    ProductIdentity::apply();
    AppStateHarness harness;
    harness.start();
    WorkspaceMenuBar::Services menus;
    std::unique_ptr<WorkspaceWindow> window;
    menus.about = [&window] { ProductIdentity::makeAboutBox(window.get())->open(); };
    window = std::make_unique<WorkspaceWindow>(*harness.state, RootView::Factories {}, menus);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(window->windowTitle(), "Zephyrcut");

    QStringList menuTexts;
    QAction* about = nullptr;
    for (QMenu* menu : window->workspaceMenuBar()->findChildren<QMenu*>()) {
        menuTexts.append(menu->title());
        for (QAction* action : menu->actions()) {
            menuTexts << action->text() << action->toolTip();
            if (action->text() == "About Zephyrcut")
                about = action;
        }
    }
    expectOnlyTheProductName(menuTexts, "menus");
    EXPECT_TRUE(menuTexts.contains("Include Zephyrcut in Recording"));
    EXPECT_TRUE(menuTexts.contains("Zephyrcut Guide…"));
    ASSERT_NE(about, nullptr);

    about->trigger();
    ASSERT_TRUE(waitUntil([] { return openMessageBox("aboutDialog") != nullptr; }));
    QMessageBox* box = openMessageBox("aboutDialog");
    EXPECT_EQ(box->windowTitle(), "About Zephyrcut");
    EXPECT_EQ(box->text(), QStringLiteral("Zephyrcut " VELOTRINE_VERSION));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    expectOnlyTheProductName(visibleTexts(*box), "about dialog");
    box->close();

    // The sheets and the alert the workspace window raises.
    harness.state->setKeyboardShortcutsPresented(true);
    harness.state->setNewProjectPresented(true);
    harness.state->setErrorMessage(QStringLiteral("Something failed"));
    QApplication::processEvents();
    int windowsSeen = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        ++windowsSeen;
        expectOnlyTheProductName(visibleTexts(*top), "window");
    }
    EXPECT_GE(windowsSeen, 3);
}

TEST(ProductIdentity, updateNoticesNameZephyrcut)
{
    QWidget parent;
    struct Case {
        UpdateChecker::Outcome outcome;
        QString text;
    };
    const QList<Case> cases {
        { { UpdateChecker::Outcome::Kind::newer, UpdateChecker::Release { "2.0", QUrl("https://example.com/2.0") },
              {} },
            "Zephyrcut 2.0 is available. You have 1.0." },
        { { UpdateChecker::Outcome::Kind::upToDate, std::nullopt, {} }, "Zephyrcut 1.0 is up to date." },
    };
    for (const Case& c : cases) {
        UpdatePrompt::showOutcome(c.outcome, QStringLiteral("1.0"), &parent, false);
        QMessageBox* box = openMessageBox("updateDialog");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), c.text);
        expectOnlyTheProductName(visibleTexts(*box), "update notice");
        delete box;
    }
}

} // namespace
} // namespace velotrine::test
