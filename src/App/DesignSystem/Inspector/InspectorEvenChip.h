#pragma once

#include "App/DesignSystem/Inspector/InspectorSmallButton.h"

namespace velotrine {

// A chip that takes an even share of its row: a small bordered button that fills its cell,
// its title on one line shrinking to 75 % before it is cut. Selected, it is tinted with
// the palette's brandAccent (following the palette when the appearance changes). Add it to
// an InspectorChipRow with addEvenChip.
class InspectorEvenChip : public InspectorSmallButton {
    Q_OBJECT

public:
    explicit InspectorEvenChip(const QString& title = {}, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr qreal kMinimumTitleScale = 0.75;

protected:
    void paintTitle(QPainter& painter, const QRectF& inner) override;

private:
    void applyTint();

    bool m_selected = false;
};

} // namespace velotrine
