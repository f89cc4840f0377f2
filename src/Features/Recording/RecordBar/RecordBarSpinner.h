#pragma once

#include <QTimer>
#include <QWidget>

namespace velotrine {

// A small indeterminate progress spinner: twelve fading spokes. It animates only while it
// is visible.
class RecordBarSpinner final : public QWidget {
    Q_OBJECT

public:
    explicit RecordBarSpinner(int side = 16, QWidget* parent = nullptr);

    bool isAnimating() const { return m_timer.isActive(); }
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
