#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace velotrine {

class TimelinePanelModel;

// The panel's housekeeping after edits: it drops interaction state that names what the
// project no longer has, asks for the previews of the clips in and near view, and keeps the
// package's timeline cache folder within its limit off the main thread. Main thread.
class TimelinePanelUpkeep : public QObject {
    Q_OBJECT

public:
    explicit TimelinePanelUpkeep(TimelinePanelModel& model, QObject* parent = nullptr);

    // Previews, drag buffers, selections and focus reduced to the live clips, zoom blocks,
    // keyframes and key presses of the current project.
    void pruneStaleState();
    // The same, on the next turn of the event loop, with the project current then.
    void schedulePruneStaleState();
    // Waveforms and end frames of the clips that touch the visible range widened by its
    // width (at least 2 s) on each side.
    void prefetchWaveforms();
    // Starts a background prune of the package's cache folder; returns at once. One prune
    // runs per package; requests during a run make it run once more afterwards.
    void pruneTimelineCache();

    struct PrefetchWindow {
        double start = 0;
        double end = 0;
    };
    // The window prefetchWaveforms() asks for; none without a project.
    std::optional<PrefetchWindow> prefetchWindow() const;

    // Tests replace the prune run (it runs on the thread pool).
    using PruneRun = std::function<void(const QString& package, qint64 limitBytes)>;
    void setPruneRun(PruneRun run);
    int pruneRunsStarted() const { return m_pruneRunsStarted; }

    static constexpr qint64 kPruneLimitBytes = 536'870'912;

signals:
    // After a background prune finished (tests wait for it).
    void pruneFinished(const QString& package);

private:
    struct PruneState {
        bool running = false;
        bool again = false;
    };
    void startPrune(const QString& package);
    void finishPrune(const QString& package);

    TimelinePanelModel& m_model;
    PruneRun m_pruneRun;
    QHash<QString, PruneState> m_prunes;
    int m_pruneRunsStarted = 0;
    bool m_pruneScheduled = false;
};

} // namespace velotrine
