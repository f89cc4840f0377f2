#pragma once

// The application state on a temporary projects folder, as the editing benchmarks drive it.

#include "App/AppState.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/UserDefaults.h"

#include <QDir>

#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include <memory>

namespace velotrine::bench {

struct BenchAppState {
    BenchAppState()
        : projects(root.filePath(QStringLiteral("Projects")))
        , defaults(root.filePath(QStringLiteral("defaults.json")))
    {
        QDir().mkpath(projects);
        ProjectPackageStore::Services storeServices;
        const QString folder = projects;
        storeServices.projectsDirectory = [folder] { return folder; };
        AppState::Services services;
        services.defaults = &defaults;
        services.packageStore = std::make_shared<ProjectPackageStore>(std::move(storeServices));
        state = std::make_unique<AppState>(std::move(services));
    }

    // Writes the project as a package of the projects folder and returns its path.
    QString writePackage(const QString& name, const VelotrineProject& project) const
    {
        const QString package = QDir(projects).filePath(name);
        QDir().mkpath(package);
        ProjectPackageStore::writeProjectAtomically(project, package);
        return package;
    }

    // Writes the package and opens it; false when it did not open.
    bool open(const QString& name, const VelotrineProject& project)
    {
        QCoro::waitFor(state->openProject(writePackage(name, project)));
        return state->currentProject().has_value();
    }

    QTemporaryDir root; // first, so it outlives the rest
    QString projects;
    UserDefaults defaults;
    std::unique_ptr<AppState> state;
};

} // namespace velotrine::bench
