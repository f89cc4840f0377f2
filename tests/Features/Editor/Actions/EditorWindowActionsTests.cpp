#include "Features/EditorSession/EditorWindowActions.h"

#include "App/AppState.h"
#include "Core/Commands/CommandStack.h"
#include "Features/Editor/Shell/EditorSessionWindow.h"
#include "Features/Editor/Shell/PlaybackBar.h"
#include "Features/Editor/Shell/PreviewToolbar.h"
#include "Features/Timeline/Menus/ClipContextMenu.h"
#include "Features/Timeline/Menus/ZoomContextMenu.h"
#include "Features/Timeline/Panel/TimelineToolbar.h"
#include "Features/Timeline/Panel/TimelineToolbarLeading.h"
#include "Features/Timeline/Panel/TimelineViewPanel.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

using ID = EditorActionID;

// The editor window's selection and modes before each delivery of a verb.
enum class Before {
    nothing, // no selection, the playhead at 3 s
    screen, // the recording on screen#0 selected
    overlay, // the clip on screen#1 (2–5 s) selected
    twoLayers, // both screen clips
    group, // the compound 'Intro'
    screenAndMic,
    linked, // the screen clip and the microphone linked, both selected
    copied, // the screen clip copied and selected
    pen, // the pen tool with two points drawn
};

// Where a verb comes from: its menu item (the window's QAction, which the menu bar shows), its
// key pressed in the editor, or a toolbar button or context-menu item of the window.
enum class Route { menu, key, face };

const char* routeName(Route route)
{
    switch (route) {
    case Route::menu:
        return "menu item";
    case Route::key:
        return "key";
    case Route::face:
        return "toolbar or context menu";
    }
    return "";
}

struct RouteWindow : SessionWindow {
    RouteWindow()
    {
        activate();
        view->setFocus();
        QApplication::processEvents();
        counting = QObject::connect(&session().actions(), &EditorWindowActions::entryRan,
            [this](EditorActionID id, EditorActionTrigger::Source) { ran.append(id); });
    }
    // The editor's going runs entries too, after this window's own members are gone.
    ~RouteWindow() { QObject::disconnect(counting); }

    TimelineViewPanel& panel() const { return *view->findChild<TimelineViewPanel*>(); }
    TimelineToolbarLeading& timelineToolbar() const { return *panel().findChild<TimelineToolbar*>()->leading(); }
    QAbstractButton* button(QWidget& within, const char* name) const
    {
        auto* found = within.findChild<QAbstractButton*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    const TimelineClip& clip(const QUuid& id) const
    {
        for (const TimelineClip& each : project().timeline.clips)
            if (each.id == id)
                return each;
        ADD_FAILURE() << "no such clip";
        return project().timeline.clips.first();
    }

    void apply(Before setup)
    {
        if (controller().state().isPlaying)
            controller().runAction(ID::stopPlayback);
        // Toggles closer together than the debounce count as one.
        const PlaybackEngine& engine = session().engine();
        ASSERT_TRUE(test::waitUntil(
            [&] { return HostClock::now() - engine.lastToggleHost >= EditorTransportActions::kToggleDebounce; }));
        controller().mutate([](EditorState& s) {
            s.showExport = false;
            s.showGenerateVoiceover = false;
            s.addingZoom = false;
            s.isSettingPlayArea = false;
            s.canvasTool = CanvasEditTool::select;
            s.penDraftPoints.clear();
        });
        controller().clearTimelineSelection();
        controller().setPlayhead(3);
        const auto select = [this](QSet<QUuid> clips) {
            controller().mutate([&](EditorState& s) { s.selection.selectClips(clips, *clips.begin()); });
        };
        switch (setup) {
        case Before::nothing:
            break;
        case Before::screen:
            select({ ids.screen });
            break;
        case Before::overlay:
            select({ ids.overlay });
            break;
        case Before::twoLayers:
            select({ ids.screen, ids.overlay });
            break;
        case Before::group:
            select({ ids.group });
            break;
        case Before::screenAndMic:
        case Before::linked:
            select({ ids.screen, ids.mic });
            if (setup == Before::linked)
                controller().runAction(ID::linkSelection);
            break;
        case Before::copied:
            select({ ids.screen });
            controller().runAction(ID::copySelection);
            break;
        case Before::pen:
            controller().mutate([](EditorState& s) {
                s.canvasTool = CanvasEditTool::pen;
                PathPoint a;
                a.x = 0.2;
                PathPoint b;
                b.x = 0.6;
                b.y = 0.4;
                s.penDraftPoints = { a, b };
            });
            break;
        }
        // A sheet that was open may have taken the window's focus.
        activate();
        view->setFocus();
        // The actions' gates follow the state on the next turn.
        QApplication::processEvents();
        ran.clear();
    }

    // Runs `deliver` and reports the entries it ran and the commands it performed.
    struct Outcome {
        QList<EditorActionID> ran;
        qsizetype performed = 0;
        QString command;
    };
    Outcome deliver(ID id, const std::function<void()>& route)
    {
        const QList<CommandStack::CommandPointer>& stack = harness.state->commandStack().undoStack();
        const qsizetype before = stack.size();
        route();
        // A deletion from a context menu runs once the menu has closed.
        test::waitUntil([&] { return ran.contains(id); });
        QApplication::processEvents();
        Outcome out { ran, stack.size() - before, stack.size() > before ? stack.last()->name() : QString() };
        for (qsizetype undone = 0; undone < out.performed; ++undone)
            harness.state->undo();
        return out;
    }

    void press(const QKeySequence& key)
    {
        if (key[0].key() == Qt::Key_Space) {
            pressSpace();
            return;
        }
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : view.get(), key[0].key(), key[0].keyboardModifiers());
    }

