#pragma once

#include <QString>

class QAbstractButton;
class QDialog;
class QLineEdit;
class QMessageBox;
class QWidget;

namespace velotrine {

// The asset library's two confirmations, built window-modal on `parent` and not yet open; the
// view connects their ends to its state and store. Main thread.
namespace AssetLibraryDialogs {

// "Remove from Asset Library?" with Remove (destructive) and Cancel (the default and Escape);
// `remove` receives the Remove button, which clickedButton() names on a confirmation.
QMessageBox* removeConfirmation(QWidget* parent, QAbstractButton*& remove);

// "Rename Asset": the name field ("renameField", holding `draft`) with Rename (the default,
// accepts) and Cancel (rejects); `field` receives the name field.
QDialog* rename(QWidget* parent, const QString& draft, QLineEdit*& field);

} // namespace AssetLibraryDialogs

} // namespace velotrine
