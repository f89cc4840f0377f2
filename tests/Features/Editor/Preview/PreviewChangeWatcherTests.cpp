#include "Features/Editor/Preview/PreviewChangeWatcher.h"

#include "Features/Editor/Preview/PreviewStageFixture.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

class PreviewChangeWatcherTest : public test::PreviewStageTest {
protected:
    void SetUp() override
    {
        PreviewStageTest::SetUp();
        ZoomBlock zoom;
        zoom.id = QUuid::createUuid();
        zoom.range = MediaRange { MediaTime(1), MediaTime(3) };
        zoom.strength = 2;
        inputs.project->timeline.zooms = { zoom };
        watcher.appear();
        runTasks();
        ASSERT_NE(player(), nullptr);
        watcher.inputsChanged();
    }
};

TEST_F(PreviewChangeWatcherTest, aZoomStrengthEditRenewsTheLayersWithoutLoading)
{
    state.liveClipOverrides.insert(QUuid::createUuid(), TimelineClip {});
    const int epoch = state.zoomTimelineEpoch;
    const auto generation = state.loadGeneration;
    inputs.project->timeline.zooms[0].strength = 3;
    watcher.inputsChanged();
    host.advance(1);
    scheduler.runDue();
    EXPECT_TRUE(state.liveClipOverrides.isEmpty());
    EXPECT_EQ(state.zoomTimelineEpoch, epoch + 1);
    EXPECT_EQ(state.loadGeneration, generation);

    inputs.project->timeline.zooms[0].targetX = 0.1; // not part of any signature
    watcher.inputsChanged();
    EXPECT_EQ(state.zoomTimelineEpoch, epoch + 1);
}

TEST_F(PreviewChangeWatcherTest, aLookEditRegradesInPlace)
{
    const int replaced = player()->replaceCount;
    inputs.project->timeline.clips[0].look.brightness = 0.4;
    watcher.inputsChanged();
    EXPECT_TRUE(player()->hasFrameFilter());
    EXPECT_EQ(player()->replaceCount, replaced);
    inputs.project->timeline.clips[0].look.brightness = 0;
    watcher.inputsChanged();
    EXPECT_FALSE(player()->hasFrameFilter());
    host.advance(1);
    scheduler.runDue();
    EXPECT_TRUE(tasks.empty()) << "no load";
}

TEST_F(PreviewChangeWatcherTest, turningClicksOffLoadsAfterTheDebounce)
{
    inputs.project->interactionSounds.clicksEnabled = true;
    watcher.inputsChanged();
    host.advance(0.2);
    scheduler.runDue();
    runTasks();
    const auto generation = state.loadGeneration;
    inputs.project->interactionSounds.clicksEnabled = false;
    watcher.inputsChanged();
    scheduler.runDue();
    EXPECT_EQ(state.loadGeneration, generation);
    host.advance(0.12);
    scheduler.runDue();
    EXPECT_EQ(state.loadGeneration, generation + 1);
}

TEST_F(PreviewChangeWatcherTest, movingThePausedPlayheadAwayFromTheEndRearmsPlayback)
{
    const struct {
        double playhead;
        bool stillStopped;
    } cases[] = { { 9.87, false }, { 9.9, true } };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.playhead);
        session.setPlayhead(0);
        state.stoppedAtPlaybackEnd = true;
        session.setPlayhead(testCase.playhead);
        EXPECT_EQ(state.stoppedAtPlaybackEnd, testCase.stillStopped);
        EXPECT_DOUBLE_EQ(state.sampleTime, transport.displaySampleTime(testCase.playhead));
    }
}

TEST_F(PreviewChangeWatcherTest, thePlayheadTheTransportWritesNeitherSeeksNorReanchors)
{
    const int seeks = player()->seekCount;
    clock.park(1.0);
    const double anchor = clock.hostAtAnchor();
    host.advance(1);
    state.applyingPlayerTime = true;
    session.setPlayhead(4.0);
    state.applyingPlayerTime = false;
    EXPECT_EQ(player()->seekCount, seeks);
    EXPECT_EQ(clock.hostAtAnchor(), anchor);
    session.setPlayhead(5.0);
    EXPECT_EQ(player()->seekCount, seeks + 1) << "a user's move seeks";
}

TEST_F(PreviewChangeWatcherTest, switchingOriginalsReplacesTheItem)
{
    test::writeFileBytes(QDir(package).filePath(QStringLiteral("Proxies/screen_proxy_720.mov")), "x");
    probe->addMovie(QDir(package).filePath(QStringLiteral("Proxies/screen_proxy_720.mov")), 10);
    inputs.useOriginalPreview = true;
    watcher.inputsChanged();
    runTasks();
    EXPECT_EQ(playingFile(), QStringLiteral("Media/screen.mov"));
    inputs.useOriginalPreview = false;
    watcher.inputsChanged();
    runTasks();
    EXPECT_EQ(playingFile(), QStringLiteral("Proxies/screen_proxy_720.mov"));
}

TEST_F(PreviewChangeWatcherTest, disappearingTearsDownAndARunningLoadStaysOut)
{
    inputs.useOriginalPreview = !inputs.useOriginalPreview;
    watcher.inputsChanged(); // a load starts
    ASSERT_EQ(tasks.size(), 1u);
    watcher.disappear();
    runTasks();
    EXPECT_EQ(state.player, nullptr);
}

} // namespace
} // namespace velotrine
