#include "App/AppStateTestHarness.h"
#include "App/DesignSystem/EmptyStateView.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Features/Library/LibrarySidebar.h"
#include "Features/Library/LibraryView.h"
#include "Features/Library/LibraryViewState.h"
#include "Features/Library/ProjectCoverThumbs.h"
#include "Features/Library/ProjectGridView.h"
#include "Features/Library/ProjectsPage.h"
#include "Services/FakeDesktopActions.h"
#include "Services/ProjectsLocationStore.h"
#include "Support/AppearanceSwitch.h"
#include "Support/HangWatchdog.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>

#include <functional>

#include <sys/stat.h>

namespace velotrine {
namespace {

using test::AppStateHarness;
using test::titledProject;
using test::waitUntil;

// A projects folder with A (with a cover, newest), B (without one), a package whose
// project.json is not JSON, and one of a newer schema.
struct LibraryFixture {
    AppStateHarness harness;
    QString a;
    QString b;

    explicit LibraryFixture(bool readable = true, bool broken = true)
    {
        if (readable) {
            a = harness.writePackage(QStringLiteral("A.zephyrcut"), titledProject(QStringLiteral("A"), 2000));
            QDir(a).mkpath(QStringLiteral("Thumbnails"));
            QImage cover(64, 36, QImage::Format_RGB32);
            cover.fill(Qt::darkCyan);
            cover.save(QDir(a).filePath(QStringLiteral("Thumbnails/cover.jpg")), "JPEG");
            b = harness.writePackage(QStringLiteral("B.zephyrcut"), titledProject(QStringLiteral("B"), 1000));
        }
        if (broken) {
            const QString bad = harness.packageURL(QStringLiteral("Broken.zephyrcut"));
            QDir().mkpath(bad);
            QFile json(QDir(bad).filePath(QStringLiteral("project.json")));
            EXPECT_TRUE(json.open(QIODevice::WriteOnly));
            json.write("this is not json");
            json.close();
            const QString future
                = harness.writePackage(QStringLiteral("Future.zephyrcut"), titledProject(QStringLiteral("F")));
            QFile file(QDir(future).filePath(QStringLiteral("project.json")));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            QByteArray text = file.readAll();
            file.close();
            const qsizetype at = text.indexOf("\"schemaVersion\"");
            EXPECT_GE(at, 0);
            const qsizetype colon = text.indexOf(':', at);
            const qsizetype end = text.indexOf(',', colon);
            text.replace(colon + 1, end - colon - 1, " 3");
            EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
        }
        harness.start();
    }
    AppState& state() { return *harness.state; }
};

ProjectsPage* projectsPage(LibraryView& view) { return qobject_cast<ProjectsPage*>(view.page()); }

QStringList labelTexts(QWidget* parent)
{
    QStringList texts;
    for (QLabel* label : parent->findChildren<QLabel*>())
        texts.append(label->text());
    return texts;
}

TEST(LibraryView, opensOnProjectsAndMakesANewPageForEveryChoice)
{
    LibraryFixture fixture;
    LibraryView view(fixture.state());
    view.resize(1480, 920);
    view.show();
    ASSERT_NE(projectsPage(view), nullptr);
    EXPECT_TRUE(view.sidebar()->row(LibraryNav::projects)->isChecked());

    QList<QPointer<QWidget>> shown { view.page() };
    for (LibraryNav nav : { LibraryNav::assets, LibraryNav::screenshots, LibraryNav::projects }) {
        QTest::mouseClick(view.sidebar()->row(nav), Qt::LeftButton);
        EXPECT_EQ(view.viewState().selectedNav(), nav);
        for (LibraryNav other : kLibraryNavs)
            EXPECT_EQ(view.sidebar()->row(other)->isChecked(), other == nav);
        shown.append(view.page());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < shown.size() - 1; ++i)
        EXPECT_TRUE(shown[i].isNull()) << "page " << i << " was kept";
    EXPECT_NE(projectsPage(view), nullptr);
    // Clicking the shown row keeps its page.
    QPointer<QWidget> current = view.page();
    QTest::mouseClick(view.sidebar()->row(LibraryNav::projects), Qt::LeftButton);
    EXPECT_EQ(view.page(), current.data());
}

// The Assets and Screenshots rows show the pages they are given, a new one per choice, and
// a placeholder headed by the row's name without one.
TEST(LibraryView, otherRowsShowTheirGivenPagesOrAPlaceholder)
{
    LibraryFixture fixture(true, false);
    QStringList made;
    LibraryView::Pages pages;
    pages.assets = [&](AppState&, QWidget* parent) {
        made.append(QStringLiteral("assets"));
        auto* page = new QLabel(QStringLiteral("asset page"), parent);
        page->setObjectName(QStringLiteral("givenAssets"));
        return page;
    };
    LibraryView view(fixture.state(), pages);
    view.resize(1480, 920);
    view.show();
    for (LibraryNav nav : { LibraryNav::assets, LibraryNav::screenshots, LibraryNav::assets }) {
        QTest::mouseClick(view.sidebar()->row(nav), Qt::LeftButton);
        if (nav == LibraryNav::assets)
            EXPECT_EQ(view.page()->objectName(), QStringLiteral("givenAssets"));
        else
            EXPECT_TRUE(labelTexts(view.page()).contains(QStringLiteral("Screenshots")));
    }
    EXPECT_EQ(made, QStringList({ "assets", "assets" }));
}

TEST(LibraryView, recordAndSetupActOnTheStateAndKeepThePage)
{
    LibraryFixture fixture;
    LibraryView view(fixture.state());
    view.resize(1480, 920);
    view.show();
    QTest::mouseClick(view.sidebar()->row(LibraryNav::assets), Qt::LeftButton);
    QWidget* page = view.page();
    QSignalSpy bar(&fixture.state(), &AppState::isRecordingBarVisibleChanged);
    QTest::mouseClick(view.sidebar()->recordButton(), Qt::LeftButton);
    EXPECT_EQ(bar.count(), 1);
    EXPECT_TRUE(fixture.state().isRecordingBarVisible());
    EXPECT_EQ(view.page(), page);
    EXPECT_EQ(view.viewState().selectedNav(), LibraryNav::assets);
    QTest::mouseClick(view.sidebar()->setupButton(), Qt::LeftButton);
    EXPECT_EQ(fixture.harness.setupPanel->shows, 1);
    EXPECT_EQ(view.page(), page);
}

TEST(LibraryView, deleteConfirmationDeletesOnlyOnDelete)
{
    enum class Answer { cancel, escape, close, remove };
    for (Answer answer : { Answer::cancel, Answer::escape, Answer::close, Answer::remove }) {
        LibraryFixture fixture(true, false);
        LibraryView view(fixture.state());
        view.resize(1480, 920);
        view.show();
        // The listing asked for by showing the page is over. A has its cover, so no cover job
        // of the refresh writes into it meanwhile.
        test::await(fixture.state().refreshLibrary());
        const ProjectSummary b = fixture.state().projects().at(0);
        ASSERT_EQ(b.title, QStringLiteral("A"));
        view.viewState().requestDelete(b);
        QMessageBox* box = view.deleteConfirmation();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Delete this project?"));
        EXPECT_EQ(
            box->informativeText(), QStringLiteral("This permanently removes the .zephyrcut package and its media."));
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Cancel"));
        QPushButton* remove = nullptr;
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::DestructiveRole)
                remove = qobject_cast<QPushButton*>(button);
        ASSERT_NE(remove, nullptr);
        EXPECT_EQ(remove->text(), QStringLiteral("Delete"));
        switch (answer) {
        case Answer::cancel:
            box->defaultButton()->click();
            break;
        case Answer::escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Answer::close:
            box->close();
            break;
        case Answer::remove:
            remove->click();
            break;
        }
        EXPECT_FALSE(view.viewState().projectPendingDelete().has_value());
        QCoreApplication::processEvents();
        if (answer == Answer::remove) {
            EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(b.url); }))
                << fixture.state().errorMessage().value_or(QString()).toStdString();
            EXPECT_TRUE(waitUntil([&] { return fixture.state().projects().size() == 1; }));
        } else {
            // A removal would have been asked of the store with the answer.
            fixture.harness.readPackageAfterQueuedCalls(fixture.b);
            EXPECT_TRUE(QFileInfo::exists(b.url)) << int(answer);
            EXPECT_EQ(fixture.state().projects().size(), 2);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(view.deleteConfirmation(), nullptr);
    }
}

