#include "Core/Commands/SetWebcamLayoutCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <algorithm>
#include <utility>

namespace velotrine {

SetWebcamLayoutCommand::SetWebcamLayoutCommand(
    WebcamLayout layout, bool applyToCameraClips, std::optional<WebcamLayout> previous)
    : m_layout(std::move(layout))
    , m_applyToCameraClips(applyToCameraClips)
    , m_previous(std::move(previous))
{
}

void SetWebcamLayoutCommand::validate(const VelotrineProject&) const
{
    if (!(m_layout.size >= 0.04 && m_layout.size <= 2))
        CommandSupport::fail(QStringLiteral("Webcam size out of range"));
}

void SetWebcamLayoutCommand::execute(VelotrineProject& project)
{
    if (!m_previous)
        m_previous = project.webcam;
    const WebcamLayout before = std::exchange(project.webcam, m_layout);
    m_previousCameraTransforms.clear();
    if (!m_applyToCameraClips)
        return;
    const double aspect = double(std::max<std::int64_t>(project.canvas.width, 1))
        / double(std::max<std::int64_t>(project.canvas.height, 1));
    for (TimelineClip& clip : project.timeline.clips) {
        if (clip.track != TrackKind::camera)
            continue;
        const LayerTransform pose = before.followedPose(clip.transform, m_layout, aspect);
        if (pose == clip.transform)
            continue;
        if (!m_previousCameraTransforms.contains(clip.id))
            m_previousCameraTransforms.insert(clip.id, clip.transform);
        clip.transform = pose;
    }
}

void SetWebcamLayoutCommand::undo(VelotrineProject& project)
{
    if (m_previous)
        project.webcam = *m_previous;
    const TimelineDocument::ClipIndex index = CommandSupport::indexClips(project.timeline.clips);
    for (auto it = m_previousCameraTransforms.cbegin(); it != m_previousCameraTransforms.cend(); ++it) {
        const qsizetype i = CommandSupport::indexOf(index, it.key());
        if (i >= 0)
            project.timeline.clips[i].transform = it.value();
    }
}

} // namespace velotrine
