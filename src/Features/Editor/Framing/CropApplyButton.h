#pragma once

#include <QPushButton>

namespace velotrine {

// The crop sheets' accent button: the title in white semibold on a brandAccent tile of
// radius 7, 16 px of space beside it and 7 above and below. Main thread.
class CropApplyButton : public QPushButton {
    Q_OBJECT

public:
    explicit CropApplyButton(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velotrine
