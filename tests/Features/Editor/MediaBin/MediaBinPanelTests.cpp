#include "Features/Editor/MediaBin/MediaBinFixture.h"

#include "Features/MediaPreviews/FakeMediaBinServices.h"
#include "Features/MediaPreviews/MediaBinPreviewCache.h"
#include "Support/EventLoopWait.h"

#include "App/DesignSystem/GlyphHitButton.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Media/MediaDragPayload.h"
#include "Features/Editor/MediaBin/MediaBinBodyView.h"
#include "Features/Editor/MediaBin/MediaBinToolbarButtons.h"
#include "Features/Editor/MediaBin/NewMediaFolderDialog.h"
#include "Features/Editor/Sidebar/SidebarAccordionHeader.h"
#include "Features/MediaPreviews/MediaLibraryPreviewPanel.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <QToolButton>
#include <QUrl>
#include <limits>
#include <map>

namespace velotrine {
namespace {

using test::MediaBinFixture;

QStringList panelFixturePaths()
{
    return { QStringLiteral("Media/screen.mov"), QStringLiteral("Media/Freeze/x.png"),
        QStringLiteral("Audio/Generated/voiceover-1.m4a"), QStringLiteral("Media/Imported/Clips/a.mov"),
        QStringLiteral("Media/Imported/Clips/b.mov"), QStringLiteral("Media/Imported/Clips/c.mov"),
        QStringLiteral("Media/Imported/Clips/d.mov"), QStringLiteral("Media/Imported/Clips/Raw/r.mov"),
        QStringLiteral("Media/Imported/notes.txt"), QStringLiteral("Media/Imported/still.png"),
        QStringLiteral("Media/loose.mov") };
}

struct PanelHarness {
    explicit PanelHarness(MediaBinFixture& fixture, int height = 720)
        : panel(
            fixture.bin(), [this](const MediaReference& media) { removed.append(media); }, &host)
    {
        // Inside a host without a layout, as the sidebar gives it any height.
        host.resize(240, height);
        panel.setGeometry(0, 0, 240, height);
        panel.body()->setModifierQuery([this] { return modifiers; });
        host.show();
        QApplication::processEvents();
    }
    QWidget host;
    MediaBinPanel panel;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QList<MediaReference> removed;
};

int indexOfFile(MediaBinBodyView& body, const QString& name)
{
    for (int i = 0; i < body.layout().itemCount(); ++i) {
        if (const auto media = body.fileAt(i); media && media->relativePath.endsWith(u'/' + name))
            return i;
    }
    return -1;
}

int indexOfFolder(MediaBinBodyView& body, const QString& name)
{
    for (int i = 0; i < body.layout().itemCount(); ++i) {
        if (body.folderAt(i) == name)
            return i;
    }
    return -1;
}

// The titles of a menu, with "Move to Folder >" entries and "(off)" for disabled ones.
QStringList menuTitles(QMenu* menu)
{
    QStringList out;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            out.append(QStringLiteral("-"));
        else if (action->menu())
            out.append(action->text() + QStringLiteral(" >"));
        else
            out.append(action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")));
    }
    return out;
}

QMenu* submenu(QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

void clickItem(MediaBinBodyView& body, int index, QPoint inItem = QPoint(8, 40))
{
    const QRect rect = body.itemViewportRect(index);
    QTest::mouseClick(body.viewport(), Qt::LeftButton, Qt::NoModifier, rect.topLeft() + inItem);
}

// A double-click as the window system gives it: a click, then a press that Qt also reports as
// a double-click, then its release.
void doubleClick(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// The widget as painted; kept as NAME.png in VELOTRINE_SHOTS_DIR when that is set.
QImage savePng(QWidget& widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("VELOTRINE_SHOTS_DIR");
    QApplication::processEvents();
    const QImage picture = widget.grab().toImage();
    if (!folder.isEmpty())
        picture.save(folder + u'/' + name + QStringLiteral(".png"));
    return picture;
}

// The mean lightness (0-255) of a picture.
double meanLightness(const QImage& picture)
{
    double sum = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            sum += QColor(picture.pixel(x, y)).lightness();
    }
    return picture.isNull() ? 0 : sum / (double(picture.width()) * picture.height());
}

// Whether a picture holds more than one colour: something was drawn on the background.
bool showsSomething(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != picture.pixel(0, 0))
                return true;
        }
    }
    return false;
}

