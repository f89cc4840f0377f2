#include "Features/Recording/Pickers/RegionPickerView.h"

#include "Core/UI/VelotrineTheme.h"
#include "Features/Recording/Pickers/RegionPickerActionBar.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace velotrine {

namespace {

// The window's own dimming, the view's over it, and the extra shade outside the selection.
constexpr double kWindowDim = 0.25;
constexpr double kViewDim = 0.35;
constexpr double kOutsideDim = 0.45;
constexpr double kRegionBorderWidth = 2;
constexpr int kBorderReach = 2; // pixels the border covers on each side of an edge

bool hasDrawableSize(const QRectF& rect) { return rect.width() > 2 && rect.height() > 2; }

} // namespace

RegionPickerView::RegionPickerView(const PickerOverlaySpace& space, const QImage& backdrop, QWidget* parent)
    : PickerOverlayWindow(space, backdrop, parent)
    , m_labelFont(VelotrineTheme::systemFont(13, QFont::Medium))
{
    setObjectName(QLatin1String(kObjectName));
    setWindowTitle(QStringLiteral("Region picker"));
    if (hasBackdrop()) {
        m_inside = dimmed(m_backdrop, { kWindowDim, kViewDim });
        m_outside = dimmed(m_backdrop, { kWindowDim, kViewDim, kOutsideDim });
    }
    m_actionBar = new RegionPickerActionBar(this);
    m_actionBar->hide();
    QPointer<RegionPickerView> self(this);
    m_actionBar->onConfirm = [self] {
        if (self)
            self->commitSelection();
    };
    m_actionBar->onCancel = [self] {
        if (self)
            self->requestCancel();
    };
}

void RegionPickerView::placePreset()
{
    if (!presetSize || !m_currentRect.isNull())
        return;
    const QSizeF bounds = space().logicalSize();
    changeSelection(
        QRectF(QPointF((bounds.width() - presetSize->width()) / 2, (bounds.height() - presetSize->height()) / 2),
            *presetSize));
}

void RegionPickerView::setCurrentRect(const QRectF& rect) { changeSelection(rect); }

void RegionPickerView::resetSelection()
{
    m_dragging = false;
    m_moving = false;
    m_resizeEdge = ResizeEdge::none;
    m_startPoint.reset();
    changeSelection(QRectF());
}

QRect RegionPickerView::labelRect(const QRectF& rect) const
{
    const QFontMetrics metrics(m_labelFont);
    const QString text = RegionPickerRules::sizeLabel(rect.size());
    const QPointF bottomLeft = RegionPickerRules::sizeLabelBottomLeft(rect);
    return QRectF(bottomLeft.x(), bottomLeft.y() - metrics.height(), metrics.horizontalAdvance(text), metrics.height())
        .toAlignedRect();
}

QRegion RegionPickerView::selectionArea(const QRectF& rect) const
{
    if (!hasDrawableSize(rect))
        return {};
    const QRect pixels = rect.toRect();
    const QRegion border = QRegion(pixels.adjusted(-kBorderReach, -kBorderReach, kBorderReach, kBorderReach))
        - QRegion(pixels.adjusted(kBorderReach, kBorderReach, -kBorderReach, -kBorderReach));
    return border + labelRect(rect);
}

void RegionPickerView::changeSelection(const QRectF& rect)
{
    const QRectF old = m_currentRect;
    m_currentRect = rect;
    if (hasDrawableSize(old) != hasDrawableSize(rect)) {
        // The whole outside changes its shade when a selection appears or goes.
        m_lastDirty = QRegion(this->rect());
    } else {
        const QRect oldPixels = hasDrawableSize(old) ? old.toRect() : QRect();
        const QRect newPixels = hasDrawableSize(rect) ? rect.toRect() : QRect();
        m_lastDirty = selectionArea(old) + selectionArea(rect) + (QRegion(oldPixels) ^ QRegion(newPixels));
    }
    update(m_lastDirty);
    layoutActionBar();
}

void RegionPickerView::layoutActionBar()
{
    const std::optional<QRectF> frame = RegionPickerRules::actionBarFrame(m_currentRect, space().logicalSize());
    if (!frame) {
        m_actionBar->hide();
        return;
    }
    m_actionBar->setGeometry(frame->toRect());
    m_actionBar->raise();
    m_actionBar->show();
}

