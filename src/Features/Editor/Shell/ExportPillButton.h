#pragma once

#include <QAbstractButton>

namespace velotrine {

// The toolbar's Export button: the share icon (13, weight 2.2) and "Export" (13 semibold),
// 6 apart, in white on the brand gradient, radius 6, padded 10 × 5.
class ExportPillButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit ExportPillButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velotrine
