#include "Features/Library/ProjectCoverThumbs.h"

#include "App/AppStateTestHarness.h"
#include "Features/Library/AppStateCoverLoader.h"
#include "Support/TestSupport.h"

#include <QDirIterator>
#include <QMutex>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

namespace velotrine {
namespace {

using test::waitUntil;

// Makes covers of a colour chosen per package and counts the requests.
class ColourCovers : public test::FakeCoverService {
public:
    QHash<QString, QColor> colours;
    QHash<QString, int> requests;
    QList<double> sizes;

    QFuture<QString> ensureCover(const QString& packageURL, const VelotrineProject&, double maxPixelSize) override
    {
        ++requests[packageURL];
        sizes.append(maxPixelSize);
        const QString cover = QDir(packageURL).filePath(QStringLiteral("Thumbnails/cover.jpg"));
        QImage image(320, 180, QImage::Format_RGB32);
        image.fill(colours.value(packageURL, Qt::darkCyan));
        QDir(packageURL).mkdir(QStringLiteral("Thumbnails"));
        image.save(cover, "JPEG");
        return QtFuture::makeReadyFuture(cover);
    }
};

void writeCover(const QString& package, const QColor& colour)
{
    QDir(package).mkpath(QStringLiteral("Thumbnails"));
    QImage image(640, 360, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QDir(package).filePath(QStringLiteral("Thumbnails/cover.jpg")), "JPEG"));
}

// Every file below a folder with its size and modification time.
QStringList snapshot(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files.append(QStringLiteral("%1 %2 %3")
                         .arg(info.filePath())
                         .arg(info.size())
                         .arg(info.lastModified().toMSecsSinceEpoch()));
    }
    files.sort();
    return files;
}

TEST(ProjectCoverThumbs, missingOrBlackCoversAreRepairedOnceThroughTheCoverService)
{
    QTemporaryDir root;
    const QDir folder(root.path());
    const auto writeProject = [&](const QString& name) {
        const QString path = folder.filePath(name);
        QDir().mkpath(path);
        ProjectPackageStore::writeProjectAtomically(test::titledProject(name), path);
        return path;
    };
    const auto writeJson = [&](const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        test::writeFileBytes(QDir(path).filePath(QStringLiteral("project.json")), bytes);
        return path;
    };

    // A usable cover shows although project.json is no project.
    const QString usable = writeJson(QStringLiteral("Usable.zephyrcut"), "not json");
    writeCover(usable, Qt::darkCyan);
    // Black covers: the project is loaded and the cover made again, once.
    const QString black = writeProject(QStringLiteral("Black.zephyrcut"));
    writeCover(black, Qt::black);
    const QString stillBlack = writeProject(QStringLiteral("StillBlack.zephyrcut"));
    writeCover(stillBlack, Qt::black);
    const QString none = writeProject(QStringLiteral("None.zephyrcut"));
    // Packages the library cannot open: nothing is written into them.
    const QString unreadable = writeJson(QStringLiteral("Unreadable.zephyrcut"), "not json");
    const QString future = writeProject(QStringLiteral("Future.zephyrcut"));
    {
        QByteArray text = test::readFileBytes(QDir(future).filePath(QStringLiteral("project.json")));
        const qsizetype at = text.indexOf("\"schemaVersion\"");
        ASSERT_GE(at, 0);
        const qsizetype colon = text.indexOf(':', at);
        text.replace(colon + 1, text.indexOf(',', colon) - colon - 1, " 3");
        test::writeFileBytes(QDir(future).filePath(QStringLiteral("project.json")), text);
    }
    // A received package whose cover is a link to a picture outside it shows no cover.
    const QString linked = writeJson(QStringLiteral("Linked.zephyrcut"), "not json");
    writeCover(root.path(), Qt::darkCyan);
    QDir(linked).mkpath(QStringLiteral("Thumbnails"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("Thumbnails/cover.jpg")),
        QDir(linked).filePath(QStringLiteral("Thumbnails/cover.jpg"))));
    const QStringList untouched[] = { snapshot(unreadable), snapshot(future) };

    auto covers = std::make_shared<ColourCovers>();
    covers->colours.insert(stillBlack, Qt::black);
    std::atomic<int> loads { 0 };
    QStringList loaded;
    QMutex loadedLock;
    ProjectCoverThumbs::Services services;
    services.covers = covers;
    services.load = [&](const QString& path) {
        ++loads;
        {
            const QMutexLocker lock(&loadedLock);
            loaded.append(QFileInfo(path).fileName());
        }
        return AppStateCoverLoader::load(path);
    };
    ProjectCoverThumbs thumbs(services);

    const struct {
        QString path;
        bool shows;
        int coverRequests;
        bool loads;
    } rows[] = {
        { usable, true, 0, false },
        { black, true, 1, true },
        { stillBlack, false, 1, true },
        { none, true, 1, true },
        { unreadable, false, 0, true },
        { future, false, 0, true },
        { linked, false, 0, true },
    };
    QList<ProjectSummary> summaries;
    for (const auto& row : rows)
        summaries.append(ProjectSummary { row.path, QFileInfo(row.path).baseName(), {}, false, 0, 0 });
    thumbs.setVisibleRows(summaries);
    // Repairs take a few turns: each turn asks for every card again until all show as they
    // should and nothing is under way, then one more turn shows that nothing else starts.
    ASSERT_TRUE(waitUntil([&] { return !thumbs.cover(summaries[1], QSize(480, 240)).isNull(); }));
    EXPECT_TRUE(waitUntil(
        [&] {
            bool done = loads.load() == 6;
            for (qsizetype index = 0; index < summaries.size(); ++index)
                done = !thumbs.cover(summaries[index], QSize(480, 240)).isNull() == rows[index].shows && done;
            return done && !thumbs.isWorking();
        },
        30000));
    for (const ProjectSummary& summary : summaries)
        thumbs.cover(summary, QSize(480, 240));
    EXPECT_FALSE(thumbs.isWorking()) << "asked again, a card that is done starts nothing";
    ASSERT_TRUE(waitUntil([&] { return !thumbs.isWorking(); }));
    for (qsizetype index = 0; index < summaries.size(); ++index) {
        SCOPED_TRACE(summaries[index].title.toStdString());
        EXPECT_EQ(!thumbs.cover(summaries[index], QSize(480, 240)).isNull(), rows[index].shows);
        EXPECT_EQ(covers->requests.value(rows[index].path), rows[index].coverRequests);
        EXPECT_EQ(loaded.contains(QFileInfo(rows[index].path).fileName()), rows[index].loads);
    }
    EXPECT_EQ(loads.load(), 6);
    for (const double size : covers->sizes)
        EXPECT_EQ(size, ProjectCoverThumbs::kRepairPixelSize);
    EXPECT_EQ(snapshot(unreadable), untouched[0]);
    EXPECT_EQ(snapshot(future), untouched[1]);
}

