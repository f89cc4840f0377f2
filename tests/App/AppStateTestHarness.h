#pragma once

#include "App/AppState.h"
#include "App/Services/PermissionSetupPanel.h"
#include "App/Services/ProjectCoverService.h"
#include "App/Services/TransientOverlayCenter.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Core/Utilities/VelotrineError.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <qcoro/qcorotask.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace velotrine::test {

// Covers are a small JPEG written into Thumbnails of a package that still exists; a held
// job finishes only when released, so a test can act while it runs.
class FakeCoverService : public app::ProjectCoverService {
public:
    bool holdJobs = false;
    int ensureCalls = 0;

    QFuture<QString> ensureCover(const QString& packageURL, const VelotrineProject&, double) override
    {
        ++ensureCalls;
        auto promise = std::make_shared<QPromise<QString>>();
        promise->start();
        QFuture<QString> future = promise->future();
        auto finish = [promise, packageURL] {
            if (!QFileInfo(packageURL).isDir()) {
                promise->setException(std::make_exception_ptr(VelotrineError::exportFailed(QStringLiteral("gone"))));
            } else {
                QDir(packageURL).mkpath(QStringLiteral("Thumbnails"));
                QImage image(8, 8, QImage::Format_RGB32);
                image.fill(Qt::red);
                image.setPixel(0, 0, qRgb(0, 0, 255));
                image.save(QDir(packageURL).filePath(QStringLiteral("Thumbnails/cover.jpg")), "JPEG");
                promise->addResult(QDir(packageURL).filePath(QStringLiteral("Thumbnails/cover.jpg")));
            }
            promise->finish();
        };
        if (holdJobs)
            m_held.push_back(std::move(finish));
        else
            finish();
        return future;
    }
    std::optional<QImage> loadThumbnail(const QString& packageURL) const override
    {
        QImage image(QDir(packageURL).filePath(QStringLiteral("Thumbnails/cover.jpg")));
        return image.isNull() ? std::nullopt : std::optional<QImage>(image);
    }
    bool isBlankish(const QImage&) const override { return false; }
    std::optional<QString> chooseImagePanel() override { return std::nullopt; }
    void importCustomCover(const QString&, const QString&, VelotrineProject&) override { }

    void releaseHeldJobs()
    {
        auto held = std::move(m_held);
        for (auto& finish : held)
            finish();
    }

private:
    std::vector<std::function<void()>> m_held;
};

class FakeOverlayCenter : public TransientOverlayCenter {
public:
    int starts = 0;
    int dismissals = 0;
    std::function<bool()> isRecording;
    void start() override { ++starts; }
    void setIsRecording(std::function<bool()> predicate) override { isRecording = std::move(predicate); }
    void dismissAll() override { ++dismissals; }
};

class FakeSetupPanel : public PermissionSetupPanel {
public:
    int shows = 0;
    int orderOuts = 0;
    void show(AppearanceMode) override { ++shows; }
    void orderOut() override { ++orderOuts; }
};

// Holds the store's saves back before they write, as a stalled disk does: while held, a
// save waits on the worker thread until released, then writes or fails as told.
class SaveGate {
public:
    void hold()
    {
        const std::lock_guard lock(m_mutex);
        m_held = true;
        m_fail = false;
    }
    void release(bool fail = false)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_held = false;
            m_fail = fail;
        }
        m_changed.notify_all();
    }
    int waitingSaves() const
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting;
    }
    // Worker thread.
    void pass()
    {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.wait(lock, [this] { return !m_held; });
        --m_waiting;
        if (m_fail)
            throw VelotrineError::diskFull();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false; // guarded by m_mutex
    bool m_fail = false; // guarded by m_mutex
    int m_waiting = 0; // guarded by m_mutex
};

// Runs a flow of the state to its end with the event loop running.
inline void await(QCoro::Task<> task) { QCoro::waitFor(std::move(task)); }