TEST(MediaBinPanel, withoutAProject_everythingIsOffAndADropAsksForOne)
{
    MediaBinFixture fixture({}, false);
    PanelHarness harness(fixture);
    EXPECT_FALSE(harness.panel.importButton()->isEnabled());
    EXPECT_FALSE(harness.panel.voiceoverButton()->isEnabled());
    EXPECT_FALSE(harness.panel.generateButton()->isEnabled());
    EXPECT_FALSE(harness.panel.newFolderButton()->isEnabled());
    EXPECT_EQ(harness.panel.body()->placeholderMessage(),
        QStringLiteral("Drop files or folders here. Shared SFX, music, and graphics live in Assets."));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("clip.mov"));
    test::writeFileBytes(file, "x");
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(file) });
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(harness.panel.body()->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(harness.panel.body()->viewport(), &drop);
    EXPECT_EQ(fixture.app().errorMessage(), QStringLiteral("Open a project before importing media"));
    EXPECT_FALSE(fixture.state().isImportingMedia);
}

TEST(MediaBinPanel, emptyMessages_followTheirOrder)
{
    {
        MediaBinFixture empty({});
        empty.bin().setSearch(QStringLiteral("zzz"));
        empty.bin().setFilter(MediaBinBrowsing::Filter::video);
        PanelHarness harness(empty);
        EXPECT_EQ(harness.panel.body()->placeholderMessage(),
            QStringLiteral("Drop files or folders here. Shared SFX, music, and graphics live in Assets."));
        EXPECT_TRUE(harness.panel.newFolderButton()->isEnabled());
    }
    MediaBinFixture fixture(panelFixturePaths());
    PanelHarness harness(fixture);
    MediaBinController& bin = fixture.bin();
    struct Case {
        const char* name;
        std::function<void()> set;
        QString message;
    };
    const Case cases[] = {
        { "listing", [&] {}, QString() },
        { "search", [&] { bin.setSearch(QStringLiteral("nothing-like-this")); },
            QStringLiteral("No media matches this search.") },
        { "spaces are no search", [&] { bin.setSearch(QStringLiteral("   ")); }, QString() },
        { "empty folder with a filter",
            [&] {
                bin.setFilter(MediaBinBrowsing::Filter::video);
                bin.openFolder(QStringLiteral("Generated"));
            },
            QStringLiteral("This folder is empty. Import files or create a subfolder.") },
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(harness.panel.body()->placeholderMessage(), c.message) << c.name;
    }
    // Only a root-level audio file, filtered for images: nothing at the root.
    MediaBinFixture sounds({ QStringLiteral("Audio/loose.m4a") });
    sounds.bin().setFilter(MediaBinBrowsing::Filter::image);
    PanelHarness soundPanel(sounds);
    EXPECT_EQ(soundPanel.panel.body()->placeholderMessage(), QStringLiteral("No media matches this filter."));
}

// On a short screen (the sidebar of a 1280x720 window gives the panel about 150 px) the
// toolbar's rows keep their height and lie apart; the list gives way, then the panel scrolls.
TEST(MediaBinPanel, onAShortScreenTheRowsKeepTheirHeight_andThePanelScrolls)
{
    MediaBinFixture fixture(panelFixturePaths());
    for (const int height : { 100, 152, 276, 720 }) {
        PanelHarness harness(fixture, height);
        MediaBinPanel& panel = harness.panel;
        QWidget* searchBox = panel.searchField()->parentWidget();
        const std::pair<const char*, QWidget*> rows[] = {
            { "actions", panel.importButton()->parentWidget() },
            { "search", searchBox },
            { "filters", panel.filterChip(0)->parentWidget() },
            { "breadcrumb", panel.backButton()->parentWidget() },
        };
        int below = std::numeric_limits<int>::min();
        for (const auto& [name, row] : rows) {
            const QRect box(row->mapTo(&panel, QPoint(0, 0)), row->size());
            EXPECT_GE(box.height(), row->sizeHint().height()) << name << " at " << height;
            EXPECT_GE(box.top(), below) << name << " lies below the row above it, at " << height;
            below = box.bottom() + 1;
        }
        for (QWidget* control : std::initializer_list<QWidget*> { panel.importButton(), panel.searchField(),
                 panel.filterChip(0), panel.gridButton(), panel.backButton() })
            EXPECT_GE(control->height(), control->minimumSizeHint().height()) << height;
        const int content = panel.scrollArea()->widget()->height();
        EXPECT_EQ(content > panel.scrollArea()->viewport()->height(), height < 276)
            << "the panel scrolls only when its rows and one row of the list do not fit, at " << height;
        EXPECT_GE(panel.body()->height(), std::min(panel.body()->minimumHeight(), height)) << height;
    }
}

