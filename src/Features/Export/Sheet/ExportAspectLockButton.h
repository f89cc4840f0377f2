#pragma once

#include <QAbstractButton>

namespace velotrine {

// The custom size's aspect lock: "link" in the accent colour while locked, "link.badge.plus"
// in the secondary colour while not, on a 28-px tile. The caller owns the state.
class ExportAspectLockButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ExportAspectLockButton(QWidget* parent = nullptr);

    void setLocked(bool locked);
    bool isLocked() const { return m_locked; }

    QSize sizeHint() const override { return QSize(28, 28); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_locked = false;
};

} // namespace velotrine
