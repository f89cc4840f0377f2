#include "Features/Timeline/Gestures/TransitionHandleGesture.h"

#include "Features/Timeline/Menus/TransitionHandleMenu.h"

#include "ClipGestureFixture.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

const TimelineLane kMainLane { TrackKind::screen, 0 };
const TimelineLane kUpperLane { TrackKind::screen, 1 };
const TimelineLane kSoundLane { TrackKind::music, 0 };

// Main clips 1 (0...2 s) and 2 (2...4 s) meet at 2 s; clip 4 on screen layer 1 and clip 5 on
// the audio track span the cut. The editor stand-in stores what it is sent as the project's
// only transition between the pair, as the editor does.
struct CutHandleArea : test::ClipGestureArea {
    QList<TransitionRef> added;
    QList<QUuid> removed;

    explicit CutHandleArea(std::optional<TransitionRef> stored = std::nullopt)
        : ClipGestureArea({ timelineClip(1, TrackKind::screen, 0, 2), timelineClip(2, TrackKind::screen, 2, 2),
            timelineClip(4, TrackKind::screen, 1, 2, 1), timelineClip(5, TrackKind::music, 1, 2) })
    {
        if (stored)
            store(*stored);
        QObject::connect(
            &model.events(), &TimelinePanelEvents::transitionAdded, [this](const TransitionRef& transition) {
                added.append(transition);
                store(transition);
            });
        QObject::connect(
            &model.events(), &TimelinePanelEvents::transitionRemoved, [this](const QUuid& id) { removed.append(id); });
    }
    void store(const TransitionRef& transition)
    {
        auto project = std::make_shared<VelotrineProject>(*model.project());
        project->timeline.transitions = { transition };
        setProject(project);
    }
    // The cut's point on a lane, `dx` points right of it.
    QPoint cut(const TimelineLane& lane = kMainLane, double dx = 0)
    {
        return at(lane, 12 + 2 * session.pixelsPerSecond() + dx, 26);
    }
};

TransitionRef storedDissolve(double seconds = 0.4)
{
    TransitionRef transition;
    transition.id = clipId(50);
    transition.betweenClipA = clipId(1);
    transition.betweenClipB = clipId(2);
    transition.style = TransitionRef::Style::dissolve;
    transition.duration = MediaTime(seconds);
    return transition;
}

TEST(TransitionHandleGesture, aClickOnAnEmptyHandleAddsADissolveAndSelectsIt)
{
    CutHandleArea f;
    f.session.setSelectedClipIDs({ clipId(1) });
    f.session.setSelectedZoomIDs({ clipId(90) });
    f.session.setFocusedClipID(clipId(1));
    f.drag(f.cut(), {});
    ASSERT_EQ(f.added.size(), 1);
    const TransitionRef& t = f.added[0];
    EXPECT_FALSE(t.id.isNull());
    EXPECT_NE(t.id, clipId(50));
    EXPECT_EQ(t.betweenClipA, clipId(1));
    EXPECT_EQ(t.betweenClipB, clipId(2));
    EXPECT_EQ(t.style, TransitionRef::Style::dissolve);
    EXPECT_DOUBLE_EQ(t.duration.seconds, 0.4);
    EXPECT_EQ(f.session.selectedTransitionID(), t.id);
    EXPECT_TRUE(f.session.selectedClipIDs().isEmpty());
    EXPECT_TRUE(f.session.selectedZoomIDs().isEmpty());
    EXPECT_FALSE(f.session.focusedClipID());
}

