#include "App/EditorCommandHub.h"
#include "App/KeyboardShortcutsCatalog.h"
#include "App/WorkspaceWindow.h"
#include "Core/Commands/CommandStack.h"
#include "Core/Commands/DeleteClipsCommand.h"
#include "Core/Models/CompoundLayer.h"
#include "Features/Editor/Actions/CutActions.h"
#include "Features/Editor/Actions/TimelineActions.h"
#include "Features/Editor/Shell/EditorView.h"
#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/EditorSession/EditorWindowActions.h"

#include "Features/Editor/Actions/EditorVerbs.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Services/FakeDesktopActions.h"
#include "Support/EventLoopWait.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QTest>

namespace velotrine::test {

namespace {

// A screen recording in two parts on the main lane, a microphone clip linked to the first,
// two titles on their own overlay lanes and a compound holding an image.
struct ActionProjectIDs {
    QUuid media = QUuid::createUuid();
    QUuid screenA = QUuid::createUuid();
    QUuid screenB = QUuid::createUuid();
    QUuid mic = QUuid::createUuid();
    QUuid titleA = QUuid::createUuid();
    QUuid titleB = QUuid::createUuid();
    QUuid group = QUuid::createUuid();
    QUuid image = QUuid::createUuid();
};

VelotrineProject actionProject(const ActionProjectIDs& ids)
{
    VelotrineProject project = titledProject(QStringLiteral("Actions"));
    MediaReference screen;
    screen.id = ids.media;
    screen.relativePath = QStringLiteral("Media/screen.mov");
    screen.width = 1920;
    screen.height = 1080;
    project.media.append(screen);
    TimelineClip a = makeClip(ids.screenA, TrackKind::screen, ClipKind::screenVideo, 0, 10, 0, ids.media);
    TimelineClip mic = makeClip(ids.mic, TrackKind::microphone, ClipKind::microphoneAudio, 0, 10);
    const QUuid link = QUuid::createUuid();
    a.linkGroupID = link;
    mic.linkGroupID = link;
    project.timeline.clips = { a, makeClip(ids.screenB, TrackKind::screen, ClipKind::screenVideo, 11, 9, 0, ids.media),
        mic, makeClip(ids.titleA, TrackKind::overlays, ClipKind::title, 2, 2, 0),
        makeClip(ids.titleB, TrackKind::overlays, ClipKind::title, 2, 2, 1),
        makeClip(ids.group, TrackKind::overlays, ClipKind::group, 12, 4, 2) };
    TimelineClip image = makeClip(ids.image, TrackKind::overlays, ClipKind::image, 12, 4, 0);
    image.parentID = ids.group;
    project.timeline.clips.append(image);
    return project;
}

// The real workspace window with its real menu bar over an editor that runs the real actions.
struct ActionWindow {
    explicit ActionWindow(const ActionProjectIDs& ids)
    {
        harness.openWith(QStringLiteral("Actions.zephyrcut"), actionProject(ids));
        harness.state->setRoute(AppRoute::editor);
        RootView::Factories factories;
        factories.editor = [this](AppState& state, QWidget* parent) {
            EditorView::Options options;
            options.controller.playbackHooks = std::make_unique<FakeEditorPlaybackHooks>();
            options.controller.defaults = &defaults;
            view = new EditorView(state, std::move(options), parent);
            return view;
        };
        window = std::make_unique<WorkspaceWindow>(*harness.state, std::move(factories));
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        EXPECT_NE(view, nullptr);
        view->setFocus();
        QApplication::processEvents();
    }
    ~ActionWindow() { EditorCommandHub::shared().withdraw(window.get()); }

    EditorController& controller() { return view->controller(); }
    const CommandStack& history() { return harness.state->commandStack(); }
    QAction* item(const QString& title) { return window->workspaceMenuBar()->item(title); }
    // The names of the commands recorded since `from`.
    QStringList namesSince(qsizetype from)
    {
        QStringList names;
        const auto& stack = history().undoStack();
        for (qsizetype index = from; index < stack.size(); ++index)
            names.append(stack.at(index)->name());
        return names;
    }

