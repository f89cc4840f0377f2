#include "App/DesignSystem/EmptyStateView.h"
#include "App/DesignSystem/TransientNoticeBanner.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/Media/AssetLibraryCatalog.h"
#include "Features/Library/AssetLibraryView.h"
#include "Features/Library/AssetListModel.h"
#include "Features/Library/AssetListView.h"
#include "Features/Library/AssetRowDelegate.h"
#include "Features/MediaPreviews/MediaBinPreviewCache.h"
#include "Features/MediaPreviews/MediaLibraryPreviewPanel.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Services/AssetLibraryStore.h"
#include "Services/FakeDesktopActions.h"
#include "Support/EventLoopWait.h"
#include "Support/FullDisk.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>

namespace velotrine {
namespace {

using Category = AssetLibraryCategory;
using Style = AssetLibraryView::Style;

using test::waitUntil;

// Generated media for the fixture's files, made once per run: a 1 s MP4, a WAV, a PNG and an
// SVG, by suffix.
QByteArray fixtureBytes(const QString& suffix)
{
    static QTemporaryDir* folder = new QTemporaryDir();
    static const QHash<QString, QByteArray> bytes = [] {
        QHash<QString, QByteArray> made;
        TestPatternOptions movie;
        movie.durationSeconds = 1;
        movie.size = QSize(320, 180);
        movie.audio = TestPatternAudio::aac;
        writeTestPattern(folder->filePath("intro.mp4"), movie);
        TestPatternOptions sound;
        sound.durationSeconds = 1.26;
        sound.hasVideo = false;
        sound.audio = TestPatternAudio::pcm;
        writeTestPattern(folder->filePath("kick.wav"), sound);
        QImage photo(120, 80, QImage::Format_RGB32);
        photo.fill(QColor(40, 140, 90));
        photo.save(folder->filePath("photo.png"));
        for (const char* name : { "intro.mp4", "kick.wav", "photo.png" })
            made.insert(QFileInfo(name).suffix(), test::readFileBytes(folder->filePath(name)));
        made.insert("svg",
            "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'><circle cx='20' cy='20' r='16' "
            "fill='#3B82F6'/></svg>");
        return made;
    }();
    return bytes.value(suffix, "x");
}

// A library root with Big kick (sfx), Drum loop (music), Intro (video), Logo (graphics) and
// Photo (image), newest first in that order, each with its file.
class AssetLibraryViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_desktop = &test::FakeDesktopActions::install();
        const struct {
            const char* name;
            Category category;
            const char* path;
            std::optional<double> seconds;
        } entries[] = {
            { "Big kick", Category::sfx, "Files/SFX/kick-01.wav", 1.26 },
            { "Drum loop", Category::music, "Files/Music/kick-02.wav", 8 },
            { "Intro", Category::video, "Files/Video/intro.mp4", 1 },
            { "Logo", Category::graphics, "Files/Graphics/logo.svg", 3 },
            { "Photo", Category::image, "Files/Images/photo.png", std::nullopt },
        };
        QList<AssetLibraryItem> items;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const auto& entry : entries) {
            AssetLibraryItem item;
            item.id = QUuid::createUuid();
            item.displayName = QString::fromLatin1(entry.name);
            item.category = entry.category;
            item.relativePath = QString::fromLatin1(entry.path);
            if (entry.seconds)
                item.duration = MediaTime(*entry.seconds);
            item.createdAt = now.addSecs(-items.size());
            test::writeFileBytes(
                root() + u'/' + item.relativePath, fixtureBytes(QFileInfo(item.relativePath).suffix()));
            items.append(item);
        }
        test::writeFileBytes(root() + QStringLiteral("/catalog.json"), AssetLibraryCatalog::encode(items));
        m_store = std::make_unique<AssetLibraryStore>(root(), [this](const QString&, MediaImportService::Kind) {
            if (m_holdProbes)
                m_released.acquire();
            return MediaImportService::MediaMeasurement {};
        });
    }
    void TearDown() override
    {
        m_holdProbes = false;
        m_released.release(16);
        DesktopActions::install(nullptr);
    }

    QString root() const { return m_home.filePath(QStringLiteral("Library")); }
    std::unique_ptr<AssetLibraryView> makeView(Style style, bool withAdd = false)
    {
        auto view = std::make_unique<AssetLibraryView>(*m_store, style,
            withAdd ? std::function<void(const AssetLibraryItem&)>(
                [this](const AssetLibraryItem& item) { m_added.append(item.displayName); })
                    : std::function<void(const AssetLibraryItem&)> {});
        view->resize(style == Style::page ? QSize(1480, 920) : QSize(280, 900));
        view->show();
        QApplication::processEvents();
        return view;
    }
    static QStringList names(const QList<AssetLibraryItem>& items)
    {
        QStringList result;
        for (const auto& item : items)
            result << item.displayName;
        return result;
    }
    const AssetLibraryItem& named(const QString& name) const
    {
        for (const auto& item : m_store->items()) {
            if (item.displayName == name)
                return item;
        }
        static AssetLibraryItem none;
        return none;
    }

    QTemporaryDir m_home;
    std::unique_ptr<AssetLibraryStore> m_store;
    test::FakeDesktopActions::State* m_desktop = nullptr;
    QStringList m_added;
    std::atomic<bool> m_holdProbes { false };
    QSemaphore m_released;
};