    // Triggers the window's action of `id` where `menu` shows it.
    static void choose(QMenu& menu, QAction* action)
    {
        ASSERT_TRUE(menu.actions().contains(action)) << action->text().toStdString();
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        action->trigger();
    }

    QList<EditorActionID> ran;
    QMetaObject::Connection counting;
};

// Every entry of the editor's table, delivered by its menu item, its key and its toolbar button
// or context-menu item where it has one: each delivery runs the entry once and performs the same
// command, once, or none.
TEST(EditorWindowActions, everyVerbRunsOnceAndPerformsTheSameCommandFromItsMenuItemKeyAndToolbarOrContextMenu)
{
    RouteWindow w;
    using Face = std::function<void(RouteWindow&)>;
    const auto timelineButton = [](const char* name) {
        return Face([name](RouteWindow& w) { w.button(w.timelineToolbar(), name)->click(); });
    };
    const auto barButton = [](const char* name) {
        return Face([name](RouteWindow& w) { w.button(*w.column->playbackBar(), name)->click(); });
    };
    const auto clipMenu = [](ID id, bool onScreen = true) {
        return Face([id, onScreen](RouteWindow& w) {
            const std::unique_ptr<QMenu> menu
                = ClipContextMenu::build(w.panel().model(), w.clip(onScreen ? w.ids.screen : w.ids.overlay));
            RouteWindow::choose(*menu, w.session().actions().action(id));
        });
    };
    const auto toolbarMenu = [](ID id, QMenu* (TimelineToolbarLeading::*menu)() const) {
        return Face([id, menu](RouteWindow& w) {
            RouteWindow::choose(*(w.timelineToolbar().*menu)(), w.session().actions().action(id));
        });
    };
    const auto chip = [](const char* name) {
        return Face([name](RouteWindow& w) { w.button(*w.column->toolbar(), name)->click(); });
    };
    struct Case {
        ID id;
        Before setup;
        bool performs;
        Face face;
        bool byKey = true; // the canvas tools' letters are the pointer's over the canvas
    };
    const Case cases[] = {
        { ID::togglePlayback, Before::nothing, false, barButton("playPause") },
        { ID::stopPlayback, Before::nothing, false, {} },
        { ID::stepBackward, Before::nothing, false, {} },
        { ID::stepForward, Before::nothing, false, {} },
        { ID::pauseOnK, Before::nothing, false, {} },
        { ID::jumpStart, Before::nothing, false, timelineButton("jumpStart") },
        { ID::jumpEnd, Before::nothing, false, {} },
        { ID::toggleLoop, Before::nothing, false, barButton("loop") },
        { ID::split, Before::screen, true, clipMenu(ID::split) },
        { ID::deleteSelection, Before::screen, true, clipMenu(ID::deleteSelection) },
        { ID::rippleDelete, Before::screen, true, clipMenu(ID::rippleDelete) },
        { ID::deleteBeforePlayhead, Before::screen, true, timelineButton("trimLeft") },
        { ID::deleteAfterPlayhead, Before::screen, true, timelineButton("trimRight") },
        { ID::magnetGaps, Before::overlay, true, timelineButton("gaps") },
        { ID::nudgeSelectionBackward, Before::overlay, true, {} },
        { ID::nudgeSelectionForward, Before::overlay, true, {} },
        { ID::swapSelectionEarlier, Before::overlay, false, {} },
        { ID::swapSelectionLater, Before::overlay, false, {} },
        { ID::addZoomAtPlayhead, Before::nothing, true, timelineButton("addZoom") },
        { ID::beginPlaceZoom, Before::nothing, false,
            toolbarMenu(ID::beginPlaceZoom, &TimelineToolbarLeading::zoomMenu) },
        { ID::addMarkerAtPlayhead, Before::nothing, true, timelineButton("addBookmark") },
        { ID::addRangeMarkerFromPlayArea, Before::nothing, true,
            toolbarMenu(ID::addRangeMarkerFromPlayArea, &TimelineToolbarLeading::bookmarkMenu) },
        { ID::jumpToPreviousMarker, Before::nothing, false,
            toolbarMenu(ID::jumpToPreviousMarker, &TimelineToolbarLeading::bookmarkMenu) },
        { ID::jumpToNextMarker, Before::nothing, false,
            toolbarMenu(ID::jumpToNextMarker, &TimelineToolbarLeading::bookmarkMenu) },
        { ID::freezeFrame, Before::screen, false, clipMenu(ID::freezeFrame) },
        { ID::extractAudio, Before::screen, false, {} },
        { ID::reverseClips, Before::screen, true, {} },
        { ID::flipHorizontal, Before::overlay, true, clipMenu(ID::flipHorizontal, false) },
        { ID::flipVertical, Before::overlay, true, clipMenu(ID::flipVertical, false) },
        { ID::zoomIn, Before::nothing, false, {} },
        { ID::zoomOut, Before::nothing, false, {} },
        { ID::copySelection, Before::screen, false, {} },
        { ID::pasteClipboard, Before::copied, true, {} },
        { ID::duplicateSelection, Before::screen, true, {} },
        { ID::groupSelection, Before::twoLayers, true, clipMenu(ID::groupSelection) },
        { ID::ungroupSelection, Before::group, true, {} },
        { ID::linkSelection, Before::screenAndMic, true, clipMenu(ID::linkSelection) },
        { ID::unlinkSelection, Before::linked, true, clipMenu(ID::unlinkSelection) },
        { ID::exportProject, Before::nothing, false, {} },
        { ID::toggleVoiceoverRecord, Before::nothing, false, timelineButton("voiceover") },
        { ID::addCaptionAtPlayhead, Before::nothing, true, {} },
        { ID::generateVoiceover, Before::nothing, false, {} },
        { ID::setPlayAreaIn, Before::nothing, false, {} },
        { ID::setPlayAreaOut, Before::nothing, false, {} },
        { ID::stepOutOfModes, Before::screen, false, {} },
        { ID::finishPenStroke, Before::pen, true, {} },
        { ID::selectAll, Before::nothing, false, {} },
        { ID::selectRotateTool, Before::nothing, false, chip("rotateToolChip"), false },
        { ID::selectSelectTool, Before::pen, false, chip("selectToolChip"), false },
    };
    ASSERT_EQ(std::size(cases), EditorActionCatalog::entries().size()) << "every entry has its row";
    for (qsizetype index = 0; index < qsizetype(std::size(cases)); ++index) {
        const Case& c = cases[index];
        ASSERT_EQ(int(c.id), index) << "the rows follow the table";
        const EditorActionEntry& entry = EditorActionCatalog::entry(c.id);
        const std::string name = entry.title.toStdString();
        QAction* action = w.session().actions().action(c.id);
        std::optional<QString> command;
        for (Route route : { Route::menu, Route::key, Route::face }) {
            std::function<void()> deliver;
            if (route == Route::menu && EditorActionCatalog::hasMenuItem(entry))
                deliver = [action] {
                    ASSERT_TRUE(action->isEnabled());
                    action->trigger();
                };
            else if (route == Route::key && c.byKey && !entry.shortcuts.isEmpty())
                deliver = [&w, &entry] { w.press(entry.shortcuts.first()); };
            else if (route == Route::face && c.face)
                deliver = [&w, &c] { c.face(w); };
            if (!deliver && route == Route::face && !EditorActionCatalog::hasMenuItem(entry)
                && entry.shortcuts.isEmpty())
                deliver = [&w, &c] { w.controller().runAction(c.id, { EditorActionTrigger::Source::panel }); };
            if (!deliver)
                continue;
            w.apply(c.setup);
            const RouteWindow::Outcome out = w.deliver(c.id, deliver);
            // Export pauses through the Stop entry first.
            EXPECT_EQ(out.ran.count(c.id), 1) << name << " by its " << routeName(route);
            EXPECT_EQ(out.performed, c.performs ? 1 : 0) << name << " by its " << routeName(route);
            if (!command)
                command = out.command;
            EXPECT_EQ(out.command, *command) << name << " by its " << routeName(route);
        }
    }
}

