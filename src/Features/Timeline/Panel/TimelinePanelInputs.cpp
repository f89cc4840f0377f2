#include "Features/Timeline/Panel/TimelinePanelInputs.h"

namespace velotrine {

const QList<TimelineClip>& TimelinePanelInputs::sourceClipList() const
{
    static const QList<TimelineClip> kNone;
    return sourceClips ? *sourceClips : kNone;
}

bool TimelinePanelInputs::operator==(const TimelinePanelInputs& other) const
{
    return project == other.project && projectRevision == other.projectRevision && packageURL == other.packageURL
        && sourceClips == other.sourceClips && canUndo == other.canUndo && canRedo == other.canRedo
        && hasClipPropertiesClipboard == other.hasClipPropertiesClipboard && compoundPath == other.compoundPath
        && timeOrigin == other.timeOrigin && scopedDuration == other.scopedDuration
        && hideUtilityLanes == other.hideUtilityLanes && isRecordingVoiceover == other.isRecordingVoiceover
        && voiceoverStartedAt == other.voiceoverStartedAt && voiceoverTimelineStart == other.voiceoverTimelineStart
        && blocksExternalScroll == other.blocksExternalScroll;
}

} // namespace velotrine