TEST_F(AssetLibraryViewTest, filtering_matchesTrimmedLowerCasedNamesAndFileNames_inStoreOrder)
{
    auto view = makeView(Style::page);
    AssetLibraryViewState& state = view->viewState();
    const struct {
        const char* search;
        AssetLibraryFilter filter;
        QStringList listed;
    } cases[] = {
        { "  KICK ", AssetLibraryFilter::all, { "Big kick", "Drum loop" } },
        { "  KICK ", AssetLibraryFilter::music, { "Drum loop" } },
        { "   ", AssetLibraryFilter::all, { "Big kick", "Drum loop", "Intro", "Logo", "Photo" } },
        { "logo.SVG", AssetLibraryFilter::all, { "Logo" } },
        { "", AssetLibraryFilter::image, { "Photo" } },
    };
    for (const auto& test : cases) {
        state.setFilter(test.filter);
        state.setSearch(QString::fromLatin1(test.search));
        EXPECT_EQ(names(state.filteredItems()), test.listed) << test.search;
        EXPECT_EQ(names(view->listModel().items()), test.listed) << "the list shows the state";
    }
}

TEST_F(AssetLibraryViewTest, emptyStates_sayWhyNothingShows)
{
    auto view = makeView(Style::page);
    view->viewState().setFilter(AssetLibraryFilter::music);
    view->searchField()->setText(QStringLiteral("zzz"));
    ASSERT_TRUE(view->emptyState());
    EXPECT_TRUE(view->emptyState()->isVisible());
    const auto texts = view->emptyState()->findChildren<QLabel*>();
    QStringList shown;
    for (const QLabel* label : texts)
        shown << label->text();
    EXPECT_TRUE(shown.contains("Nothing matches"));
    EXPECT_TRUE(shown.contains("Clear search or pick another filter."));
    EXPECT_FALSE(view->emptyState()->actionButton());

    for (const auto& item : QList<AssetLibraryItem>(m_store->items()))
        m_store->deleteItem(item.id);
    ASSERT_TRUE(view->emptyState());
    shown.clear();
    for (const QLabel* label : view->emptyState()->findChildren<QLabel*>())
        shown << label->text();
    EXPECT_TRUE(shown.contains("No assets yet"));
    EXPECT_TRUE(shown.contains("Drop files here, or generate SFX/music."));
    ASSERT_TRUE(view->emptyState()->actionButton());
    EXPECT_EQ(view->emptyState()->actionButton()->text(), "Generate");
}

