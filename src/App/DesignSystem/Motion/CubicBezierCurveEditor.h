#pragma once

#include "App/DesignSystem/Motion/CubicBezierPlotGeometry.h"
#include "Core/Models/ZoomEasing.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace velotrine {

class CubicBezierHandle;
class InspectorDragPair;

// One cubic-bezier curve on a plot, reshaped by dragging its two handles, with its
// "cubic-bezier(...)" text under the plot. It shows only the curve the host passes
// (clamped); a press and every move of a handle report the whole new curve, inside one
// dragStarted/dragFinished pair.
//
// The curve may reach one plot-box height above and below the box, outside the widget. The
// tangents and the curve (a mouse-transparent overlay) and the handles are therefore
// children of an overflow host, an ancestor that has room around the plot; with none they
// are the editor's own and are clipped to it. Main thread only.
class CubicBezierCurveEditor : public QWidget {
    Q_OBJECT

public:
    explicit CubicBezierCurveEditor(int plotHeight = 140, QWidget* parent = nullptr);
    ~CubicBezierCurveEditor() override;

    // An ancestor of this editor that holds the overlay and the handles, raised above its
    // other children.
    void setOverflowHost(QWidget* host);

    void setCurve(const CubicBezierEasing& curve);
    // The shown curve, clamped.
    CubicBezierEasing curve() const { return m_shown; }

    QWidget* plot() const { return m_plot; }
    QWidget* overlay() const { return m_overlay; }
    CubicBezierHandle* handle(CubicBezierPlotGeometry::Handle which) const;
    QLabel* label() const { return m_label; }
    // The plot box in the plot's coordinates.
    QRectF plotBox() const;
    bool isDragging() const;

    void setVisible(bool visible) override;

signals:
    void curveChanged(const CubicBezierEasing& curve);
    void dragStarted();
    void dragFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class CubicBezierCurveOverlay;
    void reparentOverflow(QWidget* host);
    void watchChain(bool on);
    void placeOverflow();
    void handleDragged(CubicBezierPlotGeometry::Handle which, QPointF local);

    CubicBezierEasing m_shown;
    QWidget* m_plot;
    QWidget* m_overlay;
    CubicBezierHandle* m_p1;
    CubicBezierHandle* m_p2;
    QLabel* m_label;
    QPointer<QWidget> m_host;
    QList<QPointer<QWidget>> m_watched;
    QList<QPointer<QWidget>> m_parts;
    InspectorDragPair* m_drag;
};

} // namespace velotrine
