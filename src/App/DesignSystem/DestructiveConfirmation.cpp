#include "App/DesignSystem/DestructiveConfirmation.h"

#include <QMessageBox>
#include <QObject>
#include <QPushButton>

namespace velotrine {

QMessageBox* confirmDestructive(QWidget* window, const QString& objectName, const QString& title,
    const QString& message, const QString& action, std::function<void()> confirmed)
{
    auto* box = new QMessageBox(window);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    box->setTextFormat(Qt::PlainText);
    QPushButton* destructive = box->addButton(action, QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QObject::tr("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QObject::connect(destructive, &QAbstractButton::clicked, box, [confirmed = std::move(confirmed)] { confirmed(); });
    box->open();
    return box;
}

} // namespace velotrine
