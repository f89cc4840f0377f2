#pragma once

#include <QWidget>

namespace velotrine {

class InspectorDragPair;

// The rainbow hue strip: a capsule track through 13 hues with a thumb at the hue. A press
// anywhere on it is a drag with no minimum distance: `dragStarted`, then `hueEdited` at
// the press and at every move, then `dragFinished` once (on release, a lost grab, hiding
// or destruction). It never takes focus, so a pick supersedes what is typed elsewhere.
// Disabled, it is drawn at 35 % and ignores the pointer. The host owns the hue.
class SpectrumHueSlider : public QWidget {
    Q_OBJECT

public:
    explicit SpectrumHueSlider(qreal thumbSize = 16, qreal trackHeight = 10, QWidget* parent = nullptr);
    ~SpectrumHueSlider() override;

    // The thumb's colour and place, as the host shows them.
    void setColor(double hue, double saturation, double brightness);
    double hue() const { return m_hue; }
    bool isDragging() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void hueEdited(double hue);
    void dragStarted();
    void dragFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    qreal m_thumbSize;
    qreal m_trackHeight;
    double m_hue = 0;
    double m_saturation = 0;
    double m_brightness = 0;
    InspectorDragPair* m_drag;
};

} // namespace velotrine
