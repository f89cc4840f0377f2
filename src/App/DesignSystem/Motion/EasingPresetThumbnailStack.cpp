#include "App/DesignSystem/Motion/EasingPresetThumbnailStack.h"

#include "App/DesignSystem/Motion/EasingCurveThumbnail.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr int kPresetGridSpacing = 8;
constexpr int kPresetScrollInset = 2;

} // namespace

// The cells' parent: inside the scroll area it lays the cells out at its own width.
class EasingPresetCellGrid final : public QWidget {
public:
    explicit EasingPresetCellGrid(EasingPresetThumbnailStack* stack)
        : QWidget(stack)
        , m_stack(stack)
    {
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        m_stack->placeCells(this);
        QWidget::resizeEvent(event);
    }

private:
    EasingPresetThumbnailStack* m_stack;
};

EasingPresetThumbnailStack::EasingPresetThumbnailStack(QWidget* parent)
    : EasingPresetThumbnailStack(Options {}, parent)
{
}

EasingPresetThumbnailStack::EasingPresetThumbnailStack(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
{
    m_grid = new EasingPresetCellGrid(this);
    for (const EasingPreset& preset : starterEasingPresets()) {
        auto* cell = new EasingCurveThumbnail(preset.name, preset.curve, m_options.cellSize, m_grid);
        connect(cell, &QAbstractButton::clicked, this, [this, curve = preset.curve] { emit picked(curve); });
        m_cells.append(cell);
    }
    if (m_options.maxHeight) {
        m_grid->setContentsMargins(kPresetScrollInset, kPresetScrollInset, kPresetScrollInset, kPresetScrollInset);
        m_scroll = new QScrollArea(this);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_scroll->setWidgetResizable(false);
        m_scroll->viewport()->setAutoFillBackground(false);
        m_scroll->setWidget(m_grid);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void EasingPresetThumbnailStack::setSelected(const std::optional<CubicBezierEasing>& selected)
{
    for (EasingCurveThumbnail* cell : m_cells)
        cell->setSelected(selected && easingCurvesMatch(*selected, cell->bezier()));
}

int EasingPresetThumbnailStack::adaptiveColumnCount(int width, qreal cellSize)
{
    const qreal minimum = std::max(cellSize - 4, 48.0);
    return std::max(1, int(std::floor((width + kPresetGridSpacing) / (minimum + kPresetGridSpacing))));
}

int EasingPresetThumbnailStack::columnCount(int width) const
{
    const int columns = m_options.columns > 0 ? m_options.columns : adaptiveColumnCount(width, m_options.cellSize);
    return std::min<int>(columns, std::max<int>(1, int(m_cells.size())));
}

int EasingPresetThumbnailStack::gridHeight(int width) const
{
    if (m_cells.isEmpty())
        return 0;
    const int columns = columnCount(width);
    const int rows = int((m_cells.size() + columns - 1) / columns);
    return rows * m_cells.first()->height() + (rows - 1) * kPresetGridSpacing;
}

bool EasingPresetThumbnailStack::hasHeightForWidth() const { return !m_scroll; }

int EasingPresetThumbnailStack::heightForWidth(int width) const
{
    if (m_scroll)
        return std::min(*m_options.maxHeight, gridHeight(width - 2 * kPresetScrollInset) + 2 * kPresetScrollInset);
    return gridHeight(width);
}

QSize EasingPresetThumbnailStack::sizeHint() const
{
    const int width = 320;
    return { width, heightForWidth(width) };
}

QSize EasingPresetThumbnailStack::minimumSizeHint() const
{
    // The height follows the width (heightForWidth): no minimum of its own.
    if (m_scroll)
        return { 60, std::min(*m_options.maxHeight, 60) };
    return { 60, 0 };
}

void EasingPresetThumbnailStack::placeCells(QWidget* grid)
{
    const QRect area = grid->contentsRect();
    const int columns = columnCount(area.width());
    const qreal cellWidth = std::max(10.0, (area.width() - (columns - 1) * kPresetGridSpacing) / qreal(columns));
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        const int row = int(i) / columns;
        const int column = int(i) % columns;
        const int left = area.left() + int(std::lround(column * (cellWidth + kPresetGridSpacing)));
        const int right
            = area.left() + int(std::lround((column + 1) * (cellWidth + kPresetGridSpacing) - kPresetGridSpacing));
        EasingCurveThumbnail* cell = m_cells[i];
        cell->setGeometry(left, area.top() + row * (cell->height() + kPresetGridSpacing), right - left, cell->height());
    }
}

void EasingPresetThumbnailStack::resizeEvent(QResizeEvent* event)
{
    if (m_scroll) {
        m_scroll->setGeometry(rect());
        const int inner
            = std::max(0, width() - 2 * kPresetScrollInset - m_scroll->verticalScrollBar()->sizeHint().width());
        m_grid->setFixedSize(inner + 2 * kPresetScrollInset, gridHeight(inner) + 2 * kPresetScrollInset);
    } else {
        m_grid->setGeometry(rect());
    }
    QWidget::resizeEvent(event);
}

} // namespace velotrine

#include "moc_EasingPresetThumbnailStack.cpp"
