#pragma once

#include "App/ProjectSummary.h"
#include "Core/Utilities/LruCache.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QThreadPool>

#include <atomic>

namespace velotrine {

// The cover images of the project cards. A card asks for its cover while it is painted; the
// package's Thumbnails/cover.jpg is read off the main thread (bounded, at the card's size)
// and the card repaints when it arrives. Each card's state is keyed by its package path and
// whether the row has a cover, so a row that gains one reads it again. Main thread.
class ProjectCoverThumbs : public QObject {
    Q_OBJECT

public:
    explicit ProjectCoverThumbs(QObject* parent = nullptr);
    ~ProjectCoverThumbs() override;

    // The cover when read, else a null image (and the read starts).
    QImage cover(const ProjectSummary& row, QSize deviceSize);
    // How many cover files were read, for tests and benchmarks.
    int readCount() const { return m_reads.load(); }

    static QString stateKey(const ProjectSummary& row);

signals:
    void coverReady(const QString& packagePath);

private:
    struct State {
        std::uint64_t generation = 0;
        bool loading = false;
        bool done = false;
    };

    void finish(const QString& key, const QString& packagePath, std::uint64_t generation, QImage image);

    QThreadPool m_pool;
    LruCache<QString, QImage> m_images;
    QHash<QString, State> m_states;
    std::uint64_t m_nextGeneration = 0;
    std::atomic<int> m_reads { 0 };
};

} // namespace velotrine
