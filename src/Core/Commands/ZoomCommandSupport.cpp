#include "Core/Commands/ZoomCommandSupport.h"

#include <algorithm>

namespace velotrine::ZoomCommandSupport {

bool isTooShort(const ZoomBlock& zoom)
{
    // A block typed as 0.05 s long may come out a rounding error longer (1.05 - 1).
    constexpr double kRounding = 1e-9;
    return !(zoom.range.end.seconds - zoom.range.start.seconds > kShortestRange + kRounding);
}

const ZoomBlock* findZoom(const QList<ZoomBlock>& zooms, const QUuid& id)
{
    const auto found = std::find_if(zooms.cbegin(), zooms.cend(), [&](const ZoomBlock& zoom) { return zoom.id == id; });
    return found == zooms.cend() ? nullptr : &*found;
}

} // namespace velotrine::ZoomCommandSupport
