#pragma once

#include "Core/Models/WebcamLayout.h"

#include <QAbstractButton>
#include <QPainterPath>

namespace velotrine {

// One tile of the webcam shape picker, 40 × 36: the tile background (radius 6, the primary
// colour at 0.1 when selected, 0.04 otherwise), the shape's preview centred on it (filled
// primary when selected, secondary otherwise) and the tile border over it. The tooltip is
// the shape's name and ratio. A press emits clicked() also when already selected; the
// selection is the caller's. Main thread.
class WebcamShapeGlyph final : public QAbstractButton {
    Q_OBJECT

public:
    explicit WebcamShapeGlyph(WebcamLayout::Shape shape, QWidget* parent = nullptr);

    WebcamLayout::Shape shape() const { return m_shape; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // The preview of `shape` centred in `tile`: a rounded square 18 × 18 (radius 4), a
    // circle 18 across, a 24 × 14 or 14 × 24 rectangle (radius 2), continuous corners.
    static QPainterPath shapePreview(WebcamLayout::Shape shape, const QRectF& tile);

    static constexpr int kWidth = 40;
    static constexpr int kHeight = 36;

    QSize sizeHint() const override { return QSize(kWidth, kHeight); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WebcamLayout::Shape m_shape;
    bool m_selected = false;
};

} // namespace velotrine
