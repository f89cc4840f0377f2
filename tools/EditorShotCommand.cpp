#include "tools/EditorShotCommand.h"

#include "App/AppState.h"
#include "App/DesignSystem/ThinScrollbars.h"
#include "App/WorkspacePages.h"
#include "App/WorkspaceWindow.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorView.h"
#include "Services/ProjectPackageStoreServices.h"
#include "tools/ToolArguments.h"
#include "tools/WidgetPng.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace velotrine::tool {

namespace {

struct EditorShotArguments {
    QString package;
    QString out;
    QSize size { 1480, 920 };
    double seconds = 0;
};

std::optional<EditorShotArguments> editorShotArguments(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return std::nullopt;
    EditorShotArguments parsed { arguments[0], arguments[1] };
    for (int i = 2; i < arguments.size(); ++i) {
        const QString& flag = arguments[i];
        if (i + 1 >= arguments.size())
            return std::nullopt;
        const QString& value = arguments[++i];
        if (flag == QLatin1String("--size")) {
            const std::optional<QSize> size = sizeFrom(value);
            if (!size)
                return std::nullopt;
            parsed.size = *size;
        } else if (flag == QLatin1String("--at")) {
            bool ok = false;
            parsed.seconds = value.toDouble(&ok);
            if (!ok || parsed.seconds < 0)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return parsed;
}

} // namespace

int runEditorShot(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const std::optional<EditorShotArguments> shot = editorShotArguments(arguments);
    if (!shot) {
        err << "usage: velotrine-tool editor-shot PACKAGE OUT.png [--size WxH] [--at SECONDS]\n";
        return 2;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        err << "editor-shot needs a widget application\n";
        return 1;
    }
    ThinScrollbars::install();

    // Preferences of a run of its own: the picture must not touch the user's.
    QTemporaryDir scratch;
    UserDefaults defaults(scratch.filePath(QStringLiteral("defaults.json")));
    const QString package = QFileInfo(shot->package).absoluteFilePath();
    ProjectPackageStore::Services storeServices = defaultProjectPackageStoreServices();
    storeServices.projectsDirectory = [folder = QFileInfo(package).absolutePath()] { return folder; };
    AppState::Services services = AppState::Services::platform();
    services.defaults = &defaults;
    services.packageStore = std::make_shared<ProjectPackageStore>(std::move(storeServices));
    AppState state(std::move(services));
    QCoro::waitFor(state.openProject(package));
    if (!state.currentProject()) {
        err << "cannot open " << shot->package << ": " << state.errorMessage().value_or(QStringLiteral("no project"))
            << "\n";
        return 1;
    }

    WorkspaceWindow window(state, workspacePages());
    window.resize(shot->size);
    window.show();
    // The editor's page is made on the event loop once the route changes.
    settleEvents(300);
    if (auto* editor = window.findChild<EditorView*>())
        editor->controller().setPlayhead(shot->seconds);
    // Frames, filmstrips and waveforms load on their own workers.
    return saveWidgetPng(window, shot->out, out, err, 3000) ? 0 : 1;
}

} // namespace velotrine::tool
