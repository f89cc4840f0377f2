#pragma once

#include "Features/Screenshots/ScreenshotEditorModel.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace velotrine {

// The picture being marked up, at its fitted size: its origin is the picture's top-left,
// so positions are canvas points. The picture is cached as a pixmap at the shown size and
// device ratio, rebuilt only when either or the picture changes. Clipped to a rounded
// rectangle of radius 8 with a 1-px hairline border (the row paints the shadow).
class ScreenshotCanvas : public QWidget {
    Q_OBJECT

public:
    explicit ScreenshotCanvas(QWidget* parent = nullptr);

    // The picture's size in points raised to 1, shrunk into the area, never enlarged.
    static QSizeF fittedSize(const QSizeF& imagePoints, const QSizeF& area);
    static QSizeF imagePoints(const QImage& image);

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    int pixmapBuilds() const { return m_pixmapBuilds; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // The picture under the marks; rebuilt only when needed.
    void paintPicture(QPainter& painter);

private:
    QImage m_image;
    QPixmap m_pixmap;
    qint64 m_pixmapKey = 0;
    QSize m_pixmapSize;
    qreal m_pixmapRatio = 0;
    int m_pixmapBuilds = 0;
};

} // namespace velotrine
