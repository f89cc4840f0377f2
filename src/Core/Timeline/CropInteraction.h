#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace velotrine {

// The crop sheets' shared gesture over one picture of W × H pixels and an optional display
// ratio R (the aspect lock): the crop rectangle, the drag that creates, moves or resizes it
// from a corner, the corner hit test, the aspect rules and where the loupe goes. Points are
// normalised to the picture (below 0 or above 1 in the band outside it). A rectangle set
// directly is kept as it is; drags and lock changes sanitise. Main thread (one sheet).
class CropInteraction {
public:
    enum class DragMode { none, create, move, resizeTL, resizeTR, resizeBL, resizeBR };

    explicit CropInteraction(QSizeF mediaSize = QSizeF(1920, 1080), std::optional<double> displayAspect = std::nullopt);

    QSizeF mediaSize() const { return m_mediaSize; }
    void setMediaSize(QSizeF size) { m_mediaSize = size; }
    // None, or a ratio not above 0, is the free lock.
    std::optional<double> displayAspect() const { return m_ratio; }
    void setDisplayAspect(std::optional<double> ratio);

    QRectF cropRect() const { return m_cropRect; }
    void setCropRect(const QRectF& rect) { m_cropRect = rect; }
    DragMode dragMode() const { return m_dragMode; }
    QRectF dragStartCrop() const { return m_dragStartCrop; }
    QPointF dragOrigin() const { return m_dragOrigin; }

    // The corner whose zone (40 px, at least 5 % of the side) holds the point, nearest first
    // and TL, TR, BL, BR on a tie; else move inside the crop (max edges outside), else create.
    DragMode hitTest(QPointF point, QSizeF pictureSize) const;
    // The shorter side grown to the ratio; an anchor past the middle keeps its corner.
    QRectF enforceAspect(const QRectF& rect, std::optional<QPointF> anchor) const;
    QRectF sanitize(const QRectF& rect) const;
    // After the user picks a lock: a ratio refits the crop around itself.
    void applyAspectPreset();

    // A drag: the press is its first change (a click is a drag of length zero).
    void press(QPointF point, QSizeF pictureSize);
    void move(QPointF point);
    void release();

    // What the loupe magnifies: the pointer while creating, the dragged corner while resizing.
    std::optional<QPointF> activeLoupeFocus() const;
    bool showsLoupeMode() const;

    // The largest rectangle of the media's aspect in the stage inset by 24, centred.
    static QRectF pictureRect(QSizeF stageSize, QSizeF mediaSize);
    // The loupe's centre for a focus (clamped to the picture) on picture P of the stage:
    // 112 px from the focus toward P's centre (straight down within 1 px of it), 86 px
    // inside the stage.
    static QPointF loupeCentre(const QRectF& picture, QPointF focus, QSizeF stageSize);
    // "640×400  @ 320,200" for a rectangle on a picture of that size.
    static QString summary(const QRectF& rect, QSizeF mediaSize);
    // round(value) with halves away from zero, bounded to ±2^53 so the conversion is defined.
    static long long roundedProduct(double value);

    static constexpr double kHitPad = 28;
    static constexpr double kStageInset = 24;
    static constexpr double kCornerZone = 40;
    static constexpr double kLoupeZoom = 5.5;
    static constexpr double kLoupeDiameter = 152;
    static constexpr double kLoupeOffset = 112;
    static constexpr double kLoupeMargin = 86;

private:
    std::optional<double> effectiveRatio() const;

    QSizeF m_mediaSize;
    std::optional<double> m_ratio;
    QRectF m_cropRect { 0.1, 0.1, 0.8, 0.8 };
    DragMode m_dragMode = DragMode::none;
    QRectF m_dragStartCrop;
    QPointF m_dragOrigin;
    std::optional<QPointF> m_loupeFocusNorm;
};

} // namespace velotrine