TEST(LibraryView, renamePassesTheDraftAsTypedAndIgnoresABlankOne)
{
    const struct {
        const char* typed;
        const char* title;
    } cases[] = { { "  Demo  ", "Demo" }, { "   ", "A" } };
    for (const auto& c : cases) {
        LibraryFixture fixture(true, false);
        LibraryView view(fixture.state());
        view.resize(1480, 920);
        view.show();
        const ProjectSummary a = fixture.state().projects().at(0);
        view.viewState().setRenameDraft(QStringLiteral("left over"));
        view.viewState().requestRename(a);
        ASSERT_NE(view.renameDialog(), nullptr);
        EXPECT_EQ(view.renameDialog()->windowTitle(), QStringLiteral("Rename Project"));
        QLineEdit* field = view.renameField();
        EXPECT_EQ(field->text(), QStringLiteral("A"));
        EXPECT_EQ(field->placeholderText(), QStringLiteral("Name"));
        field->clear();
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_FALSE(view.viewState().projectPendingRename().has_value());
        EXPECT_EQ(view.viewState().renameDraft(), QString::fromUtf8(c.typed));
        // A blank rename leaves nothing to wait for, and a wrong one would take its turns
        // through the store: a slow machine can only bring it later, so this check of a title
        // that stays may miss such a fault there but never fails without one.
        QTest::qWait(100);
        EXPECT_TRUE(waitUntil([&] {
            return !fixture.state().projects().isEmpty()
                && fixture.state().projects().at(0).title == QString::fromUtf8(c.title);
        })) << c.typed;
        EXPECT_FALSE(fixture.state().errorMessage().has_value());
    }
}

