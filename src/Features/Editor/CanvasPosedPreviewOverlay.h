#pragma once

#include "Core/Models/LayerTransform.h"
#include "Core/Models/ShapeClipStyle.h"
#include "Core/Models/TextClipStyle.h"
#include "Render/Layers/LayerMotion.h"

#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <QWidget>

#include <variant>

namespace velotrine {

// One text, shape or image layer of the canvas drawn in its pose by the same code as the
// exports (LayerMotion), laid over the canvas at the canvas's size. Transparent where it draws
// nothing and for the mouse: events reach the views under it. Main thread.
class CanvasPosedPreviewOverlay : public QWidget {
public:
    struct Text {
        TextClipStyle style;
        LayerTransform transform;
        double time = 0;
        double clipStart = 0;
        double clipEnd = 1;
        bool motionDisabled = false;
        bool clampToCanvas = true;
        bool operator==(const Text&) const = default;
    };
    struct Shape {
        ShapeClipStyle style;
        LayerTransform transform;
        double canvasHeight = 0;
        bool operator==(const Shape&) const = default;
    };
    struct Image {
        QImage image;
        LayerTransform transform;
        bool operator==(const Image& other) const
        {
            return image.cacheKey() == other.image.cacheKey() && transform == other.transform;
        }
    };
    // Equal when the same case with equal payloads (pictures by identity).
    using Kind = std::variant<Text, Shape, Image>;

    explicit CanvasPosedPreviewOverlay(QWidget* parent = nullptr);

    QSizeF canvasSize() const { return m_canvasSize; }
    const Kind& kind() const { return m_kind; }
    // Each change redraws the whole overlay; nothing is compared first.
    void setContent(const QSizeF& canvasSize, const Kind& kind);

    // The drawing itself, in canvas points: nothing for a canvas of 1 point or less either
    // way. A text not of fixed size and not on a path is refitted to its text first; shapes
    // and images with an inverted mask draw the veil first.
    static void draw(QPainter& painter, const QSizeF& canvasSize, const Kind& kind, const FilterContext* context);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF m_canvasSize;
    Kind m_kind;
    FilterContext m_context;
};

} // namespace velotrine