// While a text field of the editor is being edited the window's bookmark actions are off, so
// the field keeps its keys; the bookmark pull-down's items stay enabled all the same, each
// runs when chosen, and once the pull-down has gone they follow the field again.
TEST(EditorWindowActions, theBookmarkPullDownsItemsRunWhileATextFieldIsBeingEdited)
{
    RouteWindow w;
    auto* field = new QLineEdit(w.view.get());
    field->show();
    field->setFocus();
    ASSERT_TRUE(test::waitUntil([&] { return !w.session().actions().action(ID::jumpToNextMarker)->isEnabled(); }))
        << "the field's focus closes the window's own gate";
    QMenu& menu = *w.timelineToolbar().bookmarkMenu();
    for (const ID id :
        { ID::addMarkerAtPlayhead, ID::addRangeMarkerFromPlayArea, ID::jumpToPreviousMarker, ID::jumpToNextMarker }) {
        QAction* item = w.session().actions().action(id);
        const std::string name = item->objectName().toStdString();
        w.ran.clear();
        menu.popup(w.view->mapToGlobal(QPoint(200, 200)));
        ASSERT_TRUE(test::waitUntil([&] { return menu.isVisible(); })) << name;
        for (QAction* shown : menu.actions())
            EXPECT_TRUE(shown->isSeparator() || shown->isEnabled()) << name << ": " << shown->text().toStdString();
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
        EXPECT_TRUE(test::waitUntil([&] { return w.ran.contains(id); })) << name;
        EXPECT_FALSE(menu.isVisible()) << name;
        // The offscreen platform hands the window its activation back late, and with it its
        // focus: the field takes it once the window is in front again.
        w.activate();
        EXPECT_TRUE(test::waitUntil([&] {
            field->setFocus();
            QApplication::processEvents();
            return QApplication::focusWidget() == field && !item->isEnabled();
        })) << name
            << ": the gate is back";
    }
}

} // namespace
} // namespace velotrine::test