TEST(LibraryView, renameEscapeChangesNothing)
{
    LibraryFixture fixture(true, false);
    LibraryView view(fixture.state());
    view.resize(1480, 920);
    view.show();
    view.viewState().requestRename(fixture.state().projects().at(0));
    QTest::keyClicks(view.renameField(), QStringLiteral("Other"));
    QTest::keyClick(view.renameField(), Qt::Key_Escape);
    EXPECT_FALSE(view.viewState().projectPendingRename().has_value());
    // A rename would take its turns through the store: a slow machine can only bring it
    // later, so this may miss such a fault there but never fails without one.
    QTest::qWait(50);
    EXPECT_EQ(fixture.state().projects().at(0).title, QStringLiteral("A"));
}

TEST(ProjectsPage, showsRowsInOrderAndTheFailuresAboveThem)
{
    LibraryFixture fixture;
    LibraryView view(fixture.state());
    view.resize(1480, 920);
    view.show();
    ProjectsPage* page = projectsPage(view);
    ASSERT_NE(page, nullptr);
    QStringList titles;
    for (const ProjectSummary& row : page->grid()->rows())
        titles.append(row.title);
    EXPECT_EQ(titles, (QStringList { QStringLiteral("A"), QStringLiteral("B") }));
    EXPECT_TRUE(page->grid()->isVisible());
    EXPECT_EQ(page->emptyState(), nullptr);
    ASSERT_NE(page->warningBlock(), nullptr);
    const QStringList lines = labelTexts(page->warningBlock());
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("2 project(s) couldn’t open"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("• Broken.zephyrcut — "))
        || lines[1].startsWith(QStringLiteral("• Future.zephyrcut — ")))
        << lines[1].toStdString();
    EXPECT_EQ(lines[3],
        QStringLiteral(
            "They’re still in the projects folder. Update Zephyrcut or use Show in File Manager to inspect them."));
    for (QLabel* label : page->warningBlock()->findChildren<QLabel*>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
}

// The library switched to the other appearance draws as one built in it: the folder path and
// the failure lines too.
TEST(ProjectsPage, aLibrarySwitchedLiveDrawsAsOneBuiltInTheNewAppearance)
{
    struct Shown {
        LibraryFixture fixture { false, true };
        LibraryView view { fixture.state() };
        Shown()
        {
            view.resize(1480, 920);
            view.show();
            // The state's own start-up scan ends before this one, and each makes the page anew.
            test::await(fixture.state().refreshLibrary());
            EXPECT_TRUE(waitUntil([this] {
                auto* warning = view.findChild<QWidget*>(QStringLiteral("libraryLoadWarning"));
                return warning && warning->isVisible();
            }));
        }
    };
    for (const auto& [built, switched] :
        { std::pair { ColorScheme::dark, ColorScheme::light }, std::pair { ColorScheme::light, ColorScheme::dark } }) {
        const QString name = built == ColorScheme::dark ? QStringLiteral("library-dark-to-light")
                                                        : QStringLiteral("library-light-to-dark");
        test::useAppearance(switched);
        const QImage expected = Shown().view.grab().toImage();
        test::useAppearance(built);
        Shown live;
        test::useAppearance(switched);
        QApplication::processEvents();
        EXPECT_EQ(test::pixelsDifferingAfterSwitch(expected, live.view.grab().toImage(), name), 0)
            << name.toStdString();
    }
    test::useAppearance(ColorScheme::dark);
}

