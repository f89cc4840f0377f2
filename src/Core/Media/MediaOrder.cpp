#include "Core/Media/MediaOrder.h"

#include "Core/Utilities/NaturalOrder.h"

#include <algorithm>

namespace velotrine::MediaOrder {

bool lessThan(const QString& a, const QString& b)
{
    // No ICU and no locale: the same order on every machine.
    return naturalLess(a, b);
}

void sort(QList<MediaReference>& media)
{
    const auto byPath
        = [](const MediaReference& a, const MediaReference& b) { return lessThan(a.relativePath, b.relativePath); };
    if (!std::is_sorted(media.cbegin(), media.cend(), byPath))
        std::stable_sort(media.begin(), media.end(), byPath);
}

} // namespace velotrine::MediaOrder
