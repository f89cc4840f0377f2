#include "Core/UI/VelotrineTheme.h"
#include "Features/EditorSession/PlaybackTicker.h"
#include "Features/Timeline/Panel/TimelineOverviewStrip.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelineSelectionSummary.h"

#include <functional>

#include <QTest>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// A strip 148 + 500 wide over a model whose lanes are 1148 wide, with a 10-s timeline.
struct StripFixture : PanelModelFixture {
    explicit StripFixture(QList<TimelineClip> clips)
    {
        setProject(panelProject(std::move(clips)));
        model.setTimelinePaneWidth(1148);
        session.setPixelsPerSecond(10);
        strip = std::make_unique<TimelineOverviewStrip>(model);
        strip->resize(int(TimelinePanelMetrics::kLabelWidth) + 500, strip->height());
        strip->show();
        QObject::connect(&model, &TimelinePanelModel::zoomScrollRequested,
            [this](const TimelineZoomScrollRequest& request) { scrolls << request; });
    }
    QPoint stripPoint(double stripX) const
    {
        return QPoint(int(TimelinePanelMetrics::kLabelWidth + stripX), strip->height() / 2);
    }
    QImage stripImage()
    {
        QImage image(strip->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        strip->paintStrip(painter);
        return image;
    }

    std::unique_ptr<TimelineOverviewStrip> strip;
    QList<TimelineZoomScrollRequest> scrolls;
};

TEST(TimelineOverviewStrip, theRowIsTallerWhileSomethingIsSelected)
{
    StripFixture f({ timelineClip(1, TrackKind::screen, 0, 10) });
    EXPECT_EQ(f.strip->height(), TimelineOverviewStrip::kRowHeight);
    f.session.setSelectedClipIDs({ clipId(1) });
    EXPECT_EQ(f.strip->height(), TimelineOverviewStrip::kSelectedRowHeight);
    f.session.setSelectedClipIDs({});
    EXPECT_EQ(f.strip->height(), TimelineOverviewStrip::kRowHeight);
}

TEST(TimelineOverviewStrip, theSelectionSummarySitsUnderTheCaptionWhileAnythingIsSelected)
{
    StripFixture f({ timelineClip(1, TrackKind::screen, 0, 10) });
    TimelineSelectionSummary* summary = f.strip->selectionSummary();
    ASSERT_NE(summary, nullptr);
    EXPECT_FALSE(summary->isVisible());
    struct Case {
        const char* name;
        std::function<void(TimelineTestSession&)> select;
    };
    const Case cases[] = {
        { "a clip", [](TimelineTestSession& b) { b.setSelectedClipIDs({ clipId(1) }); } },
        { "a keyframe alone", [](TimelineTestSession& b) { b.setSelectedKeyframeIDs({ clipId(5) }); } },
        { "a transition", [](TimelineTestSession& b) { b.setSelectedTransitionID(clipId(6)); } },
    };
    for (const Case& c : cases) {
        c.select(f.session);
        EXPECT_EQ(f.strip->height(), TimelineOverviewStrip::kSelectedRowHeight) << c.name;
        EXPECT_TRUE(summary->isVisible()) << c.name;
        EXPECT_EQ(summary->countText(), QStringLiteral("1 selected")) << c.name;
        const QRect place = summary->geometry();
        EXPECT_LE(place.right(), int(TimelinePanelMetrics::kLabelWidth)) << c.name;
        EXPECT_LE(place.bottom(), f.strip->height()) << c.name;
        f.model.clearSelection();
        EXPECT_FALSE(summary->isVisible()) << c.name;
        EXPECT_EQ(f.strip->height(), TimelineOverviewStrip::kRowHeight) << c.name;
    }
}

// The strip x of the playhead's red column in a painted strip, or -1.
int overviewPlayheadColumn(const QImage& image)
{
    const QColor red = VelotrineTheme::systemColor(VelotrineTheme::SystemColor::red);
    const int y = image.height() / 2;
    for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        if (std::abs(pixel.red() - red.red()) < 8 && std::abs(pixel.green() - red.green()) < 8
            && std::abs(pixel.blue() - red.blue()) < 8)
            return x - int(TimelinePanelMetrics::kLabelWidth);
    }
    return -1;
}