    AppStateHarness harness;
    QTemporaryDir scratch;
    UserDefaults defaults { scratch.filePath(QStringLiteral("editor-defaults.json")) };
    std::unique_ptr<WorkspaceWindow> window;
    EditorView* view = nullptr;
};

enum class Road { menu, key, timeline };

struct ActionCase {
    const char* item; // the menu item
    QKeyCombination key;
    std::function<void(EditorState&, const ActionProjectIDs&)> setup;
    const char* command; // what reaches AppState::perform
    const char* timelineButton = nullptr; // the timeline toolbar's button for it (name or tooltip), if any
};

void selectClips(EditorState& s, const QList<QUuid>& ids)
{
    s.selection.selectClips(QSet<QUuid>(ids.cbegin(), ids.cend()));
}

const QList<ActionCase>& actionCases()
{
    static const QList<ActionCase> cases {
        { "Split All at Playhead", QKeyCombination(Qt::Key_B), [](EditorState& s, auto&) { s.playhead = 5; },
            "SplitAllAtPlayhead", "Split — cut clips at the playhead (B)" },
        { "Delete Selection", QKeyCombination(Qt::Key_Backspace),
            [](EditorState& s, const ActionProjectIDs& ids) { selectClips(s, { ids.titleA }); }, "RippleDeleteClips",
            "delete" },
        { "Ripple Delete", QKeyCombination(Qt::ShiftModifier, Qt::Key_Backspace),
            [](EditorState& s, const ActionProjectIDs& ids) { selectClips(s, { ids.titleA }); }, "RippleDeleteClips" },
        { "Trim Before Playhead (selection or all)", QKeyCombination(Qt::Key_Q),
            [](EditorState& s, auto&) { s.playhead = 5; }, "TrimSelectionBeforePlayhead" },
        { "Trim After Playhead (selection or all)", QKeyCombination(Qt::Key_W),
            [](EditorState& s, auto&) { s.playhead = 5; }, "TrimSelectionAfterPlayhead" },
        // The toolbar's button waits for a selection; the screen lane has a gap at 10–11 s.
        { "Remove Gaps on Selection", QKeyCombination(Qt::ControlModifier, Qt::Key_M),
            [](EditorState& s, const ActionProjectIDs& ids) { selectClips(s, { ids.screenB }); }, "MagnetSelectionGaps",
            "gaps" },
        { "Nudge Selection Later", QKeyCombination(Qt::Key_Right),
            [](EditorState& s, const ActionProjectIDs& ids) { selectClips(s, { ids.titleA }); }, "MoveClips" },
        { "Swap with Next Clip", QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Right),
            [](EditorState& s, const ActionProjectIDs& ids) { selectClips(s, { ids.screenA }); }, "SwapClipOrder" },
        { "Flip Horizontal", QKeyCombination(Qt::ShiftModifier, Qt::Key_H),
            [](EditorState& s, const ActionProjectIDs& ids) { selectClips(s, { ids.titleA }); }, "Flip Horizontal" },
        { "Flip Vertical", QKeyCombination(Qt::ShiftModifier, Qt::Key_V),
            [](EditorState& s, const ActionProjectIDs& ids) { selectClips(s, { ids.titleA }); }, "Flip Vertical" },
        { "Reverse Clip", QKeyCombination(Qt::Key_R),
            [](EditorState& s, const ActionProjectIDs& ids) { selectClips(s, { ids.screenB }); }, "Reverse Clip" },
        { "Compound Layers", QKeyCombination(Qt::ControlModifier, Qt::Key_G),
            [](EditorState& s, const ActionProjectIDs& ids) {
                selectClips(s, { ids.titleA, ids.titleB });
            },
            "CompoundClips" },
        { "Uncompound", QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_G),
            [](EditorState& s, const ActionProjectIDs& ids) { selectClips(s, { ids.group }); }, "UncompoundClips" },
        { "Link Clips", QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_L),
            [](EditorState& s, const ActionProjectIDs& ids) {
                selectClips(s, { ids.titleA, ids.titleB });
            },
            "LinkClips" },
        { "Unlink Clips", QKeyCombination(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, Qt::Key_L),
            [](EditorState& s, const ActionProjectIDs& ids) { selectClips(s, { ids.mic }); }, "UnlinkClips" },
        { "Add Bookmark at Playhead", QKeyCombination(Qt::Key_M), [](EditorState& s, auto&) { s.playhead = 3; },
            "AddMarker", "addBookmark" },
        { "Bookmark Play Area", QKeyCombination(Qt::ShiftModifier, Qt::Key_M),
            [](EditorState& s, auto&) {
                s.playRangeStart = 2;
                s.playRangeEnd = 8;
            },
            "AddMarker" },
        { "Add Zoom at Playhead", QKeyCombination(Qt::Key_Z), [](EditorState& s, auto&) { s.playhead = 3; }, "AddZoom",
            "addZoom" },
        { "Duplicate", QKeyCombination(Qt::ControlModifier, Qt::Key_D),
            [](EditorState& s, const ActionProjectIDs& ids) { selectClips(s, { ids.titleA }); }, "PasteTimelineItems" },
    };
    return cases;
}

// The timeline toolbar's button by its name or its tooltip.
QAbstractButton* actionToolbarButton(QWidget& window, const QString& name)
{
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
        if (button->objectName() == name || button->toolTip() == name || button->accessibleName() == name)
            return button;
    return nullptr;
}

} // namespace

