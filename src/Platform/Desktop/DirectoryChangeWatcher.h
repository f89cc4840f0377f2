#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace velotrine {

// Watches folders (and every sub-folder, each new one as it appears) through inotify and
// turns each burst of changes below them into one call of onChange, 200 ms after the last
// delivery. It says that something changed, not what: the owner re-reads the folders. A file
// is reported when it is created, moved, removed or closed after writing, so a half-copied
// file is seen again when its copy ends. At the system's watch limit it keeps the watches it
// has and logs once.
//
// Threads: main thread only (start, stop, deliveries and onChange). States: stopped ->
// running (start with at least one existing path) -> stopped (stop, or start again, which
// drops a pending call). Destroying the watcher closes its descriptor, so it stays silent.
class DirectoryChangeWatcher final : public QObject {
    Q_OBJECT
public:
    // The delay after the last delivery: a precise single-shot child timer of this name.
    static constexpr int kDebounceMs = 200;
    static constexpr const char* kDebounceTimerName = "velotrine-directory-debounce";

    // inotify_add_watch's shape: a watch descriptor, or -1 with errno set. Tests pass one
    // that meets the system's watch limit.
    using AddWatch = std::function<int(int descriptor, const char* path, std::uint32_t mask)>;

    explicit DirectoryChangeWatcher(QObject* parent = nullptr, AddWatch addWatch = {});
    ~DirectoryChangeWatcher() override;

    // Called on the main thread after a burst; replaces any earlier callback.
    void setOnChange(std::function<void()> onChange) { m_onChange = std::move(onChange); }

    // Stops, then watches the given paths that exist (a file is watched like a folder).
    // `latencySeconds` is kept for callers that tune it; the debounce does the merging.
    void start(const QStringList& paths, double latencySeconds);
    // Drops a pending call and closes the watch; nothing on a stopped watcher.
    void stop();

    bool isRunning() const { return m_descriptor >= 0; }
    double latency() const { return m_latencySeconds; }
    // Folders and files watched now.
    int watchCount() const { return int(m_watches.size()); }

private:
    void readEvents();
    void watchTree(const QString& path);
    void addWatch(const QString& path);
    void scheduleNotify();

    int m_descriptor = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QHash<int, QString> m_watches; // watch descriptor -> path
    QTimer m_debounce;
    double m_latencySeconds = 0;
    bool m_loggedLimit = false;
    AddWatch m_addWatch;
    std::function<void()> m_onChange;
};

} // namespace velotrine
