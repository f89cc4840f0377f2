#include "App/Services/WidgetDesktopActions.h"

#include "App/Services/FileManagerReveal.h"

#include <QApplication>
#include <QFileDialog>

namespace velotrine {

namespace {

std::optional<QStringList> runChooser(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles();
}

} // namespace

WidgetDesktopActions::WidgetDesktopActions(std::unique_ptr<DesktopActions> system)
    : m_system(std::move(system))
{
}

QString WidgetDesktopActions::nameFilter(const QString& label, const QStringList& suffixes)
{
    QStringList patterns;
    for (const QString& suffix : suffixes)
        patterns << QStringLiteral("*.") + suffix << QStringLiteral("*.") + suffix.toUpper();
    return QStringLiteral("%1 (%2)").arg(label, patterns.join(u' '));
}

std::optional<QString> WidgetDesktopActions::chooseFolder(const FolderRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.message, request.startDirectory);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, request.prompt);
    const std::optional<QStringList> chosen = runChooser(dialog);
    return chosen ? std::optional<QString>(chosen->first()) : std::nullopt;
}

std::unique_ptr<QFileDialog> WidgetDesktopActions::fileDialog(const FileRequest& request, QWidget* parent)
{
    auto dialog = std::make_unique<QFileDialog>(
        parent, request.title.isEmpty() ? request.message : request.title, request.startDirectory);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!request.prompt.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, request.prompt);
    if (!request.suffixes.isEmpty())
        dialog->setNameFilter(nameFilter(QStringLiteral("Files"), request.suffixes));
    return dialog;
}

std::optional<QString> WidgetDesktopActions::chooseFile(const FileRequest& request)
{
    const std::unique_ptr<QFileDialog> dialog = fileDialog(request, QApplication::activeWindow());
    const std::optional<QStringList> chosen = runChooser(*dialog);
    return chosen ? std::optional<QString>(chosen->first()) : std::nullopt;
}

std::optional<QStringList> WidgetDesktopActions::chooseFiles(const FilesRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.message);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setLabelText(QFileDialog::Accept, request.prompt);
    dialog.setNameFilter(nameFilter(QStringLiteral("Media"), request.suffixes));
    return runChooser(dialog);
}

void WidgetDesktopActions::revealFolder(const QString& path) { m_system->revealFolder(path); }

void WidgetDesktopActions::revealItem(const QString& path)
{
    if (!showItemInFileManager(path))
        m_system->revealItem(path);
}

void WidgetDesktopActions::revealFiles(const QStringList& paths)
{
    if (!paths.isEmpty() && !showItemsInFileManager(paths))
        m_system->revealFiles(paths);
}

void WidgetDesktopActions::openFile(const QString& path) { m_system->openFile(path); }

bool WidgetDesktopActions::launch(const QString& program, const QStringList& arguments)
{
    return m_system->launch(program, arguments);
}

void WidgetDesktopActions::activateApplication() { m_system->activateApplication(); }

} // namespace velotrine
