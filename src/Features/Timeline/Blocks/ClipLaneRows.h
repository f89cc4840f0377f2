#pragma once

#include "Features/Timeline/Blocks/ClipBlockLayout.h"
#include "Features/Timeline/Blocks/TransitionCutHandles.h"
#include "Features/Timeline/Panel/TimelineLaneRowDelegate.h"

#include <QList>

#include <memory>
#include <optional>

namespace velotrine {

class ClipMediaChrome;
class TimelineLaneArea;
class TimelineLaneRowsLayer;
class TimelinePanelModel;
struct ClipGestureHost;
struct TimelineClip;

// Which clips a clip lane draws, read from one paint's inputs.
struct ClipLaneSource {
    const VelotrineProject* project = nullptr;
    const TimelineClipIndex* index = nullptr;
    const TimelinePanelState* state = nullptr;
    std::optional<QUuid> focusedClipID;
    // The times worth drawing, overscan included.
    double windowStart = 0;
    double windowEnd = 20;

    // The model's window, or [timeOrigin, timeOrigin + 20 s] before layout.
    static std::pair<double, double> window(const std::optional<TimelineTimeScale::Window>& window, double timeOrigin);
};

// The clips drawn as blocks on `lane`, in document order: the index's records that meet the
// window (two binary searches, the lane's longest clip as look-back) and the pinned clips;
// during a move or with lane previews, every clip that belongs to the lane now.
QList<const TimelineClip*> clipsDisplayed(const TimelineLane& lane, const ClipLaneSource& source);
// The clips drawn as ghosts on `lane`, in document order: moved clips whose target is this
// lane and whose home is another. Empty unless a move is active.
QList<const TimelineClip*> ghostClips(const TimelineLane& lane, const ClipLaneSource& source);
// Whether a lane shows clip blocks (every track but the zoom, key-display and bookmark lanes).
bool isClipLane(const TimelineLane& lane);

// The row delegate of clip lanes: background, blocks, ghosts, the marquee band and the drop
// highlight in the row; the move-target outline over it; and the hit map of blocks, edge zones,
// keyframe handles and the lane background. Main thread.
class ClipLaneRowDelegate : public TimelineLaneRowDelegate {
public:
    // `media` (may be null: blocks without media) draws the blocks' waveforms and frames.
    ClipLaneRowDelegate(TimelinePanelModel& model, const TimelineLaneRowsLayer& rows,
        std::shared_ptr<const ClipGestureHost> host, std::shared_ptr<ClipMediaChrome> media = {});

    // Registers a delegate with `area`, installs the lane hook and makes
    // the marquee and empty-lane clicks the gesture of the blank area and lane backgrounds.
    static std::shared_ptr<ClipLaneRowDelegate> install(
        TimelineLaneArea& area, TimelinePanelModel& model, std::shared_ptr<ClipMediaChrome> media = {});

    bool handles(const TimelineLane& lane) const override;
    void beginPaint(const TimelinePaintContext& context) override;
    void paintRow(QPainter& painter, const TimelineRowContext& row) override;
    void paintRowOverlay(QPainter& painter, const TimelineRowContext& row) override;
    void hitTestRow(QPointF rowPoint, const TimelinePointer& pointer, const TimelineRowContext& row,
        TimelineHitList& hits) override;
    void hoverRow(std::optional<QPointF> rowPoint, const TimelineRowContext& row) override;

    // The layouts of the blocks a row draws, in document order.
    QList<ClipBlockLayout> rowLayouts(const TimelineRowContext& row) const;
    ClipLaneSource source(const TimelineRowContext& row) const;
    // The cut pairs of the main recording, for rows of the screen track; recomputed when the
    // clips or transitions change.
    const QList<std::optional<TransitionCutPair>>& cutPairs();
    // The marquee's band where it crosses the row; shared by the zoom lane.
    static void paintMarqueeBand(QPainter& painter, const TimelineRowContext& row, const TimelinePanelState& state);

private:
    ClipBlockEnvironment environment(const TimelineRowContext& row) const;
    void paintGhosts(QPainter& painter, const TimelineRowContext& row, const ClipLaneSource& source);
    void paintCutHandles(QPainter& painter, const TimelineRowContext& row);

    TimelinePanelModel& m_model;
    const TimelineLaneRowsLayer& m_rows;
    std::shared_ptr<const ClipGestureHost> m_host;
    TransitionCutHandles::PairCache m_cutPairs;
    std::shared_ptr<ClipMediaChrome> m_media;
};

} // namespace velotrine