TEST(ProjectsPage, failureLinesAreCutToTwoLines)
{
    const QFont font = QApplication::font();
    const QString longLine = QStringLiteral("• Long.zephyrcut — ") + QStringLiteral("word ").repeated(600);
    const QString cut = ProjectsPage::twoLines(longLine, font, 300);
    const QStringList parts = cut.split(QLatin1Char('\n'));
    ASSERT_EQ(parts.size(), 2);
    for (const QString& part : parts)
        EXPECT_LE(QFontMetrics(font).horizontalAdvance(part), 300);
    EXPECT_TRUE(parts[0].startsWith(QStringLiteral("• Long.zephyrcut — word")));
    EXPECT_TRUE(parts[1].endsWith(QStringLiteral("…")));
    EXPECT_EQ(ProjectsPage::twoLines(QStringLiteral("• A — short"), font, 300), QStringLiteral("• A — short"));
}

TEST(ProjectsPage, emptyStatesFollowTheFailures)
{
    for (bool broken : { true, false }) {
        LibraryFixture fixture(false, broken);
        LibraryView view(fixture.state());
        view.resize(1480, 920);
        view.show();
        ProjectsPage* page = projectsPage(view);
        ASSERT_NE(page->emptyState(), nullptr);
        EXPECT_FALSE(page->grid()->isVisible());
        const QStringList texts = labelTexts(page->emptyState());
        if (broken) {
            EXPECT_TRUE(texts.contains(QStringLiteral("No readable projects")));
            EXPECT_NE(page->warningBlock(), nullptr);
        } else {
            EXPECT_TRUE(texts.contains(QStringLiteral("Create or record your first project")));
            EXPECT_TRUE(texts.contains(QStringLiteral(
                "New Project opens a blank canvas you can import video into. Record captures a screen or a window.")));
            EXPECT_EQ(page->warningBlock(), nullptr);
        }
        ASSERT_NE(page->emptyState()->actionButton(), nullptr);
        EXPECT_EQ(page->emptyState()->actionButton()->text(), QStringLiteral("New Project"));
        QTest::mouseClick(page->emptyState()->actionButton(), Qt::LeftButton);
        EXPECT_TRUE(fixture.state().isNewProjectPresented());
    }
}

TEST(ProjectsPage, cancellingChooseFolderStillRefreshesOnce)
{
    test::FakeDesktopActions::State& desktop = test::FakeDesktopActions::install();
    LibraryFixture fixture;
    LibraryView view(fixture.state());
    view.resize(1480, 920);
    view.show();
    // The listings asked for by showing the window and its page must be over before counting:
    // a refresh asked for now returns once every earlier request is served.
    test::await(fixture.state().refreshLibrary());
    QSignalSpy refreshed(&fixture.state(), &AppState::libraryLoadFailuresChanged);
    auto* choose = projectsPage(view)->findChild<QAbstractButton*>(QStringLiteral("chooseProjectsFolder"));
    ASSERT_NE(choose, nullptr);
    QTest::mouseClick(choose, Qt::LeftButton);
    EXPECT_EQ(desktop.folderRequests.size(), 1);
    EXPECT_TRUE(waitUntil([&] { return refreshed.count() >= 1; }));
    // A refresh asked for now is served by one listing more, after any the click still has
    // running: a second one asked for by the click shows as a third listing.
    test::await(fixture.state().refreshLibrary());
    EXPECT_EQ(refreshed.count(), 2);
    DesktopActions::install(nullptr);
}

