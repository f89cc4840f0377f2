#include "PreviewStackTestSupport.h"

#include "Core/Timeline/TimelineClipIndex.h"
#include "Render/Frame/FrameRenderer.h"

#include <QPainter>

#include <functional>

namespace velotrine::test {
namespace {

using Kind = FrameLayerKind;

// The position of the first log entry of a kind (and clip), or -1.
int positionOf(const QList<FrameDrawEntry>& log, Kind kind, const QUuid& clip = {})
{
    for (int i = 0; i < log.size(); ++i) {
        if (log[i].kind == kind && (clip.isNull() || log[i].clipID == clip))
            return i;
    }
    return -1;
}

class PreviewVisualStackTest : public PreviewStackTest { };

TEST_F(PreviewVisualStackTest, stackingOrderFollowsTheTracksAndTheirLanes)
{
    givePlayer();
    project().cursor.visible = true;
    addScreen();
    const MediaReference picture = addMedia(QStringLiteral("Media/picture.png"));
    const MediaReference movie = addMedia(QStringLiteral("Media/clip.mov"), QSize(640, 360), 10);
    const MediaReference webcam = addMedia(QStringLiteral("Media/webcam.mov"), QSize(640, 360), 10);
    const TimelineClip cameraImage = addClip(exportClip(ClipKind::image, TrackKind::camera, 0, 10, picture.id));
    const TimelineClip cam = addClip(exportClip(ClipKind::cameraVideo, TrackKind::camera, 0, 10, webcam.id));
    const TimelineClip cameraGroup = addClip(exportClip(ClipKind::group, TrackKind::camera, 0, 10));
    const TimelineClip brollOnOverlays = addClip(exportClip(ClipKind::broll, TrackKind::overlays, 0, 10, movie.id, 1));
    const TimelineClip imagesImage = addClip(exportClip(ClipKind::image, TrackKind::images, 0, 10, picture.id));
    const TimelineClip overlaysImage = addClip(exportClip(ClipKind::image, TrackKind::overlays, 0, 10, picture.id, 2));
    TimelineClip text = exportClip(ClipKind::title, TrackKind::overlays, 0, 10, {}, 3);
    text.textStyle = TextClipStyle::titleDefault(QStringLiteral("Hi"));
    addClip(text);
    TimelineClip textOnImages = exportClip(ClipKind::title, TrackKind::images, 0, 10, {}, 4);
    textOnImages.textStyle = TextClipStyle::titleDefault(QStringLiteral("No"));
    addClip(textOnImages);
    TimelineClip shapeOnCaptions = exportClip(ClipKind::shape, TrackKind::captions, 0, 10);
    shapeOnCaptions.shapeStyle = ShapeClipStyle {};
    addClip(shapeOnCaptions);
    const TimelineClip webcamOnOverlays
        = addClip(exportClip(ClipKind::cameraVideo, TrackKind::overlays, 0, 10, webcam.id, 5));
    state.sampleTime = 1;

    QList<FrameDrawEntry> log = drawLog();
    const int plate = positionOf(log, Kind::screenPlate);
    EXPECT_EQ(plate, 0) << "the default order puts the screen at the back";
    EXPECT_EQ(positionOf(log, Kind::pointer), log.size() - 1);
    EXPECT_LT(positionOf(log, Kind::image, cameraImage.id), positionOf(log, Kind::webcam, cam.id));
    EXPECT_LT(positionOf(log, Kind::webcam, cam.id), positionOf(log, Kind::group, cameraGroup.id));
    const int video = positionOf(log, Kind::video, brollOnOverlays.id);
    ASSERT_GE(video, 0);
    EXPECT_LT(video, positionOf(log, Kind::image, imagesImage.id));
    EXPECT_LT(video, positionOf(log, Kind::image, overlaysImage.id));
    EXPECT_LT(video, positionOf(log, Kind::text, text.id));
    EXPECT_GT(positionOf(log, Kind::webcam, webcamOnOverlays.id), positionOf(log, Kind::image, cameraImage.id));
    EXPECT_LT(positionOf(log, Kind::webcam, webcamOnOverlays.id), positionOf(log, Kind::image, imagesImage.id))
        << "a cameraVideo clip paints in the camera layer";
    EXPECT_EQ(positionOf(log, Kind::text, textOnImages.id), -1);
    EXPECT_EQ(positionOf(log, Kind::shape, shapeOnCaptions.id), -1);

    project().timeline.visualStackOrder = { TrackKind::screen, TrackKind::captions, TrackKind::overlays,
        TrackKind::keyDisplay, TrackKind::images, TrackKind::camera, TrackKind::broll };
    log = drawLog();
    EXPECT_EQ(positionOf(log, Kind::screenPlate), log.size() - 2) << "above every track, below the pointer";
    EXPECT_EQ(positionOf(log, Kind::pointer), log.size() - 1);

    project().timeline.hiddenTracks = { TrackKind::camera };
    refresh();
    EXPECT_TRUE(visual.stack().trackOrder().contains(TrackKind::camera)) << "a hidden track keeps its layer";
    EXPECT_TRUE(visual.stack().trackLayers(TrackKind::camera).isEmpty());
}

TEST_F(PreviewVisualStackTest, recordsSurviveByIdentity)
{
    givePlayer();
    const TimelineClip first = addScreen(0, 5);
    addScreen(5, 5);
    const MediaReference picture = addMedia(QStringLiteral("Media/picture.png"));
    const MediaReference movie = addMedia(QStringLiteral("Media/clip.mov"), QSize(640, 360), 20);
    const TimelineClip image = addClip(exportClip(ClipKind::image, TrackKind::images, 0, 10, picture.id));
    TimelineClip partA = exportClip(ClipKind::broll, TrackKind::broll, 0, 3, movie.id);
    TimelineClip partB = exportClip(ClipKind::broll, TrackKind::broll, 3, 3, movie.id);
    partB.sourceIn = MediaTime { 3 };
    addClip(partA);
    addClip(partB);
    state.sampleTime = 2;
    refresh();
    const QList<const CanvasLayerView*> before = visual.stack().layers();
    const CanvasLayerView* plate = visual.stack().trackLayers(TrackKind::screen).value(0);
    const CanvasLayerView* video = visual.stack().trackLayers(TrackKind::broll).value(0);
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(plate->identity(), ScreenCanvasLayerView::kIdentity);

    project().timeline.visualStackOrder = { TrackKind::screen, TrackKind::images, TrackKind::broll };
    CanvasStackReport report = refresh();
    EXPECT_TRUE(report.made.isEmpty());
    EXPECT_TRUE(report.dropped.isEmpty());
    for (const CanvasLayerView* layer : before)
        EXPECT_TRUE(visual.stack().layers().contains(layer)) << "reordering keeps every record";

    state.sampleTime = 4; // across the cut of one medium, and the next screen clip is not yet active
    refresh();
    EXPECT_EQ(visual.stack().trackLayers(TrackKind::broll).value(0), video);
    state.sampleTime = 6;
    report = refresh();
    EXPECT_EQ(visual.stack().trackLayers(TrackKind::screen).value(0), plate) << "a new active clip keeps the plate";
    EXPECT_NE(static_cast<const ScreenCanvasLayerView*>(plate)->fields().main.clip.id, first.id);

    report = refresh(QStringLiteral("zoom-changed-0"));
    EXPECT_TRUE(report.discardedAll);
    EXPECT_EQ(report.kept, 0) << "a zoom edit recreates every record";
    EXPECT_FALSE(visual.stack().trackLayers(TrackKind::images).isEmpty());
    (void)image;

    project().timeline.clips.removeIf([](const TimelineClip& clip) { return clip.track == TrackKind::screen; });
    report = refresh(QStringLiteral("zoom-changed-0"));
    const CanvasLayerView* fallback = visual.stack().trackLayers(TrackKind::screen).value(0);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->kind(), CanvasLayerKind::fallbackPlate);
    EXPECT_TRUE(report.made.contains(QString::number(int(TrackKind::screen)) + u'/' + FallbackPlateView::kIdentity));
}

// The reconciliation of an unchanged stack keeps every record.
TEST_F(PreviewVisualStackTest, reconcilingAnUnchangedStackKeepsEveryRecord)
{
    givePlayer();
    addScreen();
    const MediaReference picture = addMedia(QStringLiteral("Media/picture.png"));
    for (int i = 0; i < 5; ++i)
        addClip(exportClip(ClipKind::image, TrackKind::images, 0, 10, picture.id, i));
    refresh();
    const CanvasStackReport report = refresh();
    EXPECT_EQ(report.kept, visual.stack().size());
    EXPECT_GE(visual.stack().size(), 6);
    EXPECT_TRUE(report.made.isEmpty());
    EXPECT_TRUE(report.dropped.isEmpty());
}

// A lane reordered, with a layer added in its middle and one gone: every layer that stays
// keeps its record, the new one is made and the gone one dropped, by their names.
TEST_F(PreviewVisualStackTest, aReorderedLaneKeepsTheRecordsThatStay)
{
    givePlayer();
    addScreen();
    const MediaReference picture = addMedia(QStringLiteral("Media/picture.png"));
    QList<QUuid> ids;
    for (int i = 0; i < 5; ++i)
        ids.append(addClip(exportClip(ClipKind::image, TrackKind::images, 0, 10, picture.id, i * 2)).id);
    refresh();
    QHash<QUuid, const CanvasLayerView*> records;
    for (const CanvasLayerView* layer : visual.stack().trackLayers(TrackKind::images))
        records.insert(*layer->clipID(), layer);
    ASSERT_EQ(records.size(), 5);

    for (TimelineClip& clip : project().timeline.clips)
        if (clip.id == ids[0])
            clip.layerIndex = 20; // to the front
    project().timeline.clips.removeIf([&](const TimelineClip& clip) { return clip.id == ids[3]; });
    const QUuid added = addClip(exportClip(ClipKind::image, TrackKind::images, 0, 10, picture.id, 5)).id;
    const CanvasStackReport report = refresh();

    const QList<const CanvasLayerView*> lane = visual.stack().trackLayers(TrackKind::images);
    ASSERT_EQ(lane.size(), 5);
    const QList<QUuid> order { ids[1], ids[2], added, ids[4], ids[0] };
    for (int i = 0; i < lane.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(*lane[i]->clipID(), order[i]);
        if (order[i] != added) {
            EXPECT_EQ(lane[i], records.value(order[i])) << "the record stays";
        }
    }
    const QString images = QString::number(int(TrackKind::images)) + u'/';
    EXPECT_EQ(report.made, QStringList { images + clipLayerIdentity(added) });
    EXPECT_EQ(report.dropped, QStringList { images + clipLayerIdentity(ids[3]) });
    EXPECT_EQ(report.kept, visual.stack().size() - 1);
}

// The canvas asks for a zoom camera without motion blur while its live camera plays or
// scrubs, and with it at rest.
TEST_F(PreviewVisualStackTest, theRequestTurnsTheZoomBlurOffOnlyWhilePlayingOrScrubbing)
{
    givePlayer();
    addScreen();
    struct Case {
        bool playing;
        bool scrubbing;
        bool suppressed;
    };
    const Case cases[] = { { false, false, false }, { true, false, true }, { false, true, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "playing " << c.playing << " scrubbing " << c.scrubbing);
        PreviewSessionEdits::setPlaying(session, c.playing);
        clock.setScrubbing(c.scrubbing);
        refresh();
        const std::optional<FrameRequest> request = visual.frameRequest(frame(), parameters(), QSize(96, 54));
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->suppressZoomMotionBlur, c.suppressed);
    }
}

