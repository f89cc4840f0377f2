#pragma once

#include "Core/Models/TimelineClip.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

namespace velotrine {

class PlayheadClock;
class EditorSession;
struct PreviewPlayerInputs;
struct PreviewPlayerState;

// The clip list every preview layer is built from, with the live (not yet committed) poses of
// canvas drags applied, and the time at which a layer is posed. Main thread only.
class PreviewLiveEdits {
public:
    PreviewLiveEdits(const PreviewPlayerInputs& inputs, const EditorSession& session, PreviewPlayerState& state,
        const PlayheadClock& clock);

    // The handed-in clips, else the project's; the base list itself (shared, not copied)
    // while there is no override, else the base list with each overridden clip replaced:
    // the same (shared) list again while neither the base nor the overrides changed.
    QList<TimelineClip> previewClips() const;
    // Whether the last previewClips differs from the committed list only in what the clip
    // index does not read (TimelineClipIndex::indexesAlike): the committed list's index serves it.
    bool keepsCommittedIndex() const { return m_keepsCommittedIndex; }
    // The list previewClips replaces clips in (shared), and the ids it replaces.
    const QList<TimelineClip>& committedClips() const { return baseClips(); }
    QSet<QUuid> liveClipIDs() const;
    // The committed clip with the live pose stamped in at the clip's posing time.
    TimelineClip stampedLiveCanvasClip(const TimelineClip& live) const;
    // Records the stamped clip as the one override of its id. A group's members are
    // overridden with it, carried by the group's change as the commit will carry them.
    void setCanvasLive(const TimelineClip& live);
    // Ends a live edit: reports the stamped clip against the stored clip of its id (else
    // `previous`) through onCommitClip, then drops the clip's overrides.
    void finishCanvasLive(const TimelineClip& previous, const TimelineClip& live);
    // Drops a clip's overrides (a group's with its members') without reporting them: the
    // layers show their committed poses.
    void dropCanvasLive(const QUuid& clipID);
    // A canvas gesture of the clip has sent a live step and not ended yet.
    bool hasCanvasLive(const QUuid& clipID) const;
    // Freeze frames at their start; a selected clip while paused at its selected keyframe
    // nearest the time (the earlier on a tie); while playing the clock's time; else `motionTime`
    // or the sample time.
    double layerPreviewTime(const TimelineClip& clip, std::optional<double> motionTime = std::nullopt) const;

private:
    const QList<TimelineClip>& baseClips() const;
    // Where each id stands in the base list, every place of a repeated id: made once per list.
    const QHash<QUuid, QList<qsizetype>>& positionsOf(const QList<TimelineClip>& base) const;
    bool knowsPositionsOf(const QList<TimelineClip>& base) const;
    void dropMemberOverrides(const QUuid& groupID);

    const PreviewPlayerInputs& m_inputs;
    const EditorSession& m_session;
    PreviewPlayerState& m_state;
    const PlayheadClock& m_clock;
    // A list with overrides and what it was made from: a refresh that changed neither hands
    // out the same list, which the render snapshot recognises without comparing clips. The
    // list before the last one is changed in place for the next step once no one holds it.
    struct MadeList {
        QList<TimelineClip> base;
        QHash<QUuid, TimelineClip> overrides;
        QList<TimelineClip> clips;
        bool indexedAlike = true; // each replaced clip reads alike to the index

        bool isFrom(const QList<TimelineClip>& list) const
        {
            return base.constData() == list.constData() && base.size() == list.size();
        }
    };
    mutable MadeList m_made;
    mutable MadeList m_spare;
    mutable bool m_keepsCommittedIndex = true;
    mutable QList<TimelineClip> m_positionsBase; // held, so its buffer names it
    mutable QHash<QUuid, QList<qsizetype>> m_positions;
};

} // namespace velotrine