TEST_F(AssetLibraryViewTest, rows_readTheirCategoryAndDuration_withoutTheLocale)
{
    EXPECT_EQ(AssetRowDelegate::detailText(named("Photo")), "Image");
    EXPECT_EQ(AssetRowDelegate::detailText(named("Big kick")), QStringLiteral("SFX · 1.3s"));
    EXPECT_EQ(AssetRowDelegate::detailText(named("Drum loop")), QStringLiteral("Music · 8.0s"));
}

TEST_F(AssetLibraryViewTest, thePage_placesNothing_andHoverOrClickChangesNothing)
{
    auto view = makeView(Style::page);
    EXPECT_EQ(view->list()->toolTip(),
        QStringLiteral("Shared asset — open a project and use Assets in the editor to place it"));
    std::unique_ptr<QMenu> menu(view->makeContextMenu(named("Big kick"), nullptr));
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << (action->isSeparator() ? QString() : action->text());
    EXPECT_EQ(
        titles, (QStringList { "Rename…", "Move to", "Show in File Manager", QString(), "Remove from Library…" }));
    const QModelIndex first = view->listModel().index(0);
    emit view->list()->entered(first);
    emit view->list()->clicked(first);
    EXPECT_FALSE(view->viewState().previewFocusID());
    EXPECT_FALSE(view->previewPanel());
}

TEST_F(AssetLibraryViewTest, thePanel_focusesOnHover_keepsTheScrubOfTheSameAsset_andAddsThroughItsCallback)
{
    auto view = makeView(Style::panel, true);
    AssetLibraryViewState& state = view->viewState();
    emit view->list()->entered(view->listModel().index(0));
    EXPECT_EQ(state.previewFocusID(), named("Big kick").id);
    EXPECT_TRUE(view->previewPanel()->isVisible());
    state.setPreviewScrubTime(0.7);
    emit view->list()->entered(view->listModel().index(0));
    EXPECT_EQ(state.previewScrubTime(), 0.7);
    emit view->list()->entered(view->listModel().index(1));
    EXPECT_EQ(state.previewScrubTime(), 0);
    EXPECT_EQ(view->list()->toolTip(), "Drag onto a timeline track, or click + to add at the playhead");

    const QRect row = view->list()->visualRect(view->listModel().index(2));
    QTest::mouseClick(view->list()->viewport(), Qt::LeftButton, {}, AssetRowDelegate::addButtonRect(row).center());
    EXPECT_EQ(m_added, QStringList { "Intro" });

    std::unique_ptr<QMenu> menu(view->makeContextMenu(named("Logo"), nullptr));
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().first()->text(), "Add to Timeline");
    menu->actions().first()->trigger();
    EXPECT_EQ(m_added, (QStringList { "Intro", "Logo" }));
}

TEST_F(AssetLibraryViewTest, moveTo_offersOnlyTheSameKind_andTheOwnCategoryChangesNothing)
{
    auto view = makeView(Style::page);
    const auto enabled = [&](const QString& name) {
        std::unique_ptr<QMenu> menu(view->makeContextMenu(named(name), nullptr));
        QMenu* move = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->menu())
                move = action->menu();
        }
        QStringList titles;
        for (QAction* action : move->actions()) {
            if (action->isEnabled())
                titles << action->text();
        }
        return titles;
    };
    EXPECT_EQ(enabled("Drum loop"), (QStringList { "Music", "SFX" }));
    EXPECT_EQ(enabled("Intro"), QStringList { "Video" });
    EXPECT_EQ(enabled("Photo"), (QStringList { "Image", "Graphics" }));

    const quint64 revision = m_store->revision();
    std::unique_ptr<QMenu> menu(view->makeContextMenu(named("Drum loop"), nullptr));
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            for (QAction* entry : action->menu()->actions()) {
                if (entry->text() == QLatin1String("Music"))
                    entry->trigger();
            }
        }
    }
    EXPECT_EQ(m_store->revision(), revision);
    EXPECT_EQ(named("Drum loop").relativePath, "Files/Music/kick-02.wav");
}

