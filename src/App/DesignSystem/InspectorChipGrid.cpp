#include "App/DesignSystem/InspectorChipGrid.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

InspectorChipGrid::InspectorChipGrid(int minChipWidth, int spacing, QWidget* parent)
    : QWidget(parent)
    , m_minChipWidth(minChipWidth)
    , m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void InspectorChipGrid::addChip(QWidget* chip)
{
    chip->setParent(this);
    m_chips.push_back(chip);
    chip->show();
    place();
    updateGeometry();
}

void InspectorChipGrid::setMaximumChipWidth(std::optional<int> width)
{
    if (m_maxChipWidth == width)
        return;
    m_maxChipWidth = width;
    place();
}

InspectorChipGrid::ColumnLayout InspectorChipGrid::columnLayout(
    qreal width, qreal minChipWidth, qreal spacing, std::optional<qreal> maxChipWidth)
{
    ColumnLayout layout;
    layout.columns = columnCount(width, minChipWidth, spacing);
    layout.columnWidth = (width - (layout.columns - 1) * spacing) / qreal(layout.columns);
    if (maxChipWidth && layout.columnWidth > *maxChipWidth) {
        layout.columnWidth = *maxChipWidth;
        const qreal used = layout.columns * layout.columnWidth + (layout.columns - 1) * spacing;
        layout.left = (width - used) / 2;
    }
    return layout;
}

int InspectorChipGrid::columnCount(qreal width, qreal minChipWidth, qreal spacing)
{
    if (!(minChipWidth + spacing > 0))
        return 1;
    return std::max(1, int(std::floor((width + spacing) / (minChipWidth + spacing))));
}

int InspectorChipGrid::rowHeight() const
{
    int height = 0;
    for (const QWidget* chip : m_chips)
        height = std::max(height, chip->sizeHint().expandedTo(chip->minimumSize()).height());
    return height;
}

int InspectorChipGrid::heightForWidth(int width) const
{
    if (m_chips.empty())
        return 0;
    const int columns = columnCount(width, m_minChipWidth, m_spacing);
    const int rows = int((m_chips.size() + columns - 1) / columns);
    return rows * rowHeight() + (rows - 1) * m_spacing;
}

QSize InspectorChipGrid::sizeHint() const { return QSize(m_minChipWidth, heightForWidth(m_minChipWidth)); }

void InspectorChipGrid::resizeEvent(QResizeEvent*) { place(); }

void InspectorChipGrid::place()
{
    const std::optional<qreal> maxWidth = m_maxChipWidth ? std::optional<qreal>(*m_maxChipWidth) : std::nullopt;
    const ColumnLayout layout = columnLayout(width(), m_minChipWidth, m_spacing, maxWidth);
    const int columns = layout.columns;
    const qreal columnWidth = layout.columnWidth;
    const int row = rowHeight();
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        const int column = int(i % columns);
        const int line = int(i / columns);
        const int left = qRound(layout.left + column * (columnWidth + m_spacing));
        const int right = qRound(layout.left + column * (columnWidth + m_spacing) + columnWidth);
        m_chips[i]->setGeometry(left, line * (row + m_spacing), right - left, row);
    }
}

} // namespace velotrine

#include "moc_InspectorChipGrid.cpp"
