#include "App/DesignSystem/LibraryCenteredGrid.h"

#include <QScrollBar>

#include <cmath>

namespace velotrine {

LibraryCenteredGrid::LibraryCenteredGrid(qreal minCardWidth, qreal spacing, qreal cardHeight, QWidget* parent)
    : QScrollArea(parent)
    , m_minCardWidth(minCardWidth)
    , m_spacing(spacing)
    , m_cardHeight(cardHeight)
    , m_canvas(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    m_canvas->setAutoFillBackground(false);
    setWidget(m_canvas);
    viewport()->setAutoFillBackground(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { relayout(); });
}

void LibraryCenteredGrid::setItems(int count, CardFactory factory)
{
    for (auto& [index, card] : m_cards)
        delete card;
    m_cards.clear();
    m_count = std::max(0, count);
    m_factory = std::move(factory);
    relayout();
}

LibraryCenteredGridLayout LibraryCenteredGrid::currentLayout() const
{
    return LibraryCenteredGridLayout::compute(m_count, viewport()->width(), m_minCardWidth, m_spacing);
}

void LibraryCenteredGrid::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    relayout();
}

void LibraryCenteredGrid::relayout()
{
    const LibraryCenteredGridLayout layout = currentLayout();
    const int width = viewport()->width();
    m_canvas->resize(width, int(std::ceil(layout.contentHeight(m_count, m_cardHeight, m_spacing))));
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    std::map<int, QWidget*> kept;
    for (int index = 0; index < m_count; ++index) {
        const QRectF rect = layout.cardRect(index, m_cardHeight, m_spacing);
        const bool inView = !layout.isGrid || (rect.bottom() >= top && rect.top() <= bottom);
        auto found = m_cards.find(index);
        if (!inView)
            continue;
        QWidget* card = found != m_cards.end() ? found->second : nullptr;
        if (found != m_cards.end())
            m_cards.erase(found);
        if (!card && m_factory) {
            card = m_factory(index);
            if (card) {
                card->setParent(m_canvas);
                card->show();
            }
        }
        if (!card)
            continue;
        card->setGeometry(rect.toAlignedRect());
        kept.emplace(index, card);
    }
    for (auto& [index, card] : m_cards)
        delete card;
    m_cards = std::move(kept);
}

} // namespace velotrine

#include "moc_LibraryCenteredGrid.cpp"
