#include "Features/Timeline/Panel/BookmarkBrowser.h"
#include "Features/Timeline/Panel/TimelineToolbar.h"

#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/EditorSettingsStore.h"
#include "Core/UI/VelotrineTheme.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/Timeline/Panel/TimelineLinkageControl.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Features/Timeline/Panel/TimelinePlayAreaButton.h"
#include "Features/Timeline/Panel/TimelineSelectionSummary.h"
#include "Features/Timeline/Panel/TimelineToolbarCustomizeMenu.h"
#include "Features/Timeline/Panel/TimelineToolbarTrailing.h"
#include "Features/Timeline/Panel/TimelineTrimGlyph.h"
#include "Features/Timeline/Panel/TimelineVoiceoverButton.h"
#include "Support/EventLoopWait.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <cmath>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;
using Section = TimelineToolbarSection;

// A toolbar over a model of its own, with the session's preferences in a private file, the
// modifier source and the wall clock under the test's control, and every action recorded.
struct ToolbarFixture : test::PanelModelFixture {
    EditorSettingsStore& store = session.settings();
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    QDateTime wallNow = QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC);
    QStringList actions;
    std::unique_ptr<TimelineToolbar> toolbar;

    explicit ToolbarFixture(QSize size = QSize(1600, 44))
    {
        model.setModifierSource([this] { return modifiers; });
        model.setWallClock([this] { return wallNow; });
        QObject::connect(&model.events(), &TimelinePanelEvents::actionTriggered,
            [this](EditorActionID id) { actions << EditorActionCatalog::entry(id).title; });
        QObject::connect(
            &model.events(), &TimelinePanelEvents::undoRequested, [this] { actions << QStringLiteral("onUndo"); });
        QObject::connect(
            &model.events(), &TimelinePanelEvents::redoRequested, [this] { actions << QStringLiteral("onRedo"); });
        QObject::connect(&model.events(), &TimelinePanelEvents::keyframeAddRequested,
            [this] { actions << QStringLiteral("onAddKeyframe"); });
        QObject::connect(&model.events(), &TimelinePanelEvents::titleAddRequested,
            [this] { actions << QStringLiteral("onAddTitle"); });
        QObject::connect(&model.events(), &TimelinePanelEvents::subtitleAddRequested,
            [this] { actions << QStringLiteral("onAddSubtitle"); });
        QObject::connect(&model.events(), &TimelinePanelEvents::imageOverlayAddRequested,
            [this] { actions << QStringLiteral("onAddImageOverlay"); });
        toolbar = std::make_unique<TimelineToolbar>(model);
        toolbar->resize(size);
        toolbar->show();
        // The layout requests the show posted.
        QApplication::sendPostedEvents();
    }
    ~ToolbarFixture() { toolbar.reset(); }

    TimelineToolbarLeading& leading() const { return *toolbar->leading(); }
    TimelineToolbarButton* named(const char* name) const
    {
        return toolbar->findChild<TimelineToolbarButton*>(QString::fromLatin1(name));
    }
    void setInputs(const std::function<void(TimelinePanelInputs&)>& change)
    {
        TimelinePanelInputs inputs = model.inputs();
        change(inputs);
        model.setInputs(inputs);
    }
    QStringList hiddenStored() const
    {
        return session.defaults()
            .stringArrayValue(QString::fromLatin1(EditorSettingsStore::hiddenTimelineToolbarKey))
            .value_or(QStringList { QStringLiteral("<absent>") });
    }
    // The object names of what the leading row shows, in row order.
    QStringList shownRow() const
    {
        QStringList names;
        QLayout* row = leading().layout();
        for (int index = 0; index < row->count(); ++index)
            if (QWidget* widget = row->itemAt(index)->widget(); widget && !widget->isHidden())
                names << widget->objectName();
        return names;
    }
    QAction* item(QMenu* menu, const QString& text) const
    {
        for (QAction* action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
};

TEST(TimelineToolbar, theCustomiseMenuStoresTheHiddenSectionsSortedAndShowAllEmptiesThem)
{
    ToolbarFixture f;
    TimelineToolbarCustomizeMenu& menu = *f.toolbar->customizeMenu();
    EXPECT_EQ(menu.actions().first()->text(), QStringLiteral("Timeline toolbar"));
    EXPECT_TRUE(menu.actions().first()->isSeparator());
    QStringList labels;
    for (Section section : TimelineToolbarCustomizeMenu::sections())
        labels << menu.sectionItem(section)->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
    EXPECT_EQ(
        labels, (QStringList { "Zoom", "Layer", "Voiceover", "Bookmark", "Edit tools", "Playback", "Ripple & snap" }));

    for (Section section : { Section::bookmark, Section::voiceover, Section::playback }) {
        menu.sync();
        ASSERT_TRUE(menu.sectionItem(section)->isChecked());
        menu.sectionItem(section)->trigger();
    }
    EXPECT_EQ(f.hiddenStored(), (QStringList { "bookmark", "playback", "voiceover" }));
    EXPECT_TRUE(f.leading().section(Section::bookmark)->isHidden());
    menu.sync();
    EXPECT_FALSE(menu.sectionItem(Section::voiceover)->isChecked());
    EXPECT_TRUE(menu.sectionItem(Section::editTools)->isChecked());
    // Checking it again shows it again.
    menu.sectionItem(Section::voiceover)->trigger();
    EXPECT_EQ(f.hiddenStored(), (QStringList { "bookmark", "playback" }));
    EXPECT_FALSE(f.leading().section(Section::voiceover)->isHidden());

    menu.showAllItem()->trigger();
    EXPECT_EQ(f.hiddenStored(), QStringList {});
    for (Section section : TimelineToolbarCustomizeMenu::sections())
        EXPECT_FALSE(f.leading().section(section)->isHidden()) << enumName(section).toStdString();
}

// (The row following a change of the store: hiddenSectionsLeaveTheRowWithTheirDividers.)
TEST(TimelineToolbar, theRowReadsTheStoredSectionsAtStart)
{
    struct Case {
        const char* name;
        QVariant stored;
        QStringList hidden;
    };
    for (const Case& c : {
             Case { "an unknown name is dropped", QStringList { "bookmark", "nonsense" }, { "bookmarkGroup" } },
             Case { "not an array", QStringLiteral("voiceover"), {} },
             Case { "absent", QVariant(), {} },
         }) {
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("prefs.json")));
        if (c.stored.isValid())
            defaults.setValue(QString::fromLatin1(EditorSettingsStore::hiddenTimelineToolbarKey), c.stored);
        // A session over a store read from the file at start, as the next run of the
        // application reads it.
        EditorSettingsStore store(defaults);
        EditorSession session(store);
        TimelinePanelModel model(session);
        TimelineToolbar toolbar(model);
        toolbar.show();
        QStringList hidden;
        for (Section section : TimelineToolbarCustomizeMenu::sections())
            if (toolbar.leading()->section(section)->isHidden())
                hidden << toolbar.leading()->section(section)->objectName();
        EXPECT_EQ(hidden, c.hidden) << c.name;
    }
}

