#include "Core/Commands/PlayheadRipple.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Commands/TimelineRipple.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/ZoomLayout.h"

#include <algorithm>

namespace velotrine {

namespace {

constexpr double kSlack = 0.001;
constexpr double kShortestPiece = 0.05;
constexpr double kShortestRippledZoom = 0.2;

bool isBefore(const TimelineClip& clip, double at) { return clip.endSeconds() <= at + kSlack; }
bool isAfter(const TimelineClip& clip, double at) { return clip.start.seconds >= at - kSlack; }

} // namespace

PlayheadRipple::PlayheadRipple(Side side, double at, QSet<QUuid> clipIDs, bool ripple,
    std::optional<QString> packageURL, std::set<TrackKind> followMainTracks)
    : m_side(side)
    , m_at(at)
    , m_clipIDs(std::move(clipIDs))
    , m_ripple(ripple)
    , m_packageURL(std::move(packageURL))
    , m_followMainTracks(std::move(followMainTracks))
{
}

QString PlayheadRipple::name() const
{
    const bool before = m_side == Side::before;
    if (m_clipIDs.isEmpty())
        return before ? QStringLiteral("DeleteBeforePlayhead") : QStringLiteral("DeleteAfterPlayhead");
    return before ? QStringLiteral("TrimSelectionBeforePlayhead") : QStringLiteral("TrimSelectionAfterPlayhead");
}

QList<TimelineClip> PlayheadRipple::targets(
    const VelotrineProject& project, double at, const QSet<QUuid>& clipIDs, Side side)
{
    QList<TimelineClip> result;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (!clipIDs.contains(clip.id))
            continue;
        const bool reaches = side == Side::before ? clip.start.seconds < at - kSlack : clip.endSeconds() > at + kSlack;
        if (reaches)
            result.append(clip);
    }
    return result;
}

void PlayheadRipple::validate(const VelotrineProject& project) const
{
    if (m_side == Side::before) {
        if (m_at <= kShortestPiece)
            CommandSupport::fail(QStringLiteral("Nothing before the playhead to delete"));
        if (!m_clipIDs.isEmpty() && targets(project, m_at, m_clipIDs, Side::before).isEmpty())
            CommandSupport::fail(QStringLiteral("Selection has nothing before the playhead"));
        return;
    }
    if (!m_clipIDs.isEmpty()) {
        if (targets(project, m_at, m_clipIDs, Side::after).isEmpty())
            CommandSupport::fail(QStringLiteral("Selection has nothing after the playhead"));
    } else if (!(project.timeline.duration().seconds - kShortestPiece > m_at)) {
        CommandSupport::fail(QStringLiteral("Nothing after the playhead to delete"));
    }
}

std::optional<TimelineClip> PlayheadRipple::keptPart(const TimelineClip& clip, double at, Side removedSide)
{
    TimelineClip kept = clip;
    if (removedSide == Side::before) {
        const double length = clip.endSeconds() - at;
        if (length < kShortestPiece)
            return std::nullopt;
        if (!clip.isReversed)
            kept.sourceIn = MediaTime(clip.sourceIn.seconds + (at - clip.start.seconds) * clip.speed);
        kept.start = MediaTime(at);
        kept.duration = MediaTime(length);
        return kept;
    }
    const double length = at - clip.start.seconds;
    if (length < kShortestPiece)
        return std::nullopt;
    if (clip.isReversed)
        kept.sourceIn = MediaTime(clip.sourceSeconds(at));
    kept.duration = MediaTime(length);
    return kept;
}

void PlayheadRipple::trimSelection(VelotrineProject& project) const
{
    std::set<TrackKind> tracks;
    for (const TimelineClip& clip : std::as_const(project.timeline.clips)) {
        if (m_clipIDs.contains(clip.id))
            tracks.insert(clip.track);
    }
    const QList<TimelineRipple::Span> spans = m_side == Side::before
        ? TimelineRipple::removedScreenSpansBeforePlayhead(project, m_clipIDs, m_at)
        : TimelineRipple::removedScreenSpansAfterPlayhead(project, m_clipIDs, m_at);

    QList<TimelineClip> clips;
    for (const TimelineClip& clip : std::as_const(project.timeline.clips)) {
        if (!m_clipIDs.contains(clip.id)) {
            clips.append(clip);
            continue;
        }
        const bool removedWhole = m_side == Side::before ? isBefore(clip, m_at) : isAfter(clip, m_at);
        const bool untouched = m_side == Side::before ? isAfter(clip, m_at) : isBefore(clip, m_at);
        if (untouched)
            clips.append(clip);
        else if (!removedWhole) {
            if (std::optional<TimelineClip> kept = keptPart(clip, m_at, m_side))
                clips.append(*kept);
        }
    }
    std::stable_sort(clips.begin(), clips.end(), [](const TimelineClip& a, const TimelineClip& b) {
        const QString trackA = enumName(a.track);
        const QString trackB = enumName(b.track);
        if (trackA != trackB)
            return trackA < trackB;
        return a.start.seconds < b.start.seconds;
    });
    project.timeline.clips = clips;
    if (!spans.isEmpty())
        TimelineRipple::collapseZooms(project, spans);
    if (m_ripple) {
        std::set<TrackKind> closing;
        for (TrackKind track : tracks) {
            if (isRecordedTrack(track))
                closing.insert(track);
        }
        TimelineRipple::closeGapsAfterLaneEdit(project, closing, m_followMainTracks, !spans.isEmpty());
    }
}

