#include "App/ProductIdentity.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>

namespace velotrine::ProductIdentity {

QString aboutTitle() { return QCoreApplication::translate("ProductIdentity", "About %1").arg(kDisplayName); }

QIcon applicationIcon()
{
    QIcon icon;
    // One folder per size ("16x16/apps/…png"), as the hicolor theme lays them out.
    const QDir sizes(QStringLiteral(":/Desktop"));
    for (const QString& size : sizes.entryList(QDir::Dirs)) {
        const QString file
            = sizes.filePath(size + QStringLiteral("/apps/") + QLatin1String(kDesktopFileId) + QStringLiteral(".png"));
        if (QFileInfo::exists(file))
            icon.addFile(file);
    }
    return icon;
}

void apply()
{
    QCoreApplication::setApplicationName(QLatin1String(kInternalName));
    QCoreApplication::setOrganizationName(QLatin1String(kInternalName));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELOTRINE_VERSION));
    QGuiApplication::setApplicationDisplayName(QLatin1String(kDisplayName));
    QGuiApplication::setDesktopFileName(QLatin1String(kDesktopFileId));
    QGuiApplication::setWindowIcon(applicationIcon());
}

QMessageBox* makeAboutBox(QWidget* parent)
{
    auto* box = new QMessageBox(parent);
    box->setObjectName(QStringLiteral("aboutDialog"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(aboutTitle());
    box->setTextFormat(Qt::PlainText);
    box->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box->setText(QStringLiteral("%1 %2").arg(QLatin1String(kDisplayName), QCoreApplication::applicationVersion()));
    box->setInformativeText(
        QCoreApplication::translate("ProductIdentity", "Record the screen and make a polished video of it."));
    box->addButton(QMessageBox::Ok);
    return box;
}

} // namespace velotrine::ProductIdentity