TEST(MediaBinPanel, preview_showsFromA276PixelPanel)
{
    MediaBinFixture fixture(panelFixturePaths());
    fixture.bin().openFolder(QStringLiteral("Imported/Clips"));
    for (const auto& [height, shown, maxHeight] :
        { std::tuple { 275, false, 0 }, std::tuple { 276, true, 52 }, std::tuple { 500, true, 276 } }) {
        PanelHarness harness(fixture, height);
        EXPECT_EQ(harness.panel.preview()->parentWidget()->isVisibleTo(&harness.panel), shown) << height;
        if (shown) {
            EXPECT_EQ(harness.panel.preview()->maxHeight(), maxHeight) << height;
            EXPECT_EQ(harness.panel.preview()->media()->id, fixture.state().mediaPreviewFocusID);
        }
    }
    // Scrubbing the preview writes the editor's time, and the editor's time reaches it.
    PanelHarness harness(fixture, 600);
    harness.panel.preview()->setScrubTime(1.25);
    EXPECT_EQ(fixture.state().mediaPreviewScrubTime, 1.25);
    fixture.controller->mutate([](EditorState& s) { s.mediaPreviewScrubTime = 0.5; });
    EXPECT_EQ(harness.panel.preview()->scrubTime(), 0.5);
}

TEST(MediaBinPanel, breadcrumb_showsThePathAndOpensItsSegments)
{
    MediaBinFixture fixture(panelFixturePaths());
    PanelHarness harness(fixture);
    MediaBinPanel& panel = harness.panel;
    EXPECT_FALSE(panel.backButton()->isEnabled());
    ASSERT_EQ(panel.breadcrumbButtons().size(), 1);
    EXPECT_TRUE(panel.breadcrumbButtons()[0]->isEmphasised());
    EXPECT_EQ(panel.folderIcon()->icon(), Lucide::Icon::folder);

    fixture.bin().openFolder(QStringLiteral("Generated"));
    EXPECT_EQ(panel.folderIcon()->icon(), Lucide::Icon::snowflake);
    ASSERT_EQ(panel.breadcrumbButtons().size(), 2);
    EXPECT_FALSE(panel.breadcrumbButtons()[0]->isEmphasised());
    EXPECT_TRUE(panel.breadcrumbButtons()[1]->isEmphasised());

    fixture.bin().openFolder(QStringLiteral("Imported/Clips/Raw"));
    const QUuid raw = fixture.media(QStringLiteral("Media/Imported/Clips/Raw/r.mov"))->id;
    fixture.bin().clickItem(raw, Qt::NoModifier);
    QList<BreadcrumbTextButton*> crumbs = panel.breadcrumbButtons();
    ASSERT_EQ(crumbs.size(), 4);
    EXPECT_EQ(crumbs[1]->text(), QStringLiteral("Imported"));
    EXPECT_EQ(crumbs[2]->text(), QStringLiteral("Clips"));
    EXPECT_FALSE(crumbs[2]->isEmphasised());
    EXPECT_EQ(crumbs[2]->textColor(), VelotrineChromeContext::palette().brandAccent);
    EXPECT_TRUE(crumbs[3]->isEmphasised());
    EXPECT_TRUE(panel.backButton()->isEnabled());
    crumbs[1]->click();
    EXPECT_EQ(fixture.state().mediaBinFolderPath, QStringLiteral("Imported"));
    EXPECT_TRUE(fixture.state().selectedMediaIDs.isEmpty());
    panel.breadcrumbButtons()[0]->click();
    EXPECT_EQ(fixture.state().mediaBinFolderPath, std::nullopt);
}

