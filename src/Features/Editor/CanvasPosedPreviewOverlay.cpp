#include "Features/Editor/CanvasPosedPreviewOverlay.h"

#include "Core/Text/TextBoxFitting.h"
#include "Features/Editor/StillPainting.h"

namespace velotrine {

CanvasPosedPreviewOverlay::CanvasPosedPreviewOverlay(QWidget* parent)
    : QWidget(parent)
    , m_kind(Text { TextClipStyle::subtitleDefault(QStringLiteral("Subtitle")), LayerTransform::identity })
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void CanvasPosedPreviewOverlay::setContent(const QSizeF& canvasSize, const Kind& kind)
{
    m_canvasSize = canvasSize;
    m_kind = kind;
    QWidget::update();
}

void CanvasPosedPreviewOverlay::draw(
    QPainter& painter, const QSizeF& canvasSize, const Kind& kind, const FilterContext* context)
{
    if (!(canvasSize.width() > 1) || !(canvasSize.height() > 1))
        return;
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    if (const auto* text = std::get_if<Text>(&kind)) {
        LayerTransform transform = text->transform;
        if (text->style.boxSizing != TextClipStyle::BoxSizing::fixed && !text->style.followsPath())
            transform = TextBoxFitting::fittedTransform(
                text->style, transform, canvasSize.width(), canvasSize.height(), text->clampToCanvas);
        LayerMotion::drawTextLayer(painter, canvasSize, text->style, transform, text->time, text->clipStart,
            text->clipEnd, context, text->motionDisabled);
    } else if (const auto* shape = std::get_if<Shape>(&kind)) {
        if (shape->transform.invertMask)
            LayerMotion::fillInvertMask(painter, canvasSize, shape->transform);
        LayerMotion::drawShapeLayer(painter, canvasSize, shape->style, shape->transform, shape->canvasHeight, context);
    } else if (const auto* image = std::get_if<Image>(&kind)) {
        if (image->transform.invertMask)
            LayerMotion::fillInvertMask(painter, canvasSize, image->transform);
        LayerMotion::drawImageLayer(painter, canvasSize, image->image, image->transform, context);
    }
    painter.restore();
}

void CanvasPosedPreviewOverlay::paintEvent(QPaintEvent*)
{
    paintThroughBuffer(*this, [&](QPainter& painter) { draw(painter, m_canvasSize, m_kind, &m_context); });
}

} // namespace velotrine
