#include "Features/Editor/Preview/PreviewStageQueries.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "Core/Timeline/CompositionTestClips.h"
#include "Features/Editor/Playback/FakeHostClock.h"
#include "Features/Editor/Preview/PreviewLiveEdits.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewStatusMessage.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Render/Frame/ExportFrameGeometry.h"
#include "Render/Frame/ExportRenderSnapshot.h"
#include "Support/InteractionTestEvents.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::makeClip;

class PreviewStageQueriesTest : public ::testing::Test {
protected:
    PreviewStageQueriesTest() { inputs.project = VelotrineProject {}; }

    void setClips(QList<TimelineClip> clips)
    {
        inputs.project->timeline.clips = clips;
        inputs.allTimelineClips = clips;
    }
    PreviewFrameContext at(double t)
    {
        state.sampleTime = t;
        return queries.evaluate();
    }
    MediaReference addMedia(const QString& path)
    {
        MediaReference media;
        media.id = QUuid::createUuid();
        media.relativePath = path;
        inputs.project->media.append(media);
        return media;
    }
    TimelineClip withMedia(TimelineClip clip, const MediaReference& media)
    {
        clip.mediaID = media.id;
        return clip;
    }
    static bool has(const QList<TimelineClip>& clips, const TimelineClip& clip)
    {
        return std::any_of(clips.begin(), clips.end(), [&](const TimelineClip& c) { return c.id == clip.id; });
    }
    static bool has(const QList<OverlayPlaybackSlot>& slotList, const TimelineClip& clip)
    {
        return std::any_of(
            slotList.begin(), slotList.end(), [&](const OverlayPlaybackSlot& s) { return s.clip.id == clip.id; });
    }

    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PlayheadClock& clock = session.clock();
    PreviewPlayerState state;
    PreviewPlayerInputs inputs;
    PreviewLiveEdits edits { inputs, session, state, clock };
    PreviewStageQueries queries { inputs, session, state, edits, clock };
};

TEST_F(PreviewStageQueriesTest, scopeAndVisibilityFollowTheOpenGroup)
{
    TimelineClip group = makeClip(TrackKind::overlays, ClipKind::group, 0, 5);
    TimelineClip child = makeClip(TrackKind::overlays, ClipKind::title, 1, 2, 0, 1, 1);
    child.parentID = group.id;
    TimelineClip picture = makeClip(TrackKind::overlays, ClipKind::image, 0, 10, 0, 1, 2);
    TimelineClip caption = makeClip(TrackKind::captions, ClipKind::caption, 0, 10);
    TimelineClip orphan = makeClip(TrackKind::overlays, ClipKind::title, 0, 10, 0, 1, 3);
    orphan.parentID = QUuid::createUuid();
    TimelineClip left = makeClip(TrackKind::broll, ClipKind::group, 0, 5);
    TimelineClip right = makeClip(TrackKind::broll, ClipKind::group, 5, 5);
    TimelineClip leftChild = makeClip(TrackKind::broll, ClipKind::title, 0, 5, 0, 1, 1);
    leftChild.parentID = left.id;
    TimelineClip rightChild = makeClip(TrackKind::broll, ClipKind::title, 5, 5, 0, 1, 1);
    rightChild.parentID = right.id;
    setClips({ group, child, picture, caption, orphan, left, right, leftChild, rightChild });

    PreviewFrameContext frame = at(2);
    EXPECT_FALSE(queries.matchesGroupPreviewScope(child));
    EXPECT_TRUE(queries.isPreviewVisibleClip(child, 2, frame));
    EXPECT_FALSE(queries.isPreviewVisibleClip(child, 5.01, frame)) << "after the last group of its lane";
    EXPECT_FALSE(queries.isPreviewVisibleClip(orphan, 2, frame));
    EXPECT_TRUE(queries.isPreviewVisibleClip(leftChild, 5.001, frame));
    EXPECT_TRUE(queries.isPreviewVisibleClip(rightChild, 5.001, frame));

    inputs.scopeCompoundClip = group;
    frame = at(8);
    EXPECT_FALSE(queries.matchesGroupPreviewScope(group));
    EXPECT_FALSE(queries.isPreviewVisibleClip(group, 2, frame));
    EXPECT_TRUE(queries.matchesGroupPreviewScope(child));
    EXPECT_TRUE(queries.isEditableInCurrentScope(child));
    EXPECT_TRUE(queries.isPreviewVisibleClip(child, 8, frame)) << "outside the open group's span";
    EXPECT_TRUE(queries.matchesGroupPreviewScope(picture));
    EXPECT_TRUE(queries.isPreviewVisibleClip(picture, 8, frame));
    EXPECT_FALSE(queries.isEditableInCurrentScope(picture));
    EXPECT_FALSE(queries.isPreviewVisibleClip(caption, 8, frame));
}

