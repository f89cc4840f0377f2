#include "Features/Timeline/Panel/TimelinePanelChangeWatcher.h"

#include "Features/Timeline/FilmstripCache.h"
#include "Features/Timeline/Panel/TimelineClipPreviewSource.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Features/Timeline/Panel/TimelinePanelUpkeep.h"
#include "Features/Timeline/WaveformCache.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace velotrine {
namespace {

using test::timelineClip;

struct WatcherFixture : test::PanelModelFixture {
    TimelinePanelUpkeep upkeep { model };
    std::vector<TimelineZoomScrollRequest> requests;
    std::unique_ptr<TimelinePanelChangeWatcher> watcher;

    WatcherFixture()
    {
        session.setPixelsPerSecond(20);
        model.setTimelinePaneWidth(1000);
        setProject(test::panelProject({ timelineClip(1, TrackKind::screen, 0, 100) }));
        watcher = std::make_unique<TimelinePanelChangeWatcher>(model, upkeep);
        QObject::connect(&model, &TimelinePanelModel::zoomScrollRequested,
            [this](const TimelineZoomScrollRequest& request) { requests.push_back(request); });
    }
    // Where the last request puts `seconds`.
    double shownAt(double seconds) const
    {
        const TimelineZoomScrollRequest& r = requests.back();
        return model.timeScale().contentX(seconds, session.pixelsPerSecond()) - (r.contentX - r.viewX);
    }
};

TEST(TimelinePanelChangeWatcher, thePlayheadIsFollowedOnlyWhileIdle)
{
    struct Case {
        const char* name;
        std::function<void(WatcherFixture&)> setUp;
        bool scrolls;
    };
    for (const Case& c : {
             Case { "idle", [](WatcherFixture&) {}, true },
             Case { "playing", [](WatcherFixture& f) { f.playheadClock.startPlaying(0, 1); }, false },
             Case { "scrubbing", [](WatcherFixture& f) { f.model.state().scrubOriginSeconds = 0.0; }, false },
         }) {
        WatcherFixture f;
        c.setUp(f);
        f.session.setPlayhead(MediaTime(80)); // far off the pane's right
        EXPECT_EQ(!f.requests.empty(), c.scrolls) << c.name;
    }
}

TEST(TimelinePanelChangeWatcher, aShortenedTimelineTakesThePlayheadAndTheClockToItsEnd)
{
    struct Case {
        const char* name;
        bool playing;
        bool moves;
    };
    for (const Case& c : { Case { "idle", false, true }, Case { "playing", true, false } }) {
        WatcherFixture f;
        f.session.setSnapEnabled(false);
        f.session.setPlayhead(MediaTime(90));
        if (c.playing)
            f.playheadClock.startPlaying(90, 1);
        auto shorter = std::make_shared<VelotrineProject>(*f.model.project());
        shorter->timeline.clips[0].duration = MediaTime(40);
        f.setProject(shorter);
        ASSERT_DOUBLE_EQ(f.model.duration(), 40);
        EXPECT_EQ(f.session.playhead().seconds == 40, c.moves) << c.name;
        if (c.moves) {
            EXPECT_DOUBLE_EQ(f.playheadClock.mediaAtAnchor(), 40) << c.name;
        }
    }
}

TEST(TimelinePanelChangeWatcher, aNewProjectEmptiesTheCachesAndSkipsOneZoomAnchor)
{
    WatcherFixture f;
    f.model.waveforms().storeOwnWaveform(QStringLiteral("clicks"), {});
    ASSERT_TRUE(f.model.waveforms().waveform(QStringLiteral("clicks")));
    f.model.state().tracksPointer.pointer = QPointF(300, 40);
    f.model.state().clipPreview.insert(test::clipId(1), {});
    f.setProject(test::panelProject({ timelineClip(1, TrackKind::screen, 0, 100) }));
    EXPECT_FALSE(f.model.state().tracksPointer.pointer);
    EXPECT_TRUE(f.model.state().clipPreview.isEmpty());
    EXPECT_FALSE(f.model.waveforms().waveform(QStringLiteral("clicks"))) << "the cache was emptied";
    EXPECT_TRUE(f.model.state().zoomGesture.skipsZoomAnchor());
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.model.state().zoomGesture.skipsZoomAnchor()) << "released one turn later";
    // The same project pushed again is no new project.
    f.model.state().clipPreview.insert(test::clipId(1), {});
    TimelinePanelInputs same = f.model.inputs();
    same.projectRevision = ++f.revision;
    f.model.setInputs(same);
    EXPECT_FALSE(f.model.state().clipPreview.isEmpty());
}

