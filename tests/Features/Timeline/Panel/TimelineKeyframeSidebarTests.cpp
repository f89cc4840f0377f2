#include "Features/Timeline/Panel/TimelineKeyframeSidebar.h"

#include "App/DesignSystem/Motion/KeyframeBulkList.h"
#include "App/DesignSystem/Motion/MotionEasingEditor.h"
#include "App/EditorNotifications.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

LayerKeyframe sidebarKey(int n, double time, ZoomEasing easing = ZoomEasing::easeInOut, double pace = 1)
{
    LayerKeyframe key;
    key.id = clipId(500 + n);
    key.time = time;
    key.easing = easing;
    key.pace = pace;
    return key;
}

// A clip from 2 s with `keys`, focused, at 10 pt/s with snapping on; the clip updates the
// sidebar reports are kept.
struct SidebarFixture : test::PanelModelFixture {
    QList<TimelineClip> updated;
    int adds = 0;
    std::unique_ptr<TimelineKeyframeSidebar> sidebar;

    explicit SidebarFixture(std::optional<QList<LayerKeyframe>> keys, bool autoAnimate = true)
    {
        QObject::connect(&model.events(), &TimelinePanelEvents::animatedClipEdited,
            [this](const TimelineClip& clip) { updated.append(clip); });
        QObject::connect(&model.events(), &TimelinePanelEvents::keyframeAddRequested, [this] { ++adds; });
        session.setPixelsPerSecond(10);
        session.setSnapEnabled(true);
        TimelineClip clip = timelineClip(1, TrackKind::overlays, 2, 2, 0, ClipKind::overlay);
        clip.autoAnimate = autoAnimate;
        if (keys)
            clip.keyframes = *keys;
        setProject(test::panelProject({ clip, timelineClip(2, TrackKind::screen, 0, 10) }));
        if (keys)
            session.setFocusedClipID(clip.id);
        sidebar = std::make_unique<TimelineKeyframeSidebar>(model);
        sidebar->resize(280, 600);
        sidebar->show();
    }
};

TEST(TimelineKeyframeSidebar, eachCaseShowsItsTexts)
{
    {
        SidebarFixture f(std::nullopt);
        EXPECT_EQ(f.sidebar->shownCase(), TimelineKeyframeSidebarModel::Case::noClip);
        EXPECT_TRUE(f.sidebar->note()->isVisible());
        EXPECT_EQ(f.sidebar->note()->text(), "Select a clip to see its animation keys.");
        EXPECT_FALSE(f.sidebar->keyList()->isVisible());
    }
    {
        SidebarFixture f(QList<LayerKeyframe> {});
        EXPECT_EQ(f.sidebar->shownCase(), TimelineKeyframeSidebarModel::Case::noKeys);
        ASSERT_TRUE(f.sidebar->addButton()->isVisible());
        QTest::mouseClick(f.sidebar->addButton(), Qt::LeftButton);
        EXPECT_EQ(f.adds, 1);
    }
    {
        SidebarFixture f(QList<LayerKeyframe> { sidebarKey(1, 0.5) });
        EXPECT_EQ(f.sidebar->shownCase(), TimelineKeyframeSidebarModel::Case::keys);
        EXPECT_TRUE(f.sidebar->easingNote()->isVisible());
        EXPECT_EQ(f.sidebar->easingNote()->text(), "Add a second key to edit easing between poses.");
        EXPECT_FALSE(f.sidebar->easingEditor()->isVisible());
    }
}

// Each case's note takes the sidebar's width inside its padding and the height of all its
// wrapped lines, whatever the font.
TEST(TimelineKeyframeSidebar, theNotesWrapAcrossTheSidebarOntoAllTheirLines)
{
    struct Case {
        std::optional<QList<LayerKeyframe>> keys;
        const char* note;
    };
    for (const Case& c : { Case { std::nullopt, "Select a clip to see its animation keys." },
             Case { QList<LayerKeyframe> {}, "No keyframes yet. Pose the layer, then add a key at the playhead." } }) {
        SidebarFixture f(c.keys);
        QApplication::processEvents();
        QLabel* note = nullptr;
        for (QLabel* label : f.sidebar->findChildren<QLabel*>())
            if (label->text() == QString::fromUtf8(c.note))
                note = label;
        ASSERT_TRUE(note && note->isVisible()) << c.note;
        EXPECT_EQ(note->width(), TimelineKeyframeSidebar::kWidth - 24) << c.note;
        EXPECT_GE(note->height(), note->heightForWidth(note->width())) << c.note;
        EXPECT_EQ(note->mapTo(f.sidebar.get(), QPoint(0, 0)).x(), 12) << c.note;
    }
}