TEST(TimelineToolbar, hiddenSectionsLeaveTheRowWithTheirDividers)
{
    ToolbarFixture f;
    const QStringList all { "zoomGroup", "layerGroup", "voiceover", "bookmarkGroup", "editTools", "playback",
        "rippleMagnet", "trailingSpace" };
    EXPECT_EQ(f.shownRow(), all);
    // Each divider stands inside its section, so a hidden section takes its divider along.
    for (const char* name : { "editTools", "playback", "rippleMagnet" })
        EXPECT_TRUE(
            f.leading().findChild<QWidget*>(QString::fromLatin1(name))->findChild<QWidget*>(QStringLiteral("divider")))
            << name;

    f.store.setHiddenTimelineToolbarSections({ Section::voiceover, Section::playback });
    EXPECT_EQ(f.shownRow(),
        (QStringList { "zoomGroup", "layerGroup", "bookmarkGroup", "editTools", "rippleMagnet", "trailingSpace" }));

    f.store.setHiddenTimelineToolbarSections({ Section::rippleMagnet });
    EXPECT_FALSE(f.leading().linkageControl()->isVisibleTo(f.toolbar.get()));
    f.store.setHiddenTimelineToolbarSections({});
    EXPECT_TRUE(f.leading().linkageControl()->isVisibleTo(f.toolbar.get()));
}

TEST(TimelineToolbar, everythingHiddenKeepsTheMenuButtonAndTheRightClickMenu)
{
    ToolbarFixture f;
    f.store.setHiddenTimelineToolbarSections(std::set<Section>(
        TimelineToolbarCustomizeMenu::sections().begin(), TimelineToolbarCustomizeMenu::sections().end()));
    EXPECT_EQ(f.shownRow(), QStringList { "trailingSpace" });
    EXPECT_TRUE(f.toolbar->trailing()->menuButton()->isVisible());
    EXPECT_EQ(f.toolbar->trailing()->menuButton()->menu(), f.toolbar->customizeMenu());
    EXPECT_EQ(f.toolbar->trailing()->menuButton()->popupMode(), QToolButton::InstantPopup);

    // A right click on the empty row reaches the toolbar, which opens the same menu.
    QWidget* space = f.leading().trailingSpace();
    const QPoint at(space->width() / 2, space->height() / 2);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, space->mapToGlobal(at));
    QApplication::sendEvent(space, &event);
    EXPECT_TRUE(f.toolbar->customizeMenu()->isVisible());
    f.toolbar->customizeMenu()->hide();

    f.session.setAddingZoom(true);
    EXPECT_EQ(f.shownRow(), (QStringList { "aimingHint", "trailingSpace" }));
    EXPECT_EQ(f.leading().aimingHint()->text(), QStringLiteral("Click preview…"));
    f.session.setAddingZoom(false);
    EXPECT_EQ(f.shownRow(), QStringList { "trailingSpace" });
}

