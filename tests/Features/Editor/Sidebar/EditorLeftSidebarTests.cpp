#include "App/AppStateTestHarness.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Commands/AddMarkerCommand.h"
#include "Features/Editor/Sidebar/EditorLeftSidebar.h"
#include "Features/Editor/Sidebar/ProjectPanel.h"
#include "Features/Editor/Sidebar/SidebarAccordionHeader.h"
#include "Services/AssetLibraryStore.h"
#include "Services/FakeDesktopActions.h"
#include "Support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace velotrine {
namespace {

using test::AppStateHarness;
using test::waitUntil;

MediaReference sidebarMedia(const QString& name)
{
    MediaReference made;
    made.id = QUuid::createUuid();
    made.relativePath = QStringLiteral("Media/Imported/") + name;
    return made;
}

TimelineClip clipOf(const MediaReference& source, double start)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = ClipKind::broll;
    clip.track = TrackKind::broll;
    clip.mediaID = source.id;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(2);
    return clip;
}

class EditorLeftSidebarTest : public ::testing::Test {
protected:
    void SetUp() override { m_desktop = &test::FakeDesktopActions::install(); }
    void TearDown() override { DesktopActions::install(nullptr); }

    // A project of four media files, each used by one clip.
    AppState& openProject()
    {
        VelotrineProject project = test::titledProject(QStringLiteral("Demo"));
        project.metadata.captureWidth = 2880;
        project.metadata.captureHeight = 1800;
        for (const char* name : { "clip.mov", "b.mov", "c.mov", "d.mov" }) {
            project.media.append(sidebarMedia(QString::fromLatin1(name)));
            project.timeline.clips.append(clipOf(project.media.last(), 2.0 * project.timeline.clips.size()));
        }
        const QString package = m_harness.packageURL(QStringLiteral("Demo.zephyrcut"));
        for (const MediaReference& item : project.media)
            test::writeFileBytes(package + u'/' + item.relativePath, "x");
        return m_harness.openWith(QStringLiteral("Demo.zephyrcut"), project);
    }

    std::unique_ptr<EditorLeftSidebar> makeSidebar(AppState& state)
    {
        EditorSidebarHost host;
        host.playheadSeconds = [this] { return m_playhead; };
        host.selectedMediaIDs = [this] { return m_selected; };
        host.mediaBinBrowseContents = [this] { return m_listed; };
        host.clearSelections = [this] { ++m_selectionClears; };
        host.invalidateMediaPreviews = [this] { ++m_previewFlushes; };
        host.importMediaFromFinder = [this](const MediaPlacementRequest& request) { m_imports.append(request); };
        host.activateWindow = [this] { ++m_activations; };
        host.stopPlayback = [this] { ++m_stops; };
        host.assetStore = m_store.get();
        auto sidebar = std::make_unique<EditorLeftSidebar>(state, std::move(host));
        sidebar->resize(280, 720);
        return sidebar;
    }

    QTemporaryDir m_libraryRoot;
    AppStateHarness m_harness;
    std::unique_ptr<AssetLibraryStore> m_store = std::make_unique<AssetLibraryStore>(
        m_libraryRoot.filePath(QStringLiteral("Library")), AssetLibraryStore::Probe {});
    test::FakeDesktopActions::State* m_desktop = nullptr;
    double m_playhead = 0;
    QSet<QUuid> m_selected;
    QList<MediaReference> m_listed;
    QList<MediaPlacementRequest> m_imports;
    int m_selectionClears = 0;
    int m_previewFlushes = 0;
    int m_activations = 0;
    int m_stops = 0;
};