// The application state on a temporary projects folder, fake covers, overlays and setup
// panel, and preferences of its own.
class AppStateHarness {
    // First, so the folder outlives the state and the store.
    QTemporaryDir m_root;
    std::unique_ptr<UserDefaults> m_defaults;

public:
    AppStateHarness()
    {
        EXPECT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath(QStringLiteral("Projects"));
        m_defaults = std::make_unique<UserDefaults>(m_root.filePath(QStringLiteral("defaults.json")));
        ProjectPackageStore::Services storeServices;
        const QString folder = projectsFolder();
        storeServices.projectsDirectory = [folder] { return folder; };
        storeServices.beforeSaveWrite = [gate = saveGate](const QString&) { gate->pass(); };
        store = std::make_shared<ProjectPackageStore>(std::move(storeServices));
    }

    QString projectsFolder() const { return m_root.filePath(QStringLiteral("Projects")); }
    // The preferences file the state's stores write.
    QString defaultsPath() const { return m_defaults->filePath(); }
    UserDefaults& defaults() const { return *m_defaults; }
    QString packageURL(const QString& name) const { return QDir(projectsFolder()).filePath(name); }

    // Writes a package with the project, as the store lays it out.
    QString writePackage(const QString& name, const VelotrineProject& project) const
    {
        const QString path = packageURL(name);
        QDir().mkpath(path);
        ProjectPackageStore::writeProjectAtomically(project, path);
        return path;
    }
    VelotrineProject readPackage(const QString& path) const { return ProjectPackageStore::loadPackage(path, {}); }
    // The same through the store, which runs its calls in order: every save or removal asked
    // for before this is done once it returns. Waited for with the event loop: a plain wait on
    // the future would take the load off the store's thread and run it here, before them.
    VelotrineProject readPackageAfterQueuedCalls(const QString& path) const
    {
        QFuture<VelotrineProject> loaded = store->load(path);
        EXPECT_TRUE(waitUntil([&] { return loaded.isFinished(); }));
        return loaded.result();
    }

    // Makes the state and lets its start-up scan finish.
    AppState& start(std::function<void(AppState::Services&)> adjust = {})
    {
        AppState::Services services;
        services.defaults = m_defaults.get();
        services.packageStore = store;
        services.covers = covers;
        services.overlays = overlays;
        services.setupPanel = setupPanel;
        services.permissionSnapshot = [] { return PermissionService::Snapshot { true }; };
        if (adjust)
            adjust(services);
        state = std::make_unique<AppState>(std::move(services));
        await(state->refreshLibrary());
        return *state;
    }

    // Opens a package written with the project and waits until it is the open one.
    AppState& openWith(const QString& name, const VelotrineProject& project)
    {
        const QString path = writePackage(name, project);
        if (!state)
            start();
        await(state->openProject(path));
        EXPECT_TRUE(state->currentProject().has_value()) << name.toStdString();
        return *state;
    }

    std::shared_ptr<SaveGate> saveGate = std::make_shared<SaveGate>(); // before the store that calls it
    std::shared_ptr<ProjectPackageStore> store;
    std::shared_ptr<FakeCoverService> covers = std::make_shared<FakeCoverService>();
    std::shared_ptr<FakeOverlayCenter> overlays = std::make_shared<FakeOverlayCenter>();
    std::shared_ptr<FakeSetupPanel> setupPanel = std::make_shared<FakeSetupPanel>();
    std::unique_ptr<AppState> state;
};

// A project with a title and a modification date, for library rows.
// A package that is there but whose project.json cannot be replaced: a folder with a file
// stands at its place, which no rename goes over, even for root.
inline void blockProjectFile(const QString& package)
{
    const QString project = QDir(package).filePath(QStringLiteral("project.json"));
    ASSERT_TRUE(QFile::remove(project));
    ASSERT_TRUE(QDir().mkpath(project));
    writeFileBytes(QDir(project).filePath(QStringLiteral("keep")), "x");
}

inline VelotrineProject titledProject(const QString& title, int modifiedSecondsSinceEpoch = 1000)
{
    VelotrineProject project;
    project.id = QUuid::createUuid();
    project.metadata.title = title;
    project.metadata.modifiedAt = QDateTime::fromSecsSinceEpoch(modifiedSecondsSinceEpoch, Qt::UTC);
    return project;
}

} // namespace velotrine::test
