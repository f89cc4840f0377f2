#include "Features/Timeline/Blocks/VoiceoverGhost.h"

#include "Features/EditorSession/PlaybackTicker.h"
#include "Features/Timeline/Blocks/ClipLaneRows.h"
#include "Features/Timeline/Panel/TimelineGestureRouter.h"
#include "Features/Timeline/Panel/TimelineLaneRowDelegate.h"
#include "Features/Timeline/Panel/TimelineLaneRowsLayer.h"
#include "Features/Timeline/Panel/TimelinePaintContext.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::timelineClip;

TimelineRowContext voiceoverGhostRow(TrackKind track, std::int64_t layer, double pps, double height = 44)
{
    TimelineRowContext row;
    row.lane = TimelineLane::of(track, layer);
    row.rect = QRectF(0, 0, 2000, height);
    row.pixelsPerSecond = pps;
    return row;
}

TEST(VoiceoverGhost, theBlockGrowsWithTheTakeFromItsStart)
{
    struct Case {
        const char* what;
        bool recording;
        TrackKind track;
        std::optional<double> elapsed;
        double pps;
        double rowHeight;
        std::optional<QRectF> rect;
    };
    const Case cases[] = {
        { "not recording", false, TrackKind::microphone, 2, 60, 44, std::nullopt },
        { "another track", true, TrackKind::music, 2, 60, 44, std::nullopt },
        { "no start: 0.08 s", true, TrackKind::microphone, std::nullopt, 200, 44, QRectF(12 + 200, 3, 16, 38) },
        { "no start, floor", true, TrackKind::microphone, std::nullopt, 50, 44, QRectF(12 + 50, 3, 8, 38) },
        { "2 s at 60 px/s", true, TrackKind::microphone, 2, 60, 44, QRectF(12 + 60, 3, 120, 38) },
        { "0.1 s at 50 px/s", true, TrackKind::microphone, 0.1, 50, 44, QRectF(12 + 50, 3, 8, 38) },
        { "a 10 pt row", true, TrackKind::microphone, 2, 60, 10, QRectF(12 + 60, 1, 120, 8) },
        { "a clock before the start", true, TrackKind::microphone, -3, 60, 44, QRectF(12 + 60, 3, 8, 38) },
    };
    for (const Case& c : cases) {
        const std::optional<QRectF> got = VoiceoverGhost::rect(c.recording, c.elapsed, 1, {},
            TimelineLane::of(c.track, 0), voiceoverGhostRow(c.track, 0, c.pps, c.rowHeight));
        ASSERT_EQ(got.has_value(), c.rect.has_value()) << c.what;
        if (got) {
            EXPECT_EQ(*got, *c.rect) << c.what;
        }
    }
}

TEST(VoiceoverGhost, theTakeMovesAboveTheMicrophoneLayersOnceItOverlapsOne)
{
    // Microphone clips on layers 0 and 1 from 5 s; the take starts at 1 s.
    const QList<TimelineClip> clips { timelineClip(1, TrackKind::microphone, 5, 2, 0),
        timelineClip(2, TrackKind::microphone, 6, 2, 1) };
    struct Case {
        double elapsed;
        std::int64_t layer;
    };
    for (const Case& c : { Case { 2, 0 }, Case { 4.0005, 0 }, Case { 4.01, 2 } }) {
        EXPECT_EQ(VoiceoverGhost::layer(clips, 1, c.elapsed), c.layer) << c.elapsed;
        for (std::int64_t layer : { 0, 1, 2 }) {
            const TimelineRowContext row = voiceoverGhostRow(TrackKind::microphone, layer, 10);
            EXPECT_EQ(VoiceoverGhost::rect(true, c.elapsed, 1, clips, row.lane, row).has_value(), layer == c.layer)
                << c.elapsed << " on layer " << layer;
        }
    }
}

// The panel's lanes while a take is recorded, the wall clock under the test's control.
struct VoiceoverGhostArea : test::LaneAreaFixture {
    QDateTime started = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
    QDateTime wall = started;
    std::unique_ptr<VoiceoverGhostRedraw> redraw;

