#pragma once

#include "Core/Utilities/LruCache.h"

#include <QAbstractButton>
#include <QImage>
#include <QString>
#include <QTimer>

#include <functional>

namespace velotrine {

// Where a tile's picture comes from: a cache, the key of the picture at a size (points) and
// device pixel ratio, and its render (run on a worker; null when it cannot draw).
struct PresetPreviewSource {
    LruCache<QString, QImage>* cache = nullptr;
    std::function<QString(const QSizeF& size, qreal devicePixelRatio)> key;
    std::function<QImage(const QSizeF& size, qreal devicePixelRatio)> render;
    // The plate shown while there is no picture: previewPlate at this opacity.
    double placeholderOpacity = 0.72;
};

// One entry of the effects library: a button that paints its preset's preview from the
// cache. The picture of the exact size is rendered off the main thread; until it is there,
// and while the width keeps changing (for about 150 ms), the last picture is shown stretched.
// Its tooltip is "title — subtitle" (the title alone without a subtitle), as plain text; its
// accessible name the title and its description the subtitle. Main thread.
class PresetTile : public QAbstractButton {
    Q_OBJECT

public:
    enum class Shape {
        text, // 56 high, radius 8, on the preview plate with a border
        caption, // 44 high, radius 8, on the plate with a border and the packing badge
        look, // a 48-high preview of radius 7 and the title under it in 9-px medium
    };

    PresetTile(Shape shape, const QString& title, const QString& subtitle, PresetPreviewSource source,
        QWidget* parent = nullptr);

    void setBadge(const QString& badge);
    QString badge() const { return m_badge; }
    QString title() const { return m_title; }
    QString toolTipText() const;

    // The rectangle the preview fills (points) and the picture shown there (null: the plate).
    QRectF previewRect() const;
    QImage shownPicture() const { return m_picture; }
    // Whether the shown picture is the one of the preview's exact size.
    bool showsExactPicture() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kResizeSettleMs = 150;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString wantedKey() const;
    // Takes the cached picture of the current size; asks for it when it is missing.
    void refreshPicture(bool mayRequest);
    void requestPicture();
    int previewHeight() const;

    Shape m_shape;
    QString m_title;
    QString m_subtitle;
    QString m_badge;
    PresetPreviewSource m_source;
    QImage m_picture;
    QString m_pictureKey;
    QString m_failedKey; // a render gave nothing for it: not asked again at this size
    QTimer m_settle;
};

} // namespace velotrine
