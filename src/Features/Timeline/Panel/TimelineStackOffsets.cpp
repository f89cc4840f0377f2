#include "Features/Timeline/Panel/TimelineStackOffsets.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace TimelineStackOffsets {

QHash<QUuid, double> stackOffsets(const QList<std::pair<QUuid, double>>& byTime, double pixelsPerSecond)
{
    QHash<QUuid, double> out;
    const double threshold = std::max(10 / std::max(pixelsPerSecond, 1.0), 0.08);
    qsizetype i = 0;
    while (i < byTime.size()) {
        const double anchor = byTime[i].second;
        qsizetype j = i + 1;
        while (j < byTime.size() && std::abs(byTime[j].second - anchor) < threshold)
            ++j;
        if (j - i >= 2) {
            for (qsizetype k = i; k < j; ++k)
                out.insert(byTime[k].first, 8.0 * double(k - i));
        }
        i = j;
    }
    return out;
}

} // namespace TimelineStackOffsets

} // namespace velotrine
