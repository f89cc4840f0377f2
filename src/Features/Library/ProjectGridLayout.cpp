#include "Features/Library/ProjectGridLayout.h"

#include <algorithm>

namespace velotrine {

ProjectGridLayout::ProjectGridLayout(int width, int cardHeight, int count)
    : m_cardHeight(cardHeight)
    , m_count(std::max(0, count))
{
    const int inner = width - 2 * kInset;
    m_columns = std::max(1, (inner + kSpacing) / (kMinColumn + kSpacing));
    m_cardWidth = std::clamp((inner - kSpacing * (m_columns - 1)) / m_columns, 1, kMaxColumn);
}

int ProjectGridLayout::contentHeight() const
{
    const int rows = (m_count + m_columns - 1) / m_columns;
    if (rows == 0)
        return 0;
    return 2 * kInset + rows * m_cardHeight + (rows - 1) * kSpacing;
}

QRect ProjectGridLayout::cardRect(int index) const
{
    const int row = index / m_columns;
    const int column = index % m_columns;
    return QRect(kInset + column * (m_cardWidth + kSpacing), kInset + row * (m_cardHeight + kSpacing), m_cardWidth,
        m_cardHeight);
}

int ProjectGridLayout::cardAt(QPoint point) const
{
    const int x = point.x() - kInset;
    const int y = point.y() - kInset;
    if (x < 0 || y < 0)
        return -1;
    const int column = x / (m_cardWidth + kSpacing);
    const int row = y / (m_cardHeight + kSpacing);
    if (column >= m_columns || x - column * (m_cardWidth + kSpacing) >= m_cardWidth
        || y - row * (m_cardHeight + kSpacing) >= m_cardHeight)
        return -1;
    const int index = row * m_columns + column;
    return index < m_count ? index : -1;
}

std::pair<int, int> ProjectGridLayout::visibleRange(int top, int bottom) const
{
    const int stride = m_cardHeight + kSpacing;
    const int firstRow = std::max(0, (top - kInset) / stride);
    const int lastRow = std::max(0, (bottom - kInset) / stride);
    return { std::min(m_count, firstRow * m_columns), std::min(m_count, (lastRow + 1) * m_columns) };
}

} // namespace velotrine
