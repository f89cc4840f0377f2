#include "Features/Timeline/Blocks/KeyChipLane.h"

#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/Timeline/Gestures/KeyChipGesture.h"
#include "Features/Timeline/Panel/TimelineLaneArea.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Support/EventLoopWait.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

namespace velotrine {
namespace {

using test::timelineClip;

InteractionEvent keyPress(double time, const QString& label)
{
    InteractionEvent event;
    event.id = QUuid::createUuid();
    event.time = MediaTime(time);
    event.kind = InteractionEventKind::keyActivity;
    event.keyLabel = label;
    return event;
}

struct KeyLaneFixture {
    test::PanelModelFixture f;
    TimelineLaneArea area { f.model };
    std::shared_ptr<KeyChipLaneDelegate> lane = KeyChipLaneDelegate::install(area, f.model);
    std::shared_ptr<VelotrineProject> project;

    explicit KeyLaneFixture(QList<InteractionEvent> events, bool visible = true)
    {
        project = test::panelProject({ timelineClip(1, TrackKind::screen, 0, 20) });
        project->interactions.events = std::move(events);
        project->keyDisplay.visible = visible;
        f.setProject(project);
    }
    TimelineRowContext row(double pixelsPerSecond = 100) const
    {
        TimelineRowContext out;
        out.lane = TimelineLane::of(TrackKind::keyDisplay, 0);
        out.rect = QRectF(0, 0, 4000, 44);
        out.pixelsPerSecond = pixelsPerSecond;
        return out;
    }
    // The chips' box offsets from their own times, in time order.
    QList<double> offsets(double pixelsPerSecond)
    {
        QList<KeyChipLaneDelegate::Chip> chips = lane->layout(row(pixelsPerSecond));
        std::sort(chips.begin(), chips.end(),
            [](const auto& a, const auto& b) { return a.chip.timelineTime < b.chip.timelineTime; });
        QList<double> out;
        for (const KeyChipLaneDelegate::Chip& chip : chips)
            out.append(
                std::round((chip.box.left() - row(pixelsPerSecond).laneX(chip.chip.timelineTime)) * 1000) / 1000);
        return out;
    }
};

TEST(KeyChipLane, boxesGrowWithTheLabelsCharacters)
{
    struct Case {
        const char* label;
        double width;
    };
    for (const Case& c : { Case { "A", 28 }, Case { "⌘⇧S", 35 }, Case { "⌃⌥⇧⌘K", 49 }, Case { "Space", 49 } })
        EXPECT_EQ(KeyChipLane::boxWidth(QString::fromUtf8(c.label)), c.width) << c.label;
    // A letter with a combining accent is one character.
    EXPECT_EQ(KeyChipLane::labelLength(QStringLiteral("e\u0301")), 1);
}

TEST(KeyChipLane, crowdedChipsFanOutFromTheirRunsFirstChip)
{
    struct Case {
        const char* name;
        QList<double> times;
        double pixelsPerSecond;
        QList<double> offsets;
    };
    const Case cases[] = {
        { "a new run after the window", { 1.00, 1.05, 1.12 }, 100, { 0, 8, 0 } },
        { "one run of three", { 1.00, 1.05, 1.09 }, 100, { 0, 8, 16 } },
        { "the window is 0.08 s at 200 px/s", { 1.00, 1.07 }, 200, { 0, 8 } },
        { "and never shorter", { 1.00, 1.09 }, 200, { 0, 0 } },
        { "10 s at 0.5 px/s", { 1.0, 10.5 }, 0.5, { 0, 8 } },
    };
    for (const Case& c : cases) {
        QList<InteractionEvent> events;
        for (double t : c.times)
            events.append(keyPress(t, QStringLiteral("⌘C")));
        KeyLaneFixture k(events);
        EXPECT_EQ(k.offsets(c.pixelsPerSecond), c.offsets) << c.name;
    }
}

TEST(KeyChipLane, theChipsAreMappedOncePerProjectValue)
{
    KeyLaneFixture k({ keyPress(1, QStringLiteral("⌘S")), keyPress(3, QStringLiteral("⌘Z")) });
    const int before = k.lane->chipMappings();
    for (int i = 0; i < 5; ++i)
        k.lane->layout(k.row(40 + i));
    EXPECT_LE(k.lane->chipMappings() - before, 1);
    const int settled = k.lane->chipMappings();
    // Cutting the second press out of the edit hides its chip.
    k.project = std::make_shared<VelotrineProject>(*k.project);
    k.project->timeline.clips = { timelineClip(1, TrackKind::screen, 0, 2) };
    k.f.setProject(k.project);
    EXPECT_EQ(k.lane->layout(k.row()).size(), 1);
    EXPECT_EQ(k.lane->chipMappings(), settled + 1);
}

TEST(KeyChipLane, theHintOnlyShowsWithoutChips)
{
    EXPECT_EQ(KeyChipLane::hintText(nullptr), QStringLiteral("Shortcuts appear here after recording"));
    KeyLaneFixture hiddenWithKeys({ keyPress(1, QStringLiteral("⌘S")) }, false);
    EXPECT_EQ(hiddenWithKeys.lane->layout(hiddenWithKeys.row()).size(), 1);
    KeyLaneFixture hiddenWithout({}, false);
    EXPECT_TRUE(hiddenWithout.lane->chips().isEmpty());
    EXPECT_EQ(KeyChipLane::hintText(hiddenWithout.project.get()),
        QStringLiteral("Key display is hidden — enable in inspector"));
}

TEST(KeyChipLane, aChipClickSelectsItAloneAndMovesThePlayhead)
{
    KeyLaneFixture k({ keyPress(2.5, QStringLiteral("⌘S")), keyPress(2.52, QStringLiteral("⌘Z")) });
    TimelineTestSession& b = k.f.session;
    b.setSelectedClipIDs({ test::clipId(1) });
    b.setSelectedZoomIDs({ test::clipId(1001) });
    b.setFocusedClipID(test::clipId(1));
    b.setKeyDisplaySelected(true);
    const QList<KeyChipLaneDelegate::Chip> chips = k.lane->layout(k.row());
    ASSERT_EQ(chips.size(), 2);
    KeyChipGesture gesture(k.f.model, chips[1].chip);
    EXPECT_EQ(gesture.minimumDistance(), 5);
    gesture.click(TimelinePointer { QPointF(), Qt::ShiftModifier });
    EXPECT_EQ(b.selectedKeyEventIDs(), QSet<QUuid> { chips[1].chip.id });
    EXPECT_EQ(b.focusedKeyEventID(), chips[1].chip.id);
    EXPECT_TRUE(b.selectedClipIDs().isEmpty());
    EXPECT_TRUE(b.selectedZoomIDs().isEmpty());
    EXPECT_FALSE(b.focusedClipID());
    EXPECT_FALSE(b.keyDisplaySelected());
    EXPECT_DOUBLE_EQ(b.playhead().seconds, chips[1].chip.timelineTime);
    // The selected chip is drawn last, over its neighbour.
    EXPECT_EQ(k.lane->layout(k.row()).last().chip.id, chips[1].chip.id);
}

TEST(KeyChipLane, deleteShortcutLeavesOnlyTheChipForTheEditorsDelete)
{
    KeyLaneFixture k({ keyPress(1, QStringLiteral("⌘S")), keyPress(4, QStringLiteral("⌘Z")) });
    QList<EditorActionID> triggered;
    QSet<QUuid> keysAtDelete;
    QObject::connect(&k.f.model.events(), &TimelinePanelEvents::actionTriggered, [&](EditorActionID id) {
        triggered.append(id);
        keysAtDelete = k.f.session.selectedKeyEventIDs();
        EXPECT_TRUE(k.f.session.selectedClipIDs().isEmpty());
        EXPECT_TRUE(k.f.session.selectedKeyframeIDs().isEmpty());
        EXPECT_TRUE(k.f.session.selectedZoomIDs().isEmpty());
        EXPECT_TRUE(k.f.session.selectedMarkerIDs().isEmpty());
    });
    TimelineTestSession& b = k.f.session;
    b.setSelectedClipIDs({ test::clipId(1) });
    b.setSelectedKeyframeIDs({ test::clipId(77) });
    b.setSelectedMarkerIDs({ test::clipId(78) });
    const InteractionTrack::MappedKeyChip chip = k.lane->chips().last();
    b.setSelectedKeyEventIDs({ k.lane->chips().first().id });
    const std::unique_ptr<QMenu> menu = KeyChipMenu::build(k.f.model, chip);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().first()->text(), QStringLiteral("Delete Shortcut"));
    menu->actions().first()->trigger();
    EXPECT_TRUE(triggered.isEmpty()) << "the delete waits until the menu has closed";
    ASSERT_TRUE(test::waitUntil([&] { return !triggered.isEmpty(); }));
    EXPECT_EQ(triggered, QList<EditorActionID> { EditorActionID::deleteSelection });
    EXPECT_EQ(keysAtDelete, QSet<QUuid> { chip.id });
}

} // namespace
} // namespace velotrine