TEST(EditorVerbs, eachActionReachesPerformOnceThroughItsMenuItemItsKeyAndTheTimeline)
{
    for (const ActionCase& c : actionCases()) {
        for (const Road road : { Road::menu, Road::key, Road::timeline }) {
            if (road == Road::timeline && !c.timelineButton)
                continue;
            const char* roadName = road == Road::menu ? " (menu)" : road == Road::key ? " (key)" : " (timeline)";
            const std::string label = std::string(c.item) + roadName;
            ActionProjectIDs ids;
            ActionWindow w(ids);
            if (c.setup)
                w.controller().mutate([&](EditorState& s) { c.setup(s, ids); });
            w.controller().refreshActions();
            const qsizetype before = w.history().undoStack().size();
            QAction* item = w.item(QString::fromUtf8(c.item));
            ASSERT_NE(item, nullptr) << label;
            if (road == Road::menu) {
                ASSERT_TRUE(item->isEnabled()) << label;
                item->trigger();
            } else if (road == Road::timeline) {
                QAbstractButton* button = actionToolbarButton(*w.window, QString::fromUtf8(c.timelineButton));
                ASSERT_NE(button, nullptr) << label;
                button->click();
            } else {
                w.view->setFocus();
                QTest::keyClick(w.view, c.key.key(), c.key.keyboardModifiers());
            }
            // Delete and ripple delete run on the next turn.
            EXPECT_TRUE(waitUntil([&] { return w.history().undoStack().size() > before; })) << label;
            EXPECT_EQ(w.namesSince(before), QStringList { QString::fromUtf8(c.command) }) << label;
        }
    }
}

TEST(EditorVerbs, theBookmarkJumpsAndTheZoomKeys_workThroughTheRealWindow)
{
    ActionProjectIDs ids;
    ActionWindow w(ids);
    w.controller().verbs().markers().addMarkerAtPlayhead();
    w.controller().setPlayhead(6);
    w.controller().verbs().markers().addMarkerAtPlayhead();
    w.controller().setPlayhead(3);
    w.controller().mutate([](EditorState& s) { s.timelineZoom = 60; });
    w.view->setFocus();
    QApplication::processEvents();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Right, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(w.controller().state().playhead, 6);
    QTest::keyClick(focus, Qt::Key_Right, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(w.controller().state().playhead, 0) << "wraps to the first";
    QTest::keyClick(focus, Qt::Key_Left, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(w.controller().state().playhead, 6) << "wraps to the last";
    QTest::keyClick(focus, Qt::Key_Equal);
    EXPECT_NEAR(w.controller().state().timelineZoom, 90, 1e-9);
    QTest::keyClick(focus, Qt::Key_Minus);
    QTest::keyClick(focus, Qt::Key_Minus);
    EXPECT_NEAR(w.controller().state().timelineZoom, 40, 1e-9);

    // Copy, then paste twice, with the hot keys.
    w.controller().mutate([&](EditorState& s) { s.selection.selectClips({ ids.titleA }); });
    const qsizetype clips = w.harness.state->currentProject()->timeline.clips.size();
    QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return w.harness.state->currentProject()->timeline.clips.size() == clips + 2; }));
}

