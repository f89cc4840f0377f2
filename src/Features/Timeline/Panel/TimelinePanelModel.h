#pragma once

#include "Core/EditorSettingsStore.h"
#include "Core/Models/InteractionTrack.h"
#include "Core/Models/TimelineMarker.h"
#include "Core/Models/TrackKind.h"
#include "Core/Timeline/TimelineClipIndex.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/Timeline/Panel/TimelineEdgeSnapping.h"
#include "Features/Timeline/Panel/TimelineLaneQueries.h"
#include "Features/Timeline/Panel/TimelineMagnetTargets.h"
#include "Features/Timeline/Panel/TimelinePanelEvents.h"
#include "Features/Timeline/Panel/TimelinePanelInputs.h"
#include "Features/Timeline/Panel/TimelinePanelState.h"
#include "Features/Timeline/Panel/TimelineTimeScale.h"
#include "Features/Timeline/Panel/TimelineZoomScrollRequest.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointF>

#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

class EditorSettingsStore;
class EditorWindowActions;
class FilmstripCache;
class PlaybackEngine;
class PlayheadClock;
class TimelineClipPreviewSource;
class WaveformCache;
struct VelotrineProject;

// The timeline panel without its widgets: it owns the inputs the editor pushes, the panel's
// own state and its events, and reads the window's session (its state, selection, playhead and
// preferences), which it writes through the session's own operations. It answers what the
// panel's views and gestures ask (lanes, the time scale, snapped times), zooms and scrolls by
// posting scroll requests, and reports every edit through its events; it never changes the
// project. Main thread only.
//
// The lane area reports the pane's width, scroll origin and pointer, installs the live scroll
// offset, and applies each zoomScrollRequested(). Host-clock times come from HostClock.h.
class TimelinePanelModel : public QObject {
    Q_OBJECT

public:
    // `session` outlives the model. The window's actions are the session's; a session without an
    // editor (a panel on its own) gets actions of the model's own, which hand every entry on as
    // events().actionTriggered.
    explicit TimelinePanelModel(EditorSession& session, QObject* parent = nullptr);
    ~TimelinePanelModel() override;

    // The editor pushes a new snapshot only when an input changed.
    const TimelinePanelInputs& inputs() const { return m_inputs; }
    void setInputs(TimelinePanelInputs inputs);
    // What the panel reports to the editor.
    TimelinePanelEvents& events() const { return *m_events; }
    // The window's actions, which the panel's toolbar and context menus plug in.
    EditorWindowActions& windowActions() const { return *m_windowActions; }
    EditorSession& session() const { return m_session; }
    EditorSettingsStore& settings() const { return m_session.settings(); }
    PlayheadClock& playheadClock() const { return m_session.clock(); }
    PlaybackEngine& playbackEngine() const { return m_session.engine(); }
    TimelinePanelState& state() { return m_state; }
    const TimelinePanelState& state() const { return m_state; }
    // None when no project is open.
    const VelotrineProject* project() const { return m_inputs.project.get(); }
    // The preview caches the clip blocks draw from.
    WaveformCache& waveforms() const { return *m_waveforms; }
    FilmstripCache& filmstrips() const { return *m_filmstrips; }

    // Seconds since the take being recorded started, from the wall clock; none without a take
    // or a start date.
    std::optional<double> voiceoverElapsed() const;
    // Tests replace the wall clock.
    void setWallClock(std::function<QDateTime()> now);

    // Lanes and timeline queries.
    // The lanes shown, top to bottom.
    QList<TimelineLane> lanes();
    // The lanes whose track takes part in the visual stack, in lane order.
    QList<TimelineLane> reorderableLanes();
    // The length of the time scale from `timeOrigin`.
    double duration() const;
    // Where the playhead rests when the user asks for `seconds`.
    double resolvedPlayhead(double seconds);
    // Where media dropped at `seconds` on `track` (the screen track when none) starts.
    double resolvedInsertTime(double seconds, std::optional<TrackKind> track = std::nullopt);
    // The latest time a dragged zoom block may reach; none without a project.
    std::optional<double> zoomClampEnd() const;
    // The per-lane index of the project's clips, rebuilt only when the clips change.
    const TimelineClipIndex& timelineClipIndex();
    // The ranges the playhead snaps to, remembered per project revision.
    QList<std::pair<double, double>> playableRanges();

    // Lane heights. 44 for the zoom and key lanes; else 22 when every clip the lane shows is a
    // caption, title, shape or path, 44 when any other is; an empty lane is 22 on the captions
    // track and 44 elsewhere. While clips are moved the lane's live clips decide.
    double laneHeight(const TimelineLane& lane);
    // The clips a lane shows during a move, previews included; until installed, the clip index
    // decides.
    using ClipsOnLane = std::function<QList<const TimelineClip*>(const TimelineLane&)>;
    void setClipsOnLane(ClipsOnLane clipsOnLane);
    // A move changed which clips show on which lane: the lane heights may change.
    void notifyLanePreviewsChanged();
    // State writes repaint nothing by themselves: this asks the lane area for a repaint of the
    // whole viewport, or of one lane's row.
    void requestRepaint(std::optional<TimelineLane> lane = std::nullopt);

    // The keyboard modifiers held now; tests replace the source.
    Qt::KeyboardModifiers keyboardModifiers() const;
    void setModifierSource(std::function<Qt::KeyboardModifiers()> source);

