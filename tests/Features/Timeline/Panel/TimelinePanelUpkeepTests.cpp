#include "Features/Timeline/Panel/TimelinePanelUpkeep.h"

#include "Features/Timeline/Panel/TimelineClipPreviewSource.h"
#include "Features/Timeline/Panel/TimelinePanelChangeWatcher.h"
#include "Features/Timeline/Panel/TimelinePanelFixture.h"
#include "Support/EventLoopWait.h"

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

namespace velotrine {
namespace {

using test::clipId;
using test::timelineClip;

// The n of a clip made by timelineClip(n, ...).
int upkeepClipNumber(const TimelineClip& clip) { return clip.id.toString(QUuid::WithoutBraces).right(12).toInt(); }

// Records every request, as text.
class RecordingPreviews : public TimelineClipPreviewSource {
public:
    void requestAudioWaveform(const TimelineClip& clip, double sourceIn, double sourceDuration) override
    {
        log << QStringLiteral("audio %1 %2 %3").arg(upkeepClipNumber(clip)).arg(sourceIn).arg(sourceDuration);
    }
    void requestInteractionWaveform(const TimelineClip&) override { log << QStringLiteral("clicks"); }
    void requestPictureEnds(const TimelineClip& clip) override
    {
        log << QStringLiteral("ends %1").arg(upkeepClipNumber(clip));
    }
    QStringList log;
};

struct UpkeepFixture : test::PanelModelFixture {
    QTemporaryDir package;
    TimelinePanelUpkeep upkeep { model };
    std::shared_ptr<RecordingPreviews> previews = std::make_shared<RecordingPreviews>();

