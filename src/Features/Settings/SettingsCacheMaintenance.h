#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <cstdint>
#include <functional>
#include <optional>

namespace velotrine {

class AppState;

// Measures and clears the rebuildable caches (Cache/Timeline and Proxies) of the open project,
// or clears those of every package in the projects folder. The walks run on a low-priority
// pool, never on the main thread; a result applies only while the package it was started for
// is still open and no newer measure or clear has started. After a clear the package is
// measured again, so files that could not be removed still count. Main thread.
class SettingsCacheMaintenance : public QObject {
    Q_OBJECT

public:
    // `projectsFolder` resolves the projects folder, or throws when it cannot be had.
    SettingsCacheMaintenance(AppState& state, std::function<QString()> projectsFolder, QObject* parent = nullptr);
    ~SettingsCacheMaintenance() override;

    // Bytes of the open package's two cache folders, as last measured; 0 without a project.
    std::int64_t currentBytes() const { return m_bytes; }
    // A link out of the package counts 0: only folders the package path resolver accepts are
    // walked.
    static std::int64_t measurePackage(const QString& package);

    void measure();
    void clearCurrent();
    void clearAll();
    // Whether a walk is under way (tests wait on it).
    bool isBusy() const { return m_running > 0; }

signals:
    void currentBytesChanged();
    void idle();

private:
    template <typename Work, typename Done> void run(Work work, Done done);
    void setBytes(std::int64_t bytes);
    bool isCurrent(std::uint64_t generation, const std::optional<QString>& package) const;

    AppState& m_state;
    std::function<QString()> m_projectsFolder;
    QThreadPool m_pool;
    std::int64_t m_bytes = 0;
    std::uint64_t m_generation = 0;
    int m_running = 0;
};

} // namespace velotrine
