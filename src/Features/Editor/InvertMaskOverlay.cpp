#include "Features/Editor/InvertMaskOverlay.h"

#include "Core/Timeline/LayerFrameStyle.h"
#include "Features/Editor/StillPainting.h"
#include "Render/Layers/LayerMotion.h"
#include "Render/Masks/LayerFeatherMask.h"

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

} // namespace

InvertMaskOverlay::InvertMaskOverlay(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void InvertMaskOverlay::setLayer(const QSizeF& canvasSize, const LayerTransform& transform, double extraFeather)
{
    m_canvasSize = canvasSize;
    m_transform = transform;
    m_extraFeather = extraFeather;
    update();
}

void InvertMaskOverlay::draw(QPainter& painter, const QSizeF& canvasSize, const LayerTransform& t, double extraFeather)
{
    LayerTransform inverted = t;
    inverted.invertMask = true;
    LayerMotion::fillInvertMask(painter, canvasSize, inverted, extraFeather);
}

void InvertMaskOverlay::paintEvent(QPaintEvent*)
{
    paintThroughBuffer(*this, [&](QPainter& painter) { draw(painter, m_canvasSize, m_transform, m_extraFeather); });
}

} // namespace velotrine