TEST(TransitionHandleGesture, handlesSitOnTheCutOfEveryScreenLaneAndNoOther)
{
    struct Case {
        const char* name;
        TimelineLane lane;
        double dx;
        bool adds;
    };
    const Case cases[] = {
        { "main lane, centre", kMainLane, 0, true },
        { "main lane, 10 pt left of the cut", kMainLane, -10, true },
        { "main lane, 10 pt right", kMainLane, 10, true },
        { "main lane, 13 pt right: clip B's body", kMainLane, 13, false },
        { "main lane, 13 pt left: clip A's body", kMainLane, -13, false },
        { "upper screen layer", kUpperLane, 0, true },
        { "audio lane", kSoundLane, 0, false },
    };
    for (const Case& c : cases) {
        CutHandleArea f;
        f.drag(f.cut(c.lane, c.dx), {});
        EXPECT_EQ(f.added.size(), c.adds ? 1 : 0) << c.name;
    }
}

TEST(TransitionHandleGesture, aDragResizesTheTransitionAndOnlyOnce)
{
    struct Case {
        const char* name;
        double pps;
        QList<QPoint> path;
        // Empty: no update, only a selection.
        std::optional<double> seconds;
    };
    const Case cases[] = {
        { "+30 pt at 100 px/s", 100, { { 10, 0 }, { 30, 0 } }, 0.7 },
        { "-100 pt stops at 0.12 s", 100, { { -40, 0 }, { -100, 0 } }, 0.12 },
        { "at 0.5 px/s the travel is divided by 0.5", 0.5, { { 0, 3 }, { 1, 3 } }, 2.0 },
        { "at 0.5 px/s, back to the press", 0.5, { { 0, 3 } }, 0.4 },
        { "under 2 pt it is a click", 100, { { 1, 0 } }, std::nullopt },
    };
    for (const Case& c : cases) {
        CutHandleArea f(storedDissolve());
        f.session.setPixelsPerSecond(c.pps);
        f.session.setSelectedClipIDs({ clipId(2) });
        f.drag(f.cut(), c.path);
        if (c.seconds) {
            ASSERT_EQ(f.added.size(), 1) << c.name;
            EXPECT_EQ(f.added[0].id, clipId(50)) << c.name;
            EXPECT_EQ(f.added[0].style, TransitionRef::Style::dissolve) << c.name;
            EXPECT_NEAR(f.added[0].duration.seconds, *c.seconds, 1e-9) << c.name;
        } else {
            EXPECT_TRUE(f.added.isEmpty()) << c.name;
        }
        EXPECT_EQ(f.session.selectedTransitionID(), clipId(50)) << c.name;
        EXPECT_TRUE(f.session.selectedClipIDs().isEmpty()) << c.name;
        EXPECT_FALSE(f.model.state().transitionDurationDrag) << c.name;
    }
}

TEST(TransitionHandleGesture, theBarAndTooltipFollowTheDragAndALostReleaseChangesNothing)
{
    CutHandleArea f(storedDissolve());
    const QPoint from = f.cut();
    f.press(from);
    f.move(from + QPoint(30, 0));
    const auto pairs = TransitionCutHandles::pairs(f.model.project());
    ASSERT_TRUE(pairs.value(0));
    EXPECT_EQ(TransitionCutHandles::toolTip(*pairs[0], f.model.state()),
        QString::fromUtf8("Dissolve · 0.70s — drag to resize"));
    EXPECT_DOUBLE_EQ(TransitionCutHandles::barWidth(*pairs[0], f.model.state(), 100), 70);
    EXPECT_EQ(f.viewport()->cursor().shape(), Qt::SizeHorCursor);
    // The release went elsewhere: the next move comes without the button.
    f.move(from + QPoint(40, 0), Qt::NoButton);
    EXPECT_TRUE(f.added.isEmpty());
    EXPECT_FALSE(f.model.state().transitionDurationDrag);
    EXPECT_DOUBLE_EQ(TransitionCutHandles::barWidth(*pairs[0], f.model.state(), 100), 40);
}

