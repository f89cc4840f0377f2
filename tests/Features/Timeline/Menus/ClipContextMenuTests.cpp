#include "Features/Timeline/Menus/ClipContextMenu.h"

#include "Core/Commands/ClipPropertyChannels.h"
#include "Features/EditorSession/EditorWindowActions.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Support/EventLoopWait.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

// A panel model whose callbacks are kept as text.
struct ClipMenuFixture : test::PanelModelFixture {
    QStringList sent;

    explicit ClipMenuFixture(QList<TimelineClip> clips)
    {
        auto ids = [](const QList<QUuid>& list) {
            QStringList names;
            for (const QUuid& id : list)
                names << QString::number(id.data4[7]);
            names.sort();
            return names.join(QLatin1Char(','));
        };
        QObject::connect(
            &model.events(), &TimelinePanelEvents::clipSpeedsSet, [this, ids](const QList<QUuid>& l, double s) {
                sent << QStringLiteral("speed(%1,%2)").arg(ids(l)).arg(s);
            });
        QObject::connect(&model.events(), &TimelinePanelEvents::clipsReversed,
            [this, ids](const QList<QUuid>& l) { sent << QStringLiteral("reverse(%1)").arg(ids(l)); });
        QObject::connect(&model.events(), &TimelinePanelEvents::clipPropertiesPasted,
            [this, ids](ClipPropertyChannels c, const QList<QUuid>& l) {
                sent << QStringLiteral("paste(%1,%2)").arg(c.rawValue).arg(ids(l));
            });
        QObject::connect(&model.events(), &TimelinePanelEvents::actionTriggered,
            [this](EditorActionID id) { sent << QStringLiteral("action(%1)").arg(int(id)); });
        setProject(test::panelProject(std::move(clips)));
    }
    void setClipboard(bool has)
    {
        TimelinePanelInputs inputs = model.inputs();
        inputs.hasClipPropertiesClipboard = has;
        model.setInputs(inputs);
    }
    const TimelineClip& clip(int n) const { return *timelineClip_(n); }
    const TimelineClip* timelineClip_(int n) const
    {
        for (const TimelineClip& each : model.project()->timeline.clips)
            if (each.id == clipId(n))
                return &each;
        return nullptr;
    }
};

QStringList menuTitles(const QMenu& menu)
{
    QStringList out;
    for (const QAction* action : menu.actions())
        if (!action->isSeparator())
            out << action->text();
    return out;
}