TEST(MediaBinPanel, toolbar_narrowsAndSwitchesTheLayout)
{
    MediaBinFixture fixture(panelFixturePaths());
    PanelHarness harness(fixture);
    MediaBinPanel& panel = harness.panel;
    EXPECT_TRUE(panel.importButton()->isEnabled());
    EXPECT_FALSE(panel.importProgress()->isVisibleTo(&panel));
    QTest::keyClicks(panel.searchField(), QStringLiteral("clips"));
    EXPECT_EQ(fixture.state().mediaSearch, QStringLiteral("clips"));
    EXPECT_EQ(fixture.bin().browse().files.size(), 5);
    panel.searchField()->clear();
    fixture.bin().setSearch(QString());
    panel.filterChip(2)->click(); // audio
    EXPECT_EQ(fixture.state().mediaFilter, MediaBinBrowsing::Filter::audio);
    EXPECT_TRUE(panel.filterChip(2)->isChecked());
    EXPECT_FALSE(panel.filterChip(0)->isChecked());

    EXPECT_TRUE(fixture.app().editorSettings().mediaBinUsesGrid());
    EXPECT_TRUE(panel.gridButton()->isChecked());
    panel.listButton()->click();
    EXPECT_FALSE(fixture.app().editorSettings().mediaBinUsesGrid());
    EXPECT_EQ(panel.body()->layout().mode(), MediaBinLayout::Mode::list);
    EXPECT_TRUE(panel.listButton()->isChecked());

    // New folder at the root and inside Imported only.
    EXPECT_TRUE(panel.newFolderButton()->isEnabled());
    fixture.bin().openFolder(QStringLiteral("Recording"));
    EXPECT_FALSE(panel.newFolderButton()->isEnabled());
    fixture.bin().openFolder(QStringLiteral("Imported/Clips"));
    panel.newFolderButton()->click();
    EXPECT_TRUE(fixture.state().showNewMediaFolderAlert);
    EXPECT_EQ(NewMediaFolderDialog::message(fixture.state().mediaBinFolderPath),
        QStringLiteral("Creates a subfolder inside Imported/Clips."));
    EXPECT_EQ(NewMediaFolderDialog::message(std::nullopt), QStringLiteral("Creates a folder under Imported."));
}

