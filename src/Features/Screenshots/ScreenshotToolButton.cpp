#include "Features/Screenshots/ScreenshotToolButton.h"

#include "App/DesignSystem/ContinuousRoundedRect.h"
#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Screenshots/ScreenshotTooltipDelay.h"

#include <QPainter>

namespace velotrine {

ScreenshotToolButton::ScreenshotToolButton(ScreenshotEditorModel::Tool tool, QWidget* parent)
    : QAbstractButton(parent)
    , m_tool(tool)
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    FastTooltip::install(this, ScreenshotEditorModel::title(tool), kScreenshotTooltipDelaySeconds);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void ScreenshotToolButton::setCurrent(bool current)
{
    if (current == m_current)
        return;
    m_current = current;
    update();
}

void ScreenshotToolButton::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_current)
        painter.fillPath(continuousRoundedRect(QRectF(rect()), 7), palette.brandAccent);
    QRectF icon(0, 0, 16, 16);
    icon.moveCenter(QRectF(rect()).center());
    LucideIcon::paint(
        painter, ScreenshotEditorModel::icon(m_tool), icon, 2.1, m_current ? QColor(Qt::white) : palette.primaryLabel);
}

} // namespace velotrine

#include "moc_ScreenshotToolButton.cpp"
