#include "App/QuitWithoutSavingPrompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>

namespace velotrine {

bool confirmQuitWithoutSaving(QWidget* parent, const QString& package)
{
    QMessageBox box(QMessageBox::Warning,
        QCoreApplication::translate("QuitWithoutSavingPrompt", "Quit Without Saving?"),
        QCoreApplication::translate("QuitWithoutSavingPrompt", "The project could not be saved to “%1”.")
            .arg(QDir::toNativeSeparators(package)),
        QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(QCoreApplication::translate("QuitWithoutSavingPrompt",
        "If you quit now, the edits since the last save are lost. Choose Cancel, then Save As…, to keep them."));
    QPushButton* quit = box.addButton(
        QCoreApplication::translate("QuitWithoutSavingPrompt", "Quit Without Saving"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == quit;
}

} // namespace velotrine
