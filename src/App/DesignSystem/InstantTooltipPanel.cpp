#include "App/DesignSystem/InstantTooltipPanel.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

InstantTooltipPanel*& panelPointer()
{
    static InstantTooltipPanel* panel = nullptr;
    return panel;
}

} // namespace

InstantTooltipPanel& InstantTooltipPanel::instance()
{
    if (!panelPointer())
        panelPointer() = new InstantTooltipPanel; // lives until exit
    return *panelPointer();
}

InstantTooltipPanel* InstantTooltipPanel::existing() { return panelPointer(); }

InstantTooltipPanel::InstantTooltipPanel()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_label(new QLabel(this))
    , m_fill(VelotrineChromeContext::palette().elevated)
    , m_border(VelotrineChromeContext::palette().hairline)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(VelotrineTheme::systemFont(11, QFont::Medium));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, VelotrineChromeContext::primaryLabel());
    m_label->setPalette(palette);
    resize(120, 28);
}

QString InstantTooltipPanel::text() const { return m_label->text(); }

QSize InstantTooltipPanel::fittingSize(const QString& text) const
{
    const QFontMetrics metrics(m_label->font());
    const QRect bounds
        = metrics.boundingRect(QRect(0, 0, kWrapWidth, 100000), Qt::TextWordWrap | Qt::AlignCenter, text);
    const int lineHeight = metrics.lineSpacing();
    const int height = std::min(bounds.height(), kMaxLines * lineHeight);
    return QSize(std::min(bounds.width(), kWrapWidth), height);
}

QSize InstantTooltipPanel::panelSize(const QSize& fitting)
{
    return QSize(std::min(280, std::max(90, fitting.width() + 20)), std::max(26, fitting.height() + 12));
}

QPoint InstantTooltipPanel::placement(const QPoint& pointer, const QSize& size, const std::optional<QRect>& available)
{
    int left = pointer.x() - size.width() / 2;
    int top = pointer.y() - 14 - size.height();
    if (available) {
        const QRect area = *available;
        left = std::max(left, area.left() + 4);
        left = std::min(left, area.left() + area.width() - size.width() - 4);
        top = std::min(top, area.top() + area.height() - size.height() - 4);
        top = std::max(top, area.top() + 4);
    }
    return QPoint(left, top);
}

void InstantTooltipPanel::showText(const QString& text, const QPoint& pointer)
{
    if (text.isEmpty())
        return;
    m_label->setText(text);
    const QSize size = panelSize(fittingSize(text));
    resize(size);
    m_label->setGeometry(10, 6, size.width() - 20, size.height() - 12);
    std::optional<QRect> available;
    QScreen* screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        available = screen->availableGeometry();
    move(placement(pointer, size, available));
    show();
    raise();
}

void InstantTooltipPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_border, 0.5));
    painter.setBrush(m_fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
}

} // namespace velotrine

#include "moc_InstantTooltipPanel.cpp"
