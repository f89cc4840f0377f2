#pragma once

#include "Core/Models/ZoomEasing.h"

#include <QAbstractButton>

namespace velotrine {

class FastTooltip;

// One preset cell: a tile round(size × 0.72) high with the curve stroked inside it (not
// clipped, so an overshoot shows), over the title fitted to the cell's width. Selected, the
// tile is ringed and backed in controlAccent and the title is semibold in controlAccent. Its
// hover help is the title. Main thread only.
class EasingCurveThumbnail : public QAbstractButton {
    Q_OBJECT

public:
    EasingCurveThumbnail(const QString& title, const CubicBezierEasing& bezier, qreal size, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    CubicBezierEasing bezier() const { return m_bezier; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    int tileHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static QFont titleFont(bool selected);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    CubicBezierEasing m_bezier;
    qreal m_size;
    bool m_selected = false;
};

} // namespace velotrine
