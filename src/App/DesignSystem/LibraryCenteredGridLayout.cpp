#include "App/DesignSystem/LibraryCenteredGridLayout.h"

#include "App/DesignSystem/InspectorChipGrid.h"

#include <algorithm>

namespace velotrine {

LibraryCenteredGridLayout LibraryCenteredGridLayout::compute(
    int itemCount, qreal width, qreal minCardWidth, qreal spacing)
{
    LibraryCenteredGridLayout layout;
    if (itemCount > 3) {
        const qreal gridWidth = std::clamp(width - 2 * kHorizontalInset, 0.0, kMaxGridWidth);
        layout.isGrid = true;
        layout.columns = InspectorChipGrid::columnCount(gridWidth, minCardWidth, spacing);
        layout.cardWidth = std::min(kMaxCardWidth, (gridWidth - (layout.columns - 1) * spacing) / layout.columns);
        layout.contentWidth = layout.columns * layout.cardWidth + (layout.columns - 1) * spacing;
        // The grid is centred in the full width; its columns fill it from the leading edge.
        const qreal gridLeft = (width - gridWidth) / 2;
        layout.contentLeft = gridLeft + (gridWidth - layout.contentWidth) / 2;
        return layout;
    }
    layout.columns = std::max(0, itemCount);
    layout.cardWidth = std::clamp(minCardWidth, kRowCardMinWidth, kMaxCardWidth);
    layout.contentWidth = layout.columns > 0 ? layout.columns * layout.cardWidth + (layout.columns - 1) * spacing : 0;
    layout.contentLeft = (width - layout.contentWidth) / 2;
    return layout;
}

QRectF LibraryCenteredGridLayout::cardRect(int index, qreal cardHeight, qreal spacing) const
{
    const int column = columns > 0 ? index % columns : 0;
    const int row = columns > 0 ? index / columns : 0;
    return QRectF(contentLeft + column * (cardWidth + spacing), kVerticalInset + row * (cardHeight + spacing),
        cardWidth, cardHeight);
}

qreal LibraryCenteredGridLayout::contentHeight(int itemCount, qreal cardHeight, qreal spacing) const
{
    if (itemCount <= 0 || columns <= 0)
        return 2 * kVerticalInset;
    const int rows = (itemCount + columns - 1) / columns;
    return 2 * kVerticalInset + rows * cardHeight + (rows - 1) * spacing;
}

} // namespace velotrine
