#include "App/DesignSystem/SplitActionButton.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace velotrine {

namespace {

constexpr int kTitleInset = 10;
constexpr qreal kRadius = 6;

// A face that paints nothing itself: the group draws both faces, the face takes the clicks.
class SplitFace final : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent*) override { }
};

} // namespace

SplitActionButton::SplitActionButton(Style style, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
    , m_primary(new SplitFace(this))
    , m_chevron(new SplitFace(this))
    , m_menu(new QMenu(this))
{
    m_primary->setFont(VelotrineTheme::systemFont(13, QFont::Medium));
    m_primary->setCursor(Qt::PointingHandCursor);
    m_chevron->setCursor(Qt::PointingHandCursor);
    m_chevron->setAccessibleName(tr("More"));
    connect(m_primary, &QAbstractButton::clicked, this, &SplitActionButton::triggered);
    connect(m_chevron, &QAbstractButton::clicked, this,
        [this] { m_menu->popup(mapToGlobal(QPoint(width() - kChevronWidth, height()))); });
    for (QAbstractButton* face : { m_primary, m_chevron }) {
        connect(face, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
        connect(face, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
    }
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void SplitActionButton::setTitle(const QString& title)
{
    if (title == m_primary->text())
        return;
    m_primary->setText(title);
    m_primary->setAccessibleName(title);
    updateGeometry();
    update();
}

QString SplitActionButton::title() const { return m_primary->text(); }

void SplitActionButton::setTitleWeight(QFont::Weight weight)
{
    m_primary->setFont(VelotrineTheme::systemFont(13, weight));
    updateGeometry();
}

void SplitActionButton::setMinimumFaceWidth(int width)
{
    m_minimumFaceWidth = width;
    updateGeometry();
}

void SplitActionButton::setTint(std::optional<QColor> tint)
{
    m_tint = tint;
    update();
}

void SplitActionButton::setHelp(const QString& help)
{
    setToolTip(help);
    m_primary->setToolTip(help);
    m_chevron->setToolTip(help);
}

QSize SplitActionButton::minimumSizeHint() const
{
    return { std::max(m_minimumFaceWidth, 2 * kTitleInset + 12) + kChevronWidth, kHeight };
}

QSize SplitActionButton::sizeHint() const
{
    const int text = QFontMetrics(m_primary->font()).horizontalAdvance(m_primary->text());
    return { std::max(text + 2 * kTitleInset, m_minimumFaceWidth) + kChevronWidth, kHeight };
}

void SplitActionButton::resizeEvent(QResizeEvent*)
{
    m_primary->setGeometry(0, 0, width() - kChevronWidth, height());
    m_chevron->setGeometry(width() - kChevronWidth, 0, kChevronWidth, height());
}

void SplitActionButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

QColor SplitActionButton::faceColor() const
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    return m_style == Style::prominent ? m_tint.value_or(palette.controlAccent) : palette.controlFill;
}

QColor SplitActionButton::labelColor() const
{
    return m_style == Style::prominent ? VelotrineTheme::onBrand() : VelotrineChromeContext::primaryLabel();
}

void SplitActionButton::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1 : 0.45);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(shape, faceColor());
    for (QAbstractButton* face : { m_primary, m_chevron }) {
        if (face->isDown()) {
            painter.save();
            painter.setClipPath(shape);
            painter.fillRect(face->geometry(), QColor(0, 0, 0, 40));
            painter.restore();
        }
    }
    if (m_style == Style::standard) {
        painter.setPen(QPen(palette.controlBorder, 1));
        painter.drawPath(shape);
    }
    const qreal split = width() - kChevronWidth;
    QColor divider = labelColor();
    divider.setAlphaF(0.25);
    painter.setPen(QPen(divider, 1));
    painter.drawLine(QPointF(split, 4), QPointF(split, height() - 4));

    painter.setPen(labelColor());
    painter.setFont(m_primary->font());
    // A narrow sidebar squeezes the face: its title is elided rather than cut.
    const QString title = QFontMetrics(m_primary->font())
                              .elidedText(m_primary->text(), Qt::ElideRight, int(split) - 2 * kTitleInset + 4);
    painter.drawText(QRectF(0, 0, split, height()), Qt::AlignCenter, title);
    LucideIcon::paint(
        painter, Lucide::Icon::chevronDown, QRectF(split + 3, (height() - 10) / 2.0, 10, 10), 2.6, labelColor());
}

} // namespace velotrine
