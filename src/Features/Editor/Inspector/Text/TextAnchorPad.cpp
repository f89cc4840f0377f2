#include "Features/Editor/Inspector/Text/TextAnchorPad.h"

#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Utilities/EnumNames.h"

#include <QGridLayout>
#include <QPainter>

namespace velotrine {

namespace {

constexpr Lucide::Icon kTextAnchorIcons[] = { Lucide::Icon::arrowUpLeft, Lucide::Icon::arrowUp,
    Lucide::Icon::arrowUpRight, Lucide::Icon::arrowLeft, Lucide::Icon::plus, Lucide::Icon::arrowRight,
    Lucide::Icon::arrowDownLeft, Lucide::Icon::arrowDown, Lucide::Icon::arrowDownRight };

class TextAnchorCell final : public QAbstractButton {
public:
    explicit TextAnchorCell(Lucide::Icon icon)
        : m_icon(icon)
    {
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        setMinimumWidth(10);
        setFixedHeight(TextAnchorPad::kCellHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(
            &VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
    }

    QSize sizeHint() const override { return QSize(40, TextAnchorPad::kCellHeight); }

protected:
    // A press never toggles: the lit state is the pose's.
    void nextCheckState() override { }

    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isDown() ? 0.72 : 1.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? palette.controlFill : palette.toolbarInactiveFill);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
        QColor color = isChecked() ? palette.controlAccent : VelotrineChromeContext::primaryLabel();
        if (!isChecked())
            color.setAlphaF(color.alphaF() * 0.85);
        const QRectF square(QPointF(rect().center()) - QPointF(6, 6) + QPointF(0.5, 0.5), QSizeF(12, 12));
        LucideIcon::paint(painter, m_icon, square, 2.2, color);
    }

private:
    Lucide::Icon m_icon;
};

} // namespace

TextAnchorPad::TextAnchorPad(QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(kSpacing);
    for (int i = 0; i < 9; ++i) {
        const auto anchor = TextClipStyle::CanvasAnchor(i);
        auto* cell = new TextAnchorCell(kTextAnchorIcons[i]);
        const QString name = enumName(anchor);
        cell->setToolTip(name);
        cell->setAccessibleName(name);
        connect(cell, &QAbstractButton::clicked, this, [this, anchor] { emit anchorPicked(anchor); });
        grid->addWidget(cell, i / 3, i % 3);
        m_cells[std::size_t(i)] = cell;
    }
    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
}

void TextAnchorPad::setLit(const std::array<bool, 9>& lit)
{
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        m_cells[i]->setChecked(lit[i]);
}

bool TextAnchorPad::isLit(TextClipStyle::CanvasAnchor anchor) const { return cell(anchor)->isChecked(); }

} // namespace velotrine

#include "moc_TextAnchorPad.cpp"
