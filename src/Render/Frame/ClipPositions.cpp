#include "Render/Frame/ClipPositions.h"

#include "Core/Models/CompoundLayer.h"

namespace velotrine {

ClipPositions::ClipPositions(const QList<TimelineClip>& clips)
    : m_data(clips.constData())
    , m_size(clips.size())
{
    m_first.reserve(clips.size());
    for (qsizetype i = clips.size() - 1; i >= 0; --i)
        m_first.insert(clips[i].id, i); // from the end, so the first of a repeated id stays
}

const TimelineClip* ClipPositions::find(const QUuid& id, const QList<TimelineClip>& clips) const
{
    // A copy of the list shares its clips until it is changed, and a change moves them.
    if (clips.constData() != m_data || clips.size() != m_size)
        return CompoundLayer::findClip(id, clips);
    const auto position = m_first.constFind(id);
    if (position == m_first.cend())
        return nullptr;
    const TimelineClip& clip = clips[*position];
    return clip.id == id ? &clip : CompoundLayer::findClip(id, clips);
}

std::optional<ClipPositions> ClipPositions::rebased(
    const QList<TimelineClip>& made, const QList<TimelineClip>& now) const
{
    if (made.constData() != m_data || made.size() != m_size || now.size() != m_size || m_first.size() != m_size)
        return std::nullopt;
    ClipPositions positions = *this;
    positions.m_data = now.constData();
    return positions;
}

} // namespace velotrine