TEST_F(AssetLibraryViewTest, drops_importWithTheFiltersCategory_andURLsThatAreNoFilesImportNothing)
{
    auto view = makeView(Style::page);
    view->viewState().setFilter(AssetLibraryFilter::music);
    const QString folder = m_home.filePath(QStringLiteral("Drop"));
    test::writeFileBytes(folder + QStringLiteral("/rain.wav"), "RIFF");
    test::writeFileBytes(folder + QStringLiteral("/notes.txt"), "x");
    const quint64 revision = m_store->revision();

    const auto drop = [&](QList<QUrl> urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = view->list()->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(view->list()->viewport(), &enter);
        EXPECT_TRUE(view->list()->isDropTargeted());
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(view->list()->viewport(), &dropped);
        EXPECT_TRUE(dropped.isAccepted());
        EXPECT_FALSE(view->list()->isDropTargeted());
    };
    drop({ QUrl(QStringLiteral("https://example.org/a.wav")) });
    // An import would have begun with the drop.
    EXPECT_FALSE(m_store->isImporting()) << "no file, no import";
    EXPECT_EQ(m_store->revision(), revision);

    drop({ QUrl::fromLocalFile(folder) });
    ASSERT_TRUE(waitUntil([&] { return m_store->revision() == revision + 1; }));
    EXPECT_EQ(named("rain").category, Category::music);
    EXPECT_EQ(m_store->items().size(), 6);
}

TEST_F(AssetLibraryViewTest, import_isDisabledWhileImporting_andTheFileManagerStaysAvailable)
{
    auto view = makeView(Style::page);
    m_desktop->chosenFiles = std::nullopt;
    view->pickFiles();
    ASSERT_EQ(m_desktop->filesRequests.size(), 1);
    EXPECT_EQ(m_desktop->filesRequests[0].message, "Add files to the shared Asset Library");
    EXPECT_EQ(m_desktop->filesRequests[0].prompt, "Add");
    EXPECT_TRUE(m_desktop->filesRequests[0].suffixes.contains("svg"));
    EXPECT_FALSE(m_store->isImporting());

    test::writeFileBytes(m_home.filePath(QStringLiteral("hit.wav")), "RIFF");
    m_desktop->chosenFiles = QStringList { m_home.filePath(QStringLiteral("hit.wav")) };
    m_holdProbes = true;
    view->pickFiles();
    ASSERT_TRUE(m_store->isImporting());
    EXPECT_FALSE(view->importButton()->isEnabled());
    EXPECT_FALSE(view->generateButton()->isEnabled());
    EXPECT_TRUE(view->spinner()->isVisible());
    EXPECT_TRUE(view->revealButton()->isEnabled());
    static_cast<QAbstractButton*>(view->revealButton())->click();
    EXPECT_EQ(m_desktop->revealedItems, QStringList { m_store->rootURL() });
    m_holdProbes = false;
    m_released.release(1);
    ASSERT_TRUE(waitUntil([&] { return !m_store->isImporting(); }));
    EXPECT_TRUE(view->importButton()->isEnabled());
    EXPECT_EQ(named("hit").category, Category::music) << "with All the store chooses";
}

