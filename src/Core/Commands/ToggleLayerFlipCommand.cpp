#include "Core/Commands/ToggleLayerFlipCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <QSet>

namespace velotrine {

ToggleLayerFlipCommand::ToggleLayerFlipCommand(QList<QUuid> clipIDs, LayerFlipAxis axis)
    : m_clipIDs(std::move(clipIDs))
    , m_axis(axis)
{
}

QString ToggleLayerFlipCommand::name() const
{
    return m_axis == LayerFlipAxis::horizontal ? QStringLiteral("Flip Horizontal") : QStringLiteral("Flip Vertical");
}

bool ToggleLayerFlipCommand::isEligible(const TimelineClip& clip)
{
    switch (clip.kind) {
    case ClipKind::microphoneAudio:
    case ClipKind::systemAudio:
    case ClipKind::interactionSound:
    case ClipKind::music:
    case ClipKind::soundEffect:
    case ClipKind::zoom:
        return false;
    default:
        return true;
    }
}

void ToggleLayerFlipCommand::validate(const VelotrineProject& project) const
{
    const QSet<QUuid> ids(m_clipIDs.cbegin(), m_clipIDs.cend());
    for (const TimelineClip& clip : project.timeline.clips) {
        if (ids.contains(clip.id) && isEligible(clip))
            return;
    }
    CommandSupport::fail(QStringLiteral("Select a layer to flip"));
}

void ToggleLayerFlipCommand::execute(VelotrineProject& project)
{
    m_previous.clear();
    const QSet<QUuid> ids(m_clipIDs.cbegin(), m_clipIDs.cend());
    for (TimelineClip& clip : project.timeline.clips) {
        if (!ids.contains(clip.id) || !isEligible(clip) || m_previous.contains(clip.id))
            continue;
        m_previous.insert(clip.id, clip.transform);
        bool& flag = m_axis == LayerFlipAxis::horizontal ? clip.transform.flipHorizontal : clip.transform.flipVertical;
        flag = !flag;
    }
}

void ToggleLayerFlipCommand::undo(VelotrineProject& project)
{
    for (TimelineClip& clip : project.timeline.clips) {
        const auto found = m_previous.constFind(clip.id);
        if (found != m_previous.cend())
            clip.transform = *found;
    }
}

} // namespace velotrine
