#pragma once

#include <QColor>
#include <QWidget>

namespace velotrine {

// A plain container drawn as a continuous rounded rectangle of `radius` filled with the
// primary label colour at `opacity` (followed as the appearance changes); its layout holds
// the content.
class ScreenshotFillBox final : public QWidget {
    Q_OBJECT

public:
    ScreenshotFillBox(qreal radius, qreal opacity, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_radius;
    qreal m_opacity;
};

} // namespace velotrine