TEST_F(PreviewStageQueriesTest, onlyThe32NearestGroupsCount)
{
    QList<TimelineClip> clips;
    TimelineClip outer = makeClip(TrackKind::overlays, ClipKind::group, 50, 1); // inactive at 2
    clips.append(outer);
    std::optional<QUuid> parent = outer.id;
    for (int i = 0; i < 32; ++i) {
        TimelineClip group = makeClip(TrackKind::overlays, ClipKind::group, 0, 10, 0, 1, i + 1);
        group.parentID = parent;
        parent = group.id;
        clips.append(group);
    }
    TimelineClip leaf = makeClip(TrackKind::overlays, ClipKind::title, 0, 10, 0, 1, 40);
    leaf.parentID = parent;
    clips.append(leaf);
    setClips(clips);
    const PreviewFrameContext frame = at(2);
    EXPECT_TRUE(queries.parentGroupIsActive(leaf, 2, frame));
    EXPECT_FALSE(queries.parentGroupIsActive(clips[1], 2, frame)) << "its one group is inactive";
}

TEST_F(PreviewStageQueriesTest, rolesAndActiveSets)
{
    const MediaReference image = addMedia(QStringLiteral("Media/Imported/logo.png"));
    const MediaReference video = addMedia(QStringLiteral("Media/Imported/clip.mov"));
    TimelineClip styledShape = makeClip(TrackKind::overlays, ClipKind::shape, 0, 10);
    styledShape.textStyle = TextClipStyle {};
    TimelineClip title = makeClip(TrackKind::overlays, ClipKind::title, 0, 10, 0, 1, 1);
    TimelineClip shapedTitle = makeClip(TrackKind::overlays, ClipKind::title, 0, 10, 0, 1, 7);
    shapedTitle.shapeStyle = ShapeClipStyle {};
    const TimelineClip still = withMedia(makeClip(TrackKind::overlays, ClipKind::image, 0, 10, 0, 1, 2), image);
    const TimelineClip broll = withMedia(makeClip(TrackKind::overlays, ClipKind::broll, 0, 10, 0, 1, 3), video);
    const TimelineClip moved = withMedia(makeClip(TrackKind::overlays, ClipKind::screenVideo, 0, 10, 0, 1, 4), video);
    const TimelineClip overlayKind = withMedia(makeClip(TrackKind::overlays, ClipKind::overlay, 0, 10, 0, 1, 5), video);
    const TimelineClip camera = withMedia(makeClip(TrackKind::overlays, ClipKind::cameraVideo, 0, 10, 0, 1, 6), video);
    const TimelineClip early = makeClip(TrackKind::captions, ClipKind::caption, 1, 2);
    const TimelineClip late = makeClip(TrackKind::captions, ClipKind::caption, 2, 2);
    setClips({ styledShape, title, shapedTitle, still, broll, moved, overlayKind, camera, early, late });

    EXPECT_TRUE(queries.isShapeClip(styledShape));
    EXPECT_FALSE(queries.isTextClip(styledShape));
    EXPECT_TRUE(queries.isTextClip(title));
    EXPECT_TRUE(queries.isShapeClip(shapedTitle));
    EXPECT_TRUE(queries.isTextClip(shapedTitle));
    EXPECT_TRUE(queries.isImageOverlayClip(still));
    EXPECT_FALSE(queries.isVideoOverlayClip(still));
    EXPECT_TRUE(queries.isVideoOverlayClip(broll));
    EXPECT_TRUE(queries.isVideoOverlayClip(moved));
    EXPECT_FALSE(queries.isVideoOverlayClip(overlayKind));
    EXPECT_FALSE(queries.isVideoOverlayClip(camera));

    PreviewFrameContext frame = at(2.5);
    EXPECT_TRUE(has(frame.activeCameraSlots, camera));
    EXPECT_TRUE(has(frame.activeTextClips, early));
    EXPECT_TRUE(has(frame.activeTextClips, late));
    EXPECT_TRUE(has(frame.activeOverlayClips, still));
    EXPECT_TRUE(has(frame.activeShapeClips, styledShape));
    EXPECT_TRUE(has(frame.activeShapeClips, shapedTitle) && has(frame.activeTextClips, shapedTitle));
    frame = at(4.0);
    EXPECT_FALSE(has(frame.activeTextClips, early));
    EXPECT_FALSE(has(frame.activeTextClips, late));
}