TEST(EditorVerbs, withAFieldFocused_theKeysReachTheField_andGatedItemsAreDisabled)
{
    ActionProjectIDs ids;
    ActionWindow w(ids);
    w.controller().mutate([&](EditorState& s) { s.selection.selectClips({ ids.titleA, ids.titleB }); });
    auto* field = new QLineEdit(w.view);
    field->show();
    field->setFocus();
    // The focus change re-publishes the flags within one turn.
    EXPECT_TRUE(waitUntil([&] { return !w.item(QStringLiteral("Split All at Playhead"))->isEnabled(); }));
    EXPECT_FALSE(w.item(QStringLiteral("Link Clips"))->isEnabled());
    EXPECT_TRUE(w.item(QStringLiteral("Go to Start"))->isEnabled());
    const qsizetype before = w.history().undoStack().size();
    for (const ActionCase& c : actionCases())
        QTest::keyClick(field, c.key.key(), c.key.keyboardModifiers());
    QTest::keyClicks(field, QStringLiteral("bqwio"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(w.history().undoStack().size(), before);
    EXPECT_TRUE(field->text().endsWith(QStringLiteral("bqwio"))) << field->text().toStdString();
    EXPECT_FALSE(w.controller().state().playRangeStart.has_value());
    EXPECT_FALSE(w.controller().state().playRangeEnd.has_value());
    EXPECT_EQ(w.controller().state().selection.clipIDs().size(), 2) << "Ctrl+A selected the field's text only";
}

namespace {

struct OwnKeyCase {
    const char* name;
    QKeyCombination key;
    std::function<void(ActionWindow&, const ActionProjectIDs&)> setup;
    bool claimed; // the view or the hot keys take the key ahead of the menus
    std::function<void(const EditorState&, const ActionProjectIDs&)> check;
};

// Whether a shortcut override for the chord, sent where the window system sends it, was taken.
bool shortcutOverrideTaken(QWidget* focus, QKeyCombination key)
{
    QKeyEvent override(QEvent::ShortcutOverride, key.key(), key.keyboardModifiers());
    override.ignore();
    QApplication::sendEvent(focus, &override);
    return override.isAccepted();
}

} // namespace

TEST(EditorVerbs, theEditorsOwnKeysAreTableEntries_claimedAheadOfTheMenus_throughTheRealWindow)
{
    const auto selectTitle = [](ActionWindow& w, const ActionProjectIDs& ids) {
        w.controller().mutate([&](EditorState& s) { s.selection.selectClips({ ids.titleA }); });
    };
    const auto pen = [](ActionWindow& w, auto&) {
        w.controller().mutate([](EditorState& s) {
            s.canvasTool = CanvasEditTool::pen;
            s.penDraftPoints = { PathPoint {}, PathPoint {} };
        });
    };
    const OwnKeyCase cases[] = {
        { "I sets the play area's start", QKeyCombination(Qt::Key_I),
            [](ActionWindow& w, auto&) { w.controller().setPlayhead(3); }, true,
            [](const EditorState& s, auto&) {
                EXPECT_EQ(s.playRangeStart, 3.0);
                EXPECT_TRUE(s.playbackLoop);
            } },
        { "Shift+I too", QKeyCombination(Qt::ShiftModifier, Qt::Key_I),
            [](ActionWindow& w, auto&) { w.controller().setPlayhead(3); }, true,
            [](const EditorState& s, auto&) { EXPECT_EQ(s.playRangeStart, 3.0); } },
        { "Ctrl+I does nothing", QKeyCombination(Qt::ControlModifier, Qt::Key_I),
            [](ActionWindow& w, auto&) { w.controller().setPlayhead(3); }, false,
            [](const EditorState& s, auto&) { EXPECT_FALSE(s.playRangeStart.has_value()); } },
        { "O sets its end", QKeyCombination(Qt::Key_O), [](ActionWindow& w, auto&) { w.controller().setPlayhead(8); },
            true, [](const EditorState& s, auto&) { EXPECT_EQ(s.playRangeEnd, 8.0); } },
        { "Escape clears the selection", QKeyCombination(Qt::Key_Escape), selectTitle, true,
            [](const EditorState& s, auto&) { EXPECT_TRUE(s.selection.clipIDs().isEmpty()); } },
        { "Shift+Escape too, through the view", QKeyCombination(Qt::ShiftModifier, Qt::Key_Escape), selectTitle, true,
            [](const EditorState& s, auto&) { EXPECT_TRUE(s.selection.clipIDs().isEmpty()); } },
        { "Escape leaves the rotate tool", QKeyCombination(Qt::Key_Escape),
            [](ActionWindow& w, auto&) {
                w.controller().mutate([](EditorState& s) {
                    s.canvasTool = CanvasEditTool::rotate;
                    s.rotateAutoEngaged = true;
                });
            },
            true,
            [](const EditorState& s, auto&) {
                EXPECT_EQ(s.canvasTool, CanvasEditTool::select);
                EXPECT_FALSE(s.rotateAutoEngaged);
            } },
        { "Escape leaves the room", QKeyCombination(Qt::Key_Escape),
            [](ActionWindow& w, const ActionProjectIDs& ids) {
                w.controller().verbs().transport().openCompound(ids.group);
            },
            true, [](const EditorState& s, auto&) { EXPECT_TRUE(s.compoundEditStack.isEmpty()); } },
        { "Escape then leaves the pen, dropping its points", QKeyCombination(Qt::Key_Escape), pen, true,
            [](const EditorState& s, auto&) {
                EXPECT_EQ(s.canvasTool, CanvasEditTool::select);
                EXPECT_TRUE(s.penDraftPoints.isEmpty());
            } },
        { "Return with the pen", QKeyCombination(Qt::Key_Return), pen, true, {} },
        { "Enter with the pen", QKeyCombination(Qt::Key_Enter), pen, true, {} },
        { "Return otherwise", QKeyCombination(Qt::Key_Return), {}, false, {} },
        { "Ctrl+A selects every clip and zoom block, inside rooms too", QKeyCombination(Qt::ControlModifier, Qt::Key_A),
            {}, true,
            [](const EditorState& s, const ActionProjectIDs& ids) {
                EXPECT_EQ(s.selection.clipIDs(),
                    QSet<QUuid>({ ids.screenA, ids.screenB, ids.mic, ids.titleA, ids.titleB, ids.group, ids.image }));
            } },
        { "A alone does nothing", QKeyCombination(Qt::Key_A), {}, false,
            [](const EditorState& s, auto&) { EXPECT_TRUE(s.selection.clipIDs().isEmpty()); } },
    };
    for (const OwnKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ActionProjectIDs ids;
        ActionWindow w(ids);
        if (c.setup)
            c.setup(w, ids);
        w.view->setFocus();
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(shortcutOverrideTaken(focus, c.key), c.claimed);
        QTest::keyClick(focus, c.key.key(), c.key.keyboardModifiers());
        QApplication::processEvents();
        if (c.check)
            c.check(w.controller().state(), ids);
    }
}

TEST(EditorVerbs, theWindowsActionsAreTheTablesEntries_andTheirGatesFollowTheSelection)
{
    ActionProjectIDs ids;
    ActionWindow w(ids);
    using ID = EditorActionID;
    const EditorWindowActions& actions = w.controller().session().actions();
    for (const EditorActionEntry& entry : EditorActionCatalog::entries())
        EXPECT_EQ(actions.action(entry.id)->objectName(), entry.title);
    // The menu bar shows this window's own actions.
    EXPECT_EQ(w.item(QStringLiteral("Split All at Playhead")), actions.action(ID::split));
    const auto enabled = [&](ID id) {
        w.controller().refreshActions();
        return actions.action(id)->isEnabled();
    };
    EXPECT_FALSE(enabled(ID::groupSelection));
    EXPECT_FALSE(enabled(ID::copySelection));

    w.controller().mutate([&](EditorState& s) { s.selection.selectKeyframes({ QUuid::createUuid() }); });
    EXPECT_FALSE(enabled(ID::copySelection));
    w.controller().mutate([&](EditorState& s) { s.selection.selectMarkers({ QUuid::createUuid() }); });
    EXPECT_TRUE(enabled(ID::copySelection));

    w.controller().mutate([&](EditorState& s) {
        s.selection.selectClips({ ids.titleA, ids.titleB });
        s.timelineClipboard = TimelineClipboard {};
    });
    EXPECT_TRUE(enabled(ID::groupSelection));
    EXPECT_TRUE(enabled(ID::linkSelection));
    EXPECT_TRUE(enabled(ID::flipHorizontal));
    EXPECT_FALSE(enabled(ID::pasteClipboard)) << "an empty clipboard pastes nothing";

    // A video overlay and a microphone clip are one visual layer, not two.
    w.controller().mutate([&](EditorState& s) { s.selection.selectClips({ ids.screenA, ids.mic }); });
    EXPECT_FALSE(enabled(ID::groupSelection));
}

TEST(EditorVerbs, theShortcutsSheetShowsTheKeysTheMenusBind)
{
    QMap<QString, QString> keysByAction;
    for (const KeyboardShortcutsCatalog::Section& section : KeyboardShortcutsCatalog::sections())
        for (const KeyboardShortcutsCatalog::Entry& entry : section.entries)
            keysByAction.insert(entry.action, entry.keys);
    EXPECT_EQ(keysByAction.value(QStringLiteral("Link Clips")), QStringLiteral("Ctrl+Shift+L"));
    EXPECT_EQ(keysByAction.value(QStringLiteral("Unlink Clips")), QStringLiteral("Ctrl+Alt+Shift+L"));
    EXPECT_EQ(keysByAction.value(QStringLiteral("Ripple Delete")), QStringLiteral("Shift+Delete"));
    EXPECT_EQ(keysByAction.value(QStringLiteral("Go to Start / End")), QStringLiteral("Ctrl+← / Ctrl+→"));
    EXPECT_EQ(keysByAction.value(QStringLiteral("Timeline Zoom In / Out")), QStringLiteral("= / −"));
    EXPECT_EQ(keysByAction.value(QStringLiteral("Select All")), QStringLiteral("Ctrl+A"));
    EXPECT_EQ(keysByAction.value(QStringLiteral("Exit tool / Cancel")), QStringLiteral("Esc"));
}

TEST(EditorVerbs, rippleDeleteOfAClipLinkedToALockedLane_leavesTheLockedClip_andOneUndoRestores)
{
    ActionProjectIDs ids;
    ActionWindow w(ids);
    VelotrineProject locked = *w.harness.state->currentProject();
    locked.timeline.lockedLanes.append(TimelineLane::of(TrackKind::microphone, 0).id());
    w.harness.state->setProjectOutsideHistory(locked);
    w.controller().mutate([&](EditorState& s) { s.selection.selectClips({ ids.screenA }); });
    w.controller().verbs().cut().rippleDeleteSelected();
    ASSERT_TRUE(waitUntil([&] { return w.history().canUndo(); }));
    const TimelineDocument::ClipIndex after = w.harness.state->currentProject()->timeline.clipIndex();
    EXPECT_FALSE(after.contains(ids.screenA));
    EXPECT_TRUE(after.contains(ids.mic));
    w.harness.state->undo();
    EXPECT_TRUE(w.harness.state->currentProject()->timeline.clipIndex().contains(ids.screenA));
}

TEST(EditorVerbs, deletingKeyframesOfSeveralClips_isOneStep_andOneUndoRestoresThemAll)
{
    const struct {
        const char* name;
        bool bothClips;
        const char* command;
    } cases[] = {
        { "one clip's keyframes", false, "ModifyClip" },
        { "two clips' keyframes", true, "ReplaceClips" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ActionProjectIDs ids;
        ActionWindow w(ids);
        VelotrineProject project = *w.harness.state->currentProject();
        QSet<QUuid> selected;
        for (TimelineClip& clip : project.timeline.clips) {
            if (clip.id != ids.titleA && clip.id != ids.titleB)
                continue;
            for (const double at : { 2.5, 3.0, 3.5 }) {
                LayerKeyframe keyframe;
                keyframe.id = QUuid::createUuid();
                keyframe.time = at - clip.start.seconds;
                clip.keyframes.append(keyframe);
            }
            if (clip.id == ids.titleA || c.bothClips)
                selected.insert(clip.keyframes.at(1).id);
        }
        w.harness.state->setProjectOutsideHistory(project);
        const VelotrineProject before = *w.harness.state->currentProject();
        w.controller().mutate([&](EditorState& s) { s.selection.selectKeyframes(selected); });
        const qsizetype steps = w.history().undoStack().size();
        w.view->setFocus();
        QTest::keyClick(w.view, Qt::Key_Backspace);
        ASSERT_TRUE(waitUntil([&] { return w.history().undoStack().size() > steps; }));
        EXPECT_EQ(w.namesSince(steps), QStringList { QString::fromLatin1(c.command) });
        qsizetype keyframes = 0;
        for (const TimelineClip& clip : w.harness.state->currentProject()->timeline.clips)
            keyframes += clip.keyframes.size();
        EXPECT_EQ(keyframes, 6 - selected.size());
        EXPECT_TRUE(w.controller().state().selection.keyframeIDs().isEmpty());
        w.harness.state->undo();
        EXPECT_EQ(w.harness.state->currentProject()->timeline.clips, before.timeline.clips);
    }
}

TEST(EditorVerbs, undoingTheGroupOfAnOpenRoom_closesTheRoom_andTheNextTitleIsTopLevel)
{
    ActionProjectIDs ids;
    ActionWindow w(ids);
    w.controller().mutate([&](EditorState& s) { s.selection.selectClips({ ids.titleA, ids.titleB }); });
    w.controller().verbs().compound().groupSelectedLayers();
    const QUuid group = *w.controller().state().selection.clipIDs().cbegin();
    w.controller().verbs().transport().openCompound(group);
    ASSERT_EQ(w.controller().state().editingCompoundID(), group);
    w.harness.state->undo();
    EXPECT_FALSE(w.controller().state().editingCompoundID().has_value());
    w.controller().verbs().timeline().addTitleAtPlayhead(AddTextClipCommand::Role::title);
    const QUuid title = *w.controller().state().selection.focusedClipID();
    for (const TimelineClip& clip : w.harness.state->currentProject()->timeline.clips)
        if (clip.id == title) {
            EXPECT_FALSE(clip.parentID.has_value());
        }
}

// A new title starts at the playhead, and the playhead steps past its fade-in so the canvas
// shows it at once; a subtitle has no entrance and leaves the playhead where it is.
TEST(EditorVerbs, aNewTitleStartsAtThePlayhead_whichStepsPastItsEntrance)
{
    ActionProjectIDs ids;
    ActionWindow w(ids);
    w.controller().setPlayhead(2);
    w.controller().verbs().timeline().addTitleAtPlayhead(AddTextClipCommand::Role::title);
    const QUuid title = *w.controller().state().selection.focusedClipID();
    const TimelineClip* clip = CompoundLayer::findClip(title, w.harness.state->currentProject()->timeline.clips);
    ASSERT_TRUE(clip && clip->textStyle);
    EXPECT_DOUBLE_EQ(clip->start.seconds, 2);
    EXPECT_EQ(clip->textStyle->text, QStringLiteral("Title"));
    EXPECT_DOUBLE_EQ(w.controller().state().playhead, 2 + clip->textStyle->entranceDuration);
    EXPECT_EQ(clip->textStyle->motionSample(w.controller().state().playhead, 2, clip->endSeconds()),
        TextClipStyle::MotionSample {})
        << "settled: fully shown";

    w.controller().setPlayhead(5);
    w.controller().verbs().timeline().addTitleAtPlayhead(AddTextClipCommand::Role::subtitle);
    EXPECT_DOUBLE_EQ(w.controller().state().playhead, 5);
}

TEST(EditorVerbs, deletingALaneAtTheTopLevel_keepsTheCompoundMembersOfThatLayer)
{
    ActionProjectIDs ids;
    ActionWindow w(ids);
    // The image inside the group sits on overlays#0 too, but this view does not show it.
    w.controller().verbs().timeline().deleteLane(TimelineLane::of(TrackKind::overlays, 0));
    const TimelineDocument::ClipIndex after = w.harness.state->currentProject()->timeline.clipIndex();
    EXPECT_FALSE(after.contains(ids.titleA));
    EXPECT_TRUE(after.contains(ids.image));
    EXPECT_TRUE(after.contains(ids.titleB));
}

namespace {

struct ZoomNudgeCase {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    QList<int> selectedZooms; // indexes into the blocks below
    bool selectTitle = false;
    bool lockZoomLane = false;
    QStringList commands;
    QList<MediaRange> ranges; // the blocks afterwards
};

} // namespace

TEST(EditorVerbs, anArrowNudgesTheSelectedZoomBlocksAsWholeBlocks_asAStepOfTheirOwn)
{
    // The recording ends at 20 s; blocks 2–4, 4.05–5 and 18.5–19.5.
    const QList<MediaRange> blocks { { MediaTime(2), MediaTime(4) }, { MediaTime(4.05), MediaTime(5) },
        { MediaTime(18.5), MediaTime(19.5) } };
    const auto shifted = [](const MediaRange& range, double by) {
        return MediaRange { MediaTime(range.start.seconds + by), MediaTime(range.end.seconds + by) };
    };
    const QList<ZoomNudgeCase> cases {
        { "one block, one frame", Qt::NoModifier, { 1 }, false, false, { "ModifyZoom" },
            { blocks[0], shifted(blocks[1], 1.0 / 30), blocks[2] } },
        // The neighbour holds the block 0.04 s before it, its length kept.
        { "one block against its neighbour", Qt::NoModifier, { 0 }, false, false, { "ModifyZoom" },
            { { MediaTime(2.01), MediaTime(4.01) }, blocks[1], blocks[2] } },
        // Both move, so neither holds the other back.
        { "two blocks together", Qt::ShiftModifier, { 0, 1 }, false, false, { "BatchModifyZooms" },
            { shifted(blocks[0], 1), shifted(blocks[1], 1), blocks[2] } },
        { "the last block stops at the recording's end", Qt::ShiftModifier, { 2 }, false, false, { "ModifyZoom" },
            { blocks[0], blocks[1], { MediaTime(19), MediaTime(20) } } },
        { "a clip and a block are two steps", Qt::NoModifier, { 1 }, true, false, { "MoveClips", "ModifyZoom" },
            { blocks[0], shifted(blocks[1], 1.0 / 30), blocks[2] } },
        { "a locked zoom lane keeps its blocks", Qt::NoModifier, { 0 }, true, true, { "MoveClips" }, blocks },
    };
    for (const ZoomNudgeCase& c : cases) {
        ActionProjectIDs ids;
        ActionWindow w(ids);
        VelotrineProject project = *w.harness.state->currentProject();
        QSet<QUuid> selected;
        for (qsizetype index = 0; index < blocks.size(); ++index) {
            ZoomBlock zoom;
            zoom.id = QUuid::createUuid();
            zoom.range = blocks[index];
            zoom.isManual = true;
            project.timeline.zooms.append(zoom);
            if (c.selectedZooms.contains(int(index)))
                selected.insert(zoom.id);
        }
        if (c.lockZoomLane)
            project.timeline.lockedLanes.append(TimelineLane::of(TrackKind::zoomPan, 0).id());
        w.harness.state->setProjectOutsideHistory(project);
        w.controller().mutate([&](EditorState& s) {
            s.selection.selectZooms(selected);
            if (c.selectTitle)
                s.selection.selectClips({ ids.titleA });
        });
        const qsizetype before = w.history().undoStack().size();
        w.view->setFocus();
        QTest::keyClick(w.view, Qt::Key_Right, c.modifiers);
        EXPECT_EQ(w.namesSince(before), c.commands) << c.name;
        QList<MediaRange> after;
        for (const ZoomBlock& zoom : w.harness.state->currentProject()->timeline.zooms)
            after.append(zoom.range);
        ASSERT_EQ(after.size(), c.ranges.size()) << c.name;
        for (qsizetype index = 0; index < after.size(); ++index) {
            EXPECT_NEAR(after[index].start.seconds, c.ranges[index].start.seconds, 1e-9) << c.name << " " << index;
            EXPECT_NEAR(after[index].end.seconds, c.ranges[index].end.seconds, 1e-9) << c.name << " " << index;
        }
        // Each step undoes alone: the blocks come back before the clips.
        if (c.commands.size() == 2) {
            w.harness.state->undo();
            EXPECT_EQ(w.harness.state->currentProject()->timeline.zooms.at(1).range, blocks[1]) << c.name;
            EXPECT_EQ(w.history().undoStack().size(), before + 1) << c.name;
        }
    }
}

namespace {

// The timeline's own edits over an editor whose import runs for real, over files the test
// writes.
class TimelineActionsTest : public ::testing::Test {
protected:
    void SetUp() override { m_desktop = &FakeDesktopActions::install(); }
    void TearDown() override { DesktopActions::install(nullptr); }

    FakeDesktopActions::State* m_desktop = nullptr;
};

} // namespace

TEST_F(TimelineActionsTest, imageOverlay_asksForImagesWithHeic_andHandsThemToTheImportAtThePlayhead)
{
    // A recording alone, so the overlays lane is free at the playhead.
    VelotrineProject project = titledProject(QStringLiteral("Overlay"));
    project.timeline.clips = { makeClip(QUuid::createUuid(), TrackKind::screen, ClipKind::screenVideo, 0, 10) };
    EditorFixture fixture(project);
    CutActions cut(fixture.controller());
    TimelineActions timeline(fixture.controller(), cut);
    fixture.controller().setPlayhead(3.5);
    const qsizetype clips = fixture.app().currentProject()->timeline.clips.size();

    // Cancelled, then nothing chosen: nothing is imported.
    timeline.addImageOverlayAtPlayhead();
    m_desktop->chosenFiles = QStringList();
    timeline.addImageOverlayAtPlayhead();
    EXPECT_FALSE(fixture.state().isImportingMedia);

    QStringList pictures;
    for (const char* name : { "a.png", "b.png" }) {
        pictures.append(fixture.scratch.filePath(QString::fromLatin1(name)));
        QImage image(32, 18, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(pictures.last()));
    }
    m_desktop->chosenFiles = pictures;
    // Two small pictures may be copied before the call returns: the flag is watched as it changes.
    bool importing = false;
    const QMetaObject::Connection watch = QObject::connect(&fixture.controller(), &EditorController::stateChanged,
        [&] { importing = importing || fixture.state().isImportingMedia; });
    timeline.addImageOverlayAtPlayhead();
    ASSERT_TRUE(waitUntil([&] { return fixture.app().currentProject()->timeline.clips.size() == clips + 2; }));
    QObject::disconnect(watch);
    EXPECT_TRUE(importing) << "the editor showed the import running";
    EXPECT_FALSE(fixture.state().isImportingMedia);
    const QList<TimelineClip>& placed = fixture.app().currentProject()->timeline.clips;
    EXPECT_EQ(placed.at(clips).track, TrackKind::overlays);
    EXPECT_EQ(placed.at(clips + 1).track, TrackKind::overlays);
    EXPECT_NEAR(std::min(placed.at(clips).start.seconds, placed.at(clips + 1).start.seconds), 3.5, 1e-6)
        << "at the playhead";
    ASSERT_EQ(m_desktop->filesRequests.size(), 3);
    const DesktopActions::FilesRequest& request = m_desktop->filesRequests.last();
    EXPECT_EQ(request.prompt, QStringLiteral("Add Overlay"));
    EXPECT_EQ(request.message, QStringLiteral("Choose images to add as overlay layers"));
    EXPECT_EQ(request.suffixes,
        (QStringList { QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp"),
            QStringLiteral("gif"), QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("svg") }));
    EXPECT_FALSE(fixture.app().errorMessage().has_value());
}

TEST_F(TimelineActionsTest, imageOverlay_withoutAnOpenPackage_saysSo_andImportsNothing)
{
    EditorFixture fixture;
    CutActions cut(fixture.controller());
    TimelineActions timeline(fixture.controller(), cut);
    m_desktop->chosenFiles = QStringList { QStringLiteral("/pictures/a.png") };
    timeline.addImageOverlayAtPlayhead();
    EXPECT_FALSE(fixture.state().isImportingMedia);
    EXPECT_EQ(fixture.app().errorMessage(), QStringLiteral("Open a project before importing media"));
}

} // namespace velotrine::test