// Each live step's render state is the project's with the live clips in it, made afresh or
// changed in place; a request with nothing new keeps the one it had.
TEST_F(PreviewVisualStackTest, theRenderStateFollowsEveryLiveStepAsAFreshOneWouldShowIt)
{
    givePlayer();
    addScreen();
    const MediaReference picture = addMedia(QStringLiteral("Media/picture.png"));
    TimelineClip& image = addClip(exportClip(ClipKind::image, TrackKind::images, 0, 10, picture.id, 1));
    image.transform.width = 0.3;
    const TimelineClip still = image;
    TimelineClip& text = addClip(exportClip(ClipKind::title, TrackKind::overlays, 0, 10, {}, 2));
    text.textStyle = TextClipStyle::titleDefault(QStringLiteral("Live"));
    const TimelineClip title = text;
    TimelineClip& shape = addClip(exportClip(ClipKind::shape, TrackKind::overlays, 0, 10, {}, 3));
    shape.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::star);
    const TimelineClip star = shape;
    for (int i = 0; i < 40; ++i)
        addClip(exportClip(ClipKind::shape, TrackKind::overlays, 0, 10, {}, 4 + i));

    const auto moved = [](TimelineClip clip, double x, std::int64_t layer) {
        clip.transform.x = x;
        clip.layerIndex = layer;
        return clip;
    };
    struct Step {
        const char* name;
        std::function<void()> apply;
    };
    const QList<Step> steps {
        { "nothing live", [] {} },
        { "the star moved", [&] { liveEdits.setCanvasLive(moved(star, 0.2, 3)); } },
        { "the star moved on", [&] { liveEdits.setCanvasLive(moved(star, 0.3, 3)); } },
        { "the title too", [&] { liveEdits.setCanvasLive(moved(title, 0.6, 2)); } },
        { "the image too", [&] { liveEdits.setCanvasLive(moved(still, 0.7, 1)); } },
        { "the star dropped", [&] { liveEdits.dropCanvasLive(star.id); } },
        { "the title raised", [&] { liveEdits.setCanvasLive(moved(title, 0.6, 60)); } },
        { "the title back", [&] { liveEdits.setCanvasLive(moved(title, 0.5, 2)); } },
        { "all dropped",
            [&] {
                liveEdits.dropCanvasLive(title.id);
                liveEdits.dropCanvasLive(still.id);
            } },
    };
    for (const Step& step : steps) {
        step.apply();
        refresh();
        const std::optional<FrameRequest> request = visual.frameRequest(frame(), parameters(), QSize(96, 54));
        ASSERT_TRUE(request.has_value()) << step.name;
        VelotrineProject drawn = project();
        drawn.timeline.clips = liveEdits.previewClips();
        EXPECT_EQ(*request->snapshot,
            ExportRenderSnapshot::make(drawn, inputs.packageURL, QSizeF(1920, 1080), 1,
                VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30))
            << step.name;
        const TimelineClip* found = request->snapshot->findClip(star.id);
        ASSERT_NE(found, nullptr) << step.name;
        EXPECT_EQ(*found, *timelineClip(drawn.timeline.clips, star.id)) << step.name;
        const std::optional<FrameRequest> again = visual.frameRequest(frame(), parameters(), QSize(96, 54));
        EXPECT_EQ(again->snapshot, request->snapshot) << step.name;
    }
}

} // namespace
} // namespace velotrine::test