TEST(ProjectsPage, longPathIsElidedInTheMiddleWithTheWholeTooltip)
{
    LibraryFixture fixture(true, false);
    LibraryView view(fixture.state());
    view.resize(1480, 920);
    view.show();
    const QString before = ProjectsLocationStore::shared().displayPath();
    const QString path = QStringLiteral("/home/someone/") + QStringLiteral("very-long-folder/").repeated(20)
        + QStringLiteral("Projects");
    ProjectsLocationStore::shared().setDisplayPath(path);
    QLabel* label = projectsPage(view)->pathLabel();
    EXPECT_EQ(label->toolTip(), path);
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), ProjectsPage::kPathMaxWidth);
    EXPECT_LE(label->width(), ProjectsPage::kPathMaxWidth);
    EXPECT_TRUE(label->text().startsWith(QStringLiteral("/home/")));
    EXPECT_TRUE(label->text().endsWith(QStringLiteral("Projects")));
    EXPECT_TRUE(label->text().contains(QStringLiteral("…")));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    ProjectsLocationStore::shared().setDisplayPath(before);
}

TEST(ProjectGridView, bodyClickOpensAndOnlyTheCircleOpensTheMoreMenu)
{
    LibraryFixture fixture(true, false);
    LibraryView view(fixture.state());
    view.resize(1480, 920);
    view.show();
    ProjectGridView* grid = projectsPage(view)->grid();
    const QRect card = grid->cardRect(1);
    const QRect more = grid->moreRect(1);
    EXPECT_EQ(more.size(), QSize(28, 28));
    EXPECT_EQ(card.right() - more.right(), 10);
    EXPECT_EQ(more.top() - card.top(), 10);

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, more.center());
    ASSERT_NE(grid->openMenu(), nullptr);
    QStringList items;
    for (QAction* action : grid->openMenu()->actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items,
        (QStringList { QStringLiteral("Rename…"), QStringLiteral("Show in File Manager"), QStringLiteral("-"),
            QStringLiteral("Delete…") }));
    // Delete… only asks.
    grid->openMenu()->actions().last()->trigger();
    ASSERT_TRUE(view.viewState().projectPendingDelete().has_value());
    EXPECT_EQ(view.viewState().projectPendingDelete()->title, QStringLiteral("B"));
    EXPECT_TRUE(QFileInfo::exists(fixture.b));
    view.viewState().cancelDelete();
    EXPECT_FALSE(fixture.state().currentProject().has_value());

    QContextMenuEvent context(QContextMenuEvent::Mouse, card.center(), grid->viewport()->mapToGlobal(card.center()));
    QCoreApplication::sendEvent(grid->viewport(), &context);
    ASSERT_NE(grid->openMenu(), nullptr);
    EXPECT_EQ(grid->openMenu()->actions().first()->text(), QStringLiteral("Open"));
    EXPECT_EQ(grid->openMenu()->actions().size(), 5);
    grid->openMenu()->close();

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, card.topLeft() + QPoint(20, 60));
    EXPECT_TRUE(waitUntil([&] { return fixture.state().currentProject().has_value(); }));
    EXPECT_EQ(fixture.state().currentProject()->metadata.title, QStringLiteral("B"));
}

// "Show in File Manager" from either of a card's menus selects the package itself.
TEST(ProjectGridView, showInFileManagerSelectsThePackage)
{
    test::FakeDesktopActions::State& desktop = test::FakeDesktopActions::install();
    LibraryFixture fixture(true, false);
    LibraryView view(fixture.state());
    view.resize(1480, 920);
    view.show();
    ProjectGridView* grid = projectsPage(view)->grid();
    const QRect card = grid->cardRect(1);
    struct Case {
        const char* menu;
        std::function<void()> open;
    };
    const Case cases[] = {
        { "more", [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->moreRect(1).center()); } },
        { "context",
            [&] {
                QContextMenuEvent context(
                    QContextMenuEvent::Mouse, card.center(), grid->viewport()->mapToGlobal(card.center()));
                QCoreApplication::sendEvent(grid->viewport(), &context);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        desktop.revealed.clear();
        desktop.revealedItems.clear();
        c.open();
        ASSERT_NE(grid->openMenu(), nullptr);
        QAction* reveal = nullptr;
        for (QAction* action : grid->openMenu()->actions())
            if (action->text() == QStringLiteral("Show in File Manager"))
                reveal = action;
        ASSERT_NE(reveal, nullptr);
        reveal->trigger();
        grid->openMenu()->close();
        EXPECT_EQ(desktop.revealedItems, QStringList { fixture.b });
        EXPECT_TRUE(desktop.revealed.isEmpty()) << "not only the folder around it";
    }
    DesktopActions::install(nullptr);
}

TEST(ProjectGridView, cornerOutsideTheCircleIsTheBody)
{
    LibraryFixture fixture(true, false);
    LibraryView view(fixture.state());
    view.resize(1480, 920);
    view.show();
    ProjectGridView* grid = projectsPage(view)->grid();
    const QRect more = grid->moreRect(0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, more.topRight() + QPoint(-1, 1));
    EXPECT_EQ(grid->openMenu(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return fixture.state().currentProject().has_value(); }));
    EXPECT_EQ(fixture.state().currentProject()->metadata.title, QStringLiteral("A"));
}