void PlayheadRipple::trimWholeTimelineBefore(VelotrineProject& project) const
{
    const QStringList& locked = project.timeline.lockedLanes;
    QList<TimelineClip> clips;
    for (const TimelineClip& clip : std::as_const(project.timeline.clips)) {
        if (locked.contains(clip.lane().id())) {
            clips.append(clip);
        } else if (isBefore(clip, m_at)) {
            continue;
        } else if (isAfter(clip, m_at)) {
            TimelineClip moved = clip;
            moved.start = MediaTime(clip.start.seconds - m_at);
            clips.append(moved);
        } else if (std::optional<TimelineClip> kept = keptPart(clip, m_at, Side::before)) {
            kept->start = MediaTime(0);
            clips.append(*kept);
        }
    }
    CommandSupport::sortClipsByStart(clips);
    project.timeline.clips = clips;

    QList<ZoomBlock> zooms;
    for (const ZoomBlock& zoom : std::as_const(project.timeline.zooms)) {
        const double start = zoom.range.start.seconds;
        const double end = zoom.range.end.seconds;
        ZoomBlock block = zoom;
        if (end <= m_at + kSlack)
            continue;
        if (start >= m_at - kSlack) {
            block.range = MediaRange { MediaTime(start - m_at), MediaTime(end - m_at) };
        } else if (end - m_at >= kShortestRippledZoom) {
            block.range = MediaRange { MediaTime(0), MediaTime(end - m_at) };
        } else {
            continue;
        }
        zooms.append(block);
    }
    project.timeline.zooms = ZoomLayout::resolveOverlaps(zooms, true);
}

void PlayheadRipple::trimWholeTimelineAfter(VelotrineProject& project) const
{
    QList<TimelineClip> clips;
    for (const TimelineClip& clip : std::as_const(project.timeline.clips)) {
        if (isAfter(clip, m_at))
            continue;
        if (isBefore(clip, m_at))
            clips.append(clip);
        else if (std::optional<TimelineClip> kept = keptPart(clip, m_at, Side::after))
            clips.append(*kept);
    }
    CommandSupport::sortClipsByStart(clips);
    project.timeline.clips = clips;

    QList<ZoomBlock> zooms;
    for (const ZoomBlock& zoom : std::as_const(project.timeline.zooms)) {
        const double start = zoom.range.start.seconds;
        const double end = zoom.range.end.seconds;
        if (start >= m_at - kSlack)
            continue;
        ZoomBlock block = zoom;
        if (end > m_at + kSlack) {
            if (m_at - start < kShortestRippledZoom)
                continue;
            block.range.end = MediaTime(m_at);
        }
        zooms.append(block);
    }
    project.timeline.zooms = ZoomLayout::resolveOverlaps(zooms, true);
}

void PlayheadRipple::execute(VelotrineProject& project)
{
    m_previousClips = project.timeline.clips;
    m_previousZooms = project.timeline.zooms;
    if (!m_clipIDs.isEmpty())
        trimSelection(project);
    else if (m_side == Side::before)
        trimWholeTimelineBefore(project);
    else
        trimWholeTimelineAfter(project);
    m_freezeSweep = PackageMediaJanitor::sweepUnusedFreeze(project, m_packageURL);
    m_executed = true;
}

void PlayheadRipple::undo(VelotrineProject& project)
{
    if (!m_executed)
        return;
    PackageMediaJanitor::restore(m_freezeSweep, project, m_packageURL);
    project.timeline.clips = m_previousClips;
    project.timeline.zooms = m_previousZooms;
}

} // namespace velotrine