TEST_F(PreviewStageQueriesTest, activeGroupsFollowTheScopeAndTheLaneHandOver)
{
    const TimelineClip high = makeClip(TrackKind::overlays, ClipKind::group, 0, 5, 0, 1, 3);
    const TimelineClip low = makeClip(TrackKind::overlays, ClipKind::group, 0, 5, 0, 1, 1);
    const TimelineClip later = makeClip(TrackKind::overlays, ClipKind::group, 5, 5, 0, 1, 1);
    TimelineClip nested = makeClip(TrackKind::overlays, ClipKind::group, 1, 2, 0, 1, 4);
    nested.parentID = high.id;
    const TimelineClip hidden = makeClip(TrackKind::broll, ClipKind::group, 0, 10);
    const TimelineClip title = makeClip(TrackKind::overlays, ClipKind::title, 0, 10, 0, 1, 5);
    setClips({ high, low, later, nested, hidden, title });
    inputs.project->timeline.hiddenLanes = { hidden.lane().id() };

    struct Row {
        const char* what;
        std::optional<TimelineClip> scope;
        double time;
        QList<QUuid> expected; // in drawing order
    };
    const Row rows[] = {
        { "top level, back to front; no nested, hidden or title", std::nullopt, 2, { low.id, high.id } },
        { "both sides of a cut, and a lone end, claim it", std::nullopt, 5.001, { low.id, later.id, high.id } },
        { "after the cut", std::nullopt, 7, { later.id } },
        { "open group: its child, not itself", high, 2, { low.id, nested.id } },
        { "open group: child outside its span", high, 4, { low.id } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        inputs.scopeCompoundClip = row.scope;
        QList<QUuid> ids;
        for (const TimelineClip& clip : at(row.time).activeGroupClips)
            ids.append(clip.id);
        EXPECT_EQ(ids, row.expected);
    }
}

TEST_F(PreviewStageQueriesTest, hiddenCameraTracksAndLanesLeaveTheWebcamOut)
{
    const MediaReference video = addMedia(QStringLiteral("Media/camera.mov"));
    const TimelineClip first = withMedia(makeClip(TrackKind::camera, ClipKind::cameraVideo, 0, 10), video);
    // A webcam picture placed on an overlay lane of its own.
    const TimelineClip second = withMedia(makeClip(TrackKind::overlays, ClipKind::cameraVideo, 0, 10, 0, 1, 6), video);
    setClips({ first, second });
    EXPECT_EQ(at(2).activeCameraSlots.size(), 2);
    inputs.project->timeline.hiddenLanes = { second.lane().id() };
    PreviewFrameContext frame = at(2);
    EXPECT_TRUE(has(frame.activeCameraSlots, first));
    EXPECT_FALSE(has(frame.activeCameraSlots, second)) << "a hidden lane stays out, as in the export";
    inputs.project->timeline.hiddenLanes.clear();
    inputs.project->timeline.hiddenTracks = { TrackKind::camera };
    EXPECT_TRUE(at(2).activeCameraSlots.isEmpty());
}

TEST_F(PreviewStageQueriesTest, theScreenAtThePlayhead)
{
    const TimelineClip screen = test::screenClip(0, 10, 0);
    setClips({ screen });
    EXPECT_TRUE(at(3).hasScreenAtPlayhead);
    EXPECT_EQ(at(3).activeScreenClip->id, screen.id);
    inputs.project->timeline.hiddenLanes = { screen.lane().id() };
    EXPECT_FALSE(at(3).hasScreenAtPlayhead);

    inputs.project.reset();
    inputs.allTimelineClips.clear();
    const PreviewFrameContext none = at(3);
    EXPECT_TRUE(none.hasScreenAtPlayhead);
    EXPECT_FALSE(none.activeScreenClip);
    EXPECT_FALSE(none.transitionPair);
    EXPECT_EQ(none.transitionSample, TransitionEffect::Sample {});
    EXPECT_TRUE(none.activeTextClips.isEmpty() && none.activeCameraSlots.isEmpty());
    EXPECT_TRUE(none.activeGroupClips.isEmpty() && none.activeOverlayClips.isEmpty());
    EXPECT_EQ(queries.captureAspectSize(none), QSizeF(1920, 1080));
}

// The recording is looked up once per inputs (a search of every clip), and again in new ones:
// the canvas's notice and the plate's aspect follow it.
TEST_F(PreviewStageQueriesTest, theRecordingFollowsNewInputs)
{
    MediaReference recording = addMedia(QStringLiteral("Media/screen.mov"));
    recording.width = 1280;
    recording.height = 720;
    inputs.project->media = { recording };
    setClips({ withMedia(test::screenClip(0, 10, 0), recording) });
    ASSERT_TRUE(queries.screenCaptureMedia());
    EXPECT_EQ(queries.screenCaptureMedia()->id, recording.id);
    EXPECT_TRUE(PreviewStatusMessage::isShown(queries.screenCaptureMedia().has_value(), false));
    EXPECT_FALSE(PreviewStatusMessage::isShown(queries.screenCaptureMedia().has_value(), true))
        << "a player hides the notice, even while loading";
    PreviewFrameContext between = at(12); // no clip there: the project's recording counts
    EXPECT_EQ(queries.captureAspectSize(between), QSizeF(1280, 720));

    setClips({});
    MediaReference picture = addMedia(QStringLiteral("Media/picture.png"));
    inputs.project->media = { picture };
    queries.inputsChanged();
    EXPECT_FALSE(queries.screenCaptureMedia()) << "no screen media, no notice";
    between = at(12);
    EXPECT_EQ(queries.captureAspectSize(between), QSizeF(1920, 1080));
    const TimelineClip overlay = withMedia(test::makeClip(TrackKind::images, ClipKind::image, 0, 10), picture);
    EXPECT_TRUE(queries.isImageOverlayClip(overlay));

    // The same media now a movie: no longer a picture.
    picture.relativePath = QStringLiteral("Media/Imported/clip.mov");
    inputs.project->media = { picture };
    queries.inputsChanged();
    EXPECT_FALSE(queries.isImageOverlayClip(overlay));
}

TEST_F(PreviewStageQueriesTest, screenMediaFilesStayInsideThePackage)
{
    QTemporaryDir folder;
    inputs.packageURL = folder.path();
    inputs.proxyMaxEdge = 720;
    const MediaReference imported = addMedia(QStringLiteral("Media/Imported/My Clip.mov"));
    const MediaReference outside = addMedia(QStringLiteral("../outside.mov"));
    const MediaReference absolute = addMedia(QStringLiteral("/etc/passwd"));
    const TimelineClip clip = withMedia(test::screenClip(0, 5, 0), imported);
    const QString proxy
        = QDir(folder.path()).filePath(QStringLiteral("Proxies/Imported/Media__Imported__My_Clip.mov_720.mov"));
    EXPECT_EQ(queries.screenMediaPath(clip), QDir(folder.path()).filePath(imported.relativePath))
        << "both missing: the original";
    test::writeFileBytes(proxy, "x");
    EXPECT_EQ(queries.screenMediaPath(clip), proxy);
    EXPECT_FALSE(queries.screenMediaPath(withMedia(clip, outside)));
    EXPECT_FALSE(queries.screenMediaPath(withMedia(clip, absolute)));
    TimelineClip freeze = withMedia(test::freezeClip(0, 1, 0), outside);
    EXPECT_FALSE(queries.screenMediaPath(freeze)) << "a freeze frame's path is checked too";
}

ZoomBlock zoomAt(double start, double end, double x, double y)
{
    ZoomBlock zoom;
    zoom.id = QUuid::createUuid();
    zoom.range = MediaRange { MediaTime(start), MediaTime(end) };
    zoom.targetX = x;
    zoom.targetY = y;
    zoom.strength = 2;
    zoom.followCursor = true;
    return zoom;
}

class PreviewZoomTransformTest : public PreviewStageQueriesTest {
protected:
    void SetUp() override
    {
        VelotrineProject& project = *inputs.project;
        project.canvas.width = 1920;
        project.canvas.height = 1080;
        const MediaReference screen = addMedia(QStringLiteral("Media/screen.mov"));
        inputs.project->media[0].width = 1920;
        inputs.project->media[0].height = 1080;
        TimelineClip first = withMedia(test::screenClip(0, 6, 0), screen);
        TimelineClip second = withMedia(test::screenClip(6, 6, 6), screen);
        setClips({ first, second });
        project.timeline.zooms = { zoomAt(1, 4, 0.3, 0.3), zoomAt(7, 10, 0.7, 0.6) };
        for (int i = 0; i < 120; ++i)
            project.interactions.events.append(
                test::interactionEvent(i * 0.1, InteractionEventKind::move, 200 + i * 10, 150 + i * 5));
        project.interactions.captureWidth = 1920;
        project.interactions.captureHeight = 1080;
    }

    ZoomLayout::Frame zoom(double t)
    {
        const PreviewFrameContext frame = at(t);
        return queries.zoomTransform(t, layout(), size, frame);
    }
    CanvasPresentationLayout::Result layout() const
    {
        return ExportFrameRenderer::presentationLayout(inputs.project->canvas, size, QSizeF(1920, 1080));
    }

    test::FakeHostClock host;
    const QSizeF size { 960, 540 };
};

TEST_F(PreviewZoomTransformTest, isTheExportsCameraInsideTheClips)
{
    const ExportRenderSnapshot snapshot = ExportRenderSnapshot::make(*inputs.project, QStringLiteral("/tmp/none"), size,
        1, VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::high, 30);
    int zoomed = 0;
    for (int i = 0; i < 20; ++i) {
        const double t = 0.25 + i * 0.55;
        SCOPED_TRACE(t);
        const ZoomLayout::Frame preview = zoom(t);
        const ZoomLayout::Frame exported = ExportFrameRenderer::composedZoomFrame(t, snapshot);
        EXPECT_NEAR(preview.scale, exported.scale, 1e-9);
        EXPECT_NEAR(preview.windowMinX, exported.windowMinX, 1e-9);
        EXPECT_NEAR(preview.windowMinY, exported.windowMinY, 1e-9);
        EXPECT_NEAR(preview.anchorX, exported.anchorX, 1e-9);
        EXPECT_NEAR(preview.motionBlur, exported.motionBlur, 1e-9);
        zoomed += preview.scale > 1.01 ? 1 : 0;
    }
    EXPECT_GE(zoomed, 5) << "the fixture zooms";
}

TEST_F(PreviewZoomTransformTest, isTheIdentityWithoutBlocksAndFollowsTheClockWhilePlaying)
{
    ASSERT_GT(zoom(2.5).scale, 1.01);
    const ZoomLayout::Frame paused = zoom(2.0);
    clock.startPlaying(2.0, 1);
    EXPECT_EQ(zoom(3.0), paused) << "the camera at the clock's time";
    clock.stopPlaying(std::nullopt);

    inputs.project->timeline.hiddenTracks = { TrackKind::zoomPan };
    EXPECT_EQ(zoom(2.5), ZoomLayout::Frame {});
    inputs.project->timeline.hiddenTracks.clear();
    inputs.project->timeline.zooms.clear();
    EXPECT_EQ(zoom(2.5), ZoomLayout::Frame {});
}

TEST_F(PreviewZoomTransformTest, seesThePlateClipsCropFromJustBeforeItsStart)
{
    // A strong held zoom on a fixed target near the left edge: its window is narrower than any
    // visible strip, so its left edge shows which content box the camera saw. Fitted content
    // shows its visible part as a centred strip.
    ZoomBlock zoom = zoomAt(0, 20, 0.1, 0.5);
    zoom.followCursor = false;
    zoom.strength = 30;
    inputs.project->timeline.zooms = { zoom };
    struct Row {
        const char* what;
        double start, cropLeft, cropRight, time;
        std::function<double(double half)> windowMinX;
    };
    const Row rows[] = {
        { "within 0.002 s of the start: the clip's strip", 10, 0.3, 0.3, 9.998, [](double) { return 0.3; } },
        { "0.003 s before: no plate clip, the target", 10, 0.3, 0.3, 9.997, [](double half) { return 0.1 - half; } },
        { "crops 0.5 and 0.48 leave the middle 5 %", 0, 0.5, 0.48, 2, [](double) { return 0.475; } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TimelineClip clip = withMedia(test::screenClip(row.start, 4, 0), inputs.project->media[0]);
        clip.transform.contentFit = LayerTransform::ContentFit::fit;
        clip.transform.cropLeft = row.cropLeft;
        clip.transform.cropRight = row.cropRight;
        setClips({ clip });
        const ZoomLayout::Frame frame = this->zoom(row.time);
        ASSERT_GT(frame.scale, 30);
        EXPECT_NEAR(frame.windowMinX, row.windowMinX(0.5 / frame.scale), 1e-6);
    }
}

} // namespace
} // namespace velotrine