TEST_F(EditorLeftSidebarTest, headers_openOnePanelAtATime_andTheOpenHeaderClosesEvery)
{
    m_harness.start();
    auto sidebar = makeSidebar(*m_harness.state);
    EXPECT_EQ(sidebar->expandedPanel(), EditorLeftPanel::project);
    ASSERT_TRUE(sidebar->projectPanel());

    sidebar->header(EditorLeftPanel::media)->click();
    EXPECT_EQ(sidebar->expandedPanel(), EditorLeftPanel::media);
    EXPECT_TRUE(sidebar->header(EditorLeftPanel::media)->isOpen());
    EXPECT_FALSE(sidebar->header(EditorLeftPanel::project)->isOpen());
    EXPECT_FALSE(sidebar->projectPanel());

    sidebar->header(EditorLeftPanel::media)->click();
    EXPECT_EQ(sidebar->expandedPanel(), std::nullopt);
    EXPECT_FALSE(sidebar->body());
    for (EditorLeftPanel panel : kEditorLeftPanels)
        EXPECT_FALSE(sidebar->header(panel)->isOpen());
    EXPECT_EQ(m_activations, 2);

    const struct {
        EditorLeftPanel panel;
        int height;
    } heights[]
        = { { EditorLeftPanel::project, 44 }, { EditorLeftPanel::assets, 40 }, { EditorLeftPanel::captions, 40 } };
    for (const auto& expected : heights)
        EXPECT_EQ(sidebar->header(expected.panel)->height(), expected.height);
}

TEST_F(EditorLeftSidebarTest, removal_countsAndRemovesExactlyTheListedSelection_inOneUndoStep)
{
    AppState& state = openProject();
    const QList<MediaReference> all = state.currentProject()->media;
    auto sidebar = makeSidebar(state);
    // Three selected, but the open folder lists only two of them (and one unselected item).
    m_selected = { all[0].id, all[1].id, all[2].id };
    m_listed = { all[1], all[0], all[3] };
    sidebar->setPendingDeleteMedia(all[0]);
    QMessageBox* box = sidebar->removalDialog();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "Remove from project?");
    EXPECT_EQ(box->informativeText(),
        "2 files will be removed from this project. Timeline clips using them are deleted too.");
    QAbstractButton* remove = nullptr;
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QLatin1String("Remove")) {
            remove = button;
            EXPECT_EQ(box->buttonRole(button), QMessageBox::DestructiveRole);
        }
    }
    ASSERT_TRUE(remove);
    remove->click();
    ASSERT_TRUE(waitUntil([&] { return !sidebar->removalDialog(); }));
    EXPECT_FALSE(sidebar->pendingDeleteMedia());

    QList<QUuid> left;
    for (const MediaReference& item : state.currentProject()->media)
        left << item.id;
    EXPECT_EQ(left, (QList<QUuid> { all[2].id, all[3].id }));
    EXPECT_EQ(state.currentProject()->timeline.clips.size(), 2);
    EXPECT_EQ(m_previewFlushes, 1);
    EXPECT_EQ(m_selectionClears, 1);

    state.undo();
    EXPECT_EQ(state.currentProject()->media.size(), 4);
    EXPECT_EQ(state.currentProject()->timeline.clips.size(), 4);
}

TEST_F(EditorLeftSidebarTest, removal_ofOneItem_namesItsFile_andCancelRemovesNothing)
{
    AppState& state = openProject();
    const MediaReference first = state.currentProject()->media.first();
    auto sidebar = makeSidebar(state);
    sidebar->setPendingDeleteMedia(first);
    ASSERT_TRUE(sidebar->removalDialog());
    EXPECT_EQ(sidebar->removalDialog()->informativeText(),
        "“clip.mov” will be removed from this project. Timeline clips using it are deleted too.");
    sidebar->removalDialog()->reject();
    ASSERT_TRUE(waitUntil([&] { return !sidebar->pendingDeleteMedia(); }));
    EXPECT_EQ(state.currentProject()->media.size(), 4);
}

