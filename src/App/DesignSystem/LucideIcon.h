#pragma once

#include "Core/UI/Lucide.h"
#include "Core/UI/VelotrinePalette.h"

#include <QColor>
#include <QPen>
#include <QWidget>

#include <optional>

namespace velotrine {

// One line icon stroked in a fixed square of `size` pixels, with a stroke of `weight`
// icon units (the width at the 24-pixel design size). No colour means a role of the chrome
// palette, the primary label colour unless another is set. Hidden from accessibility: the control around it names it.
class LucideIcon : public QWidget {
    Q_OBJECT

public:
    explicit LucideIcon(Lucide::Icon icon, qreal size = 16, qreal weight = 2, QWidget* parent = nullptr);

    Lucide::Icon icon() const { return m_icon; }
    void setIcon(Lucide::Icon icon);
    qreal iconSize() const { return m_size; }
    void setIconSize(qreal size);
    qreal weight() const { return m_weight; }
    void setWeight(qreal weight);
    std::optional<QColor> color() const { return m_color; }
    void setColor(std::optional<QColor> color);
    // Strokes in a role of the current chrome palette, following the appearance.
    void setColorRole(PaletteRole role);

    QSize sizeHint() const override;

    // The stroke of an icon drawn `size` pixels wide: weight × size / 24, round caps and
    // joins, miter limit 10.
    static QPen pen(qreal size, qreal weight, const QColor& color);
    // Strokes `icon` centred in the square `rect` (clipped to it).
    static void paint(QPainter& painter, Lucide::Icon icon, const QRectF& rect, qreal weight, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Lucide::Icon m_icon;
    qreal m_size;
    qreal m_weight;
    std::optional<QColor> m_color;
    PaletteRole m_role = &VelotrinePalette::primaryLabel; // when no colour is set
};

} // namespace velotrine
