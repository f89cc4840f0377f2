#pragma once

#include <QList>
#include <QSet>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace velotrine {

struct TimelineDocument;

// The times dragged edges snap to, in this order: the time origin, the playhead, the start and
// end of every clip (document order), the start and end of every zoom block, then each
// bookmark's time followed, for a range, by its end (only when more than 0.05 s later).
// Neither sorted nor de-duplicated.
class TimelineMagnetTargets {
public:
    // The targets without exclusions, remembered for one project revision; the origin and the
    // playhead are added per call.
    QList<double> targets(const TimelineDocument* timeline, std::uint64_t revision, double timeOrigin, double playhead,
        const QSet<QUuid>& excluding);

    // Hands `visit` the same times in the same order without building the list; an excluded
    // clip's edge is looked up only when `isCandidate` says it could matter.
    template <typename Visit, typename IsCandidate>
    void forEachTarget(const TimelineDocument* timeline, std::uint64_t revision, double timeOrigin, double playhead,
        const QSet<QUuid>& excluding, IsCandidate&& isCandidate, Visit&& visit)
    {
        refresh(timeline, revision);
        visit(timeOrigin);
        visit(playhead);
        for (const Edge& edge : m_edges) {
            if (edge.clip && !excluding.isEmpty() && isCandidate(edge.time) && excluding.contains(*edge.clip))
                continue;
            visit(edge.time);
        }
    }

private:
    void refresh(const TimelineDocument* timeline, std::uint64_t revision);

    struct Edge {
        double time = 0;
        // The clip the edge belongs to; none for zoom and bookmark edges.
        std::optional<QUuid> clip;
    };
    std::optional<std::uint64_t> m_revision;
    const TimelineDocument* m_timeline = nullptr;
    QList<Edge> m_edges;
};

} // namespace velotrine
