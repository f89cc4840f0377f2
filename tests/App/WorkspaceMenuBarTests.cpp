#include "App/EditorCommandHub.h"
#include "App/KeyboardShortcutsCatalog.h"
#include "App/VelotrineAppDelegate.h"
#include "App/WorkspaceWindow.h"
#include "Core/Commands/AddZoomCommand.h"
#include "Core/RecordingSettingsStore.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/EditorSession/EditorWindowActions.h"
#include "Platform/Capture/VoiceoverRecorder.h"

#include "AppStateTestHarness.h"
#include "Core/Commands/CommandTestSupport.h"
#include "Features/Editor/Shell/EditorShellFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>

namespace velotrine::test {

namespace {

// A microphone that opens and sends nothing: a narration take runs without a sound server.
class SilentMicrophone final : public AudioCaptureSource {
public:
    AudioCaptureFormat format() const override { return { 48000, 1 }; }
    void start(SampleHandler, ErrorHandler) override { }
    void stop() override { }
};

// A real editor controller whose entry runs are recorded: the session it publishes holds the
// window actions the table builds, so the menus are tested against what an editor really offers.
struct MenuEditor {
    explicit MenuEditor(AppState& app)
    {
        EditorController::Services services;
        services.playbackHooks = std::make_unique<FakeEditorPlaybackHooks>();
        services.defaults = &defaults;
        services.openMicrophone = [] { return std::make_unique<SilentMicrophone>(); };
        controller = std::make_unique<EditorController>(app, std::move(services));
        runs = std::make_unique<EntryRunLog>(controller->session().actions());
    }
    EditorSession& session() { return controller->session(); }
    // The change, with the actions' gates read at once (not on the next turn).
    void change(const std::function<void(EditorState&)>& edit)
    {
        controller->mutate(edit);
        controller->refreshActions();
    }
    int count(EditorActionID id) const { return int(runs->ran.count(id)); }

    std::unique_ptr<EntryRunLog> runs;
    QTemporaryDir scratch;
    UserDefaults defaults { scratch.filePath(QStringLiteral("menu-editor-defaults.json")) };
    std::unique_ptr<EditorController> controller;
};

struct MenuFixture {
    AppStateHarness harness;
    std::unique_ptr<WorkspaceWindow> window;
    EditorCommandHub hub;

