#include "App/Services/ProjectMediaServices.h"
#include "Core/EditorSettingsStore.h"
#include "Platform/Media/ProxyGenerator.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Support/PlaybackFixturePackage.h"

#include "AppStateTestHarness.h"

#include <QTemporaryDir>

namespace velotrine::test {

namespace {

bool listsFile(const VelotrineProject& project, const QString& relative)
{
    return std::any_of(project.media.cbegin(), project.media.cend(),
        [&](const MediaReference& media) { return media.relativePath == relative; });
}

} // namespace

// The running application's media services on a real package: after opening, the screen
// proxy and the cover are written, and a movie copied into Media/Imported is seen by the
// folder watcher and lands in the catalogue (and in project.json with the next save).
TEST(AppStatePlatformMedia, OpenedPackageGetsProxyCoverAndPicksUpDroppedMedia)
{
    AppStateHarness harness;
    const QString package = harness.packageURL(QStringLiteral("Live.zephyrcut"));
    writePlaybackFixturePackage(package);
    QDir(package).mkpath(QStringLiteral("Media/Imported"));

    AppState::Services platform = AppState::Services::platform();
    ASSERT_TRUE(platform.janitor && platform.makeProxyGenerator && platform.mediaWatcher && platform.covers);
    harness.start([&](AppState::Services& services) {
        services.janitor = platform.janitor;
        services.makeProxyGenerator = platform.makeProxyGenerator;
        services.mediaWatcher = platform.mediaWatcher;
        services.covers = platform.covers;
    });
    AppState& state = *harness.state;
    state.editorSettings().setAutoGenerateProxies(true);
    state.editorSettings().setProxyMaxEdge(540);
    await(state.openProject(package));
    ASSERT_TRUE(state.currentProject().has_value());

    const QString proxy = ProxyGenerator::resolvedProxyURL(package, 540);
    const QString cover = QDir(package).filePath(QStringLiteral("Thumbnails/cover.jpg"));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(proxy).isFile() && QFileInfo(cover).isFile(); }, 30000))
        << "proxy " << QFileInfo(proxy).isFile() << " cover " << QFileInfo(cover).isFile();
    EXPECT_TRUE(platform.covers->loadThumbnail(package).has_value()) << "the cover is blank or unreadable";
    EXPECT_FALSE(listsFile(*state.currentProject(), QStringLiteral("Media/Imported/dropped.mov")));

    // Written elsewhere and copied in, as a file manager drops it.
    QTemporaryDir outside;
    const QString staged = outside.filePath(QStringLiteral("dropped.mov"));
    TestPatternOptions dropped;
    dropped.durationSeconds = 1;
    writeTestPattern(staged, dropped);
    const QString target = QDir(package).filePath(QStringLiteral("Media/Imported/dropped.mov"));
    ASSERT_TRUE(QFile::copy(staged, target));

    ASSERT_TRUE(waitUntil(
        [&] { return listsFile(*state.currentProject(), QStringLiteral("Media/Imported/dropped.mov")); }, 10000));
    const VelotrineProject& live = *state.currentProject();
    const auto found = std::find_if(live.media.cbegin(), live.media.cend(),
        [](const MediaReference& media) { return media.relativePath == QStringLiteral("Media/Imported/dropped.mov"); });
    ASSERT_TRUE(found->duration.has_value());
    EXPECT_NEAR(found->duration->seconds, 1.0, 0.1);
    EXPECT_TRUE(listsFile(live, QStringLiteral("Media/screen.mov")));

    await(state.saveCurrent());
    EXPECT_TRUE(listsFile(harness.readPackage(package), QStringLiteral("Media/Imported/dropped.mov")));
}

} // namespace velotrine::test
