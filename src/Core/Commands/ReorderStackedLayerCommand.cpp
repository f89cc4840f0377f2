#include "Core/Commands/ReorderStackedLayerCommand.h"

#include "Core/Commands/CommandSupport.h"
#include "Core/Models/VelotrineProject.h"

#include <algorithm>

namespace velotrine {

namespace {

constexpr double kShortestShownClip = 0.001;

} // namespace

ReorderStackedLayerCommand::ReorderStackedLayerCommand(TrackKind track, std::int64_t fromLayer, qsizetype toSlot)
    : m_track(track)
    , m_fromLayer(fromLayer)
    , m_toSlot(toSlot)
{
}

QList<std::int64_t> ReorderStackedLayerCommand::displayedLayers(TrackKind track, const VelotrineProject& project)
{
    QList<std::int64_t> layers;
    for (const TimelineClip& clip : project.timeline.clips) {
        if (clip.track == track && clip.duration.seconds > kShortestShownClip && !layers.contains(clip.layerIndex))
            layers.append(clip.layerIndex);
    }
    if (laneFamily(track) == TrackLaneFamily::stacked)
        std::sort(layers.begin(), layers.end());
    else
        std::sort(layers.begin(), layers.end(), std::greater<>());
    return layers;
}

void ReorderStackedLayerCommand::validate(const VelotrineProject& project) const
{
    if (!supportsMultipleLanes(m_track))
        CommandSupport::fail(QStringLiteral("This track doesn\u2019t stack layers"));
    const QList<std::int64_t> layers = displayedLayers(m_track, project);
    if (!layers.contains(m_fromLayer))
        CommandSupport::fail(QStringLiteral("Layer not on the timeline"));
    if (m_toSlot < 0 || m_toSlot >= layers.size())
        CommandSupport::fail(QStringLiteral("Invalid layer position"));
}

void ReorderStackedLayerCommand::execute(VelotrineProject& project)
{
    m_previousLayers.clear();
    QList<TimelineClip>& clips = project.timeline.clips;
    for (const TimelineClip& clip : std::as_const(clips)) {
        if (clip.track == m_track && !m_previousLayers.contains(clip.id))
            m_previousLayers.insert(clip.id, clip.layerIndex);
    }
    QList<std::int64_t> layers = displayedLayers(m_track, project);
    const qsizetype from = layers.indexOf(m_fromLayer);
    if (from < 0)
        return;
    layers.removeAt(from);
    layers.insert(std::clamp<qsizetype>(m_toSlot, 0, layers.size()), m_fromLayer);

    QHash<std::int64_t, std::int64_t> renumbered;
    const bool ascending = laneFamily(m_track) == TrackLaneFamily::stacked;
    for (qsizetype slot = 0; slot < layers.size(); ++slot)
        renumbered.insert(layers[slot], ascending ? slot : layers.size() - 1 - slot);
    for (TimelineClip& clip : clips) {
        if (clip.track == m_track)
            clip.layerIndex = renumbered.value(clip.layerIndex, 0);
    }
}

void ReorderStackedLayerCommand::undo(VelotrineProject& project)
{
    QList<TimelineClip>& clips = project.timeline.clips;
    const TimelineDocument::ClipIndex index = CommandSupport::indexClips(clips);
    for (auto it = m_previousLayers.cbegin(); it != m_previousLayers.cend(); ++it) {
        const qsizetype i = CommandSupport::indexOf(index, it.key());
        if (i >= 0)
            clips[i].layerIndex = it.value();
    }
}

} // namespace velotrine
