#include "Features/Timeline/Panel/TimelineToolbarButtons.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace velotrine {

namespace {

constexpr double kToolbarTooltipDelay = 0.08;

QColor toolbarScaledPrimary(qreal factor)
{
    const QColor primary = VelotrineChromeContext::palette().primaryLabel;
    return withOpacity(primary, primary.alphaF() * factor);
}

// Paints the divider's line in the middle of its padded box.
class TimelineToolbarDividerLine : public QWidget {
public:
    TimelineToolbarDividerLine(QWidget* parent, int height, int padding)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("divider"));
        setFixedSize(1 + 2 * padding, height);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRectF(width() / 2, 0, 1, height()), VelotrineChromeContext::palette().hairline);
    }
};

} // namespace

TimelineToolbarButton::TimelineToolbarButton(Lucide::Icon icon, const QString& help, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setPlatformHelp(help);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TimelineToolbarButton::setToggle(bool toggle)
{
    m_toggle = toggle;
    update();
}

void TimelineToolbarButton::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

void TimelineToolbarButton::setIcon(Lucide::Icon icon)
{
    m_icon = icon;
    update();
}

void TimelineToolbarButton::setIconSize(qreal size, qreal weight)
{
    m_iconSize = size;
    m_weight = weight;
    update();
}

void TimelineToolbarButton::setFrameSize(QSize size)
{
    m_frame = size;
    updateGeometry();
    update();
}

void TimelineToolbarButton::setLabelPainter(LabelPainter painter)
{
    m_painter = std::move(painter);
    update();
}

void TimelineToolbarButton::setTileColor(std::function<std::optional<QColor>()> tile) { m_tile = std::move(tile); }

void TimelineToolbarButton::setLabelColor(std::function<QColor()> color) { m_labelColor = std::move(color); }

QString TimelineToolbarButton::help() const { return m_fastTooltip ? m_fastTooltip->text() : toolTip(); }

void TimelineToolbarButton::setInstantHelp(const QString& text)
{
    if (m_fastTooltip)
        m_fastTooltip->setText(text);
    else
        m_fastTooltip = FastTooltip::install(this, text, kToolbarTooltipDelay);
    setAccessibleName(text);
}

void TimelineToolbarButton::setPlatformHelp(const QString& text)
{
    if (toolTip() == text)
        return;
    setToolTip(text);
    setAccessibleName(text);
}

std::optional<QColor> TimelineToolbarButton::tileColor() const
{
    if (m_tile)
        return m_tile();
    if (!m_toggle)
        return std::nullopt;
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    return m_active ? palette.controlFill : palette.toolbarInactiveFill;
}

QColor TimelineToolbarButton::labelColor() const
{
    if (m_labelColor)
        return m_labelColor();
    if (!m_toggle)
        return VelotrineChromeContext::palette().primaryLabel;
    return m_active ? VelotrineChromeContext::palette().controlAccent : toolbarScaledPrimary(0.85);
}

void TimelineToolbarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The platform's dimming of a disabled control and the pressed look of a borderless one.
    if (!isEnabled())
        painter.setOpacity(0.35);
    else if (isDown())
        painter.setOpacity(0.6);
    const QRectF frame(QPointF((width() - m_frame.width()) / 2.0, (height() - m_frame.height()) / 2.0), m_frame);
    if (const std::optional<QColor> tile = tileColor()) {
        QPainterPath path;
        path.addRoundedRect(frame, m_radius, m_radius);
        painter.fillPath(path, *tile);
    }
    const QColor color = labelColor();
    if (m_painter) {
        m_painter(painter, frame, color);
        return;
    }
    const QPointF centre = frame.center();
    LucideIcon::paint(painter, m_icon,
        QRectF(centre.x() - m_iconSize / 2, centre.y() - m_iconSize / 2, m_iconSize, m_iconSize), m_weight, color);
}

TimelineToolbarButton* toolbarIconButton(QWidget* parent, Lucide::Icon icon, const QString& help, bool disabled,
    const QString& role, std::function<void()> action)
{
    auto* button = new TimelineToolbarButton(icon, {}, parent);
    button->setInstantHelp(help);
    button->setEnabled(!disabled);
    button->setRole(role);
    QObject::connect(button, &QAbstractButton::clicked, button, [action = std::move(action)] {
        if (action)
            action();
    });
    return button;
}

TimelineToolbarButton* toolbarIconButton(QWidget* parent, const QString& help, bool disabled, const QString& role,
    std::function<void()> action, TimelineToolbarButton::LabelPainter label)
{
    TimelineToolbarButton* button
        = toolbarIconButton(parent, Lucide::Icon::square, help, disabled, role, std::move(action));
    button->setLabelPainter(std::move(label));
    return button;
}

TimelineToolbarButton* toolbarToggleButton(
    QWidget* parent, Lucide::Icon icon, bool isActive, const QString& help, std::function<void()> action)
{
    TimelineToolbarButton* button = toolbarIconButton(parent, icon, help, false, {}, std::move(action));
    button->setToggle(true);
    button->setActive(isActive);
    return button;
}

TimelineToolbarMenuButton::TimelineToolbarMenuButton(
    SystemSymbol::Name symbol, qreal pointSize, SystemSymbol::Weight weight, QSize frame, QMenu* menu, QWidget* parent)
    : QToolButton(parent)
    , m_symbol(symbol)
    , m_pointSize(pointSize)
    , m_weight(weight)
    , m_frame(frame)
{
    setMenu(menu);
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setFixedSize(frame);
}

void TimelineToolbarMenuButton::setSymbolColor(std::function<QColor()> color)
{
    m_color = std::move(color);
    update();
}

QColor TimelineToolbarMenuButton::symbolColor() const
{
    return m_color ? m_color() : VelotrineChromeContext::palette().primaryLabel;
}

void TimelineToolbarMenuButton::paintEvent(QPaintEvent*)
{
    // The symbol alone: no bevel and no menu indicator.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.35);
    else if (isDown())
        painter.setOpacity(0.6);
    SystemSymbol::paint(painter, m_symbol, QRectF(rect()), m_pointSize, m_weight, symbolColor());
}

QWidget* toolbarDivider(QWidget* parent, int height, int padding)
{
    return new TimelineToolbarDividerLine(parent, height, padding);
}

} // namespace velotrine

#include "moc_TimelineToolbarButtons.cpp"