    MenuFixture()
    {
        harness.start();
        window = std::make_unique<WorkspaceWindow>(*harness.state);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    // A menu bar on this fixture's own hub.
    WorkspaceMenuBar& menus()
    {
        if (!m_menus)
            m_menus = new WorkspaceMenuBar(*harness.state, hub, {}, window.get());
        return *m_menus;
    }
    QAction& item(const QString& title)
    {
        QAction* action = menus().item(title);
        EXPECT_NE(action, nullptr) << title.toStdString();
        static QAction missing;
        return action ? *action : missing;
    }
    QList<QAction*> menuActions(const QString& title)
    {
        for (QMenu* menu : menus().findChildren<QMenu*>())
            if (menu->title() == title)
                return menu->actions();
        ADD_FAILURE() << "no menu " << title.toStdString();
        return {};
    }

private:
    WorkspaceMenuBar* m_menus = nullptr;
};

// The items a user sees: no separator, no stand-in hidden behind an editor's action.
QList<QAction*> withoutSeparators(const QList<QAction*>& actions)
{
    QList<QAction*> items;
    for (QAction* action : actions)
        if (!action->isSeparator() && action->isVisible())
            items.append(action);
    return items;
}

const QStringList kSelectionGated { "Nudge Selection Earlier", "Nudge Selection Later", "Swap with Previous Clip",
    "Swap with Next Clip", "Copy", "Duplicate" };
const QStringList kNeverGated { "Play", "Go to Start", "Go to End" };

} // namespace

TEST(WorkspaceMenuBar, withoutAnEditor_everyEditorItemIsEnabledAndDoesNothing)
{
    MenuFixture fixture;
    const QList<QAction*> timeline = fixture.menuActions(QStringLiteral("Timeline"));
    const QList<QAction*> playback = fixture.menuActions(QStringLiteral("Playback"));
    EXPECT_EQ(withoutSeparators(timeline).size(), 30);
    EXPECT_EQ(timeline.size() - withoutSeparators(timeline).size(), 7);
    EXPECT_EQ(withoutSeparators(playback).size(), 8);
    for (QAction* action : withoutSeparators(timeline) + withoutSeparators(playback)) {
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
    }
    EXPECT_EQ(withoutSeparators(playback).first()->text(), QStringLiteral("Play"));
    EXPECT_EQ(fixture.item(QStringLiteral("Record Voiceover")).text(), QStringLiteral("Record Voiceover"));
    EXPECT_FALSE(fixture.harness.state->currentProject().has_value());
}

TEST(WorkspaceMenuBar, editorInFront_flagsGateItemsAndChooseTitles)
{
    MenuFixture fixture;
    VelotrineProject project = titledProject(QStringLiteral("Menus"));
    // Two titles, which group and link.
    const QUuid titleA = QUuid::createUuid();
    const QUuid titleB = QUuid::createUuid();
    project.timeline.clips
        = { numberedScreenClip(1, 0, 10), makeClip(titleA, TrackKind::overlays, ClipKind::title, 1, 2, 0),
              makeClip(titleB, TrackKind::overlays, ClipKind::title, 1, 2, 1) };
    fixture.harness.openWith(QStringLiteral("Menus.zephyrcut"), project);
    MenuEditor editor(*fixture.harness.state);
    fixture.menus();
    fixture.hub.publish(fixture.window.get(), editor.session());
    QList<QAction*> gated;
    for (const QString& menu : { QStringLiteral("Timeline"), QStringLiteral("Playback") })
        for (QAction* action : withoutSeparators(fixture.menuActions(menu)))
            if (!kNeverGated.contains(action->objectName()))
                gated.append(action);

    // Nothing selected, shortcuts on: only the selection items (and the flag items) wait.
    for (QAction* action : gated) {
        const QString title = action->objectName();
        const bool flagGated = kSelectionGated.contains(title) || title == "Paste" || title == "Compound Layers"
            || title == "Uncompound" || title.contains("link", Qt::CaseInsensitive) || title.startsWith("Flip");
        EXPECT_EQ(action->isEnabled(), !flagGated) << title.toStdString();
    }

    // A title being typed pauses the shortcuts: every gated item, only the three ungated stay.
    editor.change([&](EditorState& s) {
        s.selection.selectClips({ titleA, titleB });
        s.titleFieldFocused = true;
    });
    for (QAction* action : gated)
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    for (const QString& title : kNeverGated)
        EXPECT_TRUE(fixture.item(title).isEnabled()) << title.toStdString();

    // A selection without a clipboard; the group and link items follow what the selection allows.
    editor.change([](EditorState& s) { s.titleFieldFocused = false; });
    EXPECT_FALSE(fixture.item(QStringLiteral("Paste")).isEnabled());
    EXPECT_TRUE(fixture.item(QStringLiteral("Copy")).isEnabled());
    EXPECT_TRUE(fixture.item(QStringLiteral("Duplicate")).isEnabled());
    EXPECT_TRUE(fixture.item(QStringLiteral("Compound Layers")).isEnabled());
    EXPECT_TRUE(fixture.item(QStringLiteral("Link Clips")).isEnabled());
    EXPECT_FALSE(fixture.item(QStringLiteral("Unlink Clips")).isEnabled());

    // Playing and recording narration.
    editor.controller->voiceoverRecorder().start(*fixture.harness.state->currentPackageURL(), 0);
    ASSERT_TRUE(editor.controller->voiceoverRecorder().isRecording());
    editor.change([](EditorState& s) { s.isPlaying = true; });
    QAction& first = fixture.item(QStringLiteral("Play"));
    EXPECT_EQ(first.text(), QStringLiteral("Pause"));
    EXPECT_EQ(fixture.item(QStringLiteral("Record Voiceover")).text(), QStringLiteral("Stop Voiceover"));
    editor.runs->ran.clear();
    first.trigger();
    fixture.item(QStringLiteral("Stop")).trigger();
    fixture.item(QStringLiteral("Pause (K)")).trigger();
    EXPECT_EQ(editor.runs->ran,
        (QList<EditorActionID> {
            EditorActionID::togglePlayback, EditorActionID::stopPlayback, EditorActionID::pauseOnK }));
    EXPECT_FALSE(editor.controller->voiceoverRecorder().isRecording()) << "the toggle ended the take";
    EXPECT_FALSE(editor.controller->state().isPlaying);
    fixture.item(QStringLiteral("Export…")).trigger();
    EXPECT_TRUE(editor.controller->state().showExport);

    editor.controller->voiceoverRecorder().cancel();

    // The window shows no editor any more: the stand-ins are back.
    editor.change([](EditorState& s) { s.showExport = false; });
    fixture.hub.withdraw(fixture.window.get());
    EXPECT_EQ(fixture.item(QStringLiteral("Play")).text(), QStringLiteral("Play"));
    EXPECT_NE(&fixture.item(QStringLiteral("Play")), &first);
    editor.runs->ran.clear();
    fixture.item(QStringLiteral("Export…")).trigger();
    fixture.item(QStringLiteral("Stop")).trigger();
    EXPECT_FALSE(editor.controller->state().showExport);
    EXPECT_TRUE(editor.runs->ran.isEmpty());
}

TEST(WorkspaceMenuBar, theEditorItemsAreTheShownSessionsOneActionPerTableEntry)
{
    MenuFixture fixture;
    MenuEditor editor(*fixture.harness.state);
    fixture.menus();
    fixture.hub.publish(fixture.window.get(), editor.session());
    const EditorWindowActions& actions = fixture.menus().editorActions();
    ASSERT_EQ(&actions, &editor.session().actions());
    ASSERT_EQ(actions.all().size(), EditorActionCatalog::entries().size());
    QSet<QAction*> shown;
    for (QMenu* menu : fixture.menus().findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            shown.insert(action);
    for (const EditorActionEntry& entry : EditorActionCatalog::entries()) {
        QAction* action = actions.action(entry.id);
        // The editor's own keys (I, O, Escape, Return, Ctrl+A) are no menu's.
        EXPECT_EQ(shown.contains(action), EditorActionCatalog::hasMenuItem(entry)) << entry.title.toStdString();
        EXPECT_EQ(action->shortcuts(), EditorActionCatalog::menuShortcuts(entry)) << entry.title.toStdString();
    }
    // No menu item shown makes a second action of an entry's title (the hidden stand-ins wait
    // for the editor to go).
    for (QAction* action : shown)
        if (!action->isSeparator() && !action->menu() && action->isVisible())
            for (const EditorActionEntry& entry : EditorActionCatalog::entries())
                if (action->objectName() == entry.title) {
                    EXPECT_EQ(action, actions.action(entry.id)) << entry.title.toStdString();
                }
}

TEST(WorkspaceMenuBar, undoAndRedoFollowTheHistory)
{
    MenuFixture fixture;
    VelotrineProject project = titledProject(QStringLiteral("Menus"));
    project.timeline.clips = { numberedScreenClip(1, 0, 10) };
    AppState& state = fixture.harness.openWith(QStringLiteral("Menus.zephyrcut"), project);
    QAction& undo = fixture.item(QStringLiteral("Undo"));
    QAction& redo = fixture.item(QStringLiteral("Redo"));
    EXPECT_FALSE(undo.isEnabled());
    ASSERT_TRUE(state.perform(std::make_shared<AddZoomCommand>(zoomBlock(1, 1, 2))));
    EXPECT_TRUE(undo.isEnabled());
    EXPECT_FALSE(redo.isEnabled());
    undo.trigger();
    EXPECT_TRUE(state.currentProject()->timeline.zooms.isEmpty());
    EXPECT_TRUE(redo.isEnabled());
    ASSERT_TRUE(state.perform(std::make_shared<AddZoomCommand>(zoomBlock(2, 4, 5))));
    EXPECT_FALSE(redo.isEnabled());
}

TEST(WorkspaceMenuBar, includeToggle_storesTheSetting_andFollowsTheStore)
{
    MenuFixture fixture;
    AppState& state = fixture.harness.state.operator*();
    QAction& include = fixture.item(QStringLiteral("Include Zephyrcut in Recording"));
    ASSERT_TRUE(include.isCheckable());
    EXPECT_FALSE(include.isChecked());
    include.trigger();
    EXPECT_TRUE(state.recordingSettings().configuration().includeAppInCapture);
    UserDefaults reread(QDir(fixture.harness.projectsFolder()).filePath(QStringLiteral("../defaults.json")));
    const QByteArray stored
        = reread.dataValue(QLatin1String(RecordingSettingsStore::defaultsKey)).value_or(QByteArray());
    EXPECT_TRUE(stored.contains("\"includeAppInCapture\":true")) << stored.toStdString();
    RecordingConfiguration configuration = state.recordingSettings().configuration();
    configuration.includeAppInCapture = false;
    state.recordingSettings().setConfiguration(configuration);
    EXPECT_FALSE(include.isChecked());
}

TEST(WorkspaceMenuBar, shortcutsMatchTheCatalogue_andTheDocumentedKeys)
{
    MenuFixture fixture;
    EXPECT_EQ(fixture.item(QStringLiteral("Link Clips")).shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    EXPECT_EQ(fixture.item(QStringLiteral("Unlink Clips")).shortcut(),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_L));
    EXPECT_EQ(fixture.item(QStringLiteral("Place Zoom on Preview…")).shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Z));
    EXPECT_EQ(fixture.item(QStringLiteral("Previous Bookmark")).shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
    EXPECT_EQ(fixture.item(QStringLiteral("Delete Selection")).shortcuts().size(), 2);
    EXPECT_EQ(fixture.item(QStringLiteral("Setup & Permissions…")).text(), QStringLiteral("Setup && Permissions…"));

    const QList<QAction*> timeline = fixture.menuActions(QStringLiteral("Timeline"));
    const qsizetype gaps = timeline.indexOf(&fixture.item(QStringLiteral("Remove Gaps on Selection")));
    ASSERT_GE(gaps, 0);
    EXPECT_TRUE(timeline.at(gaps + 1)->isSeparator() && timeline.at(gaps + 2)->isSeparator());
    EXPECT_EQ(timeline.at(gaps + 3)->objectName(), QStringLiteral("Nudge Selection Earlier"));

    QSet<QString> catalogueKeys;
    for (const auto& section : KeyboardShortcutsCatalog::sections())
        for (const auto& entry : section.entries)
            for (const QString& keys : entry.keys.split(QStringLiteral(" / ")))
                catalogueKeys.insert(keys);
    for (QAction* action : fixture.menus().findChildren<QAction*>()) {
        if (action->objectName() == "Settings…" || action->objectName() == "Quit")
            continue; // the desktop's own keys, not on the card
        for (const QKeySequence& shortcut : action->shortcuts())
            EXPECT_TRUE(catalogueKeys.contains(EditorActionCatalog::sheetText(shortcut)))
                << action->objectName().toStdString() << ": " << EditorActionCatalog::sheetText(shortcut).toStdString();
    }
}

TEST(WorkspaceMenuBar, typingALetterInAFieldTypesIt)
{
    MenuFixture fixture;
    MenuEditor editor(*fixture.harness.state);
    WorkspaceWindow& window = *fixture.window;
    EditorCommandHub::shared().publish(&window, editor.session());
    auto* field = new QLineEdit(window.rootView());
    field->show();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_B);
    EXPECT_EQ(field->text(), QStringLiteral("b"));
    EXPECT_EQ(editor.count(EditorActionID::split), 0);
    // Outside a field the same key splits.
    field->clearFocus();
    window.rootView()->setFocus();
    editor.controller->refreshActions();
    QTest::keyClick(window.rootView(), Qt::Key_B);
    EXPECT_EQ(editor.count(EditorActionID::split), 1);
    EditorCommandHub::shared().withdraw(&window);
}

} // namespace velotrine::test
