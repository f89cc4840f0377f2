#include "Features/Editor/Preview/PreviewLiveEdits.h"

#include "Core/Models/CompoundLayer.h"
#include "Core/Timeline/TimelineClipIndex.h"
#include "Core/Utilities/HostClock.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"

#include <cmath>

namespace velotrine {

namespace {

const QList<TimelineClip> kNoLiveEditClips;

} // namespace

PreviewLiveEdits::PreviewLiveEdits(const PreviewPlayerInputs& inputs, const EditorSession& session,
    PreviewPlayerState& state, const PlayheadClock& clock)
    : m_inputs(inputs)
    , m_session(session)
    , m_state(state)
    , m_clock(clock)
{
}

const QList<TimelineClip>& PreviewLiveEdits::baseClips() const
{
    if (!m_inputs.allTimelineClips.isEmpty())
        return m_inputs.allTimelineClips;
    return m_inputs.project ? m_inputs.project->timeline.clips : kNoLiveEditClips;
}

QList<TimelineClip> PreviewLiveEdits::previewClips() const
{
    const QList<TimelineClip>& base = baseClips();
    if (m_state.liveClipOverrides.isEmpty()) {
        // Nothing is live: the lists made for the last gesture are let go.
        m_made = {};
        m_spare = {};
        m_positionsBase = {};
        m_positions = {};
        m_keepsCommittedIndex = true;
        return base;
    }
    // The held copies keep both lists' buffers: an equal identity is an unchanged list.
    if (m_made.isFrom(base) && m_made.overrides == m_state.liveClipOverrides) {
        m_keepsCommittedIndex = m_made.indexedAlike;
        return m_made.clips;
    }
    bool alike = true;
    if (m_spare.isFrom(base) && m_spare.clips.isDetached()) {
        // The list before the last one, no longer held by anyone: only the clips either
        // replaces are set, not all of them copied again.
        QSet<QUuid> changed;
        for (auto live = m_spare.overrides.cbegin(); live != m_spare.overrides.cend(); ++live)
            changed.insert(live.key());
        for (auto live = m_state.liveClipOverrides.cbegin(); live != m_state.liveClipOverrides.cend(); ++live)
            changed.insert(live.key());
        const QHash<QUuid, QList<qsizetype>>& positions = positionsOf(base);
        for (const QUuid& id : std::as_const(changed)) {
            const auto found = m_state.liveClipOverrides.constFind(id);
            for (const qsizetype i : positions.value(id)) {
                if (found == m_state.liveClipOverrides.cend()) {
                    m_spare.clips[i] = base[i];
                    continue;
                }
                alike = alike && TimelineClipIndex::indexesAlike(base[i], *found);
                m_spare.clips[i] = *found;
            }
        }
        m_spare.overrides = m_state.liveClipOverrides;
        m_spare.indexedAlike = alike;
    } else {
        QList<TimelineClip> clips = base;
        for (TimelineClip& clip : clips) {
            const auto found = m_state.liveClipOverrides.constFind(clip.id);
            if (found == m_state.liveClipOverrides.cend())
                continue;
            alike = alike && TimelineClipIndex::indexesAlike(clip, *found);
            clip = *found;
        }
        m_spare = { base, m_state.liveClipOverrides, clips, alike };
    }
    std::swap(m_made, m_spare);
    m_keepsCommittedIndex = m_made.indexedAlike;
    return m_made.clips;
}

bool PreviewLiveEdits::knowsPositionsOf(const QList<TimelineClip>& base) const
{
    return m_positionsBase.constData() == base.constData() && m_positionsBase.size() == base.size();
}

const QHash<QUuid, QList<qsizetype>>& PreviewLiveEdits::positionsOf(const QList<TimelineClip>& base) const
{
    if (!knowsPositionsOf(base)) {
        m_positions.clear();
        m_positions.reserve(base.size());
        for (qsizetype i = 0; i < base.size(); ++i)
            m_positions[base[i].id].append(i);
        m_positionsBase = base;
    }
    return m_positions;
}

QSet<QUuid> PreviewLiveEdits::liveClipIDs() const
{
    QSet<QUuid> ids;
    ids.reserve(m_state.liveClipOverrides.size());
    for (auto live = m_state.liveClipOverrides.cbegin(); live != m_state.liveClipOverrides.cend(); ++live)
        ids.insert(live.key());
    return ids;
}

TimelineClip PreviewLiveEdits::stampedLiveCanvasClip(const TimelineClip& live) const
{
    const QList<TimelineClip>& base = baseClips();
    // A gesture's first step finds the clip by walking: the positions are made for the next.
    const TimelineClip* committed = nullptr;
    if (knowsPositionsOf(base)) {
        const QList<qsizetype> places = m_positions.value(live.id);
        committed = places.isEmpty() ? nullptr : &base[places.first()];
    } else {
        committed = timelineClip(base, live.id);
    }
    TimelineClip stamped = committed ? *committed : live;
    stamped.applyLiveCanvasPose(live, m_inputs.selectedKeyframeIDs, layerPreviewTime(stamped));
    return stamped;
}

void PreviewLiveEdits::setCanvasLive(const TimelineClip& live)
{
    const TimelineClip stamped = stampedLiveCanvasClip(live);
    m_state.liveClipOverrides.insert(stamped.id, stamped);
    if (stamped.kind != ClipKind::group)
        return;
    // The members follow their group live, from their stored poses, as the project's
    // cascade moves them at the commit; otherwise the moving group box cuts them.
    const QList<TimelineClip>& base = baseClips();
    const TimelineClip* stored = timelineClip(base, stamped.id);
    if (!stored)
        return;
    TimelineDocument members;
    members.clips = CompoundLayer::descendants(stamped.id, base);
    CompoundLayer::cascadeTransform(*stored, stamped, members);
    QList<QUuid>& ids = m_state.liveMemberOverrides[stamped.id];
    ids.clear();
    for (const TimelineClip& member : std::as_const(members.clips)) {
        m_state.liveClipOverrides.insert(member.id, member);
        ids.append(member.id);
    }
}

void PreviewLiveEdits::dropMemberOverrides(const QUuid& groupID)
{
    const auto found = m_state.liveMemberOverrides.constFind(groupID);
    if (found == m_state.liveMemberOverrides.cend())
        return;
    for (const QUuid& id : *found)
        m_state.liveClipOverrides.remove(id);
    m_state.liveMemberOverrides.erase(found);
}

void PreviewLiveEdits::finishCanvasLive(const TimelineClip& previous, const TimelineClip& live)
{
    // Undo restores the committed clip, not the posed one a gesture started from (which
    // carries the pose and style sampled at the playhead). A gesture that changed nothing of
    // what it was shown commits nothing, not even the stamp of an unchanged pose.
    const QList<TimelineClip>& base = baseClips();
    const TimelineClip* stored = timelineClip(base, live.id);
    const TimelineClip before = stored ? *stored : previous;
    const TimelineClip stamped = live == previous && stored ? *stored : stampedLiveCanvasClip(live);
    if (m_inputs.onCommitClip)
        m_inputs.onCommitClip(stamped, before);
    m_state.liveClipOverrides.remove(live.id);
    dropMemberOverrides(live.id);
}

void PreviewLiveEdits::dropCanvasLive(const QUuid& clipID)
{
    m_state.liveClipOverrides.remove(clipID);
    dropMemberOverrides(clipID);
}

bool PreviewLiveEdits::hasCanvasLive(const QUuid& clipID) const { return m_state.liveClipOverrides.contains(clipID); }

double PreviewLiveEdits::layerPreviewTime(const TimelineClip& clip, std::optional<double> motionTime) const
{
    if (clip.kind == ClipKind::freezeFrame)
        return clip.start.seconds;
    const double t = motionTime.value_or(m_state.sampleTime);
    if (!m_session.state().isPlaying && m_inputs.selectedClipIDs.contains(clip.id)) {
        const LayerKeyframe* nearest = nullptr;
        for (const LayerKeyframe& keyframe : clip.keyframes) {
            if (!m_inputs.selectedKeyframeIDs.contains(keyframe.id))
                continue;
            if (!nearest
                || std::abs(clip.start.seconds + keyframe.time - t) < std::abs(clip.start.seconds + nearest->time - t))
                nearest = &keyframe;
        }
        if (nearest)
            return clip.start.seconds + nearest->time;
    }
    if (m_session.state().isPlaying || m_clock.isPlaying())
        return m_clock.currentSeconds(HostClock::now());
    return t;
}

} // namespace velotrine