TEST(TimelineToolbar, enabledStatesAndTooltipsFollowTheSessionAndInputs)
{
    ToolbarFixture f;
    const QUuid clip = clipId(1);
    struct Case {
        const char* name;
        std::function<void(ToolbarFixture&)> set;
        const char* button;
        bool enabled;
        const char* help;
    };
    const auto clips = [clip](ToolbarFixture& g) { g.session.setSelectedClipIDs({ clip }); };
    const auto none = [](ToolbarFixture&) {};
    for (const Case& c : {
             Case { "undo without history", none, "undo", false, "Undo (Ctrl+Z)" },
             Case { "undo with history", [](ToolbarFixture& g) { g.setInputs([](auto& in) { in.canUndo = true; }); },
                 "undo", true, "Undo (Ctrl+Z)" },
             Case { "redo without", none, "redo", false, "Redo (Ctrl+Shift+Z)" },
             Case { "redo with", [](ToolbarFixture& g) { g.setInputs([](auto& in) { in.canRedo = true; }); }, "redo",
                 true, "Redo (Ctrl+Shift+Z)" },
             Case { "keyframe without clip", none, "addKeyframe", false,
                 "Add keyframe at the playhead on the selected clip" },
             Case { "keyframe with focus only", [clip](ToolbarFixture& g) { g.session.setFocusedClipID(clip); },
                 "addKeyframe", true, "Add keyframe at the playhead on the selected clip" },
             Case { "keyframe with selection only", clips, "addKeyframe", true,
                 "Add keyframe at the playhead on the selected clip" },
             Case { "delete with nothing", none, "delete", false, "Delete selection, leave gaps (Backspace)" },
             Case { "delete a zoom only", [](ToolbarFixture& g) { g.session.setSelectedZoomIDs({ clipId(9) }); },
                 "delete", true, "Delete selection, leave gaps (Backspace)" },
             Case { "delete keyframes with ripple",
                 [](ToolbarFixture& g) {
                     g.session.setRippleEditsEnabled(true);
                     g.session.setSelectedKeyframeIDs({ clipId(7) });
                 },
                 "delete", true, "Delete selected keyframes (Backspace)" },
             Case { "delete keyframes without ripple",
                 [](ToolbarFixture& g) { g.session.setSelectedKeyframeIDs({ clipId(7) }); }, "delete", true,
                 "Delete selected keyframes (Backspace)" },
             Case { "delete clips with ripple",
                 [clip](ToolbarFixture& g) {
                     g.session.setRippleEditsEnabled(true);
                     g.session.setSelectedClipIDs({ clip });
                 },
                 "delete", true, "Delete selection and close gaps (Backspace)" },
             Case { "delete clips without ripple", clips, "delete", true, "Delete selection, leave gaps (Backspace)" },
             Case { "gaps with nothing", none, "gaps", false,
                 "Remove gaps — select clips first · Ctrl+M packs the main timeline" },
             Case { "gaps with clips", clips, "gaps", true, "Remove gaps on the selected layer" },
             Case { "loop off", none, "loop", true, "Loop playback (play area if set, otherwise the whole timeline)" },
             Case { "loop on", [](ToolbarFixture& g) { g.session.setPlaybackLoop(true); }, "loop", true,
                 "Looping on — click to turn off" },
         }) {
        f.session.setSelectedClipIDs({});
        f.session.setSelectedZoomIDs({});
        f.session.setSelectedKeyframeIDs({});
        f.session.setFocusedClipID(std::nullopt);
        f.session.setRippleEditsEnabled(false);
        f.session.setPlaybackLoop(false);
        f.setInputs([](TimelinePanelInputs& in) { in.canUndo = in.canRedo = false; });
        c.set(f);
        TimelineToolbarButton* button = f.named(c.button);
        ASSERT_TRUE(button) << c.name;
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(button->help(), QString::fromUtf8(c.help)) << c.name;
        EXPECT_TRUE(button->hasInstantHelp()) << c.name;
    }
    EXPECT_EQ(f.named("delete")->role(), QStringLiteral("destructive"));
    // Never disabled, with nothing selected and no project.
    for (const char* help : { "Split — cut clips at the playhead (B)",
             "Trim left (Q) — delete media before the playhead on clips under the needle / selection",
             "Trim right (W) — delete media after the playhead on clips under the needle / selection",
             "Freeze Frame (F) — hold the frame under the playhead on selected clips, or every visible video clip "
             "when nothing is selected" }) {
        TimelineToolbarButton* button = f.toolbar->button(QString::fromUtf8(help));
        ASSERT_TRUE(button) << help;
        EXPECT_TRUE(button->isEnabled()) << help;
    }
}

