#pragma once

#include "Features/Screenshots/ScreenshotEditorAccess.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QWidget>

#include <optional>

class QLineEdit;

namespace velotrine {

class ScreenshotCropBar;

// The picture being marked up, at its fitted size: its origin is the picture's top-left,
// so positions are canvas points. It paints the picture (cached as a pixmap at the shown
// size and device ratio, rebuilt only when either or the picture changes) with the marks
// over it (cached likewise, rebuilt when the marks or their selection change, so a drag
// repaints one pixmap and the mark being dragged out), then the crop overlay, clipped to a
// rounded rectangle of radius 8 with a 1-px hairline border (the row paints the shadow).
//
// Gestures: a press is kept; moving 2 pixels from it starts a drag, whose moves and end go
// to the drag rules; a release without a drag is a tap; a double click is a double tap, and
// the release that ends it taps no more. Its only child is the line edit of the note being
// edited (Return and Escape commit; it has the focus on the next turn of the event loop
// after an edit begins, with its words selected then and only then; it widens with them).
// The crop bar, a sibling above it, is placed under the drafted rectangle. Main thread.
class ScreenshotCanvas : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kDragDistance = 2;

    explicit ScreenshotCanvas(ScreenshotEditorAccess access, QWidget* parent = nullptr);

    // The picture's size in points raised to 1, shrunk into the area, never enlarged.
    static QSizeF fittedSize(const QSizeF& imagePoints, const QSizeF& area);
    static QSizeF imagePoints(const QImage& image);

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    int pixmapBuilds() const { return m_pixmapBuilds; }
    int markLayerBuilds() const { return m_layerBuilds; }
    QSizeF canvasSize() const { return QSizeF(size()); }

    // The bar the canvas places under a drafted crop; owned by the caller.
    void setCropBar(ScreenshotCropBar* bar);
    // Brings the note field, its focus and the crop bar in line with the state, and repaints.
    void showState();

    QLineEdit* noteField() const { return m_noteField; }

signals:
    void applyCropRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The picture under the marks, and the picture with the marks; rebuilt only when needed.
    const QPixmap& picture();
    QPainterPath roundedClip() const;
    const QPixmap& markLayer();
    void showNoteField(const ScreenshotEditorState& state);
    // Where the window sends its keys; true also while another window is the active one.
    bool noteFieldTakesKeys() const;
    void showCropBar(const ScreenshotEditorState& state);
    void commitNote();
    void repaintFor(const ScreenshotEditorState& state);

    ScreenshotEditorAccess m_access;
    QImage m_image;
    QPixmap m_pixmap;
    qint64 m_pixmapKey = 0;
    QSize m_pixmapSize;
    qreal m_pixmapRatio = 0;
    int m_pixmapBuilds = 0;
    // What the mark layer was drawn from.
    struct LayerKey {
        qint64 picture = 0;
        QList<ScreenshotEditorModel::Annotation> shapes;
        std::optional<QUuid> selectedID;
        std::optional<QUuid> editingID;
        std::optional<QRectF> noteField; // it grows with the draft
        QColor accent;
        bool operator==(const LayerKey&) const = default;
    };
    LayerKey layerKey(const ScreenshotEditorState& state) const;
    QPixmap m_layer;
    std::optional<LayerKey> m_layerKey;
    int m_layerBuilds = 0;
    std::optional<QRect> m_previewArea; // where the mark being dragged out was painted
    bool m_cropShown = false;
    QLineEdit* m_noteField;
    ScreenshotCropBar* m_cropBar = nullptr;
    std::optional<QPointF> m_press;
    bool m_dragging = false;
    bool m_pressWasDoubleClick = false;
    bool m_focusQueued = false;
    std::optional<QUuid> m_shownEditingID;
    bool m_selectOnFocus = false; // the words are selected once, when an edit begins
};

} // namespace velotrine