TEST(MediaBinPanel, newFolderDialog_takesTypingAndReturn)
{
    MediaBinFixture fixture(panelFixturePaths());
    fixture.bin().openFolder(QStringLiteral("Imported/Clips"));
    QString edited;
    NewMediaFolderDialog dialog(
        fixture.state().mediaBinFolderPath, QString(), [&](const QString& name) { edited = name; },
        [&](const QString& name) { fixture.bin().createFolder(name); }, nullptr);
    EXPECT_EQ(dialog.nameField()->placeholderText(), QStringLiteral("Folder name"));
    dialog.show();
    QTest::keyClicks(dialog.nameField(), QStringLiteral("Takes"));
    QTest::keyClick(dialog.nameField(), Qt::Key_Return);
    EXPECT_EQ(edited, QStringLiteral("Takes"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo(fixture.package() + QStringLiteral("/Media/Imported/Clips/Takes")).isDir());
    EXPECT_TRUE(fixture.bin().browse().folders.contains(QStringLiteral("Takes")));
}

TEST(MediaBinPanel, items_selectAddAndOfferTheirMenus)
{
    MediaBinFixture fixture(panelFixturePaths());
    PanelHarness harness(fixture);
    MediaBinBodyView& body = *harness.panel.body();
    fixture.bin().openFolder(QStringLiteral("Imported/Clips"));
    const int a = indexOfFile(body, QStringLiteral("a.mov"));
    const int b = indexOfFile(body, QStringLiteral("b.mov"));
    const int c = indexOfFile(body, QStringLiteral("c.mov"));
    const int d = indexOfFile(body, QStringLiteral("d.mov"));
    ASSERT_GE(a, 0);
    clickItem(body, a);
    harness.modifiers = Qt::ShiftModifier;
    clickItem(body, c);
    harness.modifiers = Qt::NoModifier;
    const QUuid idA = body.fileAt(a)->id;
    const QUuid idB = body.fileAt(b)->id;
    const QUuid idC = body.fileAt(c)->id;
    const QUuid idD = body.fileAt(d)->id;
    EXPECT_EQ(fixture.state().selectedMediaIDs, (QSet<QUuid> { idA, idB, idC }));
    EXPECT_EQ(body.dragText(b), MediaImportService::mediaDragPayload({ idA, idB, idC }));
    EXPECT_EQ(body.dragText(d), MediaImportService::mediaDragPayload({ idD }));

    std::unique_ptr<QMenu> selectedMenu(body.makeItemMenu(b, nullptr));
    EXPECT_EQ(menuTitles(selectedMenu.get()).first(), QStringLiteral("Add 3 to Timeline"));
    std::unique_ptr<QMenu> neighbourMenu(body.makeItemMenu(d, nullptr));
    EXPECT_EQ(menuTitles(neighbourMenu.get()),
        (QStringList { "Add to Timeline", "Move to Folder >", "Open Folder", "Show Folder in File Manager",
            "Show in File Manager", "-", "Remove from Project\u2026" }));

    // The add button of a cell adds the selection; of the neighbour, itself alone.
    QTest::mouseClick(body.viewport(), Qt::LeftButton, Qt::NoModifier, body.layout().addButtonRect(b).center());
    QTest::mouseClick(body.viewport(), Qt::LeftButton, Qt::NoModifier, body.layout().addButtonRect(d).center());
    // Each goes in once: the selection's three, then the neighbour alone.
    ASSERT_TRUE(test::waitUntil([&] { return fixture.placedMedia().size() == 4; }));
    QList<QUuid> placed = fixture.placedMedia();
    std::sort(placed.begin(), placed.end());
    QList<QUuid> wanted { idA, idB, idC, idD };
    std::sort(wanted.begin(), wanted.end());
    EXPECT_EQ(placed, wanted);
    EXPECT_EQ(fixture.state().selectedMediaIDs.size(), 3); // the add button does not select

    // Remove asks the sidebar with the item.
    neighbourMenu->actions().last()->trigger();
    ASSERT_EQ(harness.removed.size(), 1);
    EXPECT_EQ(harness.removed[0].id, idD);

    // A folder click opens it.
    fixture.bin().openFolder(QStringLiteral("Imported"));
    clickItem(body, indexOfFolder(body, QStringLiteral("Clips")));
    EXPECT_EQ(fixture.state().mediaBinFolderPath, QStringLiteral("Imported/Clips"));
}

// A double-click adds the file it was made on, and nothing when its first click opened a folder
// (the second click then lands on a file of the folder opened).
TEST(MediaBinPanel, aDoubleClickAddsItsOwnFile_andOnAFolderOnlyOpensIt)
{
    MediaBinFixture fixture(panelFixturePaths());
    PanelHarness harness(fixture);
    MediaBinBodyView& body = *harness.panel.body();
    fixture.bin().openFolder(QStringLiteral("Imported/Clips"));
    const int folder = indexOfFolder(body, QStringLiteral("Raw"));
    ASSERT_GE(folder, 0);
    const QPoint place = body.itemViewportRect(folder).topLeft() + QPoint(8, 40);
    doubleClick(body.viewport(), place);
    EXPECT_EQ(fixture.state().mediaBinFolderPath, QStringLiteral("Imported/Clips/Raw"));
    ASSERT_TRUE(body.fileAt(body.hitAt(place).index).has_value()) << "a file now lies under the pointer";

    const int file = indexOfFile(body, QStringLiteral("r.mov"));
    ASSERT_GE(file, 0);
    doubleClick(body.viewport(), body.itemViewportRect(file).topLeft() + QPoint(8, 40));
    ASSERT_TRUE(test::waitUntil([&] { return !fixture.placedMedia().isEmpty(); }));
    QApplication::processEvents();
    EXPECT_EQ(fixture.placedMedia(), QList<QUuid> { body.fileAt(file)->id }) << "the opening click added nothing";
}

TEST(MediaBinPanel, itemMenus_dependOnTheKindAndTheFolder)
{
    MediaBinFixture fixture(panelFixturePaths());
    PanelHarness harness(fixture);
    MediaBinBodyView& body = *harness.panel.body();
    auto menuOf = [&](const QString& name) {
        return std::unique_ptr<QMenu>(body.makeItemMenu(indexOfFile(body, name), nullptr));
    };

    // A root-level file: no folder entries and no move.
    EXPECT_EQ(menuTitles(menuOf(QStringLiteral("loose.mov")).get()),
        (QStringList { "Add to Timeline", "Show in File Manager", "-", "Remove from Project\u2026" }));

    fixture.bin().openFolder(QStringLiteral("Imported"));
    // Unsupported: "File", add disabled, still shown and removable.
    const int notes = indexOfFile(body, QStringLiteral("notes.txt"));
    std::unique_ptr<QMenu> unsupported = menuOf(QStringLiteral("notes.txt"));
    EXPECT_EQ(menuTitles(unsupported.get()).first(), QStringLiteral("Add to Timeline (off)"));
    EXPECT_TRUE(menuTitles(unsupported.get()).contains(QStringLiteral("Show in File Manager")));
    QTest::mouseClick(body.viewport(), Qt::LeftButton, Qt::NoModifier, body.layout().addButtonRect(notes).center());
    QApplication::processEvents();
    EXPECT_TRUE(fixture.placedMedia().isEmpty());
    clickItem(body, notes);
    EXPECT_TRUE(fixture.state().selectedMediaIDs.contains(body.fileAt(notes)->id));
    EXPECT_FALSE(body.dragText(notes).isEmpty());

    // Directly in Imported: "Imported" is off, the sub-folders are offered.
    QMenu* move = submenu(unsupported.get(), QStringLiteral("Move to Folder"));
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(menuTitles(move), (QStringList { "Imported (off)", "-", "Imported/Clips", "Imported/Clips/Raw" }));

    // During a search inside Imported/Clips, an item of another folder offers the current one.
    fixture.bin().openFolder(QStringLiteral("Imported/Clips"));
    fixture.bin().setSearch(QStringLiteral("still"));
    QMenu* stillMenu = body.makeItemMenu(indexOfFile(body, QStringLiteral("still.png")), nullptr);
    EXPECT_EQ(menuTitles(submenu(stillMenu, QStringLiteral("Move to Folder"))),
        (QStringList { "Imported (off)", "-", "Imported/Clips", "Imported/Clips/Raw", "-", "Current Folder" }));
    delete stillMenu;

    // Generated and recorded items cannot move; a generated item's folder is Generated.
    fixture.bin().setSearch(QString());
    fixture.bin().openFolder(QStringLiteral("Generated"));
    for (const char* name : { "x.png", "voiceover-1.m4a" }) {
        std::unique_ptr<QMenu> menu = menuOf(QString::fromLatin1(name));
        EXPECT_EQ(submenu(menu.get(), QStringLiteral("Move to Folder")), nullptr) << name;
    }
    fixture.bin().openFolder(std::nullopt);
    std::unique_ptr<QMenu> voice;
    fixture.bin().openFolder(QStringLiteral("Generated"));
    voice = menuOf(QStringLiteral("voiceover-1.m4a"));
    fixture.bin().openFolder(std::nullopt);
    for (QAction* action : voice->actions()) {
        if (action->text() == QStringLiteral("Open Folder"))
            action->trigger();
    }
    EXPECT_EQ(fixture.state().mediaBinFolderPath, QStringLiteral("Generated"));
    fixture.bin().openFolder(QStringLiteral("Recording"));
    EXPECT_EQ(submenu(menuOf(QStringLiteral("screen.mov")).get(), QStringLiteral("Move to Folder")), nullptr);
}

TEST(MediaBinPanel, extractionEntries_appearOnceTheCacheKnowsTheVideoHasSound)
{
    MediaBinFixture fixture(panelFixturePaths());
    test::FakeMediaBinServices services;
    services.tracks.hold = true;
    // A bin of its own over a cache whose probe the test answers.
    MediaBinController bin(*fixture.controller, new MediaBinPreviewCache(services.services()));
    bin.openFolder(QStringLiteral("Imported/Clips"));
    MediaBinBodyView body(bin);
    body.resize(240, 600);
    const int a = indexOfFile(body, QStringLiteral("a.mov"));
    auto titles = [&] {
        std::unique_ptr<QMenu> menu(body.makeItemMenu(a, nullptr));
        return menuTitles(menu.get());
    };
    EXPECT_FALSE(titles().contains(QStringLiteral("Extract Audio")));
    bin.cache().ensure(*body.fileAt(a), fixture.package());
    ASSERT_TRUE(test::waitUntil([&] { return services.tracks.pending() > 0; }));
    EXPECT_FALSE(titles().contains(QStringLiteral("Extract Audio")));
    services.tracks.releaseAll();
    ASSERT_TRUE(test::waitUntil([&] {
        const auto detail = bin.cache().detail(body.fileAt(a)->id);
        return detail && detail->hasEmbeddedAudio;
    }));
    const QStringList shown = titles();
    EXPECT_EQ(shown.mid(1, 2), (QStringList { "Extract Audio", "Extract Audio and Add to Timeline" }));
    std::unique_ptr<QMenu> menu(body.makeItemMenu(a, nullptr));
    // The stand-in movie holds no real sound: the extraction runs and says so.
    EXPECT_TRUE(fixture.runsMediaTask([&] { menu->actions()[2]->trigger(); }));
    EXPECT_TRUE(fixture.app().errorMessage());
}

TEST(MediaBinPanel, drops_takeLocalFilesOnly)
{
    MediaBinFixture fixture(panelFixturePaths());
    PanelHarness harness(fixture);
    QWidget* target = harness.panel.body()->viewport();

    QMimeData binItems;
    binItems.setText(MediaImportService::mediaDragPayload({ fixture.media(QStringLiteral("Media/loose.mov"))->id }));
    QDragEnterEvent enterItems(QPoint(40, 40), Qt::CopyAction, &binItems, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enterItems);
    EXPECT_FALSE(enterItems.isAccepted());
    EXPECT_FALSE(fixture.state().mediaBinDropTargeted);

    QMimeData web;
    web.setUrls({ QUrl(QStringLiteral("https://example.com/clip.mov")) });
    QDragEnterEvent enterWeb(QPoint(40, 40), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enterWeb);
    EXPECT_FALSE(enterWeb.isAccepted());

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("new.mov"));
    test::writeFileBytes(file, "x");
    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(file) });
    QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(fixture.state().mediaBinDropTargeted);
    savePng(harness.panel, QStringLiteral("mediabin-drop-highlight"));
    QDropEvent drop(QPointF(40, 40), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    // The file goes to the import, which keeps it off the timeline.
    EXPECT_TRUE(fixture.runsMediaTask([&] { QApplication::sendEvent(target, &drop); }));
    EXPECT_FALSE(fixture.state().mediaBinDropTargeted);
    EXPECT_TRUE(fixture.placedMedia().isEmpty());
}

