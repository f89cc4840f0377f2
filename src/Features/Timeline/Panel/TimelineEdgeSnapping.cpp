#include "Features/Timeline/Panel/TimelineEdgeSnapping.h"

namespace velotrine {

namespace TimelineEdgeSnapping {

Result snapEdgeTime(double t, const Scene& scene, const QList<double>& targets, std::optional<double> sticky)
{
    return snapEdgeTimeWith(
        t, scene,
        [&targets](const auto& visit) {
            for (double x : targets)
                visit(x);
        },
        sticky);
}

} // namespace TimelineEdgeSnapping

} // namespace velotrine
