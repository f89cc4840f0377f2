#include "Features/Editor/Style/CombineOpControl.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/LucideImage.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Editor/Style/CombineOpIcon.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>

namespace velotrine {

namespace {

constexpr qreal kCombineCornerRadius = 6;
constexpr qreal kCombineDisabledOpacity = 0.4;

// One operation of the icon row: its glyph on a 28 × 26 rounded tile.
class CombineOpTile final : public QAbstractButton {
public:
    CombineOpTile(ShapeBooleanOp op, QWidget* parent)
        : QAbstractButton(parent)
        , m_op(op)
    {
        setFixedSize(28, 26);
        setFocusPolicy(Qt::NoFocus);
        FastTooltip::install(this, CombineOpIcon::title(op), 0);
    }
    void setSelected(bool selected)
    {
        if (selected == m_selected)
            return;
        m_selected = selected;
        update();
    }
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        const QColor primary = VelotrineChromeContext::primaryLabel();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF tile(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_selected ? withOpacity(palette.brandAccent, 0.18) : withOpacity(primary, 0.06));
        painter.drawRoundedRect(tile, kCombineCornerRadius, kCombineCornerRadius);
        if (m_selected) {
            painter.setPen(QPen(withOpacity(palette.brandAccent, 0.55), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(
                tile.adjusted(0.5, 0.5, -0.5, -0.5), kCombineCornerRadius - 0.5, kCombineCornerRadius - 0.5);
        }
        CombineOpIcon::paint(painter, m_op, tile, primary);
    }

private:
    ShapeBooleanOp m_op;
    bool m_selected = false;
};

// The toolbar chip: the selected glyph and a small chevron on a 32 × 26 rounded chip.
class CombineOpChip final : public QAbstractButton {
public:
    explicit CombineOpChip(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFixedSize(32, 26);
        setFocusPolicy(Qt::NoFocus);
    }
    void setOp(ShapeBooleanOp op)
    {
        m_op = op;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        const QColor primary = VelotrineChromeContext::primaryLabel();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF chip(rect());
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(primary, isDown() ? 0.14 : 0.08));
        painter.drawRoundedRect(chip, kCombineCornerRadius, kCombineCornerRadius);
        painter.setPen(QPen(withOpacity(primary, 0.12), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(
            chip.adjusted(0.5, 0.5, -0.5, -0.5), kCombineCornerRadius - 0.5, kCombineCornerRadius - 0.5);
        constexpr qreal chevron = 7;
        const qreal left = chip.center().x() - (CombineOpIcon::kSize + 3 + chevron) / 2;
        CombineOpIcon::paint(painter, m_op,
            QRectF(left, chip.center().y() - CombineOpIcon::kSize / 2, CombineOpIcon::kSize, CombineOpIcon::kSize),
            primary);
        LucideIcon::paint(painter, Lucide::Icon::chevronDown,
            QRectF(left + CombineOpIcon::kSize + 3, chip.center().y() - chevron / 2, chevron, chevron), 3.4,
            palette.secondaryLabel);
    }

private:
    ShapeBooleanOp m_op = ShapeBooleanOp::union_;
};

} // namespace

CombineOpControl::CombineOpControl(Style style, QWidget* parent)
    : QWidget(parent)
    , m_style(style)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (style == Style::iconRow) {
        for (const ShapeBooleanOp op : CombineOpIcon::allOps()) {
            auto* tile = new CombineOpTile(op, this);
            connect(tile, &QAbstractButton::clicked, this, [this, op] { choose(op); });
            row->addWidget(tile);
            m_tiles.append(tile);
        }
        setAccessibleName(QStringLiteral("Combine"));
    } else {
        auto* chip = new CombineOpChip(this);
        m_chip = chip;
        row->addWidget(chip);
        m_menu = new QMenu(this);
        for (const ShapeBooleanOp op : CombineOpIcon::allOps()) {
            QAction* action = m_menu->addAction(LucideImage::make(CombineOpIcon::menuIcon(op), 16),
                CombineOpIcon::title(op), this, [this, op] { choose(op); });
            action->setData(int(op));
        }
        m_chipTooltip = FastTooltip::install(chip, chipTooltip(), 0);
        // The tooltip names the chip with its text; the chip's own name is the control's.
        chip->setAccessibleName(QStringLiteral("Combine"));
        connect(chip, &QAbstractButton::pressed, this, [this] {
            if (!m_chip->isEnabled())
                return;
            m_chip->setDown(false);
            m_menu->popup(m_chip->mapToGlobal(QPoint(0, m_chip->height() + 2)));
        });
    }
    row->addStretch(0);
    // Disabled, the control is drawn at 40 % as one layer, so overlapping shapes stay as they are.
    m_dimming = new QGraphicsOpacityEffect(this);
    m_dimming->setOpacity(kCombineDisabledOpacity);
    m_dimming->setEnabled(false);
    setGraphicsEffect(m_dimming);
    setSelectedOp(ShapeBooleanOp::union_);
}

void CombineOpControl::setSelectedOp(ShapeBooleanOp op)
{
    m_selected = op;
    for (qsizetype i = 0; i < m_tiles.size(); ++i)
        static_cast<CombineOpTile*>(m_tiles[i])->setSelected(CombineOpIcon::allOps()[i] == op);
    if (m_chip) {
        static_cast<CombineOpChip*>(m_chip)->setOp(op);
        m_chipTooltip->setText(chipTooltip());
        m_chip->setAccessibleName(QStringLiteral("Combine"));
    }
}

QString CombineOpControl::chipTooltip() const
{
    return QStringLiteral("Combine · ") + CombineOpIcon::title(m_selected);
}

void CombineOpControl::choose(ShapeBooleanOp op)
{
    if (!isEnabled())
        return;
    setSelectedOp(op);
    emit selectedOpEdited(op);
    emit applyRequested(op);
}

void CombineOpControl::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        m_dimming->setEnabled(!isEnabled());
        if (!isEnabled() && m_menu)
            m_menu->hide();
    }
    QWidget::changeEvent(event);
}

} // namespace velotrine

#include "moc_CombineOpControl.cpp"
