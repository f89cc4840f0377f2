#pragma once

#include "Core/Models/LayerTransform.h"

#include <QPainter>
#include <QSizeF>
#include <QWidget>

namespace velotrine {

// The dark surround of a layer with an inverted mask: the canvas dimmed black at
// invertMaskOpacity x opacity, with the layer's posed mask shape cut out (soft when its
// feather, or the caller's extra feather while editing, exceeds 0.35 points). Laid over the
// canvas at the canvas's size; mouse events pass through. Main thread.
class InvertMaskOverlay : public QWidget {
public:
    explicit InvertMaskOverlay(QWidget* parent = nullptr);

    void setLayer(const QSizeF& canvasSize, const LayerTransform& transform, double extraFeather);

    static void draw(QPainter& painter, const QSizeF& canvasSize, const LayerTransform& transform, double extraFeather);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF m_canvasSize;
    LayerTransform m_transform = LayerTransform::identity;
    double m_extraFeather = 0;
};

} // namespace velotrine