TEST(TimelinePanelChangeWatcher, aNewOriginAndANewPlayAreaScrollIntoView)
{
    WatcherFixture f;
    f.session.setPlayhead(MediaTime(50));
    f.requests.clear();
    TimelinePanelInputs inputs = f.model.inputs();
    inputs.timeOrigin = 30;
    inputs.projectRevision = ++f.revision;
    f.model.setInputs(inputs);
    ASSERT_FALSE(f.requests.empty());
    EXPECT_NEAR(f.shownAt(50), 172, 1e-9) << "max(playhead, origin) 24 pt right of the headers";

    WatcherFixture g;
    g.session.setPlayhead(MediaTime(1));
    g.requests.clear();
    // Bounds 0.08 s apart are no play area.
    g.session.setPlayRangeStart(60.0);
    g.session.setPlayRangeEnd(60.08);
    EXPECT_FALSE(g.model.hasPlayRange());
    EXPECT_TRUE(g.requests.empty());
    g.session.setPlayRangeEnd(64.0);
    ASSERT_FALSE(g.requests.empty());
    EXPECT_NEAR(g.shownAt(60), 172, 1e-9);

    // Not while it is being drawn.
    WatcherFixture h;
    h.session.setIsSettingPlayArea(true);
    h.requests.clear();
    h.session.setPlayRangeStart(60.0);
    h.session.setPlayRangeEnd(64.0);
    EXPECT_TRUE(h.requests.empty());
}

TEST(TimelinePanelChangeWatcher, aJumpDuringPlaybackKeepsTheClockPlaying)
{
    WatcherFixture f;
    f.playheadClock.startPlaying(10, 1);
    bool froze = false;
    f.engine.freezePlayhead = [&] { froze = true; };
    f.model.commitPlayheadJump(25, true);
    EXPECT_TRUE(f.playheadClock.isPlaying());
    EXPECT_DOUBLE_EQ(f.playheadClock.mediaAtAnchor(), 25);
    EXPECT_DOUBLE_EQ(f.playheadClock.hostAtAnchor(), f.now);
    EXPECT_FALSE(f.playheadClock.isScrubbing());
    EXPECT_TRUE(froze);
    EXPECT_EQ(f.session.playhead(), MediaTime(25));
    EXPECT_EQ(f.calls.calls, QStringList { QStringLiteral("beginScrub") });
}

// Counts the sound requests.
class CountingPreviews : public TimelineClipPreviewSource {
public:
    void requestAudioWaveform(const TimelineClip&, double, double) override { ++requests; }
    int requests = 0;
};

TEST(TimelinePanelChangeWatcher, aWaveformEditPrefetchesOnceAndOtherEditsDoNot)
{
    WatcherFixture f;
    QTemporaryDir package;
    auto previews = std::make_shared<CountingPreviews>();
    f.model.setPreviewSource(previews);
    auto project = std::make_shared<VelotrineProject>(*f.model.project());
    MediaReference media;
    media.id = test::mediaId(1);
    media.relativePath = QStringLiteral("Media/mic.m4a");
    project->media = { media };
    TimelineClip mic = timelineClip(2, TrackKind::microphone, 0, 10, 0, ClipKind::microphoneAudio);
    mic.mediaID = media.id;
    project->timeline.clips.append(mic);
    TimelinePanelInputs inputs = f.model.inputs();
    inputs.packageURL = package.path();
    inputs.project = project;
    inputs.projectRevision = ++f.revision;
    f.model.setInputs(inputs);
    const int before = previews->requests;

    auto muted = std::make_shared<VelotrineProject>(*project);
    muted->timeline.clips[1].isMuted = true;
    f.setProject(muted);
    EXPECT_EQ(previews->requests, before + 1);
    auto moved = std::make_shared<VelotrineProject>(*muted);
    moved->timeline.clips[1].transform.x = 0.3;
    f.setProject(moved);
    EXPECT_EQ(previews->requests, before + 1);
}

TEST(TimelinePanelChangeWatcher, anEditPrunesOneTurnLater)
{
    WatcherFixture f;
    f.session.setSelectedClipIDs({ test::clipId(1) });
    f.setProject(std::make_shared<VelotrineProject>(*f.model.project()));
    f.model.state().clipPreview.insert(test::clipId(9), {});
    auto edited = std::make_shared<VelotrineProject>(*f.model.project());
    edited->timeline.clips.clear();
    f.setProject(edited);
    EXPECT_EQ(f.session.selectedClipIDs(), QSet<QUuid> { test::clipId(1) }) << "not inside the update";
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.session.selectedClipIDs().isEmpty());
}

} // namespace
} // namespace velotrine
