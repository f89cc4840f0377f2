#pragma once

#include <QString>

class QAbstractButton;
class QBoxLayout;
class QWidget;

namespace velotrine {

struct RemoveAddButtons {
    QAbstractButton* remove = nullptr;
    QAbstractButton* add = nullptr;
};

// The small "Remove …" and "Add …" buttons under a stop's or blob's fields, at the row's two ends,
// added to `column`.
RemoveAddButtons addRemoveAddButtonRow(
    QBoxLayout* column, const QString& removeTitle, const QString& addTitle, QWidget* parent);

} // namespace velotrine