TEST(TimelineKeyframeSidebar, theGhostStepperShowsOnlyWithGhostsAndStaysWithinOneToTen)
{
    SidebarFixture f(std::nullopt);
    EXPECT_FALSE(f.sidebar->ghostCount()->isVisible());
    f.sidebar->ghostToggle()->click();
    EXPECT_TRUE(f.session.showKeyframeGhost());
    ASSERT_TRUE(f.sidebar->ghostCount()->isVisible());
    f.sidebar->ghostCount()->setValue(4);
    EXPECT_EQ(f.session.keyframeGhostCount(), 4);
    f.sidebar->ghostCount()->setValue(40);
    EXPECT_EQ(f.session.keyframeGhostCount(), 10);
    f.sidebar->ghostCount()->setValue(-2);
    EXPECT_EQ(f.session.keyframeGhostCount(), 1);
}

TEST(TimelineKeyframeSidebarModel, summariesNameTheShapeTheEasingAndThePace)
{
    TimelineClip star = timelineClip(1, TrackKind::overlays, 0, 2, 0, ClipKind::shape);
    star.shapeStyle = ShapeClipStyle();
    star.shapeStyle->kind = ShapeClipStyle::Kind::star;
    const TimelineClip image = timelineClip(2, TrackKind::images, 0, 2, 0, ClipKind::image);
    const TimelineClip caption = timelineClip(3, TrackKind::captions, 0, 2, 0, ClipKind::caption);
    struct Case {
        const TimelineClip* clip;
        ZoomEasing easing;
        double pace;
        const char* summary;
    };
    const Case cases[] = {
        { &star, ZoomEasing::easeOut, 1.5, "Star · Ease Out · 1.5×" },
        { &image, ZoomEasing::linear, 1, "Linear · normal" },
        { &image, ZoomEasing::bezier, 1.04, "Custom · normal" },
        { &image, ZoomEasing::easeIn, 0.96, "Ease In · normal" },
        { &image, ZoomEasing::easeInOut, 1.2, "Ease In Out · 1.2×" },
        { &image, ZoomEasing::linear, 0.5, "Linear · 0.5×" },
        { &caption, ZoomEasing::linear, 1, "Caption · Linear · normal" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimelineKeyframeSidebarModel::keyframeSummary(sidebarKey(1, 0, c.easing, c.pace), *c.clip),
            QString::fromUtf8(c.summary));
    // A key's own shape wins over the clip's.
    LayerKeyframe circle = sidebarKey(2, 0, ZoomEasing::linear);
    circle.shapeStyle = ShapeClipStyle();
    circle.shapeStyle->kind = ShapeClipStyle::Kind::circle;
    EXPECT_EQ(TimelineKeyframeSidebarModel::keyframeSummary(circle, star), "Circle · Linear · normal");
}

TEST(TimelineKeyframeSidebar, autoAnimateCompletesThePairOrReportsStepMode)
{
    {
        SidebarFixture f(QList<LayerKeyframe> { sidebarKey(1, 0.5) }, false);
        f.session.setPlayhead(MediaTime(3.5));
        f.sidebar->autoAnimateToggle()->click();
        ASSERT_EQ(f.updated.size(), 1) << "reported once";
        EXPECT_TRUE(f.updated.first().autoAnimate);
        EXPECT_EQ(f.updated.first().keyframes.size(), 2);
        ASSERT_EQ(f.session.selectedKeyframeIDs().size(), 1);
        bool listed = false;
        for (const LayerKeyframe& key : f.updated.first().keyframes)
            listed = listed || f.session.selectedKeyframeIDs().contains(key.id);
        EXPECT_TRUE(listed) << "the returned key is selected";
    }
    {
        const QList<LayerKeyframe> keys { sidebarKey(1, 0), sidebarKey(2, 1), sidebarKey(3, 2) };
        SidebarFixture f(keys, true);
        f.sidebar->autoAnimateToggle()->click();
        ASSERT_EQ(f.updated.size(), 1);
        EXPECT_FALSE(f.updated.first().autoAnimate);
        EXPECT_EQ(f.updated.first().keyframes, keys) << "the keys stay";
        SidebarFixture stepped(keys, false);
        EXPECT_EQ(stepped.sidebar->easingNote()->text(), "Step mode — each key holds until the next.");
        EXPECT_FALSE(stepped.sidebar->easingEditor()->isVisible());
    }
}

TEST(TimelineKeyframeSidebar, easingEditsGoToTheDestinationKeyOrTheSelection)
{
    struct Case {
        const char* what;
        QSet<QUuid> selected;
        QSet<QUuid> edited;
    };
    const Case cases[] = {
        { "nothing selected: the key ending the transition", {}, { clipId(502) } },
        { "the first key selected stands for the second", { clipId(501) }, { clipId(502) } },
        { "two keys selected: both", { clipId(502), clipId(503) }, { clipId(502), clipId(503) } },
    };
    for (const Case& c : cases) {
        SidebarFixture f(QList<LayerKeyframe> { sidebarKey(1, 0), sidebarKey(2, 1), sidebarKey(3, 2) });
        f.session.setSelectedKeyframeIDs(c.selected);
        f.session.setPlayhead(MediaTime(2.5));
        ASSERT_TRUE(f.sidebar->easingEditor()->isVisible()) << c.what;
        if (c.selected.isEmpty()) {
            EXPECT_EQ(f.sidebar->easingHeading()->text(), "Editing transition into 1.00s");
        }
        emit f.sidebar->easingEditor()->easingChanged(EasingChange { ZoomEasing::linear, std::nullopt, std::nullopt });
        ASSERT_EQ(f.updated.size(), 1) << c.what;
        QSet<QUuid> edited;
        for (const LayerKeyframe& key : f.updated.first().keyframes)
            if (key.easing == ZoomEasing::linear)
                edited.insert(key.id);
        EXPECT_EQ(edited, c.edited) << c.what;
    }
}

TEST(TimelineKeyframeSidebar, aRowClickPutsThePlayheadExactlyOnTheKey)
{
    // The clip from 2 s to 4 s, keys at 0, 1 and 2 s; at 10 pt/s a snapping jump to 3 s would
    // land on the clip's start or end instead.
    SidebarFixture f(QList<LayerKeyframe> { sidebarKey(1, 0), sidebarKey(2, 1), sidebarKey(3, 2) });
    f.session.setSelectedClipIDs({ clipId(1), clipId(2) });
    KeyframeBulkList* list = f.sidebar->keyList();
    QTest::mouseClick(list->rows(), Qt::LeftButton, {}, list->rowRect(1).center());
    EXPECT_EQ(f.session.playhead().seconds, 3);
    EXPECT_EQ(f.session.selectedClipIDs(), QSet<QUuid> { clipId(1) });
    EXPECT_EQ(f.session.focusedClipID(), std::optional<QUuid>(clipId(1)));
    EXPECT_EQ(f.session.selectedKeyframeIDs(), QSet<QUuid> { clipId(502) });
}

TEST(TimelineKeyframeSidebar, scrollRequestsCentreAListedRowOnly)
{
    QList<LayerKeyframe> keys;
    for (int i = 0; i < 40; ++i)
        keys.append(sidebarKey(i, i * 0.05));
    SidebarFixture f(keys);
    f.sidebar->resize(280, 300);
    QApplication::processEvents();
    ASSERT_GT(f.sidebar->keyScroll()->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(f.sidebar->scrollTarget()) << "showing the section scrolls nowhere";
    emit EditorNotifications::shared().scrollToKeyframeRequested(QUuid());
    emit EditorNotifications::shared().scrollToKeyframeRequested(clipId(999));
    EXPECT_FALSE(f.sidebar->scrollTarget()) << "a null or unknown id does nothing";
    emit EditorNotifications::shared().scrollToKeyframeRequested(clipId(530));
    ASSERT_TRUE(f.sidebar->scrollTarget());
    const int target = *f.sidebar->scrollTarget();
    EXPECT_GT(target, 0);
    QScrollBar* bar = f.sidebar->keyScroll()->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->value() == target; }, 30000));
    // The row's centre sits at the middle of the view.
    const QRect row = f.sidebar->keyList()->rowRect(30);
    const QPoint inView = f.sidebar->keyList()->rows()->mapTo(f.sidebar->keyScroll()->viewport(), row.center());
    EXPECT_NEAR(inView.y(), f.sidebar->keyScroll()->viewport()->height() / 2, 2);

    f.session.setSelectedKeyframeIDs({ clipId(503), clipId(504) });
    EXPECT_EQ(f.sidebar->scrollTarget(), std::optional<int>(target)) << "two keys: no scroll";
    f.session.setSelectedKeyframeIDs({ clipId(502) });
    EXPECT_NE(f.sidebar->scrollTarget(), std::optional<int>(target)) << "one key: scrolls to it";
}

} // namespace
} // namespace velotrine