TEST(TimelineOverviewStrip, whilePlayingThePlayheadFollowsTheClockOnEveryTick)
{
    StripFixture f({ timelineClip(1, TrackKind::screen, 0, 10) });
    f.session.setPlayhead(MediaTime(1));
    // 500 points for 10 s: 50 points a second.
    EXPECT_NEAR(overviewPlayheadColumn(f.stripImage()), 50, 1);
    f.playheadClock.startPlaying(2, 1);
    f.now += 1;
    PlaybackTicker::shared().tick();
    EXPECT_NEAR(overviewPlayheadColumn(f.stripImage()), 150, 1) << "the clock's time, not the session's";
    f.now += 2;
    PlaybackTicker::shared().tick();
    EXPECT_NEAR(overviewPlayheadColumn(f.stripImage()), 250, 1);
    f.playheadClock.stopPlaying(6.0);
    f.session.setPlayhead(MediaTime(6));
    EXPECT_NEAR(overviewPlayheadColumn(f.stripImage()), 300, 1);
    // Stopped, a tick no longer reaches the strip; a destroyed strip leaves no listener behind.
    f.playheadClock.startPlaying(1, 1);
    f.strip.reset();
    PlaybackTicker::shared().tick();
}

TEST(TimelineOverviewStrip, aPressAndEveryMoveJumpTheTimeAndScrollTheLanesToIt_nothingOnRelease)
{
    StripFixture f({ timelineClip(1, TrackKind::screen, 0, 4), timelineClip(2, TrackKind::screen, 4, 6) });
    f.session.setSnapEnabled(false);
    // 500 points for 10 s: 50 points a second, the snap window 0.16 s.
    QTest::mousePress(f.strip.get(), Qt::LeftButton, {}, f.stripPoint(201));
    EXPECT_NEAR(f.session.playhead().seconds, 4 - 1.0 / 30, 1e-6);
    ASSERT_EQ(f.scrolls.size(), 1);
    // The time shown at labelWidth + 120 (0.28 of the 1,000-wide lanes is more than 120).
    EXPECT_DOUBLE_EQ(f.scrolls.last().viewX, TimelinePanelMetrics::kLabelWidth + 120);
    QMouseEvent move(QEvent::MouseMove, QPointF(f.stripPoint(100)), f.strip->mapToGlobal(QPointF(f.stripPoint(100))),
        Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(f.strip.get(), &move);
    EXPECT_NEAR(f.session.playhead().seconds, 2, 0.021);
    EXPECT_EQ(f.scrolls.size(), 2);
    QTest::mouseRelease(f.strip.get(), Qt::LeftButton, {}, f.stripPoint(300));
    EXPECT_NEAR(f.session.playhead().seconds, 2, 0.021);
    EXPECT_EQ(f.scrolls.size(), 2);
    EXPECT_EQ(f.calls.calls.count(QStringLiteral("beginScrub")), 2);
}

TEST(TimelineOverviewStrip, silentOrHiddenSoundDrawsNoBar_andATinyClipStillShows)
{
    TimelineClip muted = timelineClip(3, TrackKind::music, 0, 10);
    muted.isMuted = true;
    TimelineClip silent = timelineClip(4, TrackKind::music, 0, 10);
    silent.volume = 0;
    StripFixture none({ timelineClip(1, TrackKind::screen, 0.0, 10, 1) });
    StripFixture quiet({ timelineClip(1, TrackKind::screen, 0.0, 10, 1), muted, silent });
    EXPECT_EQ(quiet.stripImage(), none.stripImage());
    StripFixture heard({ timelineClip(1, TrackKind::screen, 0.0, 10, 1), timelineClip(5, TrackKind::music, 0, 10) });
    EXPECT_NE(heard.stripImage(), none.stripImage());

    // 0.001 s at 50 pt/s would be 0.05 points: drawn 2 wide.
    StripFixture tiny(
        { timelineClip(1, TrackKind::screen, 5, 0.001), timelineClip(2, TrackKind::screen, 9.9, 0.1, 1) });
    const QImage image = tiny.stripImage();
    const int y = tiny.strip->height() / 2;
    const int left = int(TimelinePanelMetrics::kLabelWidth) + 250;
    EXPECT_NE(image.pixel(left, y), none.stripImage().pixel(left, y));
    EXPECT_NE(image.pixel(left + 1, y), none.stripImage().pixel(left + 1, y));
}

} // namespace
} // namespace velotrine::test
