#include "Features/Timeline/Gestures/ClipBlockGestures.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/TimelineClipIndex.h"
#include "Features/Timeline/Gestures/TimelineSelection.h"
#include "Features/Timeline/Panel/TimelinePanelMetrics.h"
#include "Features/Timeline/Panel/TimelinePanelModel.h"

#include <cmath>

namespace velotrine {

ClipBlockGesture::ClipBlockGesture(TimelinePanelModel& model, const QUuid& clipID, Zone zone)
    : m_model(model)
    , m_clipID(clipID)
    , m_zone(zone)
{
}

void ClipBlockGesture::change(const TimelinePointer&)
{
    // The press: the timeline becomes the edit surface, as any press on a block makes it.
    if (std::exchange(m_pressed, true))
        return;
    if (m_model.callbacks().onEditSurfaceFocus)
        m_model.callbacks().onEditSurfaceFocus();
}

void ClipBlockGesture::end(const TimelinePointer& pointer)
{
    m_pressed = false;
    if (std::hypot(pointer.translation.x(), pointer.translation.y()) > TimelinePanelMetrics::kClickSlop)
        return;
    const VelotrineProject* project = m_model.project();
    if (!project)
        return;
    if (const TimelineClip* clip = timelineClip(project->timeline.clips, m_clipID))
        TimelineSelection::selectClip(m_model, *clip);
}

bool ClipBlockGesture::doubleClick(const TimelinePointer&)
{
    const VelotrineProject* project = m_model.project();
    const TimelineClip* clip = project ? timelineClip(project->timeline.clips, m_clipID) : nullptr;
    if (!clip || clip->kind != ClipKind::group || !m_model.callbacks().onOpenCompound)
        return false;
    m_model.callbacks().onOpenCompound(m_clipID);
    return true;
}

void ClipBlockGesture::cancel()
{
    m_pressed = false;
    TimelinePanelState& state = m_model.state();
    ClipMoveBuffer& move = state.clipMoveBuffer;
    // The previews this drag may have written: its clip, the moved clips, the trimmed clips.
    QList<QUuid> touched { m_clipID };
    touched += move.ids;
    touched += move.edgeIDs;
    bool lanesChanged = false;
    for (const QUuid& id : touched) {
        state.clipPreview.remove(id);
        lanesChanged |= state.clipLanePreview.remove(id) > 0;
    }
    const bool wasMoving = move.isActive;
    move.reset();
    state.dragSession.reset();
    state.marquee.reset();
    state.moveTargetLane.reset();
    if (lanesChanged || wasMoving)
        m_model.notifyLanePreviewsChanged();
    m_model.requestRepaint();
}

} // namespace velotrine
