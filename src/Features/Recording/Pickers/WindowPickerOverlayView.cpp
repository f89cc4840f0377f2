#include "Features/Recording/Pickers/WindowPickerOverlayView.h"

#include "Core/UI/VelotrineTheme.h"
#include "Features/Recording/Pickers/WindowPickerRules.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace velotrine {

namespace {

constexpr double kDim = 0.18;
constexpr double kTint = 0.18;
constexpr double kWindowBorderWidth = 3;

} // namespace

QColor WindowPickerOverlayView::highlightColor() { return QColor(10, 132, 255); }

WindowPickerOverlayView::WindowPickerOverlayView(
    const PickerOverlaySpace& space, const QImage& backdrop, QWidget* parent)
    : PickerOverlayWindow(space, backdrop, parent)
    , m_labelFont(VelotrineTheme::systemFont(13, QFont::DemiBold))
{
    setObjectName(QStringLiteral("velotrine-window-picker-overlay"));
    setWindowTitle(QStringLiteral("Window picker"));
    if (hasBackdrop())
        m_dimmed = dimmed(m_backdrop, { kDim });
}

void WindowPickerOverlayView::setCandidateWindows(QList<ShareableWindow> windows)
{
    m_candidates = std::move(windows);
    if (m_highlighted)
        update(highlightArea(*m_highlighted));
    m_highlighted.reset();
}

QRect WindowPickerOverlayView::labelRect(const ShareableWindow& window) const
{
    const QFontMetrics metrics(m_labelFont);
    const QSizeF size(metrics.horizontalAdvance(WindowPickerRules::label(window)), metrics.height());
    const QRectF local = space().toLocal(window.outerFrame);
    return QRectF(WindowPickerRules::labelTopLeft(local, size, space().logicalSize()), size).toAlignedRect();
}

QRegion WindowPickerOverlayView::highlightArea(const ShareableWindow& window) const
{
    return QRegion(space().toLocal(window.outerFrame).toAlignedRect().adjusted(-1, -1, 1, 1)) + labelRect(window);
}

void WindowPickerOverlayView::updateHover(QPointF localPoint)
{
    const std::optional<qsizetype> hit = WindowPickerRules::windowAt(m_candidates, space().toRoot(localPoint));
    const std::optional<ShareableWindow> next = hit ? std::optional(m_candidates[*hit]) : std::nullopt;
    const bool same = (!next && !m_highlighted) || (next && m_highlighted && next->windowID == m_highlighted->windowID);
    if (same)
        return;
    if (m_highlighted)
        update(highlightArea(*m_highlighted));
    m_highlighted = next;
    if (m_highlighted)
        update(highlightArea(*m_highlighted));
}

void WindowPickerOverlayView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    for (const QRect& rect : event->region())
        paintDimmed(painter, rect, m_dimmed, kDim);
    if (!m_highlighted)
        return;
    const QColor blue = highlightColor();
    const QRectF local = space().toLocal(m_highlighted->outerFrame);
    QColor tint = blue;
    tint.setAlphaF(kTint);
    painter.fillRect(local, tint);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(blue, kWindowBorderWidth));
    painter.setBrush(Qt::NoBrush);
    const double inset = kWindowBorderWidth / 2;
    painter.drawRect(local.adjusted(inset, inset, -inset, -inset));
    const QRect label = labelRect(*m_highlighted);
    painter.fillRect(label, QColor::fromRgbF(0, 0, 0, 0.7f));
    painter.setFont(m_labelFont);
    painter.setPen(Qt::white);
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter, WindowPickerRules::label(*m_highlighted));
}

void WindowPickerOverlayView::mouseMoveEvent(QMouseEvent* event) { updateHover(event->position()); }

void WindowPickerOverlayView::enterEvent(QEnterEvent* event) { updateHover(event->position()); }

void WindowPickerOverlayView::mousePressEvent(QMouseEvent* event)
{
    // No hit test again: the press takes what the last move highlighted.
    if (event->button() == Qt::LeftButton)
        m_pressed = m_highlighted;
}

void WindowPickerOverlayView::mouseReleaseEvent(QMouseEvent* event)
{
    // Reported on the release: an overlay that vanished under a held button would leave the
    // release to another window and the application believing the button still down.
    if (event->button() != Qt::LeftButton)
        return;
    const std::optional<ShareableWindow> pressed = std::exchange(m_pressed, std::nullopt);
    if (pressed && onSelect)
        onSelect(*pressed);
}

void WindowPickerOverlayView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (onCancel)
            onCancel();
        return;
    }
    PickerOverlayWindow::keyPressEvent(event);
}

} // namespace velotrine

#include "moc_WindowPickerOverlayView.cpp"
