#pragma once

#include "App/ProjectSummary.h"
#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/LruCache.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

namespace app {
class ProjectCoverService;
}

// The cover images of the project cards. A card asks for its cover while it is painted; the
// package's Thumbnails/cover.jpg is read off the main thread (bounded, at the card's size)
// and the card repaints when it arrives. A cover that is missing, unreadable or practically
// black is repaired: the project is loaded off the main thread, the cover service makes the
// cover and the file is read once more; a card whose repair fails keeps the placeholder.
// Repairs run at most two at a time, cards in view first. Each card's state is keyed by its
// package path and whether the row has a cover, so a row that gains one reads it again, and a
// card that comes back into view reads its file again. Main thread.
class ProjectCoverThumbs : public QObject {
    Q_OBJECT

public:
    static constexpr int kRepairPixelSize = 640;
    static constexpr int kMaxRepairs = 2;

    struct Services {
        // Loads a package's project; called off the main thread, must not throw.
        // AppStateCoverLoader::load when empty.
        std::function<std::optional<VelotrineProject>(const QString& packageURL)> load;
        // Makes covers (the application state's service); without one nothing is repaired.
        std::shared_ptr<app::ProjectCoverService> covers;
    };

    explicit ProjectCoverThumbs(QObject* parent = nullptr);
    explicit ProjectCoverThumbs(Services services, QObject* parent = nullptr);
    ~ProjectCoverThumbs() override;

    // The cover when read, else a null image (and the read starts).
    QImage cover(const ProjectSummary& row, QSize deviceSize);
    // The cards in view, in view order: repairs of these go first, and a card that was out
    // of view reads its file again.
    void setVisibleRows(const QList<ProjectSummary>& rows);

    // How many cover files were read (each counted once its read ends, before the main thread
    // takes the picture) and projects loaded, for tests and benchmarks.
    int readCount() const { return m_reads.load(); }
    int loadCount() const { return m_loads.load(); }
    // Whether a card's file is being read, or its repair waits or runs; and how many wait.
    bool isWorking() const;
    int waitingRepairCount() const { return int(m_repairQueue.size()); }

    static QString stateKey(const ProjectSummary& row);

signals:
    void coverReady(const QString& packageURL);

private:
    enum class Phase { idle, reading, queued, repairing, done };
    struct State {
        QString packageURL;
        std::uint64_t generation = 0;
        Phase phase = Phase::idle;
        int edge = 0;
        bool repaired = false; // the read after a repair: no second repair
    };

    void startRead(const QString& key);
    void finishRead(const QString& key, std::uint64_t generation, QImage image);
    void startRepairs();
    void repair(const QString& key);
    void finishRepair(const QString& key, std::uint64_t generation, bool readAgain);

    Services m_services;
    QThreadPool m_readPool;
    QThreadPool m_loadPool;
    LruCache<QString, QImage> m_images; // by package path
    QHash<QString, State> m_states; // by state key
    QStringList m_repairQueue; // state keys, in request order
    QSet<QString> m_visible; // state keys of the cards in view
    int m_repairsRunning = 0;
    std::uint64_t m_nextGeneration = 0;
    std::atomic<int> m_reads { 0 };
    std::atomic<int> m_loads { 0 };
};

} // namespace velotrine