TEST(MediaBinPanel, scrollingAThousandItems_makesNoItemWidgets)
{
    QStringList paths;
    for (int i = 0; i < 1000; ++i)
        paths.append(QStringLiteral("Media/Imported/Bulk/clip-%1.mov").arg(i));
    MediaBinFixture fixture(paths);
    PanelHarness harness(fixture);
    fixture.bin().openFolder(QStringLiteral("Imported/Bulk"));
    QApplication::processEvents();
    MediaBinBodyView& body = *harness.panel.body();
    const int before = int(body.viewport()->findChildren<QWidget*>().size());
    for (int value = 0; value <= body.verticalScrollBar()->maximum(); value += 400) {
        body.verticalScrollBar()->setValue(value);
        body.viewport()->grab();
    }
    EXPECT_EQ(before, 0);
    EXPECT_EQ(body.viewport()->findChildren<QWidget*>().size(), 0);
    EXPECT_GT(body.verticalScrollBar()->maximum(), 10000);
    // The last cell is where the scroll range ends.
    body.verticalScrollBar()->setValue(body.verticalScrollBar()->maximum());
    EXPECT_EQ(body.hitAt(body.itemViewportRect(999).center()).index, 999);
}

TEST(MediaBinPanel, buttonStyles_hitTheirWholeRectAndDimWhilePressed)
{
    GlyphHitButton glyph(Lucide::Icon::pencil, 13, 2.2, QStringLiteral("Rename"));
    glyph.setFixedSize(32, 32);
    int clicks = 0;
    QObject::connect(&glyph, &QAbstractButton::clicked, [&] { ++clicks; });
    QTest::mouseClick(&glyph, Qt::LeftButton, Qt::NoModifier, QPoint(1, 30)); // far from the strokes
    EXPECT_EQ(clicks, 1);
    glyph.setDown(true);
    EXPECT_DOUBLE_EQ(glyph.drawnOpacity(), 0.65);
    glyph.setDown(false);
    EXPECT_DOUBLE_EQ(glyph.drawnOpacity(), 1.0);

    SidebarAccordionHeader row(EditorLeftPanel::media);
    row.resize(240, row.sizeHint().height());
    int opened = 0;
    QObject::connect(&row, &QAbstractButton::clicked, [&] { ++opened; });
    QTest::mouseClick(&row, Qt::LeftButton, Qt::NoModifier, QPoint(200, row.height() / 2));
    EXPECT_EQ(opened, 1);
}