TEST_F(AssetLibraryViewTest, removeAndRename_goThroughTheStore)
{
    auto view = makeView(Style::page);
    const int invalidations = view->previewInvalidations();
    view->viewState().setPendingDelete(named("Logo"));
    ASSERT_TRUE(view->removeDialog());
    EXPECT_EQ(view->removeDialog()->text(), "Remove from Asset Library?");
    for (QAbstractButton* button : view->removeDialog()->buttons()) {
        if (button->text() == QLatin1String("Remove")) {
            EXPECT_EQ(view->removeDialog()->buttonRole(button), QMessageBox::DestructiveRole);
            button->click();
        }
    }
    ASSERT_TRUE(waitUntil([&] { return !view->removeDialog(); }));
    EXPECT_FALSE(named("Logo").id.isNull() == false);
    EXPECT_GE(view->previewInvalidations(), invalidations + 1);

    view->viewState().beginRename(named("Photo"));
    ASSERT_TRUE(view->renameDialog());
    auto* field = view->renameDialog()->findChild<QLineEdit*>(QStringLiteral("renameField"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "Photo");
    field->selectAll();
    QTest::keyClicks(field, "   ");
    view->renameDialog()->accept();
    ASSERT_TRUE(waitUntil([&] { return !view->renameDialog(); }));
    EXPECT_FALSE(named("Photo").id.isNull()) << "a name of spaces changes nothing";

    view->viewState().beginRename(named("Photo"));
    field = view->renameDialog()->findChild<QLineEdit*>(QStringLiteral("renameField"));
    field->selectAll();
    QTest::keyClicks(field, "  Beach ");
    EXPECT_EQ(view->viewState().renameDraft(), "  Beach ") << "the draft is passed as typed";
    view->renameDialog()->accept();
    ASSERT_TRUE(waitUntil([&] { return !named("Beach").id.isNull(); }));
}

// What the store refuses is said in the view's notice, and the library keeps what it had.
TEST_F(AssetLibraryViewTest, failures_areShownInTheNotice_andTheLibraryKeepsWhatItHad)
{
    auto view = makeView(Style::page);
    EXPECT_FALSE(view->failureNotice());
    {
        const test::ScopedDiskFreeBytes full(0);
        view->viewState().beginRename(named("Photo"));
        ASSERT_TRUE(view->renameDialog());
        auto* field = view->renameDialog()->findChild<QLineEdit*>(QStringLiteral("renameField"));
        ASSERT_TRUE(field);
        field->selectAll();
        QTest::keyClicks(field, "Beach");
        view->renameDialog()->accept();
    }
    ASSERT_TRUE(view->failureNotice());
    EXPECT_TRUE(view->failureNotice()->isPresented());
    EXPECT_EQ(view->failureNotice()->text(),
        QStringLiteral("Could not rename the asset: Not enough disk space to continue recording or saving."));
    EXPECT_FALSE(named("Photo").id.isNull()) << "the asset keeps its name";

    QTemporaryDir outside;
    const QString notes = outside.filePath(QStringLiteral("notes.txt"));
    test::writeFileBytes(notes, "not a movie");
    view->importFiles({ notes });
    ASSERT_TRUE(waitUntil([&] {
        return view->failureNotice()->text().startsWith(QStringLiteral("Could not add the files to the library: "));
    })) << view->failureNotice()->text().toStdString();
    EXPECT_EQ(m_store->items().size(), 5);
    EXPECT_TRUE(QFileInfo::exists(notes));
}

TEST_F(AssetLibraryViewTest, files_comeFromTheStoresResolver_andARefusedPathOffersNoDrag)
{
    AssetLibraryItem outside;
    outside.id = QUuid::createUuid();
    outside.displayName = "Outside";
    outside.category = Category::sfx;
    outside.relativePath = "../outside.wav";
    test::writeFileBytes(m_home.filePath("outside.wav"), "secret");
    auto view = makeView(Style::page);
    EXPECT_EQ(view->list()->dragFile(0), QFileInfo(root() + "/Files/SFX/kick-01.wav").canonicalFilePath());
    view->listModel().setItems({ outside });
    EXPECT_FALSE(view->list()->dragFile(0));
}

TEST_F(AssetLibraryViewTest, eachViewRefreshesOnce_andRevisionsClearItsOwnPreviewsOnly)
{
    const quint64 before = m_store->revision();
    auto page = makeView(Style::page);
    EXPECT_EQ(m_store->revision(), before + 1);
    auto panel = makeView(Style::panel);
    EXPECT_EQ(m_store->revision(), before + 2);
    const int pageBefore = page->previewInvalidations();
    const int panelBefore = panel->previewInvalidations();
    m_store->rename(named("Intro").id, "Opening");
    EXPECT_EQ(page->previewInvalidations(), pageBefore + 1);
    EXPECT_EQ(panel->previewInvalidations(), panelBefore + 1);
}

TEST_F(AssetLibraryViewTest, generate_opensWithTheFiltersKindAndTheSearch_andTheResultIsFocused)
{
    auto view = makeView(Style::panel);
    struct Opened {
        GeneratedAudioKind kind;
        QString prompt;
        std::function<void(const AssetLibraryItem&)> onCreated;
    };
    std::optional<Opened> opened;
    view->setGenerateSheetFactory([&](QWidget* parent, GeneratedAudioKind kind, const QString& prompt,
                                      std::function<void(const AssetLibraryItem&)> onCreated) {
        opened = Opened { kind, prompt, onCreated };
        return new QDialog(parent);
    });
    view->viewState().setFilter(AssetLibraryFilter::music);
    view->searchField()->setText("rain");
    static_cast<QAbstractButton*>(view->generateButton())->click();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->kind, GeneratedAudioKind::music);
    EXPECT_EQ(opened->prompt, "rain");

    opened->onCreated(named("Big kick"));
    EXPECT_EQ(view->viewState().filter(), AssetLibraryFilter::sfx);
    EXPECT_EQ(view->viewState().search(), QString());
    EXPECT_EQ(view->viewState().previewFocusID(), named("Big kick").id);

    const auto onCreated = opened->onCreated;
    view.reset();
    onCreated(named("Drum loop")); // the view is gone: nothing happens, nothing crashes
}

} // namespace
} // namespace velotrine

