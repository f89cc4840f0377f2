#include "App/DesignSystem/CanvasToolbarIcons.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QPainter>
#include <QPainterPath>

namespace velotrine {

namespace {

constexpr qreal kChipGlyphWeight = 2.2;
constexpr double kChipTooltipDelay = 0.08;

} // namespace

CanvasToolChip::CanvasToolChip(Lucide::Icon icon, qreal glyphSize, bool selected, const QString& help, QWidget* parent)
    : QToolButton(parent)
    , m_icon(icon)
    , m_glyphSize(glyphSize)
    , m_selected(selected)
    , m_help(help)
{
    setFixedSize(kSide, kSide);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    FastTooltip::install(this, help, kChipTooltipDelay);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void CanvasToolChip::setSelectedLook(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QColor CanvasToolChip::tileColor() const
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    return m_selected ? palette.controlFill : palette.toolbarInactiveFill;
}

QColor CanvasToolChip::glyphColor() const
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    return m_selected ? palette.controlAccent : withOpacity(palette.primaryLabel, 0.85);
}

void CanvasToolChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(0, 0, kSide, kSide);
    QPainterPath shape;
    shape.addRoundedRect(tile, kRadius, kRadius);
    painter.fillPath(shape, tileColor());
    const QRectF glyph((kSide - m_glyphSize) / 2.0, (kSide - m_glyphSize) / 2.0, m_glyphSize, m_glyphSize);
    LucideIcon::paint(painter, m_icon, glyph, kChipGlyphWeight, glyphColor());
}

namespace CanvasToolbarIcons {

CanvasToolChip* selectChip(bool selected, const QString& help, std::function<void()> action, QWidget* parent)
{
    auto* made = new CanvasToolChip(Lucide::Icon::mousePointer2, 12, selected, help, parent);
    QObject::connect(made, &QAbstractButton::clicked, made, [action = std::move(action)] {
        if (action)
            action();
    });
    return made;
}

CanvasToolChip* chip(
    Lucide::Icon icon, bool selected, const QString& help, std::function<void()> action, QWidget* parent)
{
    auto* made = new CanvasToolChip(icon, 14, selected, help, parent);
    QObject::connect(made, &QAbstractButton::clicked, made, [action = std::move(action)] {
        if (action)
            action();
    });
    return made;
}

} // namespace CanvasToolbarIcons

} // namespace velotrine

#include "moc_CanvasToolbarIcons.cpp"
