#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;

namespace velotrine {

// The media bin's "New Folder" alert: its message, a name field ("Folder name"), Cancel, and
// Create as the default button, which hands the typed name on. Both buttons close it. Main
// thread.
class NewMediaFolderDialog : public QDialog {
    Q_OBJECT

public:
    // "Creates a subfolder inside F." inside folder F, "Creates a folder under Imported." at
    // the root.
    static QString message(const std::optional<QString>& folder);

    NewMediaFolderDialog(const std::optional<QString>& folder, const QString& name,
        std::function<void(const QString&)> onNameEdited, std::function<void(const QString&)> onCreate,
        QWidget* parent);

    QLineEdit* nameField() const { return m_field; }

private:
    QLineEdit* m_field = nullptr;
};

} // namespace velotrine
