#include "Features/Recording/RecordBar/RecordPanelWindow.h"

#include "App/Services/RecordPanelController.h"
#include "Platform/Capture/X11/X11PanelWindow.h"

#include <QMoveEvent>
#include <QPainterPath>
#include <QRegion>

namespace velotrine {

RecordPanelWindow::RecordPanelWindow()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_composited(x11panel::hasCompositingManager())
{
    setObjectName(QLatin1String(RecordPanelController::windowName));
    setWindowTitle(QStringLiteral("Zephyrcut Record"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground, m_composited);
    resize(72, 560);
}

void RecordPanelWindow::setBar(QWidget* bar)
{
    if (m_bar == bar)
        return;
    if (m_bar) {
        m_bar->hide();
        m_bar->deleteLater();
    }
    m_bar = bar;
    if (m_bar) {
        m_bar->setParent(this);
        m_bar->setGeometry(rect());
        m_bar->show();
    }
}

void RecordPanelWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    emit moved(frameGeometry().topLeft());
}

void RecordPanelWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_bar)
        m_bar->setGeometry(rect());
    if (!m_composited) {
        // Unblended corners would show black: cut the card out instead.
        QPainterPath card;
        card.addRoundedRect(
            QRectF(rect()).adjusted(kCardMargin, kCardMargin, -kCardMargin, -kCardMargin), kCardRadius, kCardRadius);
        setMask(QRegion(card.toFillPolygon().toPolygon()));
    }
}

} // namespace velotrine

#include "moc_RecordPanelWindow.cpp"