TEST(TimelineToolbar, eachToolRunsItsEditorActionOrCallback)
{
    ToolbarFixture f;
    f.session.setSelectedClipIDs({ clipId(1) });
    f.session.setSnapEnabled(false);
    f.setInputs([](TimelinePanelInputs& in) { in.canUndo = in.canRedo = true; });
    struct Case {
        const char* button;
        const char* ran;
    };
    for (const Case& c : {
             Case { "undo", "onUndo" },
             Case { "redo", "onRedo" },
             Case { "addKeyframe", "onAddKeyframe" },
             Case { "trimLeft", "Trim Before Playhead (selection or all)" },
             Case { "trimRight", "Trim After Playhead (selection or all)" },
             Case { "delete", "Delete Selection" },
             Case { "gaps", "Remove Gaps on Selection" },
             Case { "jumpStart", "Go to Start" },
             Case { "addTitle", "onAddTitle" },
             Case { "addBookmark", "Add Bookmark at Playhead" },
         }) {
        f.actions.clear();
        TimelineToolbarButton* button = f.named(c.button);
        ASSERT_TRUE(button) << c.button;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(f.actions, QStringList { QString::fromUtf8(c.ran) }) << c.button;
    }
    f.actions.clear();
    QTest::mouseClick(f.leading().voiceoverButton(), Qt::LeftButton);
    QTest::mouseClick(f.toolbar->findChild<QAbstractButton*>(QStringLiteral("addZoom")), Qt::LeftButton);
    EXPECT_EQ(f.actions, (QStringList { "Record Voiceover", "Add Zoom at Playhead" }));

    struct MenuCase {
        QMenu* menu;
        const char* item;
        const char* ran;
    };
    for (const MenuCase& c : {
             MenuCase { f.leading().zoomMenu(), "Add at playhead", "Add Zoom at Playhead" },
             MenuCase { f.leading().zoomMenu(), "Click preview to aim…", "Place Zoom on Preview…" },
             MenuCase { f.leading().layerMenu(), "Title", "onAddTitle" },
             MenuCase { f.leading().layerMenu(), "Subtitle", "onAddSubtitle" },
             MenuCase { f.leading().layerMenu(), "Image Overlay…", "onAddImageOverlay" },
             MenuCase { f.leading().bookmarkMenu(), "Bookmark at playhead", "Add Bookmark at Playhead" },
             MenuCase { f.leading().bookmarkMenu(), "Bookmark play area (range)", "Bookmark Play Area" },
             MenuCase { f.leading().bookmarkMenu(), "Previous bookmark", "Previous Bookmark" },
             MenuCase { f.leading().bookmarkMenu(), "Next bookmark", "Next Bookmark" },
         }) {
        f.actions.clear();
        // The pull-downs word their items while they show.
        c.menu->popup(f.toolbar->mapToGlobal(QPoint(0, 44)));
        QAction* action = f.item(c.menu, QString::fromUtf8(c.item));
        ASSERT_TRUE(action) << c.item;
        EXPECT_TRUE(action->isEnabled()) << c.item;
        action->trigger();
        c.menu->hide();
        EXPECT_EQ(f.actions, QStringList { QString::fromUtf8(c.ran) }) << c.item;
    }
    // The loop runs the window's action, the magnet asks the editor (which snaps a parked
    // playhead), and ripple writes its preference.
    f.actions.clear();
    QTest::mouseClick(f.named("loop"), Qt::LeftButton);
    EXPECT_EQ(f.actions, QStringList { QStringLiteral("Loop Playback") });
    QList<bool> snapRequests;
    QObject::connect(&f.model.events(), &TimelinePanelEvents::snapEnabledRequested,
        [&snapRequests](bool on) { snapRequests << on; });
    QTest::mouseClick(f.named("ripple"), Qt::LeftButton);
    QTest::mouseClick(f.named("snap"), Qt::LeftButton);
    EXPECT_TRUE(f.session.rippleEditsEnabled());
    EXPECT_EQ(snapRequests, QList<bool> { true });
    EXPECT_FALSE(f.session.snapEnabled()) << "the preference is the editor's to change";
    EXPECT_TRUE(f.named("ripple")->isActive());
    EXPECT_EQ(f.named("ripple")->tileColor(), VelotrineChromeContext::palette().controlFill);
    EXPECT_EQ(f.named("ripple")->labelColor(), VelotrineChromeContext::palette().controlAccent);
    QTest::mouseClick(f.named("ripple"), Qt::LeftButton);
    EXPECT_EQ(f.named("ripple")->tileColor(), VelotrineChromeContext::palette().toolbarInactiveFill);
}

