#pragma once

#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace velotrine {

// A small indeterminate progress spinner: twelve fading spokes. It animates only while it
// is visible.
class ActivitySpinner final : public QWidget {
    Q_OBJECT

public:
    explicit ActivitySpinner(int side = 16, QWidget* parent = nullptr);

    static constexpr int kSpokes = 12;
    static constexpr int kStepMs = 80;

    bool isAnimating() const { return m_timer.isActive(); }
    // The spokes of animation step `step` (0 to kSpokes - 1), centred in `box`.
    static void paintSpokes(QPainter& painter, const QRectF& box, int step);
    QSize sizeHint() const override { return { m_side, m_side }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_side;
    int m_step = 0;
    QTimer m_timer;
};

} // namespace velotrine
