#pragma once

#include <QAbstractButton>

namespace velotrine {

// The round close button of the dialog's header and result view: an "x" on an elevated disc.
class ExportCloseButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit ExportCloseButton(int diameter, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velotrine