    // Shared panel members.
    // Removes what a clip or zoom-block drag has put on screen.
    void clearClipDragChrome();
    // Puts the playhead at the resolved time and ends any scrub; a playing clock goes on from
    // there.
    void commitPlayheadJump(double seconds, bool beginScrub);
    // The same clock update at exactly `seconds`, kept within the scale, not snapped.
    void commitExactPlayheadJump(double seconds);
    // Runs `action` on a later turn of the event loop (after the menu that chose it has closed).
    void performDeferredTimelineAction(std::function<void()> action);
    // The times dragged edges snap to, the clips in `excluding` left out.
    QList<double> magnetSnapTargets(const QSet<QUuid>& excluding = {});
    // A dragged time pulled onto the sticky target, the playhead or a magnet target; callers
    // snap only while snapping is on and hand the returned sticky value back themselves.
    TimelineEdgeSnapping::Result snapEdgeTime(
        double seconds, const QSet<QUuid>& excluding = {}, std::optional<double> sticky = std::nullopt);
    // Horizontal shifts of crowded bookmarks and key chips, each list ordered by time.
    static QHash<QUuid, double> markerStackOffsets(const QList<TimelineMarker>& markers, double pixelsPerSecond);
    static QHash<QUuid, double> keyChipStackOffsets(
        const QList<InteractionTrack::MappedKeyChip>& chips, double pixelsPerSecond);
    // A play area counts when both bounds are set more than 0.08 s apart.
    bool hasPlayRange() const;
    std::optional<std::pair<double, double>> resolvedPlayRange() const;
    // The clip the keyframe sidebar shows: the focused clip, else the earliest selected one.
    std::optional<TimelineClip> animationClip() const;
    // Drops the whole timeline selection, except within the ignore window after a clip move.
    void clearSelection();
    // Files or media-bin items dropped on `lane` (none: where the editor puts them) at
    // `seconds`. False when the lane is locked; otherwise the editor gets them on the next turn
    // of the event loop, if the same project is still open. Ids win over files.
    bool handleDrop(
        const QList<QUuid>& ids, const QStringList& files, std::optional<TimelineLane> lane, double seconds);

    // Where the panel's clip previews come from; a null source until one is installed.
    TimelineClipPreviewSource& previewSource() const { return *m_previewSource; }
    void setPreviewSource(std::shared_ptr<TimelineClipPreviewSource> source);

    // Time scale.
    // The scale as it stands (origin, duration, zoom, pane width and reported scroll).
    TimelineTimeScale timeScale() const;
    double paneX(double seconds) const;
    double globalSeconds(double laneX) const;
    // The times worth drawing, overscan included; none for a narrow pane or a tiny zoom.
    std::optional<TimelineTimeScale::Window> visibleTimelineWindow() const;
    // Multiplies the zoom level (limited to 0.5...200) around the pointer (pane x), the
    // playhead or the pane's middle; steps of 0.02 or less change nothing.
    void scaleTimelineZoom(double factor, std::optional<QPointF> pointer = std::nullopt);
    TimelineTimeScale::Anchor resolveZoomAnchor(std::optional<QPointF> pointer, double pixelsPerSecond) const;
    // The zoom level that shows the whole scale, with the origin near the pane's left.
    void fitTimelineToView();
    // Posts a request that shows `seconds` at pane x `viewX`.
    void scrollTimeline(double seconds, double viewX);
    // Scrolls when the playhead has left the pane (on the left only past 24 points, or when
    // `forceLeft`).
    void keepPlayheadInView(bool forceLeft = false);
    // Scrolls after an item dragged past the pane's edges (lane x of the pointer, the time the
    // item is at), sharing the scrub's rate limit.
    void autoScrollDuringItemDrag(double laneX, double contentTime);
    // Whether the lane pane's own scrolling is off: the editor asks for it, or a header, clip
    // or zoom drag runs.
    bool blocksTimelineScroll() const;

    // Reports of the lane area.
    void setTimelinePaneWidth(double width);
    // The negated origin of the visible rectangle: x 0 at the left end, negative scrolled right.
    void setTimelineScrollOrigin(QPointF origin);
    void setTracksPointer(std::optional<QPointF> paneXY);
    // Reads the scroll view's own offset; empty when the view goes away.
    void setLiveScrollX(std::function<double()> liveScrollX);

signals:
    // After every setInputs().
    void inputsChanged();
    // The lanes or their heights may have changed: after an input push and a lane preview.
    void layoutChanged();
    // A repaint of the whole viewport (no lane) or of one lane's row.
    void repaintRequested(std::optional<velotrine::TimelineLane> lane);
    // The lane pane's reported width or scroll origin changed.
    void viewportChanged();
    // One of the preferences the timeline shows changed: ripple, snapping, linkage, the
    // animation panel or the keyframe ghosts.
    void preferencesChanged();
    // The lane area scrolls so that request.contentX sits at request.viewX.
    void zoomScrollRequested(const velotrine::TimelineZoomScrollRequest& request);

private:
    TimelineLaneQueries::Inputs queryInputs() const;
    std::optional<double> liveScrollX() const;
    void timelineZoomChanged();
    void keepZoomAnchor(double from, double to);
    void post(std::optional<TimelineZoomScrollRequest> request);

    EditorSession& m_session;
    PlayheadClock& m_playheadClock;
    PlaybackEngine& m_engine;
    TimelinePanelInputs m_inputs;
    TimelinePanelState m_state;
    TimelineLaneQueries m_queries;
    TimelineMagnetTargets m_magnetTargets;
    WaveformCache* m_waveforms = nullptr; // child
    FilmstripCache* m_filmstrips = nullptr; // child
    TimelinePanelEvents* m_events = nullptr; // child
    EditorWindowActions* m_windowActions = nullptr; // the window's, or a child
    std::function<QDateTime()> m_wallClock;
    double m_lastPixelsPerSecond = 0;
    ClipsOnLane m_clipsOnLane;
    std::function<Qt::KeyboardModifiers()> m_modifierSource;
    std::shared_ptr<TimelineClipPreviewSource> m_previewSource;
};

} // namespace velotrine
