#include "Features/EditorSession/EditorState.h"

#include "Core/Utilities/Uuid.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

QString CropSheetRoute::id() const
{
    if (kind == Kind::canvas)
        return QStringLiteral("canvas");
    return QStringLiteral("layer-") + uuidString(clipID);
}

std::optional<QUuid> EditorState::editingCompoundID() const
{
    if (compoundEditStack.isEmpty())
        return std::nullopt;
    return compoundEditStack.last();
}

bool EditorState::hasTextFocus() const
{
    return editingTitle || titleFieldFocused || textContentFocused || mediaSearchFocused
        || renamingMarkerID.has_value();
}

std::optional<std::pair<double, double>> EditorState::activePlaybackRange() const
{
    if (!playRangeStart || !playRangeEnd)
        return std::nullopt;
    const double low = std::min(*playRangeStart, *playRangeEnd);
    const double high = std::max(*playRangeStart, *playRangeEnd);
    if (!(high - low > kMinimumPlayArea))
        return std::nullopt;
    return std::pair { low, high };
}

} // namespace velotrine
