#include "Features/Library/AssetLibraryDialogs.h"

#include "Core/UI/VelotrineTheme.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace velotrine::AssetLibraryDialogs {

QMessageBox* removeConfirmation(QWidget* parent, QAbstractButton*& remove)
{
    auto* box = new QMessageBox(parent);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setText(QStringLiteral("Remove from Asset Library?"));
    box->setInformativeText(QStringLiteral(
        "Projects that already used this file keep their own copy. Only the shared library file is removed."));
    remove = box->addButton(QStringLiteral("Remove"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

QDialog* rename(QWidget* parent, const QString& draft, QLineEdit*& field)
{
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(QStringLiteral("Rename Asset"));
    dialog->setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(dialog);
    auto* title = new QLabel(QStringLiteral("Rename Asset"), dialog);
    title->setFont(VelotrineTheme::headlineFont());
    column->addWidget(title);
    field = new QLineEdit(dialog);
    field->setPlaceholderText(QStringLiteral("Name"));
    field->setText(draft);
    field->setObjectName(QStringLiteral("renameField"));
    column->addWidget(field);
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* accept = buttons->addButton(QStringLiteral("Rename"), QDialogButtonBox::AcceptRole);
    accept->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    column->addWidget(buttons);
    return dialog;
}

} // namespace velotrine::AssetLibraryDialogs