// The play area's three modes under the button, its menu and the Cancel button.
TEST(TimelineToolbar, thePlayAreaCommandsMoveBetweenTheThreeModes)
{
    using Range = std::optional<std::pair<double, double>>;
    struct Case {
        const char* name;
        bool project = true;
        QList<int> selected;
        Range bounds;
        bool setting = false;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        const char* command; // "click", a menu item or "Cancel"
        Range expectBounds;
        bool expectSetting;
        bool expectLoop;
        bool expectActive;
        bool changes = true; // a command that changes nothing leaves the ruler's anchor too
    };
    const Range none;
    const Range area { { 1.0, 3.0 } };
    const Range tiny { { 4.0, 4.05 } };
    for (const Case& c : {
             Case { "the selection's extent", true, { 1, 2 }, none, false, {}, "click", Range { { 2.0, 6.0 } }, false,
                 true, true },
             Case { "nothing: start setting", true, {}, none, false, {}, "click", none, true, false, true },
             Case { "a second click cancels and drops a tiny area", true, {}, tiny, true, {}, "click", none, false,
                 false, false },
             Case { "cancel keeps a real area", true, {}, area, true, {}, "Cancel", area, false, false, true },
             Case { "Cancel Set Loop drops a tiny area", true, {}, tiny, true, {}, "Cancel Set Loop", none, false,
                 false, false },
             Case { "a set area: click clears", true, { 1 }, area, false, {}, "click", none, false, false, false },
             Case { "Alt with a selection clears and starts nothing", true, { 1, 2 }, none, false, Qt::AltModifier,
                 "click", none, false, false, false },
             Case { "Drag Ruler keeps the bounds", true, {}, area, false, {}, "Drag Ruler to Set Loop", area, true,
                 false, true },
             Case { "Clear Loop Region in setting mode", true, {}, area, true, {}, "Clear Loop Region", none, false,
                 false, false },
             Case { "a tiny selection is stored but not active", true, { 3 }, none, false, {}, "Loop Selected Clips",
                 Range { { 8.0, 8.05 } }, false, true, false },
             Case { "ids of no clip count as none", true, { 99 }, none, false, {}, "Loop Selected Clips", none, false,
                 false, false, false },
             Case { "no project: start setting", false, { 1 }, none, false, {}, "click", none, true, false, true },
         }) {
        ToolbarFixture f;
        if (c.project)
            f.setProject(test::panelProject({ timelineClip(1, TrackKind::screen, 2.0, 1.5),
                timelineClip(2, TrackKind::camera, 5.0, 1.0), timelineClip(3, TrackKind::screen, 8.0, 0.05) }));
        QSet<QUuid> ids;
        for (int n : c.selected)
            ids.insert(clipId(n));
        f.session.setSelectedClipIDs(ids);
        f.session.setPlayRangeStart(c.bounds ? std::optional(c.bounds->first) : std::nullopt);
        f.session.setPlayRangeEnd(c.bounds ? std::optional(c.bounds->second) : std::nullopt);
        f.session.setIsSettingPlayArea(c.setting);
        f.model.state().playAreaSetOrigin = 1.5;
        f.modifiers = c.modifiers;
        TimelinePlayAreaButton* button = f.leading().playAreaButton();
        const QString command = QString::fromUtf8(c.command);
        if (command == QLatin1String("click")) {
            // The click carries no modifier: Alt is read from the source when the action runs.
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (command == QLatin1String("Cancel")) {
            ASSERT_TRUE(f.leading().settingCancel()->isVisible()) << c.name;
            QTest::mouseClick(f.leading().settingCancel(), Qt::LeftButton);
        } else {
            button->sync();
            QAction* item = f.item(button->contextMenu(), command);
            ASSERT_TRUE(item) << c.name;
            ASSERT_TRUE(item->isEnabled()) << c.name;
            item->trigger();
        }
        const Range bounds = f.session.playRangeStart() && f.session.playRangeEnd()
            ? Range { { *f.session.playRangeStart(), *f.session.playRangeEnd() } }
            : none;
        EXPECT_EQ(bounds, c.expectBounds) << c.name;
        EXPECT_EQ(f.session.isSettingPlayArea(), c.expectSetting) << c.name;
        EXPECT_EQ(f.session.playbackLoop(), c.expectLoop) << c.name;
        EXPECT_EQ(TimelinePlayArea::isActive(f.model), c.expectActive) << c.name;
        EXPECT_EQ(button->tileColor().has_value(), c.expectActive) << c.name;
        EXPECT_EQ(f.model.state().playAreaSetOrigin, c.changes ? std::nullopt : std::optional(1.5)) << c.name;
        EXPECT_EQ(f.leading().settingHint()->isVisibleTo(f.toolbar.get()), c.expectSetting) << c.name;
    }
}

TEST(TimelineToolbar, thePlayAreaButtonSaysWhatItsClickWillDo)
{
    ToolbarFixture f;
    TimelinePlayAreaButton* button = f.leading().playAreaButton();
    button->sync();
    EXPECT_EQ(button->help(), QStringLiteral("Set play area for loop / export"));
    EXPECT_FALSE(button->clearItem()->isEnabled());
    EXPECT_FALSE(button->loopSelectionItem()->isEnabled());
    EXPECT_EQ(button->settingItem()->text(), QStringLiteral("Drag Ruler to Set Loop"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->help(), QStringLiteral("Drag ruler to set loop · Esc cancel"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Drag the timeline ruler to set the loop · Esc to cancel"));
    EXPECT_EQ(f.leading().settingHint()->text(), QStringLiteral("Drag the ruler to set the loop"));
    EXPECT_EQ(f.leading().settingCancel()->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(f.leading().settingCancel()->isVisible());
    button->sync();
    EXPECT_EQ(button->settingItem()->text(), QStringLiteral("Cancel Set Loop"));
    EXPECT_TRUE(button->clearItem()->isEnabled());
    EXPECT_EQ(button->labelColor(), VelotrineChromeContext::palette().brandAccent);
    f.session.setPlayRangeStart(1.0);
    f.session.setPlayRangeEnd(2.0);
    f.session.setIsSettingPlayArea(false);
    EXPECT_EQ(button->help(), QStringLiteral("Play area on — click to clear"));
    EXPECT_EQ(button->toolTip(),
        QStringLiteral("Play area on — click to clear. Export can use this window for highlights / B-roll."));
    // Its right click opens its own menu, not the customise menu.
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, button->mapToGlobal(at));
    QApplication::sendEvent(button, &event);
    EXPECT_TRUE(button->contextMenu()->isVisible());
    EXPECT_FALSE(f.toolbar->customizeMenu()->isVisible());
    button->contextMenu()->hide();
}

TEST(TimelineToolbar, theZoomControlsKeepToTheRangeAndTheSliderIsLinear)
{
    ToolbarFixture f;
    f.setProject(test::panelProject({ timelineClip(1, TrackKind::screen, 0, 30) }));
    TimelineToolbarTrailing& trailing = *f.toolbar->trailing();
    struct Case {
        TimelineToolbarButton* button;
        double from;
        double to;
    };
    for (const Case& c : {
             Case { trailing.zoomOutButton(), 0.6, 0.5 },
             Case { trailing.zoomInButton(), 150, 200 },
             Case { trailing.zoomOutButton(), 0.5, 0.5 },
             Case { trailing.zoomInButton(), 200, 200 },
             Case { trailing.zoomInButton(), 10, 15 },
         }) {
        f.session.setPixelsPerSecond(c.from);
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_NEAR(f.session.pixelsPerSecond(), c.to, 1e-9) << c.from;
    }
    QSlider* slider = trailing.zoomSlider();
    EXPECT_EQ(slider->minimum(), 50);
    EXPECT_EQ(slider->maximum(), 20000);
    EXPECT_NEAR(TimelineToolbarTrailing::pixelsPerSecond((slider->minimum() + slider->maximum()) / 2), 100, 0.5);
    f.session.setPixelsPerSecond(42);
    EXPECT_EQ(slider->value(), 4200);
    // A drag writes the level on every step, and the session's echo leaves the handle alone.
    slider->setSliderDown(true);
    for (int value : { 5000, 5150, 12345 }) {
        slider->setValue(value);
        EXPECT_DOUBLE_EQ(f.session.pixelsPerSecond(), value / 100.0);
        EXPECT_EQ(slider->value(), value);
    }
    slider->setSliderDown(false);

    TimelineToolbarButton* list = trailing.listToggle();
    EXPECT_EQ(list->toolTip(), QStringLiteral("Show the animation key list beside the timeline"));
    QTest::mouseClick(list, Qt::LeftButton);
    EXPECT_TRUE(f.session.showAnimationPanel());
    EXPECT_TRUE(list->isActive());
    EXPECT_EQ(list->toolTip(), QStringLiteral("Hide the animation key list"));
    EXPECT_EQ(list->sizeHint(), QSize(22, 22));
    EXPECT_FALSE(list->hasInstantHelp());
    EXPECT_EQ(
        trailing.menuButton()->toolTip(), QStringLiteral("Customize timeline toolbar — show or hide quick icons"));
    EXPECT_EQ(trailing.fitButton()->toolTip(), QStringLiteral("Fit the whole timeline in view"));
}

TEST(TimelineToolbar, theLinkageControlTogglesAndEditsTheFollowers)
{
    ToolbarFixture f;
    TimelineLinkageControl& linkage = *f.leading().linkageControl();
    EXPECT_EQ(linkage.size(), QSize(48, 28));
    f.session.setMainLinkageEnabled(true);
    EXPECT_EQ(linkage.help(), QStringLiteral("Linkage on — companions follow Main 1 · click to turn off"));
    QTest::mouseClick(linkage.linkButton(), Qt::LeftButton);
    EXPECT_FALSE(f.session.mainLinkageEnabled());
    EXPECT_EQ(linkage.help(), QStringLiteral("Linkage off — click to turn on"));
    QTest::mouseClick(linkage.linkButton(), Qt::LeftButton);
    EXPECT_TRUE(f.session.mainLinkageEnabled());

    QMenu* menu = linkage.menu();
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
    EXPECT_EQ(texts,
        (QStringList { "Linkage", "—", "", "Camera", "Mic", "System", "Clicks", "Overlay", "Captions", "Images",
            "B-roll", "Music", "SFX", "Effects", "—", "Select All", "Select None" }));
    f.item(menu, QStringLiteral("Select None"))->trigger();
    EXPECT_TRUE(f.session.mainLinkageEnabled());
    EXPECT_TRUE(f.session.mainLinkageTracks().empty());
    f.item(menu, QStringLiteral("Music"))->trigger();
    EXPECT_EQ(f.session.mainLinkageTracks(), std::set<TrackKind> { TrackKind::music });
    f.session.setMainLinkageTracks({ TrackKind::music, TrackKind::screen });
    linkage.sync();
    f.item(menu, QStringLiteral("Music"))->trigger();
    EXPECT_EQ(f.session.mainLinkageTracks(), std::set<TrackKind> { TrackKind::screen });
    f.item(menu, QStringLiteral("Select All"))->trigger();
    EXPECT_EQ(f.session.mainLinkageTracks(),
        (std::set<TrackKind> { TrackKind::camera, TrackKind::microphone, TrackKind::systemAudio,
            TrackKind::interactionSounds, TrackKind::overlays, TrackKind::captions, TrackKind::images, TrackKind::broll,
            TrackKind::music, TrackKind::soundEffects, TrackKind::effects }));
    linkage.sync();
    EXPECT_TRUE(f.item(menu, QStringLiteral("Camera"))->isChecked());
    f.item(menu, QStringLiteral("Linkage"))->trigger();
    EXPECT_FALSE(f.session.mainLinkageEnabled());
}

TEST(TimelineToolbar, theSelectionCountAndItsSummary)
{
    test::PanelModelFixture f;
    TimelineSelectionSummary summary(f.model);
    struct Case {
        const char* name;
        std::function<void(TimelineTestSession&)> set;
        int count;
    };
    for (const Case& c : {
             Case { "nothing", [](TimelineTestSession&) {}, 0 },
             Case { "a clip and a bookmark",
                 [](TimelineTestSession& b) {
                     b.setSelectedClipIDs({ clipId(1) });
                     b.setSelectedMarkerIDs({ clipId(2) });
                 },
                 2 },
             Case { "the key lane alone", [](TimelineTestSession& b) { b.setKeyDisplaySelected(true); }, 1 },
             Case { "the key lane with two key events",
                 [](TimelineTestSession& b) {
                     b.setKeyDisplaySelected(true);
                     b.setSelectedKeyEventIDs({ clipId(3), clipId(4) });
                 },
                 2 },
             Case { "a transition alone", [](TimelineTestSession& b) { b.setSelectedTransitionID(clipId(5)); }, 1 },
             Case { "zooms and keyframes",
                 [](TimelineTestSession& b) {
                     b.setSelectedZoomIDs({ clipId(6) });
                     b.setSelectedKeyframeIDs({ clipId(7), clipId(8) });
                 },
                 3 },
         }) {
        f.model.state().ignoreSelectionClearUntil = -std::numeric_limits<double>::infinity();
        f.model.clearSelection();
        c.set(f.session);
        EXPECT_EQ(f.session.selection().count(), c.count) << c.name;
        EXPECT_EQ(summary.isHidden(), c.count < 1) << c.name;
        if (c.count >= 1) {
            EXPECT_EQ(summary.countText(), QStringLiteral("%1 selected").arg(c.count)) << c.name;
        }
    }
    EXPECT_EQ(summary.toolTip(), QStringLiteral("Clear the current timeline selection"));

    // Within the window after a clip move, clearSelection() does nothing; the summary clears.
    f.model.state().ignoreSelectionClearUntil = -std::numeric_limits<double>::infinity();
    f.model.clearSelection();
    f.session.setSelectedClipIDs({ clipId(1) });
    f.session.setSelectedMarkerIDs({ clipId(2) });
    f.model.state().ignoreSelectionClearUntil = f.now + 0.35;
    f.now += 0.2;
    f.model.clearSelection();
    EXPECT_EQ(f.session.selection().count(), 2);
    summary.resize(200, 32);
    summary.show();
    QTest::mouseClick(&summary, Qt::LeftButton);
    EXPECT_EQ(f.session.selection().count(), 0);
    EXPECT_TRUE(summary.isHidden());
}

TEST(TimelineToolbar, theVoiceoverTimeCountsWholeTenths)
{
    struct Case {
        double seconds;
        const char* rounded;
        const char* scheduled;
    };
    for (const Case& c : {
             Case { 5.2, "0:05.2", "0:05.2" },
             Case { 75.34, "1:15.3", "1:15.2" },
             Case { 600, "10:00.0", "10:00.0" },
             Case { 125.2, "2:05.2", "2:05.2" },
             Case { 125.39, "2:05.4", "2:05.2" },
             Case { 119.9999999, "2:00.0", "1:59.8" },
             Case { 59.99, "1:00.0", "0:59.8" },
             Case { -3, "0:00.0", "0:00.0" },
         }) {
        EXPECT_EQ(TimelineVoiceoverTime::text(c.seconds), QString::fromLatin1(c.rounded)) << c.seconds;
        EXPECT_EQ(TimelineVoiceoverTime::text(TimelineVoiceoverTime::scheduledTenths(c.seconds)),
            QString::fromLatin1(c.scheduled))
            << c.seconds;
    }
}

TEST(TimelineToolbar, theVoiceoverTileShowsTheRunningTake)
{
    ToolbarFixture f;
    TimelineVoiceoverButton& button = *f.leading().voiceoverButton();
    EXPECT_EQ(button.toolTip(), QStringLiteral("Record a voiceover onto the Mic track at the playhead (Ctrl+Alt+R)"));
    EXPECT_FALSE(button.isTicking());
    EXPECT_EQ(button.sizeHint(), QSize(28, 28));

    // Recording without a start date: the icon alone, no timer.
    f.setInputs([](TimelinePanelInputs& in) { in.isRecordingVoiceover = true; });
    EXPECT_TRUE(button.isRecording());
    EXPECT_EQ(button.toolTip(), QStringLiteral("Stop recording and place the take on the Mic track"));
    EXPECT_TRUE(button.elapsedText().isEmpty());
    EXPECT_FALSE(button.isTicking());

    const QDateTime start = f.wallNow;
    f.setInputs([&](TimelinePanelInputs& in) { in.voiceoverStartedAt = start; });
    EXPECT_TRUE(button.isTicking());
    struct Step {
        qint64 msecs;
        const char* text;
    };
    for (const Step& s : {
             Step { 5200, "0:05.2" },
             Step { 125200, "2:05.2" },
             Step { 125399, "2:05.2" },
             Step { 125400, "2:05.4" },
             Step { 119999, "1:59.8" },
             Step { 600000, "10:00.0" },
             Step { -4000, "0:00.0" },
         }) {
        f.wallNow = start.addMSecs(s.msecs);
        button.refreshElapsed();
        EXPECT_EQ(button.elapsedText(), QString::fromLatin1(s.text)) << s.msecs;
    }
    EXPECT_GT(button.sizeHint().width(), 28);
    // The timer redraws by itself.
    f.wallNow = start.addMSecs(3000);
    EXPECT_TRUE(test::waitUntil([&] { return button.elapsedText() == QStringLiteral("0:03.0"); }));

    f.setInputs([](TimelinePanelInputs& in) {
        in.isRecordingVoiceover = false;
        in.voiceoverStartedAt.reset();
    });
    EXPECT_FALSE(button.isTicking());
    EXPECT_TRUE(button.elapsedText().isEmpty());
    EXPECT_EQ(button.sizeHint(), QSize(28, 28));
}

TEST(TimelineToolbar, browseBookmarksOpensThePopupUnderTheTileUntilItCloses)
{
    ToolbarFixture f;
    int made = 0;
    f.leading().setBookmarkBrowserFactory([&](QWidget* popup) {
        ++made;
        auto* label = new QLabel(QStringLiteral("browser"), popup);
        label->setObjectName(QStringLiteral("browserContent"));
        return label;
    });
    f.item(f.leading().bookmarkMenu(), QStringLiteral("Browse bookmarks…"))->trigger();
    EXPECT_TRUE(f.model.state().showMarkerList);
    QWidget* popup = f.leading().bookmarkPopup();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::Popup));
    EXPECT_TRUE(popup->findChild<QLabel*>(QStringLiteral("browserContent")));
    QWidget* tile = f.leading().bookmarkTile();
    // Under the tile's bottom edge, give or take the frame margins the platform adds to windows.
    const QPoint bottomLeft = tile->mapToGlobal(QPoint(0, tile->height()));
    EXPECT_NEAR(popup->pos().y(), bottomLeft.y(), 2);
    EXPECT_NEAR(popup->pos().x(), bottomLeft.x(), 2);
    // Asking again while open makes no second browser.
    f.leading().setBookmarkBrowserOpen(true);
    EXPECT_EQ(made, 1);

    popup->close();
    EXPECT_FALSE(f.model.state().showMarkerList);
    EXPECT_TRUE(test::waitUntil([&] { return !f.leading().bookmarkPopup(); }));
    f.leading().setBookmarkBrowserOpen(true);
    EXPECT_EQ(made, 2);
    f.leading().setBookmarkBrowserOpen(false);
    EXPECT_FALSE(f.model.state().showMarkerList);
}

// The toolbar's own browse opens the bookmark browser, not the plain list.
TEST(TimelineToolbar, browseBookmarksShowsTheBookmarkBrowser)
{
    ToolbarFixture f;
    f.item(f.leading().bookmarkMenu(), QStringLiteral("Browse bookmarks…"))->trigger();
    QWidget* popup = f.leading().bookmarkPopup();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->findChild<BookmarkBrowser*>());
    popup->close();
    EXPECT_FALSE(f.model.state().showMarkerList);
}

TEST(TimelineToolbar, theTrimGlyphsShapesAtSixteenByFourteen)
{
    using TimelineToolIcons::TrimSide;
    const auto near = [](const QRectF& a, const QRectF& b) {
        return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9
            && std::abs(a.width() - b.width()) < 1e-9 && std::abs(a.height() - b.height()) < 1e-9;
    };
    struct Case {
        TrimSide side;
        QRectF bar;
        QRectF upper;
        QRectF lower;
    };
    for (const Case& c : {
             Case { TrimSide::before, QRectF(1.92, 1.68, 1.28, 10.64), QRectF(5.2, 1.848, 6.72, 3.7632),
                 QRectF(5.2, 7.2912, 9.92, 3.7632) },
             Case { TrimSide::after, QRectF(12.8, 1.68, 1.28, 10.64), QRectF(4.08, 1.848, 6.72, 3.7632),
                 QRectF(0.88, 7.2912, 9.92, 3.7632) },
         }) {
        const TimelineToolIcons::TrimGlyphShapes shapes = TimelineToolIcons::trimGlyphShapes(c.side);
        EXPECT_TRUE(near(shapes.bar, c.bar)) << int(c.side);
        EXPECT_TRUE(near(shapes.upper, c.upper)) << int(c.side);
        EXPECT_TRUE(near(shapes.lower, c.lower)) << int(c.side);
        EXPECT_NEAR(shapes.barRadius, 0.448, 1e-9);
        EXPECT_NEAR(shapes.outlineRadius, 1.69344, 1e-9);
    }
    // A narrow canvas keeps the bar at least 1.2 wide.
    EXPECT_NEAR(TimelineToolIcons::trimGlyphShapes(TrimSide::before, QSizeF(10, 14)).bar.width(), 1.2, 1e-9);
}

// WCAG's contrast ratio of two opaque colours, from their linear relative luminance.
double contrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& color) {
        const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The add-zoom button is a secondary button: its magnifier reads on the `elevated` fill in
// both appearances (white on Light's white fill left a blank square).
TEST(TimelineToolbar, theAddZoomIconReadsOnItsFillInBothAppearances)
{
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        VelotrineAppearance::syncPalette(VelotrinePalette::forScheme(scheme), scheme);
        ToolbarFixture f;
        auto* add = f.toolbar->findChild<QAbstractButton*>(QStringLiteral("addZoom"));
        ASSERT_TRUE(add);
        ASSERT_TRUE(add->isEnabled());
        const QImage shot = add->grab().toImage();
        const QColor fill = shot.pixelColor(4, shot.height() / 2);
        EXPECT_EQ(fill.rgb(), composedOver(VelotrinePalette::forScheme(scheme).elevated, fill).rgb());
        double best = 1;
        const QPoint centre = shot.rect().center();
        for (int y = centre.y() - 6; y <= centre.y() + 6; ++y)
            for (int x = centre.x() - 6; x <= centre.x() + 6; ++x)
                best = std::max(best, contrastRatio(shot.pixelColor(x, y), fill));
        EXPECT_GE(best, 3.0);
    }
    VelotrineAppearance::syncPalette(VelotrinePalette::dark(), ColorScheme::dark);
}

TEST(TimelineToolbar, aVerticalWheelScrollsTheToolsSideways)
{
    ToolbarFixture f(QSize(420, 44));
    QScrollBar* bar = f.toolbar->leadingScroll()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), 0);
    QWidget* viewport = f.toolbar->leadingScroll()->viewport();
    const QPointF at(20, 20);
    QWheelEvent down(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &down);
    EXPECT_EQ(bar->value(), 60);
    QWheelEvent up(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &up);
    EXPECT_EQ(bar->value(), 30);
    // The trailing controls stay where they are.
    EXPECT_EQ(f.toolbar->trailing()->geometry().right(), f.toolbar->width() - 1);
    EXPECT_GE(f.toolbar->height(), TimelineToolbar::kHeight);
}

} // namespace
} // namespace velotrine