TEST(TransitionHandleGesture, theEmptyHandleShowsOnlyWhileHovered)
{
    CutHandleArea f;
    const QPoint cut = f.cut();
    const QImage resting = f.render();
    f.move(cut, Qt::NoButton);
    ASSERT_TRUE(f.model.state().transitionHandleHover);
    EXPECT_EQ(*f.model.state().transitionHandleHover, (TransitionHandleHover { kMainLane, 0 }));
    const QImage hovered = f.render();
    // The dashed box's top edge, 2 pt right of the handle's left side.
    const QPoint edge(cut.x() - 9, cut.y() - 15);
    EXPECT_NE(resting.pixel(edge), hovered.pixel(edge));
    f.move(f.cut(kMainLane, 60), Qt::NoButton);
    EXPECT_FALSE(f.model.state().transitionHandleHover);
}

// The menu a right click on the handle opens, with one entry chosen by its title.
struct ChosenHandleEntry {
    QStringList titles;
    QStringList sections;
    explicit ChosenHandleEntry(CutHandleArea& f, const QString& choose)
    {
        TransitionHandleMenu::setPresenter([this, choose](QMenu& menu, QPoint) {
            QAction* chosen = nullptr;
            for (QAction* action : menu.actions()) {
                if (action->isSeparator() && !action->text().isEmpty())
                    sections << action->text();
                else if (!action->isSeparator())
                    titles << action->text();
                if (action->text() == choose)
                    chosen = action;
            }
            if (chosen)
                chosen->trigger();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, f.cut(), f.viewport()->mapToGlobal(f.cut()));
        QApplication::sendEvent(f.viewport(), &event);
        TransitionHandleMenu::setPresenter({});
    }
};

TEST(TransitionHandleMenu, entriesOfEmptyAndHeldHandles)
{
    const QStringList sections { "Blend", "Swipe", "Lens" };
    {
        CutHandleArea f;
        ChosenHandleEntry menu(f, QStringLiteral("Add Spin"));
        EXPECT_EQ(menu.sections, sections);
        EXPECT_EQ(menu.titles.size(), 13);
        EXPECT_EQ(menu.titles.first(), QStringLiteral("Add Dissolve"));
        ASSERT_EQ(f.added.size(), 1);
        EXPECT_EQ(f.added[0].style, TransitionRef::Style::spin);
        EXPECT_DOUBLE_EQ(f.added[0].duration.seconds, 0.4);
        EXPECT_EQ(f.session.selectedTransitionID(), f.added[0].id);
    }
    {
        CutHandleArea f(storedDissolve(1.1));
        f.session.setSelectedClipIDs({ clipId(1) });
        ChosenHandleEntry menu(f, QStringLiteral("Swipe Up"));
        EXPECT_EQ(menu.sections, sections);
        EXPECT_EQ(menu.titles.first(), QStringLiteral("Dissolve"));
        EXPECT_EQ(menu.titles.last(), QStringLiteral("Remove"));
        ASSERT_EQ(f.added.size(), 1);
        EXPECT_EQ(f.added[0].id, clipId(50));
        EXPECT_EQ(f.added[0].style, TransitionRef::Style::swipeUp);
        EXPECT_DOUBLE_EQ(f.added[0].duration.seconds, 1.1);
        EXPECT_EQ(f.session.selectedTransitionID(), clipId(50));
        EXPECT_EQ(f.session.selectedClipIDs(), QSet<QUuid> { clipId(1) }) << "a restyle keeps the clip selection";
    }
}

TEST(TransitionHandleMenu, removeClearsTheSelectionOnlyWhenItWasThisTransition)
{
    struct Case {
        std::optional<QUuid> selected;
        std::optional<QUuid> after;
    };
    const Case cases[] = {
        { clipId(50), std::nullopt },
        { clipId(77), clipId(77) },
        { std::nullopt, std::nullopt },
    };
    for (const Case& c : cases) {
        CutHandleArea f(storedDissolve());
        f.session.setSelectedTransitionID(c.selected);
        ChosenHandleEntry menu(f, QStringLiteral("Remove"));
        EXPECT_EQ(f.removed, QList<QUuid> { clipId(50) });
        EXPECT_EQ(f.session.selectedTransitionID(), c.after);
    }
}

} // namespace
} // namespace velotrine
