#include "Features/Editor/Preview/PreviewStageFixture.h"

#include "Core/Timeline/CompositionTestClips.h"
#include "Features/Editor/Playback/FakeHostClock.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewTransport.h"
#include "Features/Editor/Preview/SingleShotScheduler.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Support/FakeMediaProbe.h"
#include "Support/FakePreviewMediaPlayer.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace velotrine {
namespace {

using PreviewLoaderTest = test::PreviewStageTest;

TEST_F(PreviewLoaderTest, aBurstOfEditsLoadsOnce120msAfterTheLast)
{
    for (int i = 0; i < 3; ++i) {
        loader.loadPlayer(false);
        host.advance(0.05);
        scheduler.runDue();
    }
    // The last request came at 0.10 s.
    host.set(host.now() - 0.05 + 0.119);
    scheduler.runDue();
    EXPECT_TRUE(tasks.empty());
    host.advance(0.002);
    scheduler.runDue();
    EXPECT_EQ(tasks.size(), 1u);
    runTasks();
    EXPECT_EQ(playingFile(), QStringLiteral("Media/screen.mov"));
}

TEST_F(PreviewLoaderTest, unchangedSignaturesKeepTheInstalledItem)
{
    loader.performLoadPlayer();
    runTasks();
    ASSERT_NE(player(), nullptr);
    const auto generation = state.loadGeneration;
    const int replaced = player()->replaceCount;
    loader.performLoadPlayer();
    EXPECT_TRUE(tasks.empty());
    EXPECT_EQ(state.loadGeneration, generation);
    EXPECT_EQ(player()->replaceCount, replaced);
}

TEST_F(PreviewLoaderTest, noScreenPathTearsDownAndEmptiesTheSignatures)
{
    loader.performLoadPlayer();
    runTasks();
    ASSERT_FALSE(state.loadedPlayerTopology.isEmpty());
    inputs.project->media.clear();
    loader.performLoadPlayer();
    EXPECT_EQ(state.player, nullptr);
    EXPECT_TRUE(state.loadedPlayerTopology.isEmpty());
    EXPECT_TRUE(state.loadedPlayerMix.isEmpty());
}

TEST_F(PreviewLoaderTest, choosesThePictureFile)
{
    const QString imported = QStringLiteral("Media/Imported/My Clip.mov");
    const QString importedProxy = QStringLiteral("Proxies/Imported/Media__Imported__My_Clip.mov_720.mov");
    const QString screenProxy = QStringLiteral("Proxies/screen_proxy_720.mov");
    const struct {
        const char* name;
        QString screen;
        QStringList files;
        bool useOriginal;
        QString expected; // empty: torn down
    } cases[] = {
        { "imported original, originals off", imported, { imported, importedProxy }, false, imported },
        { "imported original gone", imported, { importedProxy }, false, importedProxy },
        { "recording without proxy, originals off", QStringLiteral("Media/screen.mov"),
            { QStringLiteral("Media/screen.mov") }, false, QStringLiteral("Media/screen.mov") },
        { "recording with proxy, originals off", QStringLiteral("Media/screen.mov"),
            { QStringLiteral("Media/screen.mov"), screenProxy }, false, screenProxy },
        { "recording gone, originals on", QStringLiteral("Media/screen.mov"), { screenProxy }, true, screenProxy },
        { "recording and proxy gone", QStringLiteral("Media/screen.mov"), {}, true, QString() },
        { "a path out of the package", QStringLiteral("../outside.mov"), {}, true, QString() },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        for (const QString& file : { imported, importedProxy, screenProxy, QStringLiteral("Media/screen.mov") })
            removeFile(file);
        for (const QString& file : testCase.files)
            makeFile(file, 10);
        setScreen(testCase.screen);
        inputs.useOriginalPreview = testCase.useOriginal;
        state.loadedPlayerTopology.clear();
        loader.performLoadPlayer();
        runTasks();
        EXPECT_EQ(playingFile(), testCase.expected);
        if (testCase.expected.isEmpty()) {
            EXPECT_EQ(state.player, nullptr);
        }
    }
}

TEST_F(PreviewLoaderTest, onlyTheNewestLoadInstallsAndKeepsTheNoticeUntilThen)
{
    for (const bool newestFirst : { false, true }) {
        SCOPED_TRACE(newestFirst);
        state.loadedPlayerTopology.clear();
        loader.performLoadPlayer();
        state.loadedPlayerTopology.clear();
        loader.performLoadPlayer();
        ASSERT_EQ(tasks.size(), 2u);
        const int installed = loader.installedCount();
        auto older = std::move(tasks[0]);
        auto newer = std::move(tasks[1]);
        tasks.clear();
        if (newestFirst) {
            newer()();
            EXPECT_FALSE(state.isLoadingPlayer);
            older()();
        } else {
            older()();
            EXPECT_TRUE(state.isLoadingPlayer) << "the newer load still runs";
            newer()();
        }
        EXPECT_FALSE(state.isLoadingPlayer);
        EXPECT_EQ(loader.installedCount(), installed + 1);
    }
}

TEST_F(PreviewLoaderTest, aLoadRunningWhenTheStageGoesNeverInstalls)
{
    loader.performLoadPlayer();
    transport.teardownPlayer(); // the stage disappears
    runTasks();
    EXPECT_EQ(state.player, nullptr);

    loader.performLoadPlayer();
    inputs.project->id = QUuid::createUuid(); // another project opened meanwhile
    runTasks();
    EXPECT_EQ(state.player, nullptr);
}

TEST_F(PreviewLoaderTest, aFailedBuildInstallsThePlainPictureMuted)
{
    // A sound file where the recording should be: the composition has no picture track.
    removeFile(QStringLiteral("Media/screen.mov"));
    probe->addSound(makeFile(QStringLiteral("Media/screen.mov"), 10, false), 10);
    loader.performLoadPlayer();
    runTasks();
    ASSERT_NE(player(), nullptr);
    EXPECT_TRUE(player()->isMuted());
    EXPECT_EQ(player()->volume(), 0.0f);
}

TEST_F(PreviewLoaderTest, configuresThePlayerForEditing)
{
    inputs.project->canvas.width = 1280;
    inputs.project->canvas.height = 800;
    const struct {
        bool useOriginal;
        int edge;
        QSize decode;
        double forward;
        double peak;
    } cases[] = { { true, 720, { 1280, 800 }, 1.5, 0 }, { false, 600, { 960, 540 }, 2.0, 8e6 },
        { false, 720, { 1280, 720 }, 2.0, 8e6 }, { false, 1080, { 1920, 1080 }, 2.0, 8e6 } };
    for (const auto& testCase : cases) {
        inputs.useOriginalPreview = testCase.useOriginal;
        inputs.proxyMaxEdge = testCase.edge;
        state.loadedPlayerTopology.clear();
        loader.performLoadPlayer();
        runTasks();
        ASSERT_NE(player(), nullptr);
        EXPECT_EQ(player()->preferredMaximumResolution(), testCase.decode);
        EXPECT_EQ(player()->preferredForwardBufferDuration(), testCase.forward);
        EXPECT_EQ(player()->preferredPeakBitRate(), testCase.peak);
        EXPECT_FALSE(player()->isMuted());
        EXPECT_EQ(player()->volume(), 1.0f);
    }
}

TEST_F(PreviewLoaderTest, aLoadFinishingNearTheEndWhilePlayingRestartsAtTheStart)
{
    PreviewSessionEdits::setPlaying(session, true);
    session.setPlayhead(9.95);
    loader.performLoadPlayer();
    runTasks();
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(session.state().playhead, 0.0);
    ASSERT_FALSE(player()->pendingSeeks().empty());
    EXPECT_EQ(player()->pendingSeeks().back().seconds, 0.0);
}

// The session's playhead is not written while playing, and a new item starts at 0: a load that
// lands mid-play (an edit of the sound mix, a slow first load) must take up the playing clock's
// time, or the player's time pulls the stage back to where playing began.
TEST_F(PreviewLoaderTest, aLoadFinishingWhilePlayingGoesOnFromThePlayingTime)
{
    loader.performLoadPlayer();
    runTasks();
    ASSERT_NE(player(), nullptr);
    PreviewSessionEdits::setPlaying(session, true);
    transport.startOrResumePlayback();
    ASSERT_TRUE(clock.isPlaying());
    host.advance(3.0);
    ASSERT_EQ(session.state().playhead, 0.0);
    state.loadedPlayerTopology.clear(); // the next load installs a new item
    loader.performLoadPlayer();
    host.advance(0.5); // the build took its time
    runTasks();
    ASSERT_FALSE(player()->pendingSeeks().empty());
    EXPECT_NEAR(player()->pendingSeeks().back().seconds, 3.5, 0.01);
    EXPECT_TRUE(clock.isPlaying());
    EXPECT_NEAR(clock.seconds(), 3.5, 0.01);
}

TEST(PreviewGainsTest, followTheTimelinesClipsAndHiddenTracks)
{
    const auto clip = [](TrackKind track, ClipKind kind, bool muted = false) {
        TimelineClip c = test::makeClip(track, kind, 0, 5);
        c.isMuted = muted;
        return c;
    };
    const struct {
        const char* name;
        QList<TimelineClip> clips;
        QList<TrackKind> hidden;
        double volume;
        PreviewGains expected;
    } cases[] = {
        { "hidden system audio silences the screen",
            { test::screenClip(0, 5, 0), clip(TrackKind::systemAudio, ClipKind::systemAudio) },
            { TrackKind::systemAudio }, 0.5, { 0, 1, 0.5f } },
        { "no microphone clips give 1", { test::screenClip(0, 5, 0) }, {}, 0.5, { 1, 1, 0.5f } },
        { "a muted microphone gives 0",
            { test::screenClip(0, 5, 0), clip(TrackKind::microphone, ClipKind::microphoneAudio, true) }, {}, 0.5,
            { 1, 0, 0.5f } },
        { "a click volume of 2 is held to 1.5", { test::screenClip(0, 5, 0) }, {}, 2.0, { 1, 1, 1.5f } },
        { "a negative click volume gives 0", { test::screenClip(0, 5, 0) }, {}, -0.3, { 1, 1, 0 } },
        { "an undefined click volume gives 0", { test::screenClip(0, 5, 0) }, {}, std::nan(""), { 1, 1, 0 } },
        { "a muted first click clip gives 0",
            { test::screenClip(0, 5, 0), clip(TrackKind::interactionSounds, ClipKind::interactionSound, true),
                clip(TrackKind::interactionSounds, ClipKind::interactionSound) },
            {}, 0.5, { 1, 1, 0 } },
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TimelineDocument timeline;
        timeline.clips = testCase.clips;
        timeline.hiddenTracks = testCase.hidden;
        EXPECT_EQ(PreviewGains::of(timeline, testCase.volume), testCase.expected);
    }
}

TEST(PreviewLoaderFilesTest, findsTheCaptureSessionMicrophone)
{
    QTemporaryDir folder;
    const QString package = folder.path();
    test::writeFileBytes(QDir(package).filePath(QStringLiteral("Audio/microphone.m4a")), "x");
    test::writeFileBytes(QDir(package).filePath(QStringLiteral("Media/Take/Microphone.M4A")), "x");
    MediaReference gone;
    gone.relativePath = QStringLiteral("Media/Later/microphone.m4a");
    MediaReference take;
    take.relativePath = QStringLiteral("Media/Take/Microphone.M4A");
    MediaReference escape;
    escape.relativePath = QStringLiteral("../microphone.m4a");
    EXPECT_EQ(PreviewLoader::captureSessionMicrophone(package, { take, gone, escape }),
        QDir(package).filePath(QStringLiteral("Media/Take/Microphone.M4A")));
    EXPECT_EQ(PreviewLoader::captureSessionMicrophone(package, { escape }),
        QDir(package).filePath(QStringLiteral("Audio/microphone.m4a")));
}

} // namespace
} // namespace velotrine