    explicit VoiceoverGhostArea(QList<TimelineClip> clips)
        : LaneAreaFixture(QSize(1000, 400))
    {
        ClipLaneRowDelegate::install(*area, model);
        model.setWallClock([this] { return wall; });
        session.setPixelsPerSecond(50);
        setProject(test::panelProject(std::move(clips)));
        redraw = std::make_unique<VoiceoverGhostRedraw>(*area, model);
        area->show();
    }
    void record(bool on)
    {
        TimelinePanelInputs inputs = model.inputs();
        inputs.isRecordingVoiceover = on;
        inputs.voiceoverStartedAt = started;
        inputs.voiceoverTimelineStart = 1;
        model.setInputs(inputs);
    }
    std::optional<QRectF> paneRow(const TimelineLane& lane) const
    {
        const TimelinePaintContext context = area->paintContext(viewport()->rect());
        for (const TimelineLaneLayout::Row& row : area->layout().rows)
            if (row.lane == lane)
                return context.paneRowRect(row);
        return std::nullopt;
    }
};

TEST(VoiceoverGhost, eachTickRepaintsOnlyTheGhostAndClicksPassThroughIt)
{
    VoiceoverGhostArea f({ timelineClip(1, TrackKind::screen, 0, 20), timelineClip(2, TrackKind::microphone, 0, 0.5) });
    EXPECT_FALSE(f.redraw->isListening());
    f.record(true);
    EXPECT_TRUE(f.redraw->isListening());
    EXPECT_TRUE(PlaybackTicker::shared().isRunning()) << "the ghost keeps the display ticks coming";
    // The take from 1 s overlaps no microphone clip: layer 0's row shows it.
    const std::optional<QRectF> row = f.paneRow(TimelineLane::of(TrackKind::microphone, 0));
    ASSERT_TRUE(row);
    for (const double seconds : { 1.0, 2.0, 3.5 }) {
        f.wall = f.started.addMSecs(qint64(seconds * 1000));
        f.redraw->tick();
        const QRect repainted = f.redraw->lastRepaint();
        const QRectF ghost(row->left() + 12 + 50, row->top() + 3, seconds * 50, 38);
        // No more than the ghost's new rectangle and the one it grew from, a pixel of slack each.
        const QRectF before(row->left() + 12 + 50, row->top() + 3, std::max((seconds - 1) * 50, 8.0), 38);
        EXPECT_TRUE(ghost.united(before).adjusted(-2, -2, 2, 2).contains(QRectF(repainted))) << seconds;
        EXPECT_TRUE(QRectF(repainted).contains(ghost.adjusted(1, 1, -1, -1))) << seconds;
    }
    // The ghost takes no hits: a press on it reaches the lane beneath.
    const QPointF onGhost(row->left() + 12 + 50 + 40, row->center().y());
    TimelinePointer pointer;
    pointer.pane = onGhost;
    const TimelineHitList hits = f.area->router().hitTest(pointer, f.area->paintContext(f.viewport()->rect()));
    ASSERT_FALSE(hits.isEmpty());
    EXPECT_EQ(hits.first().gesture, f.area->rowsLayer().blankAreaGesture()) << "the lane's background";
    // Painted: the green block is in the image.
    const QImage image = f.render();
    const QColor inside = image.pixelColor(QPoint(int(onGhost.x()), int(row->top() + 8)));
    EXPECT_GT(inside.green(), inside.red() + 30) << "green at 0.55";
    f.record(false);
    EXPECT_FALSE(f.redraw->isListening());
    EXPECT_FALSE(PlaybackTicker::shared().isRunning());
    const QImage after = f.render();
    EXPECT_NE(after.pixelColor(QPoint(int(onGhost.x()), int(row->top() + 8))), inside) << "gone when it stops";
}

TEST(VoiceoverGhost, aTakeThatReachesAMicrophoneClipMovesToANewLayerRow)
{
    VoiceoverGhostArea f({ timelineClip(1, TrackKind::screen, 0, 20), timelineClip(2, TrackKind::microphone, 4, 2, 0),
        timelineClip(3, TrackKind::microphone, 4, 2, 1) });
    f.record(true);
    f.wall = f.started.addMSecs(1000);
    f.redraw->tick();
    EXPECT_TRUE(f.paneRow(TimelineLane::of(TrackKind::microphone, 0)));
    EXPECT_FALSE(f.paneRow(TimelineLane::of(TrackKind::microphone, 2))) << "no take row yet";
    f.wall = f.started.addMSecs(3500);
    f.redraw->tick();
    const std::optional<QRectF> taken = f.paneRow(TimelineLane::of(TrackKind::microphone, 2));
    ASSERT_TRUE(taken) << "the lanes were laid out again with the take's row";
    const QImage image = f.render();
    const QColor inside = image.pixelColor(QPoint(int(taken->left() + 12 + 50 + 60), int(taken->top() + 8)));
    EXPECT_GT(inside.green(), inside.red() + 30);
    f.record(false);
}

} // namespace
} // namespace velotrine
