#include "Render/Backgrounds/CanvasCheckerboard.h"

namespace velotrine::CanvasCheckerboard {

QColor colourAt(int column, int row)
{
    QColor grey(142, 142, 147); // the system grey
    grey.setAlphaF((column + row) % 2 == 0 ? 0.35f : 0.2f);
    return grey;
}

void paint(QPainter& painter, const QSizeF& size, double square)
{
    if (!(size.height() > 0) || !(square > 0))
        return;
    painter.save();
    int row = 0;
    for (double y = 0; y < size.height(); y += square, ++row) {
        int column = 0;
        for (double x = 0; x < size.width(); x += square, ++column)
            painter.fillRect(QRectF(x, y, square, square), colourAt(column, row));
    }
    painter.restore();
}

} // namespace velotrine::CanvasCheckerboard
