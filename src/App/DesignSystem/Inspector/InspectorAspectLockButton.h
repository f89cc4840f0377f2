#pragma once

#include <QAbstractButton>

namespace velotrine {

// The toggle that locks a layer's aspect ratio: the link symbol in controlAccent on a
// tinted radius-5 box while locked, the link-with-plus symbol in the secondary label
// colour while not; 22 × 36. Disabled it shows at 0.45 and does not react. A click
// emits `clicked`; the caller owns the locked state.
class InspectorAspectLockButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit InspectorAspectLockButton(QWidget* parent = nullptr);

    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);

    QSize sizeHint() const override { return QSize(22, 36); }
    static qreal opacity(bool enabled) { return enabled ? 1.0 : 0.45; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_locked = false;
};

} // namespace velotrine
