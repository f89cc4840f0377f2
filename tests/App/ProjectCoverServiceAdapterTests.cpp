#include "App/ProjectCoverServiceAdapter.h"

#include "App/AppStateTestHarness.h"
#include "App/UserErrorText.h"

#include <QSemaphore>
#include <QTemporaryDir>

#include <atomic>

namespace velotrine {
namespace {

using test::waitUntil;

// A still renderer that counts its renders, notes how many run at once, and holds each
// one until the test lets it go.
struct HeldRenderer {
    std::atomic<int> renders { 0 };
    std::atomic<int> running { 0 };
    std::atomic<int> mostAtOnce { 0 };
    QSemaphore entered;
    QSemaphore gate;

    ProjectCoverService::Services services()
    {
        ProjectCoverService::Services services;
        services.still = [this](const VelotrineProject&, const QString&, double, QSize size) {
            ++renders;
            mostAtOnce = std::max(mostAtOnce.load(), ++running);
            entered.release();
            gate.acquire();
            --running;
            QImage image(size.isEmpty() ? QSize(64, 36) : size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::darkCyan);
            return image;
        };
        services.grab = [](const QString&, double, int) { return QImage(); };
        return services;
    }
};

VelotrineProject titled(const QString& title)
{
    VelotrineProject project;
    project.metadata.title = title;
    return project;
}

TEST(ProjectCoverServiceAdapter, onePackagesCoverIsMadeOnceAtATime)
{
    QTemporaryDir root;
    const QString package = root.filePath(QStringLiteral("A.zephyrcut"));
    ASSERT_TRUE(QDir().mkpath(package));
    HeldRenderer renderer;
    ProjectCoverServiceAdapter covers(renderer.services());

    // The card and the refresh ask for the same cover: one render, one future.
    QFuture<QString> card = covers.ensureCover(package, titled("A"), 640);
    ASSERT_TRUE(renderer.entered.tryAcquire(1, 5000));
    QFuture<QString> refresh = covers.ensureCover(package, titled("A"), 640);
    // An edited project waits for the render that runs, then renders once itself.
    QFuture<QString> edited = covers.ensureCover(package, titled("A edited"), 640);
    renderer.gate.release(3);
    ASSERT_TRUE(waitUntil([&] { return card.isFinished() && refresh.isFinished() && edited.isFinished(); }));
    EXPECT_EQ(renderer.renders.load(), 2);
    EXPECT_EQ(renderer.mostAtOnce.load(), 1);
    EXPECT_EQ(card.result(), refresh.result());
    EXPECT_TRUE(QFileInfo(card.result()).isFile());

    // Once it is done, the same request renders again.
    renderer.gate.release(1);
    QFuture<QString> again = covers.ensureCover(package, titled("A"), 640);
    ASSERT_TRUE(waitUntil([&] { return again.isFinished(); }));
    EXPECT_EQ(renderer.renders.load(), 3);
}

TEST(ProjectCoverServiceAdapter, aPackageDeletedWhileItsCoverIsMadeStaysGone)
{
    QTemporaryDir root;
    const QString package = root.filePath(QStringLiteral("Gone.zephyrcut"));
    ASSERT_TRUE(QDir().mkpath(package));
    HeldRenderer renderer;
    ProjectCoverServiceAdapter covers(renderer.services());
    QFuture<QString> job = covers.ensureCover(package, titled("Gone"), 640);
    ASSERT_TRUE(renderer.entered.tryAcquire(1, 5000));
    ASSERT_TRUE(QDir(package).removeRecursively());
    // A job that waited behind it for the same package must not bring it back either.
    QFuture<QString> queued = covers.ensureCover(package, titled("Other"), 640);
    renderer.gate.release(2);
    ASSERT_TRUE(waitUntil([&] { return job.isFinished() && queued.isFinished(); }));
    EXPECT_FALSE(QFileInfo::exists(package));
}

// The reason the future fails with, as the user reads it.
QString failureText(QFuture<QString> future)
{
    try {
        (void)future.result();
    } catch (const std::exception& error) {
        return userErrorText(error);
    }
    return {};
}

TEST(ProjectCoverServiceAdapter, aCoverThatCannotBeMadeFailsWithItsReason)
{
    // A recording of a black screen on a dark canvas: no picture is worth a cover.
    ProjectCoverService::Services black;
    black.still = [](const VelotrineProject&, const QString&, double, QSize size) {
        QImage image(size.isEmpty() ? QSize(64, 36) : size, QImage::Format_RGB32);
        image.fill(QColor(0x1C, 0x1C, 0x1E));
        return image;
    };
    black.grab = [](const QString&, double, int) { return QImage(); };
    const struct {
        const char* name;
        bool packageExists;
        QString reason;
    } cases[] = {
        { "nothing to show", true, QStringLiteral("No media available for cover") },
        { "package gone", false, QStringLiteral("The project is no longer there") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString package = root.filePath(QStringLiteral("Black.zephyrcut"));
        if (c.packageExists) {
            ASSERT_TRUE(QDir().mkpath(package));
        }
        ProjectCoverServiceAdapter covers(black);
        EXPECT_EQ(failureText(covers.ensureCover(package, titled("Black"), 640)), c.reason);
        EXPECT_FALSE(QFileInfo::exists(QDir(package).filePath(QStringLiteral("Thumbnails/cover.jpg"))));
    }
}

} // namespace
} // namespace velotrine
