#include "Features/Editor/Inspector/ProjectEffects/InteractionStyleMenuButton.h"

#include "App/DesignSystem/SystemSymbol.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

constexpr int kStyleMenuInsetX = 8;
constexpr int kStyleMenuInsetY = 5;
constexpr int kStyleMenuSpacing = 6;
constexpr qreal kStyleMenuChevronSize = 9;
constexpr qreal kStyleMenuRadius = 6;
constexpr int kStyleMenuTitleSlack = 2;

} // namespace

InteractionStyleMenuButton::InteractionStyleMenuButton(const QStringList& entries, QWidget* parent)
    : QAbstractButton(parent)
    , m_menu(new QMenu(this))
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Not checkable: the current style carries no mark.
        QAction* action = m_menu->addAction(entries.at(i));
        connect(action, &QAction::triggered, this, [this, i] { emit entryPicked(int(i)); });
    }
    connect(this, &QAbstractButton::clicked, this, [this] { m_menu->popup(mapToGlobal(QPoint(0, height()))); });
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

QFont InteractionStyleMenuButton::titleFont() { return VelotrineTheme::systemFont(12, QFont::Medium); }

void InteractionStyleMenuButton::setTitle(const QString& title)
{
    if (title == text())
        return;
    setText(title);
    setAccessibleName(title);
    updateGeometry();
    update();
}

QSize InteractionStyleMenuButton::sizeHint() const
{
    // Measured as the paint measures it, with a pixel of slack for hinting at other pixel
    // ratios, so the title is never elided at the ideal width.
    const QFontMetricsF metrics(titleFont());
    const int title = int(std::ceil(metrics.horizontalAdvance(text()))) + kStyleMenuTitleSlack;
    const int chevron = int(std::ceil(kStyleMenuChevronSize));
    return QSize(kStyleMenuInsetX + title + kStyleMenuSpacing + chevron + kStyleMenuInsetX,
        kStyleMenuInsetY + std::max(int(std::ceil(metrics.height())), chevron) + kStyleMenuInsetY);
}

void InteractionStyleMenuButton::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.72 : 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette.toolbarInactiveFill);
    painter.drawRoundedRect(QRectF(rect()), kStyleMenuRadius, kStyleMenuRadius);
    const QRectF inner
        = QRectF(rect()).adjusted(kStyleMenuInsetX, kStyleMenuInsetY, -kStyleMenuInsetX, -kStyleMenuInsetY);
    const QRectF chevron(inner.right() - kStyleMenuChevronSize, inner.top(), kStyleMenuChevronSize, inner.height());
    const QRectF title(inner.left(), inner.top(), chevron.left() - kStyleMenuSpacing - inner.left(), inner.height());
    painter.setFont(titleFont());
    painter.setPen(VelotrineChromeContext::primaryLabel());
    const QString shown = painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(std::ceil(title.width())));
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    SystemSymbol::paint(painter, SystemSymbol::Name::chevronUpChevronDown, chevron, kStyleMenuChevronSize,
        SystemSymbol::Weight::semibold, palette.tertiaryLabel);
}

} // namespace velotrine

#include "moc_InteractionStyleMenuButton.cpp"