void RegionPickerView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRegion dirty = event->region();
    const bool selected = hasDrawableSize(m_currentRect);
    const QRegion inside = selected ? dirty & m_currentRect.toRect() : QRegion();
    const double insideOpacity = combinedOpacity({ kWindowDim, kViewDim });
    const double outsideOpacity = selected ? combinedOpacity({ kWindowDim, kViewDim, kOutsideDim }) : insideOpacity;
    const QImage& outsideCopy = selected ? m_outside : m_inside;
    for (const QRect& rect : dirty - inside)
        paintDimmed(painter, rect, outsideCopy, outsideOpacity);
    for (const QRect& rect : inside)
        paintDimmed(painter, rect, m_inside, insideOpacity);
    if (!selected)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, kRegionBorderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_currentRect);
    const QRect label = labelRect(m_currentRect);
    if (dirty.intersects(label)) {
        painter.fillRect(label, QColor::fromRgbF(0, 0, 0, 0.7f));
        painter.setFont(m_labelFont);
        painter.setPen(Qt::white);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, RegionPickerRules::sizeLabel(m_currentRect.size()));
    }
}

void RegionPickerView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (onBecameActive)
        onBecameActive();
    const QPointF point = event->position();
    if (m_actionBar->isVisible() && m_actionBar->geometry().contains(point.toPoint()))
        return;
    if (m_currentRect.width() > 2 && m_currentRect.contains(point)) {
        m_resizeEdge = RegionPickerRules::hitTestEdge(m_currentRect, point);
        m_moving = m_resizeEdge == ResizeEdge::move;
        m_startPoint = point;
        return;
    }
    m_dragging = true;
    m_startPoint = point;
    changeSelection(QRectF(point, presetSize.value_or(QSizeF())));
}

void RegionPickerView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_startPoint)
        return;
    const QPointF point = event->position();
    const QSizeF bounds = space().logicalSize();
    QRectF rect = m_currentRect;
    if (m_dragging && !presetSize) {
        rect = QRectF(*m_startPoint, point).normalized();
    } else if (m_dragging) {
        rect.moveCenter(point);
    } else if (m_moving) {
        rect.translate(point - *m_startPoint);
        m_startPoint = point;
    } else if (m_resizeEdge != ResizeEdge::none) {
        rect = RegionPickerRules::resized(rect, m_resizeEdge, point);
    } else {
        return;
    }
    changeSelection(RegionPickerRules::clamped(rect, bounds));
}

void RegionPickerView::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
    m_moving = false;
    m_resizeEdge = ResizeEdge::none;
    setFocus(Qt::MouseFocusReason);
    layoutActionBar();
}

void RegionPickerView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        requestCancel();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitSelection();
        return;
    default:
        break;
    }
    // Nothing reads the lock yet: resizing never keeps the aspect.
    if (event->modifiers() & Qt::ShiftModifier) {
        m_lockAspect = true;
        return;
    }
    PickerOverlayWindow::keyPressEvent(event);
}

void RegionPickerView::commitSelection()
{
    if (!RegionPickerRules::isConfirmable(m_currentRect) || !onComplete)
        return;
    const QRectF root = space().toRoot(m_currentRect);
    if (!std::isfinite(root.width()) || !std::isfinite(root.height()) || !RegionPickerRules::isConfirmable(root))
        return;
    std::function<void(const QRectF&)> complete = std::exchange(onComplete, nullptr);
    // The callback holds its controller weakly, so it may outlive this view.
    QMetaObject::invokeMethod(
        qApp, [complete = std::move(complete), root] { complete(root); }, Qt::QueuedConnection);
}

void RegionPickerView::requestCancel()
{
    std::function<void()> cancel = std::exchange(onCancel, nullptr);
    if (!cancel)
        return;
    QMetaObject::invokeMethod(
        qApp, [cancel = std::move(cancel)] { cancel(); }, Qt::QueuedConnection);
}

} // namespace velotrine

#include "moc_RegionPickerView.cpp"
