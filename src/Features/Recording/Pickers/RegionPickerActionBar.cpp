#include "Features/Recording/Pickers/RegionPickerActionBar.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

namespace velotrine {

namespace {

constexpr qreal kBarCornerRadius = 14;
constexpr qreal kButtonCornerRadius = 10;
constexpr int kActionBarPadding = 8;
constexpr int kButtonGap = 8;

// A flat rounded button of one fill and one ink; no focus ring.
class BarButton final : public QAbstractButton {
public:
    BarButton(const QString& title, QColor fill, QColor ink, QWidget* parent)
        : QAbstractButton(parent)
        , m_fill(fill)
        , m_ink(ink)
    {
        setText(title);
        setFont(VelotrineTheme::systemFont(15, QFont::DemiBold));
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_fill;
        if (isDown())
            fill = fill.darker(115);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), kButtonCornerRadius, kButtonCornerRadius);
        painter.fillPath(shape, fill);
        painter.setPen(m_ink);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QColor m_fill;
    QColor m_ink;
};

} // namespace

RegionPickerActionBar::RegionPickerActionBar(QWidget* parent)
    : QWidget(parent)
{
    m_confirm = new BarButton(
        QStringLiteral("Confirm  ↩"), VelotrineChromeContext::palette().controlAccent, QColor(Qt::white), this);
    m_cancel = new BarButton(QStringLiteral("Cancel  ⎋"), QColor::fromRgbF(0.92f, 0.92f, 0.92f),
        QColor::fromRgbF(0.12f, 0.12f, 0.12f), this);
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        if (onConfirm)
            onConfirm();
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (onCancel)
            onCancel();
    });
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.35f));
    setGraphicsEffect(shadow);
    resize(sizeHint());
}

QSize RegionPickerActionBar::sizeHint() const { return QSize(320, 56); }

void RegionPickerActionBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int buttonWidth = (width() - 2 * kActionBarPadding - kButtonGap) / 2;
    const int buttonHeight = height() - 2 * kActionBarPadding;
    m_confirm->setGeometry(kActionBarPadding, kActionBarPadding, buttonWidth, buttonHeight);
    m_cancel->setGeometry(kActionBarPadding + buttonWidth + kButtonGap, kActionBarPadding, buttonWidth, buttonHeight);
}

void RegionPickerActionBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.12f), 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(frame, kBarCornerRadius, kBarCornerRadius);
}

} // namespace velotrine

#include "moc_RegionPickerActionBar.cpp"