TEST_F(EditorLeftSidebarTest, assets_arePlacedAtThePlayheadOnTheLaneOfTheirCategory)
{
    AppState& state = openProject();
    auto sidebar = makeSidebar(state);
    m_playhead = 4.25;
    const struct {
        AssetLibraryCategory category;
        const char* file;
        std::optional<TrackKind> track;
    } cases[] = {
        { AssetLibraryCategory::video, "Files/Video/intro.mov", std::nullopt },
        { AssetLibraryCategory::music, "Files/Music/bed.wav", TrackKind::music },
        { AssetLibraryCategory::sfx, "Files/SFX/hit.wav", TrackKind::soundEffects },
        { AssetLibraryCategory::image, "Files/Images/photo.png", TrackKind::overlays },
        { AssetLibraryCategory::graphics, "Files/Graphics/logo.svg", TrackKind::overlays },
    };
    for (const auto& test : cases) {
        AssetLibraryItem item;
        item.id = QUuid::createUuid();
        item.category = test.category;
        item.relativePath = QString::fromLatin1(test.file);
        m_imports.clear();
        sidebar->addAssetToTimeline(item);
        ASSERT_EQ(m_imports.size(), 1) << test.file;
        EXPECT_EQ(m_imports[0].track, test.track) << test.file;
        EXPECT_EQ(m_imports[0].atSeconds, 4.25);
        EXPECT_TRUE(m_imports[0].placeOnTimeline);
        EXPECT_EQ(m_imports[0].files, QStringList { *m_store->resolvedFile(item) });
    }

    AssetLibraryItem outside;
    outside.category = AssetLibraryCategory::sfx;
    outside.relativePath = QStringLiteral("Files/../../secret.wav");
    m_imports.clear();
    sidebar->addAssetToTimeline(outside);
    EXPECT_TRUE(m_imports.isEmpty()) << "a refused path is a missing file";
}

TEST_F(EditorLeftSidebarTest, anAssetWithNoProjectOpen_raisesTheAlert)
{
    AppState& state = m_harness.start();
    auto sidebar = makeSidebar(state);
    AssetLibraryItem item;
    item.category = AssetLibraryCategory::music;
    item.relativePath = QStringLiteral("Files/Music/bed.wav");
    sidebar->addAssetToTimeline(item);
    EXPECT_EQ(state.errorMessage(), QStringLiteral("Open a project before importing media"));
    EXPECT_TRUE(m_imports.isEmpty());
}

TEST_F(EditorLeftSidebarTest, deleteProject_asksFirst_andDeletesThePackage)
{
    AppState& state = openProject();
    const QString package = *state.currentPackageURL();
    auto sidebar = makeSidebar(state);
    sidebar->setConfirmDeleteProject(true);
    QMessageBox* box = sidebar->deleteProjectDialog();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->informativeText(),
        "This removes the .zephyrcut package from disk. Source media inside the package will be deleted.");
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QLatin1String("Delete Project"))
            button->click();
    }
    ASSERT_TRUE(waitUntil([&] { return !QFileInfo::exists(package); }));
    EXPECT_FALSE(sidebar->confirmDeleteProject());
}

class ProjectPanelTest : public EditorLeftSidebarTest {
protected:
    ProjectPanel* panelOf(EditorLeftSidebar& sidebar) { return sidebar.projectPanel(); }
};

TEST_F(ProjectPanelTest, withNothingOpen_showsOnlyNoProjectOpen)
{
    m_harness.start();
    auto sidebar = makeSidebar(*m_harness.state);
    sidebar->show();
    ProjectPanel* panel = panelOf(*sidebar);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->emptyLabel()->isVisible());
    EXPECT_EQ(panel->emptyLabel()->text(), "No project open");
    EXPECT_FALSE(panel->titleLabel()->isVisible());
}

