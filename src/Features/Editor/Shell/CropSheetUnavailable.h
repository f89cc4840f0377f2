#pragma once

#include <QDialog>

#include <functional>

namespace velotrine {

// The crop sheet when there is nothing to crop: "Couldn’t open crop editor for this layer."
// over a "Close" button, 12 apart, padded 24.
class CropSheetUnavailable : public QDialog {
    Q_OBJECT

public:
    explicit CropSheetUnavailable(std::function<void()> onClose, QWidget* parent = nullptr);

    static QString message();
};

} // namespace velotrine
