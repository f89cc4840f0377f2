#include "App/ProductIdentity.h"
#include "App/UpdatePrompt.h"
#include "App/WorkspaceWindow.h"

#include "App/LaunchRequest.h"

#include "AppStateTestHarness.h"
#include "Support/TestPaths.h"
#include "Support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QStandardPaths>
#include <QSvgRenderer>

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

QImage renderIcon(int size)
{
    QSvgRenderer svg(sourcePath("resources/desktop/com.quillhaven.Velotrine.svg"));
    EXPECT_TRUE(svg.isValid());
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, size, size));
    return image;
}

bool iconPixelNear(QRgb pixel, QColor expected, int tolerance = 40)
{
    return qAbs(qRed(pixel) - expected.red()) <= tolerance && qAbs(qGreen(pixel) - expected.green()) <= tolerance
        && qAbs(qBlue(pixel) - expected.blue()) <= tolerance && qAlpha(pixel) == 255;
}

int whitePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) > 200 && qAlpha(image.pixel(x, y)) > 200;
    return count;
}

TEST(ProductIdentity, icon_isTheWhiteMarkOnTheBrandSurface_at16And256Pixels)
{
    const QImage large = renderIcon(256);
    EXPECT_EQ(qAlpha(large.pixel(2, 2)), 0); // rounded corners
    EXPECT_EQ(qAlpha(large.pixel(253, 253)), 0);
    EXPECT_TRUE(iconPixelNear(large.pixel(40, 40), QColor("#E7226C"))) << std::hex << large.pixel(40, 40);
    EXPECT_TRUE(iconPixelNear(large.pixel(128, 222), QColor("#A4197C"), 60)) << std::hex << large.pixel(128, 222);
    EXPECT_TRUE(iconPixelNear(large.pixel(220, 220), QColor("#590E8E"))) << std::hex << large.pixel(220, 220);
    EXPECT_TRUE(iconPixelNear(large.pixel(128, 78), Qt::white, 2)); // the Z's top bar
    EXPECT_TRUE(iconPixelNear(large.pixel(128, 177), Qt::white, 2)); // its bottom bar
    EXPECT_FALSE(iconPixelNear(large.pixel(128, 128), Qt::white, 60)); // the cut through its stroke
    EXPECT_TRUE(iconPixelNear(large.pixel(112, 140), Qt::white, 2)); // the stroke on either side
    EXPECT_TRUE(iconPixelNear(large.pixel(144, 116), Qt::white, 2));

    // At 16 pixels the mark still stands out of the surface.
    const QImage small = renderIcon(16);
    EXPECT_LT(qAlpha(small.pixel(0, 0)), 80);
    EXPECT_EQ(qAlpha(small.pixel(8, 2)), 255);
    const int white = whitePixels(small);
    EXPECT_GE(white, 20);
    EXPECT_LE(white, 90);
    EXPECT_TRUE(iconPixelNear(small.pixel(8, 5), Qt::white, 50)) << std::hex << small.pixel(8, 5);
    EXPECT_FALSE(iconPixelNear(small.pixel(2, 8), Qt::white, 80));

    // The windows carry the build's renderings of the same drawing.
    const QIcon window = ProductIdentity::applicationIcon();
    for (const int size : { 16, 256 }) {
        EXPECT_TRUE(window.availableSizes().contains(QSize(size, size))) << size;
        const QImage shown = window.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage drawn = renderIcon(size);
        int differing = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                differing += !iconPixelNear(shown.pixel(x, y), QColor::fromRgba(drawn.pixel(x, y)), 8)
                    && qAlpha(drawn.pixel(x, y)) == 255;
        EXPECT_EQ(differing, 0) << size;
    }
}

TEST(ProductIdentity, desktopEntry_launchesThisBinary_andMatchesTheWindows)
{
    ScopedApplicationNames names;
    ProductIdentity::apply();
    // Keys by "Group/Key", as the desktop reads a .desktop file.
    QHash<QString, QString> entry;
    QString group;
    for (const QByteArray& line :
        readFileBytes(sourcePath("resources/desktop/com.quillhaven.Velotrine.desktop")).split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (text.startsWith('['))
            group = text.mid(1, text.size() - 2);
        else if (const qsizetype equals = text.indexOf('='); equals > 0)
            entry.insert(group + '/' + text.left(equals), text.mid(equals + 1));
    }
    EXPECT_EQ(entry.value("Desktop Entry/Name"), "Zephyrcut");
    EXPECT_EQ(entry.value("Desktop Entry/GenericName"), "Screen Recorder and Video Editor");
    EXPECT_EQ(entry.value("Desktop Entry/Categories"), "AudioVideo;Video;Recorder;");
    EXPECT_EQ(entry.value("Desktop Entry/Exec"), "velotrine %F");
    EXPECT_EQ(entry.value("Desktop Entry/Icon"), QGuiApplication::desktopFileName());
    // Qt names the windows' X11 class after the application name.
    EXPECT_EQ(entry.value("Desktop Entry/StartupWMClass"), QCoreApplication::applicationName());
    EXPECT_EQ(entry.value("Desktop Entry/MimeType"), "application/x-zephyrcut-project;");
    EXPECT_EQ(entry.value("Desktop Entry/Actions"), "Record;");
    EXPECT_EQ(entry.value("Desktop Action Record/Name"), "New Recording");
    const QStringList record = entry.value("Desktop Action Record/Exec").split(' ');
    ASSERT_EQ(record.first(), "velotrine");
    EXPECT_TRUE(LaunchRequest::parse(record.mid(1), "/").showRecordBar);
}

} // namespace
} // namespace velotrine::test