namespace velotrine {
namespace {

// The page and the panel as a user sees them; VELOTRINE_SHOTS_DIR keeps the pictures.
TEST_F(AssetLibraryViewTest, look_theFocusedPanelRowLiesOnTheAccent_andThePageNeverHighlights)
{
    auto panel = makeView(Style::panel, true);
    panel->resize(280, 700);
    emit panel->list()->entered(panel->listModel().index(1));
    QApplication::processEvents();
    const QRect row = panel->list()->visualRect(panel->listModel().index(1));
    const QPoint probe = panel->list()->viewport()->mapTo(panel.get(), QPoint(row.left() + 4, row.top() + 3));
    const QImage panelShot = panel->grab().toImage();
    const QColor expected = VelotrineChromeContext::palette().brandAccent;
    const QColor seen = panelShot.pixelColor(probe);
    const QColor plain
        = panelShot.pixelColor(panel->list()->viewport()->mapTo(panel.get(), QPoint(row.left() + 4, row.bottom() + 4)));
    // brandAccent at 12 % over the row's background.
    EXPECT_NEAR(seen.red(), plain.red() * 0.88 + expected.red() * 0.12, 3);
    EXPECT_NEAR(seen.green(), plain.green() * 0.88 + expected.green() * 0.12, 3);
    EXPECT_NEAR(seen.blue(), plain.blue() * 0.88 + expected.blue() * 0.12, 3);

    if (const QString dir = qEnvironmentVariable("VELOTRINE_SHOTS_DIR"); !dir.isEmpty()) {
        auto page = makeView(Style::page);
        for (const auto& [mode, name] :
            { std::pair { AppearanceMode::dark, "dark" }, std::pair { AppearanceMode::light, "light" } }) {
            VelotrineAppearance::applyMode(mode);
            QApplication::processEvents();
            page->grab().save(dir + QStringLiteral("/assets-page-%1.png").arg(QLatin1String(name)));
            panel->grab().save(dir + QStringLiteral("/assets-panel-%1.png").arg(QLatin1String(name)));
        }
        VelotrineAppearance::applyMode(AppearanceMode::dark);
    }
}

} // namespace
} // namespace velotrine

