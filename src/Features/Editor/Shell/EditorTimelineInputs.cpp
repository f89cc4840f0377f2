#include "Features/Editor/Shell/EditorTimelineInputs.h"

namespace velotrine {

bool EditorTimelineInputs::operator==(const EditorTimelineInputs& other) const
{
    return project == other.project && projectRevision == other.projectRevision && packagePath == other.packagePath
        && sourceClips == other.sourceClips && canUndo == other.canUndo && canRedo == other.canRedo
        && hasClipPropertiesClipboard == other.hasClipPropertiesClipboard && compoundPath == other.compoundPath
        && timeOrigin == other.timeOrigin && scopedDuration == other.scopedDuration
        && hideUtilityLanes == other.hideUtilityLanes && isRecordingVoiceover == other.isRecordingVoiceover
        && voiceoverStartedAt == other.voiceoverStartedAt && voiceoverTimelineStart == other.voiceoverTimelineStart
        && blocksExternalScroll == other.blocksExternalScroll && editorSettings == other.editorSettings;
}

} // namespace velotrine
