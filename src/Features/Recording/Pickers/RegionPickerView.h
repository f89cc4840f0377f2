#pragma once

#include "Features/Recording/Pickers/PickerOverlayWindow.h"
#include "Features/Recording/Pickers/RegionPickerRules.h"

#include <QPointer>

#include <functional>
#include <optional>

namespace velotrine {

class RegionPickerActionBar;

// One screen's region overlay: the screen dimmed, a rectangle the user draws, moves and
// resizes by its edges and corners, its size above it, and the Confirm/Cancel bar beside
// it. Inside it works in logical pixels; the confirmed rectangle leaves it in root pixels.
// The callbacks run on a later turn of the main loop, never inside an input event.
// Main thread.
class RegionPickerView final : public PickerOverlayWindow {
    Q_OBJECT

public:
    static constexpr const char* kObjectName = "velotrine-region-picker-overlay";

    RegionPickerView(const PickerOverlaySpace& space, const QImage& backdrop, QWidget* parent = nullptr);

    std::optional<QSizeF> presetSize; // logical pixels; none: drawn freely
    std::function<void(const QRectF&)> onComplete; // root pixels
    std::function<void()> onCancel;
    std::function<void()> onBecameActive; // every press

    // Centres the preset rectangle when there is no selection yet.
    void placePreset();
    // Confirms the rectangle when it is at least 32 × 32: once.
    void commitSelection();
    void requestCancel();
    // Forgets the selection (another screen took it).
    void resetSelection();

    QRectF currentRect() const { return m_currentRect; }
    void setCurrentRect(const QRectF& rect);
    ResizeEdge resizeEdge() const { return m_resizeEdge; }
    bool lockAspect() const { return m_lockAspect; }
    RegionPickerActionBar* actionBar() const { return m_actionBar; }
    // The area the last selection change asked to repaint.
    QRegion lastDirtyRegion() const { return m_lastDirty; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Where the rectangle's drawing reaches: its border, its label.
    QRegion selectionArea(const QRectF& rect) const;
    QRect labelRect(const QRectF& rect) const;
    void changeSelection(const QRectF& rect);
    void layoutActionBar();

    RegionPickerActionBar* m_actionBar = nullptr;
    QImage m_inside; // the backdrop as it shows within the selection
    QImage m_outside; // and outside it
    std::optional<QPointF> m_startPoint;
    QRectF m_currentRect;
    bool m_dragging = false;
    bool m_moving = false;
    ResizeEdge m_resizeEdge = ResizeEdge::none;
    bool m_lockAspect = false;
    QRegion m_lastDirty;
    QFont m_labelFont;
};

} // namespace velotrine
