#include "Features/Editor/Preview/CanvasEditingAids.h"

#include "Features/Editor/Preview/PreviewPlayerInputs.h"

namespace velotrine::CanvasEditingAids {

void copy(const CanvasSettings& from, CanvasSettings& to)
{
    to.guides = from.guides;
    to.showGuides = from.showGuides;
    to.showRulers = from.showRulers;
    to.snapToGuides = from.snapToGuides;
}

bool drawSame(const std::optional<VelotrineProject>& a, const std::optional<VelotrineProject>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    // The lists inside are shared, not copied; equal shared lists compare at once.
    VelotrineProject aligned = *b;
    copy(a->canvas, aligned.canvas);
    return aligned == *a;
}

bool onlyAidsChanged(const PreviewPlayerInputs& before, const PreviewPlayerInputs& after)
{
    // Every value of the inputs but the project; a new value belongs here too.
    const bool rest = before.packageURL == after.packageURL && before.previewRevision == after.previewRevision
        && before.useOriginalPreview == after.useOriginalPreview && before.proxyMaxEdge == after.proxyMaxEdge
        && before.selectedClipIDs == after.selectedClipIDs && before.selectedKeyframeIDs == after.selectedKeyframeIDs
        && before.showKeyframeGhost == after.showKeyframeGhost && before.keyframeGhostCount == after.keyframeGhostCount
        && before.keyDisplaySelected == after.keyDisplaySelected && before.canvasTool == after.canvasTool
        && before.rotateAutoEngage.has_value() == after.rotateAutoEngage.has_value()
        && before.presentationPreview == after.presentationPreview && before.playbackLoop == after.playbackLoop
        && before.playbackRange == after.playbackRange && before.isRecordingVoiceover == after.isRecordingVoiceover
        && before.allTimelineClips == after.allTimelineClips && before.scopeCompoundClip == after.scopeCompoundClip
        && before.editSurface == after.editSurface;
    return rest && before.project && after.project && before.project->canvas != after.project->canvas
        && drawSame(before.project, after.project);
}

} // namespace velotrine::CanvasEditingAids
