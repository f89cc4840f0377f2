#pragma once

#include "Core/Models/TimelineClip.h"
#include "Core/Timeline/OverlayPlaybackSlot.h"
#include "Core/Timeline/TimelineClipIndex.h"
#include "Core/Timeline/TransitionEffect.h"

#include <QList>
#include <QSet>
#include <QUuid>

#include <optional>

namespace velotrine {

// What the preview draws at one shown time, computed once per evaluation of the stage and
// read by every layer builder: the clip index is resolved and the sets are filtered once.
struct PreviewFrameContext {
    double time = 0; // the sample time
    const TimelineClipIndex* index = &TimelineClipIndex::empty();
    bool indexesCommitted = false; // index is committedClips' own (else previewClips')
    QList<TimelineClip> previewClips;
    // What previewClips was made from: the committed list (shared) and the ids it replaces.
    QList<TimelineClip> committedClips;
    QSet<QUuid> liveClipIDs;
    QList<TimelineClip> primaryMainPictureClips;
    bool hasScreenAtPlayhead = true;
    QList<OverlayPlaybackSlot> activeVideoOverlaySlots;
    QList<TimelineClip> activeTextClips;
    QList<TimelineClip> activeShapeClips;
    QList<OverlayPlaybackSlot> activeCameraSlots;
    QList<TimelineClip> activeOverlayClips; // image overlays
    QList<TimelineClip> activeGroupClips; // groups of the open scope
    QList<OverlayPlaybackSlot> activeExtraMainVideoSlots;
    std::optional<TimelineClip> activeScreenClip;
    std::optional<TransitionEffect::Pair> transitionPair;
    TransitionEffect::Sample transitionSample; // the identity without a pair
};

} // namespace velotrine