QAction* menuEntry(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

QMenu* submenu(const QMenu& menu, const QString& title)
{
    QAction* action = menuEntry(menu, title);
    return action ? action->menu() : nullptr;
}

TEST(ClipContextMenu, entriesByKind)
{
    TimelineClip reversed = timelineClip(5, TrackKind::camera, 0, 2, 0, ClipKind::cameraVideo);
    reversed.isReversed = true;
    const QList<TimelineClip> clips {
        timelineClip(1, TrackKind::screen, 0, 2),
        timelineClip(2, TrackKind::screen, 2.05, 2),
        timelineClip(3, TrackKind::music, 0, 2, 0, ClipKind::music),
        timelineClip(4, TrackKind::images, 0, 2, 0, ClipKind::image),
        reversed,
        timelineClip(6, TrackKind::broll, 0, 2, 0, ClipKind::freezeFrame),
        timelineClip(7, TrackKind::overlays, 0, 2, 0, ClipKind::group),
        timelineClip(8, TrackKind::screen, 0, 2, 1),
    };
    struct Case {
        const char* name;
        int clip;
        QSet<int> selected;
        QStringList present;
        QStringList absent;
    };
    const QString flipH = QStringLiteral("Flip Horizontal");
    const QString flipV = QStringLiteral("Flip Vertical");
    const QString split = QStringLiteral("Split at Playhead");
    const QString remove = QStringLiteral("Delete");
    const QString ripple = QStringLiteral("Ripple Delete");
    const QString freeze = QStringLiteral("Freeze Frame");
    const QString addZoom = QStringLiteral("Add Zoom at Playhead");
    const QString placeZoom = QStringLiteral("Click preview to aim zoom…");
    const QString group = QStringLiteral("Compound Layers");
    const QString link = QStringLiteral("Link Clips");
    const Case cases[] = {
        { "music", 3, {}, { "Copy Properties", "Paste Properties", "Speed", split, remove, ripple },
            { flipH, flipV, "Reverse", freeze, "Crop Layer…", addZoom } },
        { "an image", 4, {}, { flipH, flipV, "Crop Layer…" }, { "Reverse", freeze } },
        { "a freeze frame", 6, {}, { freeze, "Crop Layer…" }, { "Reverse" } },
        { "a reversed camera clip", 5, {}, { "Play Forward", freeze }, { "Reverse", "Crop Layer…" } },
        { "a group among two selected", 7, { 7, 4 }, { "Open Compound", "Uncompound", link }, { group } },
        { "an image among two selected", 4, { 7, 4 }, { group, link }, { "Open Compound" } },
        { "a screen clip on layer 1", 8, {}, { "Reverse" }, { addZoom, "Transition to next" } },
        { "the first main clip", 1, {}, { addZoom, placeZoom, "Transition to next" }, {} },
        { "the last main clip", 2, {}, { addZoom }, { "Transition to next" } },
        { "a video without media", 1, {}, {}, { "Extract Audio" } },
    };
    for (const Case& c : cases) {
        ClipMenuFixture f(clips);
        QSet<QUuid> selected;
        for (int n : c.selected)
            selected.insert(clipId(n));
        f.session.setSelectedClipIDs(selected);
        const std::unique_ptr<QMenu> menu = ClipContextMenu::build(f.model, f.clip(c.clip));
        const QStringList titles = menuTitles(*menu);
        for (const QString& title : c.present)
            EXPECT_TRUE(titles.contains(title)) << c.name << ": " << title.toStdString();
        for (const QString& title : c.absent)
            EXPECT_FALSE(titles.contains(title)) << c.name << ": " << title.toStdString();
    }
}

TEST(ClipContextMenu, itsVerbsAreTheWindowsActions_withTheTablesKeys_andRunOnTheClickedClip)
{
    ClipMenuFixture f(
        { timelineClip(1, TrackKind::screen, 0, 2), timelineClip(2, TrackKind::images, 0, 2, 0, ClipKind::image) });
    f.session.setSelectedClipIDs({ clipId(1) });
    EditorWindowActions& actions = f.model.windowActions();
    QAction* flip = actions.action(EditorActionID::flipHorizontal);
    flip->setEnabled(false); // the selection's gate: nothing of it flips
    {
        const std::unique_ptr<QMenu> menu = ClipContextMenu::build(f.model, f.clip(2));
        for (EditorActionID id : { EditorActionID::split, EditorActionID::flipHorizontal, EditorActionID::flipVertical,
                 EditorActionID::deleteSelection, EditorActionID::rippleDelete })
            EXPECT_TRUE(menu->actions().contains(actions.action(id)))
                << EditorActionCatalog::entry(id).title.toStdString();
        EXPECT_EQ(flip->shortcut(), EditorActionCatalog::entry(EditorActionID::flipHorizontal).shortcuts.first());
        EXPECT_TRUE(flip->isEnabled()) << "the clicked clip flips, whatever the selection was";
        flip->trigger();
        EXPECT_EQ(f.session.selectedClipIDs(), QSet<QUuid> { clipId(2) }) << "the clip is selected first";
        EXPECT_EQ(f.sent.last(), QStringLiteral("action(%1)").arg(int(EditorActionID::flipHorizontal)));
        actions.action(EditorActionID::split)->trigger();
        EXPECT_EQ(f.sent.last(), QStringLiteral("action(%1)").arg(int(EditorActionID::split)));
    }
    f.sent.clear();
    f.session.setSelectedClipIDs({ clipId(1) });
    actions.action(EditorActionID::split)->trigger();
    EXPECT_EQ(f.session.selectedClipIDs(), QSet<QUuid> { clipId(1) }) << "once the menu is gone, a plain run";
    EXPECT_EQ(f.sent, QStringList { QStringLiteral("action(%1)").arg(int(EditorActionID::split)) });
}

TEST(ClipContextMenu, speedPresetsCheckTheCurrentSpeedAndSetTheTargets)
{
    TimelineClip fast = timelineClip(1, TrackKind::screen, 0, 2);
    fast.speed = 1.49;
    TimelineClip near = timelineClip(3, TrackKind::screen, 5, 2);
    near.speed = 1.47;
    ClipMenuFixture f({ fast, timelineClip(2, TrackKind::camera, 0.04, 2.03, 0, ClipKind::cameraVideo), near,
        timelineClip(4, TrackKind::music, 0.2, 2) });
    {
        const std::unique_ptr<QMenu> menu = ClipContextMenu::build(f.model, f.clip(1));
        EXPECT_TRUE(menuEntry(*submenu(*menu, "Speed"), QStringLiteral("✓ 1.5×")));
    }
    {
        const std::unique_ptr<QMenu> menu = ClipContextMenu::build(f.model, f.clip(3));
        for (const QString& title : menuTitles(*submenu(*menu, "Speed")))
            EXPECT_FALSE(title.startsWith(QStringLiteral("✓"))) << title.toStdString();
    }
    {
        f.session.setSelectedClipIDs({ clipId(1) });
        const std::unique_ptr<QMenu> menu = ClipContextMenu::build(f.model, f.clip(1));
        menuEntry(*submenu(*menu, "Speed"), QStringLiteral("2×"))->trigger();
        EXPECT_EQ(f.sent.last(), QStringLiteral("speed(1,2,2)")) << "the aligned camera clip too";
    }
    {
        f.session.setSelectedClipIDs({ clipId(1), clipId(4) });
        const std::unique_ptr<QMenu> menu = ClipContextMenu::build(f.model, f.clip(1));
        menuEntry(*submenu(*menu, "Speed"), QStringLiteral("Reset to 1×"))->trigger();
        EXPECT_EQ(f.sent.last(), QStringLiteral("speed(1,4,1)")) << "exactly the selection";
    }
}

TEST(ClipContextMenu, pasteIsDisabledUntilCopiedAndCountsTheSelection)
{
    ClipMenuFixture f({ timelineClip(1, TrackKind::screen, 0, 2), timelineClip(2, TrackKind::screen, 3, 2),
        timelineClip(3, TrackKind::screen, 6, 2), timelineClip(4, TrackKind::screen, 9, 2) });
    {
        const std::unique_ptr<QMenu> menu = ClipContextMenu::build(f.model, f.clip(1));
        QAction* paste = menuEntry(*menu, QStringLiteral("Paste Properties"));
        EXPECT_FALSE(paste->isEnabled());
        EXPECT_EQ(paste->toolTip(), QStringLiteral("Copy properties from a clip first"));
    }
    f.setClipboard(true);
    struct Case {
        QSet<int> selected;
        const char* help;
    };
    for (const Case& c : { Case { {}, "(1 clip)" }, Case { { 1 }, "(1 clip)" }, Case { { 1, 2, 3 }, "(3 clips)" } }) {
        QSet<QUuid> selected;
        for (int n : c.selected)
            selected.insert(clipId(n));
        f.session.setSelectedClipIDs(selected);
        const std::unique_ptr<QMenu> menu = ClipContextMenu::build(f.model, f.clip(1));
        QAction* paste = menuEntry(*menu, QStringLiteral("Paste Properties"));
        EXPECT_TRUE(paste->isEnabled());
        EXPECT_EQ(paste->toolTip(), QStringLiteral("Paste copied attributes onto the selection ") + c.help);
    }
    // Clicked outside a selection of three: the help counts three, the paste takes the clip.
    f.session.setSelectedClipIDs({ clipId(1), clipId(2), clipId(3) });
    const std::unique_ptr<QMenu> menu = ClipContextMenu::build(f.model, f.clip(4));
    EXPECT_TRUE(menuEntry(*menu, QStringLiteral("Paste Properties"))->toolTip().endsWith(QStringLiteral("(3 clips)")));
    QMenu* paste = submenu(*menu, QStringLiteral("Paste Properties"));
    EXPECT_EQ(menuTitles(*paste).mid(0, 3), (QStringList { "All Layout", "All Properties", "Position" }));
    EXPECT_EQ(menuTitles(*paste).last(), QStringLiteral("Choose…"));
    menuEntry(*paste, QStringLiteral("Opacity"))->trigger();
    EXPECT_EQ(f.sent.last(), QStringLiteral("paste(8,4)"));
    EXPECT_EQ(f.session.selectedClipIDs(), QSet<QUuid> { clipId(4) });
    f.session.setSelectedClipIDs({ clipId(1), clipId(2) });
    const std::unique_ptr<QMenu> again = ClipContextMenu::build(f.model, f.clip(1));
    menuEntry(*submenu(*again, QStringLiteral("Paste Properties")), QStringLiteral("All Layout"))->trigger();
    EXPECT_EQ(f.sent.last(), QStringLiteral("paste(319,1,2)")) << "Text Style included, the selection kept";
    EXPECT_EQ(f.session.selectedClipIDs(), (QSet<QUuid> { clipId(1), clipId(2) }));
}

TEST(ClipContextMenu, deleteNamesOnlyTheClipAndRunsAfterTheMenu)
{
    ClipMenuFixture f({ timelineClip(1, TrackKind::screen, 0, 2), timelineClip(2, TrackKind::screen, 3, 2) });
    f.session.setSelectedClipIDs({ clipId(1) });
    f.model.state().selectionAnchorClip = clipId(1);
    f.session.setSelectedZoomIDs({ clipId(900) });
    f.session.setSelectedKeyframeIDs({ clipId(901) });
    f.session.setSelectedKeyEventIDs({ clipId(902) });
    f.session.setSelectedMarkerIDs({ clipId(903) });
    f.session.setKeyDisplaySelected(true);
    const std::unique_ptr<QMenu> menu = ClipContextMenu::build(f.model, f.clip(2));
    menuEntry(*menu, QStringLiteral("Delete"))->trigger();
    EXPECT_EQ(f.session.selectedClipIDs(), QSet<QUuid> { clipId(2) });
    EXPECT_EQ(f.session.focusedClipID(), clipId(2));
    EXPECT_EQ(f.model.state().selectionAnchorClip, clipId(1)) << "the anchor stays";
    EXPECT_TRUE(f.session.selectedZoomIDs().isEmpty());
    EXPECT_TRUE(f.session.selectedKeyframeIDs().isEmpty()) << "a keyframe would be deleted instead";
    EXPECT_TRUE(f.session.selectedKeyEventIDs().isEmpty()) << "so would a key chip";
    EXPECT_TRUE(f.session.selectedMarkerIDs().isEmpty()) << "and a bookmark with it";
    EXPECT_FALSE(f.session.keyDisplaySelected());
    EXPECT_TRUE(f.sent.isEmpty()) << "not while the menu is open";
    EXPECT_TRUE(test::waitUntil([&] { return !f.sent.isEmpty(); }));
    EXPECT_EQ(f.sent, QStringList { QStringLiteral("action(%1)").arg(int(EditorActionID::deleteSelection)) });
}

TEST(ClipContextMenu, reverseOnAnUnselectedClipSelectsItAloneAndNarrowingEntries)
{
    ClipMenuFixture f({ timelineClip(1, TrackKind::screen, 0, 2), timelineClip(2, TrackKind::screen, 3, 2),
        timelineClip(3, TrackKind::overlays, 0, 2, 0, ClipKind::overlay) });
    f.session.setSelectedClipIDs({ clipId(1), clipId(3) });
    f.session.setSelectedZoomIDs({ clipId(900) });
    {
        const std::unique_ptr<QMenu> menu = ClipContextMenu::build(f.model, f.clip(2));
        menuEntry(*menu, QStringLiteral("Reverse"))->trigger();
    }
    EXPECT_EQ(f.sent.last(), QStringLiteral("reverse(2)"));
    EXPECT_EQ(f.session.selectedClipIDs(), QSet<QUuid> { clipId(2) });
    EXPECT_EQ(f.model.state().selectionAnchorClip, clipId(2));
    EXPECT_TRUE(f.session.selectedZoomIDs().isEmpty());

    f.session.setSelectedClipIDs({ clipId(1), clipId(3) });
    {
        const std::unique_ptr<QMenu> menu = ClipContextMenu::build(f.model, f.clip(3));
        menuEntry(*menu, QStringLiteral("Crop Layer…"))->trigger();
    }
    EXPECT_EQ(f.session.selectedClipIDs(), QSet<QUuid> { clipId(3) }) << "crop narrows to the clip";
    f.session.setSelectedClipIDs({ clipId(1), clipId(3) });
    {
        const std::unique_ptr<QMenu> menu = ClipContextMenu::build(f.model, f.clip(1));
        menuEntry(*menu, EditorActionCatalog::entry(EditorActionID::linkSelection).title)->trigger();
    }
    EXPECT_EQ(f.session.selectedClipIDs(), (QSet<QUuid> { clipId(1), clipId(3) })) << "linking keeps it";
}

TEST(ClipContextMenu, theTransitionSubmenuNeedsAClipThatAbutsTheNext)
{
    struct Case {
        const char* name;
        double nextStart;
        bool offered;
    };
    const Case cases[] = {
        { "a gap of 0.079 s", 2.079, true },
        { "a gap of 0.081 s", 2.081, false },
        { "an overlap of 0.0019 s", 1.9981, true },
        { "an overlap of 0.0021 s", 1.9979, false },
    };
    for (const Case& c : cases) {
        ClipMenuFixture f(
            { timelineClip(1, TrackKind::screen, 0, 2), timelineClip(2, TrackKind::screen, c.nextStart, 2) });
        const std::unique_ptr<QMenu> menu = ClipContextMenu::build(f.model, f.clip(1));
        EXPECT_EQ(menuEntry(*menu, QStringLiteral("Transition to next")) != nullptr, c.offered) << c.name;
    }
    ClipMenuFixture f({ timelineClip(1, TrackKind::screen, 0, 2), timelineClip(2, TrackKind::screen, 2, 2),
        timelineClip(3, TrackKind::screen, 4, 2) });
    auto project = std::make_shared<VelotrineProject>(*f.model.project());
    TransitionRef backwards;
    backwards.id = clipId(700);
    backwards.betweenClipA = clipId(2);
    backwards.betweenClipB = clipId(1);
    TransitionRef forwards = backwards;
    forwards.id = clipId(701);
    forwards.betweenClipA = clipId(2);
    forwards.betweenClipB = clipId(3);
    project->timeline.transitions = { backwards, forwards };
    f.setProject(project);
    const std::unique_ptr<QMenu> first = ClipContextMenu::build(f.model, f.clip(1));
    QMenu* fromFirst = submenu(*first, QStringLiteral("Transition to next"));
    ASSERT_TRUE(fromFirst);
    EXPECT_FALSE(menuEntry(*fromFirst, QStringLiteral("Remove Transition"))) << "only A → B counts";
    EXPECT_TRUE(menuEntry(*fromFirst, QStringLiteral("Dissolve")));
    const std::unique_ptr<QMenu> second = ClipContextMenu::build(f.model, f.clip(2));
    EXPECT_TRUE(
        menuEntry(*submenu(*second, QStringLiteral("Transition to next")), QStringLiteral("Remove Transition")));
}

} // namespace
} // namespace velotrine
