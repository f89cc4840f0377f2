#pragma once

#include <QWidget>

class QPainter;

namespace velotrine {

// The checkerboard shown under transparent and translucent colours: 4-px squares from the
// top-left corner, white at 85 % where column + row is even and black at 18 % where it is
// odd, clipped to rounded corners. Nothing is drawn for an empty size. Takes no clicks.
class CheckerboardSwatch : public QWidget {
    Q_OBJECT

public:
    explicit CheckerboardSwatch(qreal cornerRadius, QWidget* parent = nullptr);

    qreal cornerRadius() const { return m_cornerRadius; }

    // The same drawing into `rect` of any painter.
    static void paint(QPainter& painter, const QRectF& rect, qreal cornerRadius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_cornerRadius;
};

} // namespace velotrine
