#include "Features/Editor/Inspector/ProjectEffects/WebcamShapeGlyph.h"

#include "App/DesignSystem/ContinuousRoundedRect.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamInspectorEdits.h"
#include "Features/Editor/Inspector/ProjectEffects/WebcamPickerTile.h"

#include <QPainter>

namespace velotrine {

WebcamShapeGlyph::WebcamShapeGlyph(WebcamLayout::Shape shape, QWidget* parent)
    : QAbstractButton(parent)
    , m_shape(shape)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(kWidth, kHeight);
    const QString tooltip = WebcamInspectorEdits::shapeTooltip(shape);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
}

void WebcamShapeGlyph::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QPainterPath WebcamShapeGlyph::shapePreview(WebcamLayout::Shape shape, const QRectF& tile)
{
    const auto centred = [&tile](qreal width, qreal height) {
        return QRectF(tile.center().x() - width / 2, tile.center().y() - height / 2, width, height);
    };
    switch (shape) {
    case WebcamLayout::Shape::rounded:
        return continuousRoundedRect(centred(18, 18), 4);
    case WebcamLayout::Shape::circle: {
        QPainterPath circle;
        circle.addEllipse(centred(18, 18));
        return circle;
    }
    case WebcamLayout::Shape::rectangle:
        return continuousRoundedRect(centred(24, 14), 2);
    case WebcamLayout::Shape::portrait:
        break;
    }
    return continuousRoundedRect(centred(14, 24), 2);
}

void WebcamShapeGlyph::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.72 : 1.0);
    const QRectF tile(rect());
    WebcamPickerTile::paintBackground(painter, tile, m_selected);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_selected ? palette.primaryLabel : palette.secondaryLabel);
    painter.drawPath(shapePreview(m_shape, tile));
    WebcamPickerTile::paintBorder(painter, tile, m_selected);
}

} // namespace velotrine

#include "moc_WebcamShapeGlyph.cpp"