// Renders the panel's looks in both appearances (VELOTRINE_SHOTS_DIR keeps them for a person
// to check): each state draws something, the dark panel is darker than the light one, and the
// folder's items, the search and its empty result each change the picture.
TEST(MediaBinPanel, looks_renderInBothAppearances)
{
    MediaBinFixture fixture(panelFixturePaths());
    std::map<QString, QImage> shots;
    const auto keep = [&](QWidget& widget, const QString& name) {
        const QImage picture = savePng(widget, name);
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        EXPECT_TRUE(showsSomething(picture)) << name.toStdString() << " is one flat colour";
        shots[name] = picture;
    };
    for (const bool dark : { false, true }) {
        VelotrineAppearance::applyMode(dark ? AppearanceMode::dark : AppearanceMode::light);
        const QString tone = dark ? QStringLiteral("dark") : QStringLiteral("light");
        for (const bool grid : { true, false }) {
            fixture.app().editorSettings().setMediaBinUsesGrid(grid);
            const QString mode = grid ? QStringLiteral("grid") : QStringLiteral("list");
            fixture.bin().openFolder(std::nullopt);
            PanelHarness harness(fixture, 720);
            keep(harness.panel, QStringLiteral("mediabin-%1-%2-root").arg(tone, mode));
            fixture.bin().openFolder(QStringLiteral("Imported/Clips"));
            fixture.bin().clickItem(fixture.media(QStringLiteral("Media/Imported/Clips/a.mov"))->id, Qt::NoModifier);
            fixture.bin().clickItem(fixture.media(QStringLiteral("Media/Imported/Clips/b.mov"))->id, Qt::ShiftModifier);
            keep(harness.panel, QStringLiteral("mediabin-%1-%2-clips").arg(tone, mode));
            fixture.bin().setSearch(QStringLiteral("mov"));
            keep(harness.panel, QStringLiteral("mediabin-%1-%2-search").arg(tone, mode));
            fixture.bin().setSearch(QStringLiteral("nothing"));
            keep(harness.panel, QStringLiteral("mediabin-%1-%2-nomatch").arg(tone, mode));
            fixture.bin().setSearch(QString());
        }
        for (const int height : { 275, 276 }) {
            fixture.bin().openFolder(QStringLiteral("Imported/Clips"));
            PanelHarness harness(fixture, height);
            keep(harness.panel, QStringLiteral("mediabin-%1-preview-%2").arg(tone).arg(height));
        }
        GlyphHitButton glyph(Lucide::Icon::folderCog, 24, 2.2, QStringLiteral("New folder"));
        glyph.resize(40, 40);
        glyph.setDown(true);
        keep(glyph, QStringLiteral("glyph-pressed-%1").arg(tone));
        SidebarAccordionHeader row(EditorLeftPanel::media);
        row.resize(240, row.sizeHint().height());
        row.setDown(true);
        keep(row, QStringLiteral("accordion-pressed-%1").arg(tone));
    }
    for (const QString& mode : { QStringLiteral("grid"), QStringLiteral("list") }) {
        const auto named = [&](const char* tone, const char* state) {
            return shots.at(QStringLiteral("mediabin-%1-%2-%3").arg(QLatin1String(tone), mode, QLatin1String(state)));
        };
        EXPECT_LT(meanLightness(named("dark", "root")) + 40, meanLightness(named("light", "root")))
            << mode.toStdString();
        for (const char* tone : { "light", "dark" }) {
            EXPECT_NE(named(tone, "root"), named(tone, "clips")) << tone << " " << mode.toStdString();
            EXPECT_NE(named(tone, "clips"), named(tone, "search")) << tone << " " << mode.toStdString();
            EXPECT_NE(named(tone, "search"), named(tone, "nomatch")) << tone << " " << mode.toStdString();
        }
    }
    VelotrineAppearance::applyMode(AppearanceMode::dark);
}

} // namespace
} // namespace velotrine