TEST_F(ProjectPanelTest, showsTheProjectsFacts)
{
    AppState& state = openProject();
    auto sidebar = makeSidebar(state);
    sidebar->show();
    ProjectPanel* panel = panelOf(*sidebar);
    EXPECT_EQ(panel->titleLabel()->text(), "Demo");
    EXPECT_EQ(panel->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(panel->detailValue("Capture")->text(), QStringLiteral("2880×1800"));
    EXPECT_EQ(panel->detailValue("Canvas")->text(), QStringLiteral("1920×1080"));
    EXPECT_EQ(panel->detailValue("Duration")->text(), "8.0s");
    EXPECT_EQ(panel->detailValue("Clips")->text(), "4 media");
    EXPECT_EQ(panel->fileName()->text(), "Demo.zephyrcut");
    EXPECT_EQ(panel->contextMenuTitles(),
        (QStringList { "Rename…", "Copy Name", "Show in File Manager", QString(), "Delete Project…" }));
}

TEST_F(ProjectPanelTest, aLongName_endsInAnEllipsisInTheRowsWidth_andShowsWhole_whenThereIsRoom)
{
    const QString name = QStringLiteral("Recording 17 Dec 2026, 14:10:36");
    AppState& state = m_harness.openWith(QStringLiteral("Long.zephyrcut"), test::titledProject(name));
    auto sidebar = makeSidebar(state);
    sidebar->show();
    QApplication::processEvents();
    ProjectPanel* panel = panelOf(*sidebar);
    QLabel* title = panel->titleLabel();
    const QString shown = title->text();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << qPrintable(shown);
    EXPECT_TRUE(name.startsWith(shown.chopped(1))) << qPrintable(shown);
    EXPECT_LE(title->fontMetrics().horizontalAdvance(shown), title->width());
    EXPECT_EQ(title->toolTip(), name);

    sidebar->resize(520, 720);
    QApplication::processEvents();
    EXPECT_EQ(title->text(), name);
    sidebar->resize(280, 720);
    QApplication::processEvents();
    EXPECT_EQ(title->text(), shown);

    // Editing: the small Save and Cancel leave the field most of the row, which opens on the
    // name's start with all of it selected.
    panel->beginTitleEdit();
    QApplication::processEvents();
    QLineEdit* field = panel->titleField();
    QPushButton* save = panel->saveButton();
    EXPECT_LE(save->width(), save->fontMetrics().horizontalAdvance(save->text()) + 24);
    EXPECT_GT(field->width(), title->width() / 2);
    EXPECT_GT(field->width(), 2 * save->width());
    EXPECT_EQ(field->selectedText(), name);
    EXPECT_EQ(field->cursorPosition(), 0);
}

TEST_F(ProjectPanelTest, rename_passesTheUntrimmedDraft_andABlankDraftRenamesNothing)
{
    AppState& state = openProject();
    auto sidebar = makeSidebar(state);
    sidebar->setExpandedPanel(std::nullopt);
    sidebar->show();
    sidebar->setExpandedPanel(EditorLeftPanel::project);
    ProjectPanel* panel = panelOf(*sidebar);
    panel->beginTitleEdit();
    EXPECT_EQ(m_stops, 1);
    EXPECT_TRUE(sidebar->isEditingTitle());
    panel->titleField()->clear();
    QTest::keyClicks(panel->titleField(), "   ");
    QTest::keyClick(panel->titleField(), Qt::Key_Return);
    EXPECT_FALSE(panel->isEditingTitle());
    // The rename starts from the event loop, and the open project takes a title at once: work
    // posted to the state after the panel's has run after it.
    bool ranAfter = false;
    QTimer::singleShot(0, &state, [&] { ranAfter = true; });
    ASSERT_TRUE(waitUntil([&] { return ranAfter; }));
    EXPECT_EQ(state.currentProject()->metadata.title, "Demo");

    // An edit waiting for the autosave is still there after the rename.
    TimelineMarker marker;
    marker.id = QUuid::createUuid();
    marker.time = MediaTime(1.5);
    ASSERT_TRUE(state.perform(std::make_shared<AddMarkerCommand>(marker)));
    ASSERT_TRUE(state.isAutosavePending());
    panel->beginTitleEdit();
    panel->titleField()->selectAll();
    QTest::keyClicks(panel->titleField(), "  Launch Video ");
    panel->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return state.currentProject()->metadata.title == QLatin1String("Launch Video"); }));
    ASSERT_TRUE(
        waitUntil([&] { return state.currentPackageURL()->endsWith(QLatin1String("Launch Video.zephyrcut")); }));
    EXPECT_EQ(state.currentProject()->timeline.markers.size(), 1);
    const VelotrineProject saved = m_harness.readPackage(*state.currentPackageURL());
    EXPECT_EQ(saved.timeline.markers.size(), 1);
    EXPECT_EQ(saved.metadata.title, "Launch Video");
}