TEST(ProjectCoverThumbs, coversAreReadOffTheMainThreadAndReadAgainWhenARowGainsOne)
{
    QTemporaryDir root;
    const auto package = [&](const QString& name) {
        const QString path = root.filePath(name);
        QDir().mkpath(path + QStringLiteral("/Thumbnails"));
        return path;
    };
    const auto writeCover = [](const QString& path, Qt::GlobalColor color) {
        QImage image(640, 360, QImage::Format_RGB32);
        image.fill(color);
        return image.save(path + QStringLiteral("/Thumbnails/cover.jpg"), "JPEG");
    };
    ProjectSummary a { package(QStringLiteral("A.zephyrcut")), QStringLiteral("A"), {}, true, 0, 0 };
    ProjectSummary b { package(QStringLiteral("B.zephyrcut")), QStringLiteral("B"), {}, false, 0, 0 };
    ASSERT_TRUE(writeCover(a.url, Qt::darkCyan));
    // A FIFO where B's cover would be must not stall the window.
    ASSERT_EQ(::mkfifo(QFile::encodeName(b.url + QStringLiteral("/Thumbnails/cover.jpg")).constData(), 0600), 0);

    ProjectCoverThumbs covers;
    {
        // Opening the FIFO on this thread would block for good.
        const test::HangWatchdog watchdog("asking for covers");
        EXPECT_TRUE(covers.cover(b, QSize(240, 120)).isNull());
        EXPECT_TRUE(covers.cover(a, QSize(240, 120)).isNull());
    }
    EXPECT_TRUE(waitUntil([&] { return !covers.cover(a, QSize(240, 120)).isNull(); }));
    // Decoded at the card's size, not whole.
    EXPECT_LE(covers.cover(a, QSize(240, 120)).width(), 240);
    EXPECT_TRUE(covers.cover(b, QSize(240, 120)).isNull());
    // B's refused read may still be starting on the pool's other thread on a busy machine.
    ASSERT_TRUE(waitUntil([&] { return covers.readCount() >= 2 && !covers.isWorking(); }));
    const int reads = covers.readCount();
    covers.cover(a, QSize(240, 120));
    covers.cover(b, QSize(240, 120));
    EXPECT_EQ(covers.readCount(), reads);

    // The same row with a cover now is a new card state: its file is read again.
    QFile::remove(b.url + QStringLiteral("/Thumbnails/cover.jpg"));
    ASSERT_TRUE(writeCover(b.url, Qt::red));
    b.hasCover = true;
    EXPECT_TRUE(waitUntil([&] { return !covers.cover(b, QSize(240, 120)).isNull(); }));
    EXPECT_EQ(covers.readCount(), reads + 1);
}

TEST(ProjectCoverThumbs, aCoverOfADeletedPackageIsDropped)
{
    QTemporaryDir root;
    const QString package = root.filePath(QStringLiteral("Gone.zephyrcut"));
    QDir().mkpath(package + QStringLiteral("/Thumbnails"));
    QImage image(64, 36, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(package + QStringLiteral("/Thumbnails/cover.jpg"), "JPEG"));
    ProjectCoverThumbs covers;
    ProjectSummary row;
    row.url = package;
    row.hasCover = true;
    EXPECT_TRUE(covers.cover(row, QSize(240, 120)).isNull());
    // The read ends on its thread; the package goes before the main thread takes the picture.
    ASSERT_TRUE(test::waitWithoutEvents([&] { return covers.readCount() > 0; }));
    ASSERT_TRUE(QDir(package).removeRecursively());
    ASSERT_TRUE(waitUntil([&] { return !covers.isWorking(); }));
    EXPECT_TRUE(covers.cover(row, QSize(240, 120)).isNull());
    EXPECT_FALSE(QFileInfo::exists(package));
}

} // namespace
} // namespace velotrine