    UpkeepFixture()
    {
        model.setPreviewSource(previews);
        TimelinePanelInputs inputs = model.inputs();
        inputs.packageURL = package.path();
        model.setInputs(inputs);
    }
};

TEST(TimelinePanelUpkeep, pruningKeepsOnlyWhatTheProjectStillHas)
{
    UpkeepFixture f;
    TimelineClip early = timelineClip(1, TrackKind::screen, 2, 4);
    TimelineClip late = timelineClip(2, TrackKind::screen, 8, 4);
    TimelineClip gone = timelineClip(3, TrackKind::screen, 0, 4);
    LayerKeyframe key;
    key.id = clipId(50);
    late.keyframes = { key };
    f.setProject(test::panelProject({ late, early }));
    TimelinePanelState& s = f.model.state();
    s.clipPreview.insert(gone.id, {});
    s.clipPreview.insert(early.id, {});
    s.keyframeTimePreview.insert(key.id, 1);
    s.zoomPreview.insert(clipId(1001), {});
    {
        f.session.setSelectedClipIDs({ gone.id, early.id, late.id });
        f.session.setFocusedClipID(gone.id);
        f.session.setSelectedKeyframeIDs({ key.id, clipId(51) });
        f.session.setSelectedZoomIDs({ clipId(1001) });
        f.session.setFocusedZoomID(clipId(1001));
        f.session.setKeyDisplaySelected(true);
        f.session.setSelectedKeyEventIDs({ clipId(77) });
    }
    f.upkeep.pruneStaleState();
    EXPECT_EQ(f.session.selectedClipIDs(), (QSet<QUuid> { early.id, late.id }));
    EXPECT_EQ(f.session.focusedClipID(), early.id) << "the earliest remaining member";
    EXPECT_EQ(f.session.selectedKeyframeIDs(), QSet<QUuid> { key.id }) << "kept while a clip has it";
    EXPECT_TRUE(f.session.selectedZoomIDs().isEmpty());
    EXPECT_FALSE(f.session.focusedZoomID());
    EXPECT_FALSE(f.session.keyDisplaySelected()) << "no key presses recorded";
    EXPECT_TRUE(f.session.selectedKeyEventIDs().isEmpty());
    EXPECT_EQ(s.clipPreview.keys(), QList<QUuid> { early.id });
    EXPECT_TRUE(s.keyframeTimePreview.isEmpty());
    EXPECT_TRUE(s.zoomPreview.isEmpty());

    // Without a project everything it manages empties.
    f.setProject(nullptr);
    f.upkeep.pruneStaleState();
    EXPECT_TRUE(f.session.selectedClipIDs().isEmpty());
    EXPECT_TRUE(f.session.selectedKeyframeIDs().isEmpty());
    EXPECT_FALSE(f.session.focusedClipID());
    EXPECT_TRUE(s.clipPreview.isEmpty());
}

TEST(TimelinePanelUpkeep, aDragInProgressKeepsItsSessionAndLosesOnlyVanishedItems)
{
    UpkeepFixture f;
    f.setProject(
        test::panelProject({ timelineClip(1, TrackKind::screen, 0, 4), timelineClip(2, TrackKind::screen, 4, 4) }));
    TimelinePanelState& s = f.model.state();
    s.dragSession = DragSession { DragSession::ClipMove {} };
    s.clipMoveBuffer.isActive = true;
    s.clipMoveBuffer.ids = { clipId(3), clipId(2), clipId(1) };
    s.clipMoveBuffer.anchorID = clipId(3);
    s.clipMoveBuffer.origins.insert(clipId(3), {});
    s.clipMoveBuffer.origins.insert(clipId(1), {});
    // A zoom block being dragged whose creation was undone.
    s.zoomDragBuffer.ids = { clipId(1001) };
    s.zoomDragBuffer.origins.insert(clipId(1001), {});
    s.zoomDragBuffer.edgeID = clipId(1001);
    s.zoomDragBuffer.edgeOrigin = ZoomGeometry {};
    s.dropTargetLane = TimelineLane::of(TrackKind::music, 0);
    f.upkeep.pruneStaleState();
    EXPECT_TRUE(s.dragSession);
    EXPECT_TRUE(s.clipMoveBuffer.isActive);
    EXPECT_EQ(s.clipMoveBuffer.ids, (QList<QUuid> { clipId(2), clipId(1) }));
    EXPECT_EQ(s.clipMoveBuffer.anchorID, clipId(2)) << "the first remaining moved clip";
    EXPECT_EQ(s.clipMoveBuffer.origins.keys(), QList<QUuid> { clipId(1) });
    EXPECT_TRUE(s.zoomDragBuffer.ids.isEmpty());
    EXPECT_TRUE(s.zoomDragBuffer.origins.isEmpty());
    EXPECT_FALSE(s.zoomDragBuffer.edgeID);
    EXPECT_FALSE(s.zoomDragBuffer.edgeOrigin);
    EXPECT_TRUE(s.dropTargetLane) << "the chrome stays while the drag runs";

    s.dragSession.reset();
    f.upkeep.pruneStaleState();
    EXPECT_FALSE(s.clipMoveBuffer.isActive);
    EXPECT_FALSE(s.dropTargetLane);
}

TEST(TimelinePanelUpkeep, thePrefetchAsksForTheClipsInAndNearView)
{
    struct Case {
        const char* name;
        double pps;
        double scroll;
        double reach; // seconds each side of the visible range
    };
    // The pane shows 1000 − 160 = 840 points of lanes.
    for (const Case& c : { Case { "0.5 s visible", 1680, -1680 * 50, 2 }, Case { "20 s visible", 42, -42 * 50, 20 } }) {
        UpkeepFixture f;
        f.session.setPixelsPerSecond(c.pps);
        auto project = test::panelProject({});
        MediaReference media;
        media.id = test::mediaId(1);
        media.relativePath = QStringLiteral("Media/mic.m4a");
        project->media = { media };
        const double left = 50;
        const double right = left + 840 / c.pps;
        auto sound = [&](int n, double start, double duration) {
            TimelineClip clip = timelineClip(n, TrackKind::microphone, start, duration, n, ClipKind::microphoneAudio);
            clip.mediaID = media.id;
            return clip;
        };
        project->timeline.clips = {
            timelineClip(1, TrackKind::screen, 0, 200),
            sound(11, left - c.reach - 1, 1), // ends exactly at the window's start
            sound(12, left - c.reach - 1.5, 0.4), // ends before it
            sound(13, right + c.reach, 1), // starts at its end
            sound(14, right + c.reach + 0.1, 1),
        };
        TimelinePanelInputs inputs = f.model.inputs();
        inputs.project = project;
        inputs.projectRevision = ++f.revision;
        f.model.setInputs(inputs);
        f.model.setTimelinePaneWidth(1000);
        f.model.setTimelineScrollOrigin(QPointF(c.scroll, 0));
        const std::optional<TimelinePanelUpkeep::PrefetchWindow> window = f.upkeep.prefetchWindow();
        ASSERT_TRUE(window) << c.name;
        EXPECT_NEAR(window->start, left - c.reach, 1e-9) << c.name;
        EXPECT_NEAR(window->end, right + c.reach, 1e-9) << c.name;
        f.upkeep.prefetchWaveforms();
        EXPECT_EQ(f.previews->log.filter(QStringLiteral("audio")),
            (QStringList { QStringLiteral("audio 11 0 1"), QStringLiteral("audio 13 0 1") }))
            << c.name;
    }
}

TEST(TimelinePanelUpkeep, theSourceWindowOfASlowClipAndThePictures)
{
    UpkeepFixture f;
    auto project = test::panelProject({});
    MediaReference media;
    media.id = test::mediaId(1);
    media.relativePath = QStringLiteral("Media/a.mov");
    project->media = { media };
    TimelineClip slow = timelineClip(21, TrackKind::music, 0, 10, 0, ClipKind::music);
    slow.mediaID = media.id;
    slow.speed = 0.01;
    slow.sourceIn = MediaTime(-3);
    TimelineClip video = timelineClip(22, TrackKind::screen, 0, 10);
    video.mediaID = media.id;
    TimelineClip noMedia = timelineClip(23, TrackKind::music, 0, 10, 1, ClipKind::music);
    TimelineClip clicks = timelineClip(24, TrackKind::interactionSounds, 0, 10, 0, ClipKind::interactionSound);
    project->timeline.clips = { slow, video, noMedia, clicks };
    f.setProject(project);
    f.model.setTimelinePaneWidth(1000);
    f.upkeep.prefetchWaveforms();
    EXPECT_EQ(f.previews->log,
        (QStringList { QStringLiteral("audio 21 0 0.5"), QStringLiteral("clicks"), QStringLiteral("ends 22") }));
}

// Sparse files of `mib` MiB with access and change times `age` seconds apart, oldest first.
void writeSparse(const QString& path, int mib, qint64 atime)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(qint64(mib) << 20));
    file.close();
    const struct timeval times[2] = { { time_t(atime), 0 }, { time_t(atime), 0 } };
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

TEST(TimelinePanelUpkeep, theCachePruneRunsOffTheMainThreadOneAtATime)
{
    UpkeepFixture f;
    const QString cache = f.package.filePath(QStringLiteral("Cache/Timeline"));
    ASSERT_TRUE(QDir().mkpath(cache));
    const qint64 base = 1'700'000'000;
    for (int i = 0; i < 6; ++i)
        writeSparse(cache + QStringLiteral("/f%1.bin").arg(i), 100, base + i * 100);
    TimelinePanelInputs inputs = f.model.inputs();

    int finished = 0;
    QObject::connect(&f.upkeep, &TimelinePanelUpkeep::pruneFinished, [&] { ++finished; });
    f.upkeep.pruneTimelineCache();
    ASSERT_TRUE(test::waitUntil([&] { return finished == 1; }));
    qint64 total = 0;
    for (const QFileInfo& info : QDir(cache).entryInfoList(QDir::Files))
        total += info.size();
    EXPECT_LE(total, TimelinePanelUpkeep::kPruneLimitBytes);
    EXPECT_FALSE(QFile::exists(cache + QStringLiteral("/f0.bin"))) << "oldest first";
    EXPECT_TRUE(QFile::exists(cache + QStringLiteral("/f5.bin")));

    // Requests during a run make one more run, not two.
    QSemaphore release;
    std::atomic<int> runs = 0;
    f.upkeep.setPruneRun([&](const QString&, qint64) {
        ++runs;
        release.acquire();
    });
    finished = 0;
    f.upkeep.pruneTimelineCache();
    f.upkeep.pruneTimelineCache();
    f.upkeep.pruneTimelineCache();
    EXPECT_TRUE(test::waitUntil([&] { return runs == 1; }));
    release.release();
    ASSERT_TRUE(test::waitUntil([&] { return finished == 1; }));
    EXPECT_TRUE(test::waitUntil([&] { return runs == 2; }));
    release.release();
    ASSERT_TRUE(test::waitUntil([&] { return finished == 2; }));
    EXPECT_EQ(runs, 2);

    // No package, no task.
    const int started = f.upkeep.pruneRunsStarted();
    inputs.packageURL.reset();
    f.model.setInputs(inputs);
    f.upkeep.pruneTimelineCache();
    EXPECT_EQ(f.upkeep.pruneRunsStarted(), started);
}

} // namespace
} // namespace velotrine