// Repairs run two at a time and the cards in view go first.
TEST(ProjectCoverThumbs, repairsRunTwoAtATimeCardsInViewFirst)
{
    QTemporaryDir root;
    QList<ProjectSummary> rows;
    for (int index = 0; index < 6; ++index) {
        const QString path = QDir(root.path()).filePath(QStringLiteral("P%1.zephyrcut").arg(index));
        QDir().mkpath(path);
        rows.append(ProjectSummary { path, QStringLiteral("P%1").arg(index), {}, false, 0, 0 });
    }
    std::atomic<int> running { 0 };
    std::atomic<int> mostAtOnce { 0 };
    QStringList order;
    QMutex orderLock;
    QSemaphore gate;
    ProjectCoverThumbs::Services services;
    services.covers = std::make_shared<ColourCovers>();
    services.load = [&](const QString& path) -> std::optional<VelotrineProject> {
        mostAtOnce = std::max(mostAtOnce.load(), ++running);
        {
            const QMutexLocker lock(&orderLock);
            order.append(QFileInfo(path).baseName());
        }
        gate.acquire();
        --running;
        return test::titledProject(QFileInfo(path).baseName());
    };
    ProjectCoverThumbs thumbs(services);
    for (const ProjectSummary& row : rows)
        thumbs.cover(row, QSize(240, 120));
    // Two repairs start, the other four wait.
    ASSERT_TRUE(waitUntil([&] { return thumbs.waitingRepairCount() == 4 && order.size() == 2; }));
    // Two of the waiting cards come into view: they are repaired next.
    QList<ProjectSummary> waiting;
    for (const ProjectSummary& row : rows)
        if (!order.contains(row.title))
            waiting.append(row);
    thumbs.setVisibleRows({ waiting[3], waiting[2] });
    gate.release(6);
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(rows.cbegin(), rows.cend(),
            [&](const ProjectSummary& row) { return !thumbs.cover(row, QSize(240, 120)).isNull(); });
    }));
    EXPECT_LE(mostAtOnce.load(), ProjectCoverThumbs::kMaxRepairs);
    ASSERT_EQ(order.size(), 6);
    const QStringList next = order.mid(2, 2);
    EXPECT_TRUE(next.contains(waiting[2].title) && next.contains(waiting[3].title)) << order.join(u' ').toStdString();
}

} // namespace
} // namespace velotrine
