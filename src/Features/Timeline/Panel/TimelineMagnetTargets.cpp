#include "Features/Timeline/Panel/TimelineMagnetTargets.h"

#include "Core/Models/TimelineDocument.h"

namespace velotrine {

void TimelineMagnetTargets::refresh(const TimelineDocument* timeline, std::uint64_t revision)
{
    if (m_revision != revision || m_timeline != timeline) {
        m_revision = revision;
        m_timeline = timeline;
        m_edges.clear();
        if (timeline) {
            m_edges.reserve(timeline->clips.size() * 2 + timeline->zooms.size() * 2 + timeline->markers.size() * 2);
            for (const TimelineClip& clip : timeline->clips) {
                m_edges.append({ clip.start.seconds, clip.id });
                m_edges.append({ clip.start.seconds + clip.duration.seconds, clip.id });
            }
            for (const ZoomBlock& zoom : timeline->zooms) {
                m_edges.append({ zoom.range.start.seconds, std::nullopt });
                m_edges.append({ zoom.range.end.seconds, std::nullopt });
            }
            for (const TimelineMarker& marker : timeline->markers) {
                m_edges.append({ marker.time.seconds, std::nullopt });
                if (marker.endTime && marker.endTime->seconds > marker.time.seconds + 0.05)
                    m_edges.append({ marker.endTime->seconds, std::nullopt });
            }
        }
    }
}

QList<double> TimelineMagnetTargets::targets(const TimelineDocument* timeline, std::uint64_t revision,
    double timeOrigin, double playhead, const QSet<QUuid>& excluding)
{
    refresh(timeline, revision);
    QList<double> out;
    out.reserve(m_edges.size() + 2);
    out.append(timeOrigin);
    out.append(playhead);
    for (const Edge& edge : m_edges) {
        if (edge.clip && !excluding.isEmpty() && excluding.contains(*edge.clip))
            continue;
        out.append(edge.time);
    }
    return out;
}

} // namespace velotrine