namespace velotrine {
namespace {

// Paints the list's rows, which asks the view's own cache for their previews.
void paintRows(AssetLibraryView& view) { view.list()->viewport()->grab(); }

TEST_F(AssetLibraryViewTest, previews_rowsLoadTheirTilesIntoTheirOwnViewsCache)
{
    auto page = makeView(Style::page);
    auto panel = makeView(Style::panel);
    panel->hide();
    panel->previewCache().invalidateAll(); // whatever its first paint asked for
    paintRows(*page);
    MediaBinPreviewCache& cache = page->previewCache();
    ASSERT_TRUE(waitUntil([&] { return cache.previews().size() == 5; }, 20000));
    using Kind = MediaBinPreviewCache::Preview::Kind;
    EXPECT_EQ(cache.preview(named("Big kick").id)->kind, Kind::waveform);
    EXPECT_EQ(cache.preview(named("Intro").id)->kind, Kind::image);
    EXPECT_EQ(cache.preview(named("Photo").id)->kind, Kind::image);
    EXPECT_TRUE(cache.detail(named("Intro").id)->hasEmbeddedAudio);
    EXPECT_TRUE(panel->previewCache().previews().isEmpty()) << "the views never share previews";

    m_store->rename(named("Intro").id, "Opening");
    EXPECT_TRUE(cache.previews().isEmpty());
    paintRows(*page);
    EXPECT_TRUE(waitUntil([&] { return cache.previews().size() == 5; }, 20000)) << "a repaint asks again";
}

TEST_F(AssetLibraryViewTest, previews_theFocusedAssetPlaysInThePanelsPreview)
{
    auto view = makeView(Style::panel, true);
    emit view->list()->entered(view->listModel().index(2)); // Intro
    MediaLibraryPreviewPanel* preview = view->mediaPreview();
    ASSERT_TRUE(preview);
    ASSERT_TRUE(preview->media());
    EXPECT_EQ(preview->media()->id, named("Intro").id);
    EXPECT_EQ(preview->root(), m_store->rootURL());
    EXPECT_EQ(preview->maxHeight(), 148);
    EXPECT_TRUE(preview->dragMediaIDs().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return view->previewCache().detail(named("Intro").id).has_value(); }, 20000));
    view->viewState().setPreviewScrubTime(0.4);
    EXPECT_EQ(preview->scrubTime(), 0.4);
    // A scrub in the preview is the view's scrub position.
    const int y = preview->height() - 8;
    QTest::mousePress(preview, Qt::LeftButton, {}, QPoint(200, y));
    QTest::mouseMove(preview, QPoint(140, y));
    QTest::mouseRelease(preview, Qt::LeftButton, {}, QPoint(140, y));
    EXPECT_NEAR(view->viewState().previewScrubTime(), preview->duration() * 140 / preview->width(), 1e-9);
    emit view->list()->entered(view->listModel().index(0));
    EXPECT_EQ(preview->scrubTime(), 0);
    EXPECT_EQ(preview->media()->id, named("Big kick").id);
}

TEST_F(AssetLibraryViewTest, previews_aRefusedEntryIsNeverLoaded)
{
    AssetLibraryItem outside;
    outside.id = QUuid::createUuid();
    outside.displayName = "Outside";
    outside.category = Category::sfx;
    outside.relativePath = "../outside.wav";
    test::writeFileBytes(m_home.filePath("outside.wav"), fixtureBytes("wav"));
    auto view = makeView(Style::panel, true);
    view->listModel().setItems({ outside });
    paintRows(*view);
    QApplication::processEvents();
    MediaBinPreviewCache& cache = view->previewCache();
    EXPECT_FALSE(cache.preview(outside.id));
    EXPECT_FALSE(cache.inflight().contains(outside.id));
    EXPECT_FALSE(cache.queuedIDs().contains(outside.id));
    EXPECT_EQ(view->previewRoot(outside), QString());
}

} // namespace
} // namespace velotrine