TEST_F(ProjectPanelTest, copyName_andACoverFromANegativePlayhead)
{
    VelotrineProject project = test::titledProject(QStringLiteral("  Spaced  "));
    AppState& state = m_harness.openWith(QStringLiteral("Spaced.zephyrcut"), project);
    auto sidebar = makeSidebar(state);
    ProjectPanel* panel = panelOf(*sidebar);
    panel->copyName();
    EXPECT_EQ(QApplication::clipboard()->text(), "  Spaced  ");

    m_playhead = -2;
    panel->useCurrentFrameAsCover();
    ASSERT_TRUE(waitUntil([&] { return state.currentProject()->cover.source == ProjectCover::Source::frame; }));
    EXPECT_EQ(state.currentProject()->cover.frameTime, 0);
}

TEST_F(ProjectPanelTest, theBuildLine_appearsOnlyWithABuildNumber)
{
    AppState& state = openProject();
    for (const std::optional<QString>& number : { std::optional<QString>(), std::optional<QString>("417") }) {
        ProjectPanel::Hooks hooks;
        hooks.buildNumber = number;
        ProjectPanel panel(state, hooks);
        if (number) {
            ASSERT_TRUE(panel.buildLine());
            EXPECT_EQ(panel.buildLine()->text(), "Build 417");
        } else {
            EXPECT_FALSE(panel.buildLine());
        }
    }
}

} // namespace
} // namespace velotrine

namespace velotrine {
namespace {

// Renders the sidebar as a user sees it; VELOTRINE_SHOTS_DIR keeps the pictures for a look.
TEST_F(EditorLeftSidebarTest, look_theOpenHeaderCarriesTheAccentBar_andTheBodyFillsTheColumn)
{
    AppState& state = openProject();
    auto sidebar = makeSidebar(state);
    sidebar->resize(280, 760);
    sidebar->show();
    QApplication::processEvents();
    const QImage open = sidebar->grab().toImage();
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const QColor bar = open.pixelColor(1, 20);
    EXPECT_NEAR(bar.red(), palette.controlAccent.red(), 2);
    EXPECT_NEAR(bar.blue(), palette.controlAccent.blue(), 2);
    const int mediaTop = sidebar->header(EditorLeftPanel::media)->geometry().top();
    EXPECT_GT(mediaTop, 500) << "the open project body takes the height the headers leave";
    EXPECT_EQ(sidebar->header(EditorLeftPanel::captions)->geometry().bottom() + 1 + 1, 760);

    sidebar->setExpandedPanel(std::nullopt);
    QApplication::processEvents();
    EXPECT_EQ(sidebar->header(EditorLeftPanel::media)->geometry().top(), 44 + 1);
    const QImage closed = sidebar->grab().toImage();
    EXPECT_NE(closed.pixelColor(1, 20), bar) << "a closed header's bar is clear";

    if (const QString dir = qEnvironmentVariable("VELOTRINE_SHOTS_DIR"); !dir.isEmpty()) {
        for (const auto& [mode, name] :
            { std::pair { AppearanceMode::dark, "dark" }, std::pair { AppearanceMode::light, "light" } }) {
            VelotrineAppearance::applyMode(mode);
            for (const auto& [panel, title] : { std::pair { EditorLeftPanel::project, "project" },
                     std::pair { EditorLeftPanel::captions, "captions" },
                     std::pair { EditorLeftPanel::media, "media" } }) {
                sidebar->setExpandedPanel(panel);
                QApplication::processEvents();
                sidebar->grab().save(
                    dir + QStringLiteral("/sidebar-%1-%2.png").arg(QLatin1String(title), QLatin1String(name)));
            }
        }
        VelotrineAppearance::applyMode(AppearanceMode::dark);
    }
}

} // namespace
} // namespace velotrine
