#include "App/DesignSystem/EditorChromeSplit.h"

#include "App/DesignSystem/SplitGrip.h"

#include <QResizeEvent>

#include <cmath>

namespace velotrine {

using Layout = EditorChromeSplitLayout;

EditorChromeSplit::EditorChromeSplit(QWidget* left, QWidget* center, QWidget* right, QWidget* bottom, QWidget* parent)
    : QWidget(parent)
    , m_left(left)
    , m_center(center)
    , m_right(right)
    , m_bottom(bottom)
    , m_leftGrip(new SplitGrip(Qt::Horizontal, this))
    , m_rightGrip(new SplitGrip(Qt::Horizontal, this))
    , m_rowGrip(new SplitGrip(Qt::Vertical, this))
{
    for (QWidget* pane : { m_left, m_center, m_right, m_bottom })
        pane->setParent(this);
    // The grips lie above their neighbours.
    for (SplitGrip* grip : { m_leftGrip, m_rightGrip, m_rowGrip }) {
        grip->raise();
        connect(grip, &SplitGrip::dragEnded, this, &EditorChromeSplit::endDrag);
    }
    connect(m_leftGrip, &SplitGrip::dragged, this, &EditorChromeSplit::dragLeft);
    connect(m_rightGrip, &SplitGrip::dragged, this, &EditorChromeSplit::dragRight);
    connect(m_rowGrip, &SplitGrip::dragged, this, &EditorChromeSplit::dragTop);
}

void EditorChromeSplit::setShowLeft(bool shown)
{
    if (shown == m_state.showLeft)
        return;
    m_state.showLeft = shown;
    reconcileWidths(width());
    place();
}

void EditorChromeSplit::setShowRight(bool shown)
{
    if (shown == m_state.showRight)
        return;
    m_state.showRight = shown;
    reconcileWidths(width());
    place();
}

void EditorChromeSplit::reconcileWidths(qreal totalWidth)
{
    const Layout::Columns columns = Layout::resolvedColumnWidths(m_state, totalWidth);
    m_state.leftWidth = columns.left;
    m_state.rightWidth = columns.right;
}

void EditorChromeSplit::dragLeft(qreal translation)
{
    if (!m_dragLeftOrigin)
        m_dragLeftOrigin = m_state.leftWidth;
    m_state.leftWidth = Layout::clampLeft(*m_dragLeftOrigin + translation, m_state, width());
    place();
}

void EditorChromeSplit::dragRight(qreal translation)
{
    if (!m_dragRightOrigin)
        m_dragRightOrigin = m_state.rightWidth;
    // Dragging to the right narrows the right column.
    m_state.rightWidth = Layout::clampRight(*m_dragRightOrigin - translation, m_state, width());
    place();
}

void EditorChromeSplit::dragTop(qreal translation)
{
    if (!m_dragTopOrigin)
        m_dragTopOrigin = m_topHeight > 1 ? m_topHeight : Layout::resolvedTop(m_topHeight, height());
    m_topHeight = Layout::clampTop(*m_dragTopOrigin + translation, height());
    place();
}

void EditorChromeSplit::endDrag()
{
    m_dragLeftOrigin.reset();
    m_dragRightOrigin.reset();
    m_dragTopOrigin.reset();
}

void EditorChromeSplit::resizeEvent(QResizeEvent* event)
{
    const QSize now = event->size();
    if (!m_laidOut) {
        m_laidOut = true;
        if (m_topHeight < 1)
            m_topHeight = Layout::defaultTop(now.height(), m_bottomWish);
        reconcileWidths(now.width());
    } else if (!isDraggingSplit()) {
        const QSize before = event->oldSize();
        if (before.width() != now.width())
            reconcileWidths(now.width());
        if (before.height() != now.height())
            m_topHeight = Layout::topHeightAfterWindowResize(m_topHeight, before.height(), now.height(), m_bottomWish);
    }
    place();
}

void EditorChromeSplit::place()
{
    const qreal total = width();
    const Layout::Columns columns = Layout::resolvedColumnWidths(m_state, total);
    const qreal top = Layout::resolvedTop(m_topHeight, height());
    const qreal hit = Layout::kSplitHit;
    const auto rect = [](qreal x, qreal y, qreal w, qreal h) {
        return QRect(
            qRound(x), qRound(y), std::max(0, qRound(x + w) - qRound(x)), std::max(0, qRound(y + h) - qRound(y)));
    };
    qreal x = 0;
    m_left->setVisible(m_state.showLeft);
    m_leftGrip->setVisible(m_state.showLeft);
    if (m_state.showLeft) {
        m_left->setGeometry(rect(x, 0, columns.left, top));
        x += columns.left;
        m_leftGrip->setGeometry(rect(x, 0, hit, top));
        x += hit;
    }
    m_center->setGeometry(rect(x, 0, columns.center, top));
    x += columns.center;
    m_rightGrip->setVisible(m_state.showRight);
    m_right->setVisible(m_state.showRight);
    if (m_state.showRight) {
        m_rightGrip->setGeometry(rect(x, 0, hit, top));
        x += hit;
        m_right->setGeometry(rect(x, 0, columns.right, top));
    }
    m_rowGrip->setGeometry(rect(0, top, total, hit));
    m_bottom->setGeometry(rect(0, top + hit, total, std::max<qreal>(0, height() - top - hit)));
    for (SplitGrip* grip : { m_leftGrip, m_rightGrip, m_rowGrip })
        grip->raise();
}

} // namespace velotrine

#include "moc_EditorChromeSplit.cpp"
