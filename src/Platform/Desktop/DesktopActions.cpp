#include "Platform/Desktop/DesktopActions.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>

namespace velotrine {

namespace {

class SystemDesktopActions final : public DesktopActions {
public:
    std::optional<QString> chooseFolder(const FolderRequest&) override { return std::nullopt; }

    void revealFolder(const QString& path) override { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

    bool launch(const QString& program, const QStringList& arguments) override
    {
        const QString executable = QStandardPaths::findExecutable(program);
        if (executable.isEmpty())
            return false;
        return QProcess::startDetached(executable, arguments);
    }

    void activateApplication() override
    {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible()) {
                window->raise();
                window->requestActivate();
            }
        }
    }
};

std::unique_ptr<DesktopActions>& installed()
{
    static std::unique_ptr<DesktopActions> actions = std::make_unique<SystemDesktopActions>();
    return actions;
}

} // namespace

QString DesktopActions::parentFolder(const QString& path)
{
    QString cleaned = QDir::cleanPath(path);
    return QFileInfo(cleaned).absolutePath();
}

void DesktopActions::revealFiles(const QStringList& paths)
{
    if (!paths.isEmpty())
        revealFolder(parentFolder(paths.first()));
}

void DesktopActions::openFile(const QString& path) { QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

DesktopActions& DesktopActions::instance() { return *installed(); }

std::unique_ptr<DesktopActions> DesktopActions::makeSystem() { return std::make_unique<SystemDesktopActions>(); }

void DesktopActions::install(std::unique_ptr<DesktopActions> actions)
{
    installed() = actions ? std::move(actions) : std::make_unique<SystemDesktopActions>();
}

} // namespace velotrine
