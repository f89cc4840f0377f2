#include "Features/Editor/Framing/CropApplyButton.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace velotrine {

CropApplyButton::CropApplyButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent)
{
    setFont(VelotrineTheme::systemFont(13, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

QSize CropApplyButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return { metrics.horizontalAdvance(text()) + 32, metrics.height() + 14 };
}

void CropApplyButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 7, 7);
    QColor fill = VelotrineChromeContext::palette().brandAccent;
    if (isDown())
        fill = fill.darker(115);
    painter.fillPath(tile, fill);
    painter.setPen(Qt::white);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace velotrine

#include "moc_CropApplyButton.cpp"
