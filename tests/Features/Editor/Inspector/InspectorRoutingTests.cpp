#include "Features/Editor/Inspector/InspectorRouting.h"

#include "Core/Commands/MoveClipsCommand.h"
#include "Core/Media/CaptionReflow.h"

#include <gtest/gtest.h>

#include <QHash>

#include <functional>

namespace velotrine {
namespace {

using namespace InspectorRouting;

// One small project holding a clip of every kind the rules tell apart, by name.
struct RoutingFixture {
    QHash<QString, QUuid> ids;
    VelotrineProject project;

    QUuid id(const QString& name) const { return ids.value(name); }

    TimelineClip& add(
        const QString& name, TrackKind track, ClipKind kind, double start, double duration, std::int64_t layer = 0)
    {
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.track = track;
        clip.kind = kind;
        clip.start = MediaTime(start);
        clip.duration = MediaTime(duration);
        clip.layerIndex = layer;
        ids.insert(name, clip.id);
        project.timeline.clips.append(clip);
        return project.timeline.clips.last();
    }

    RoutingFixture()
    {
        MediaReference media;
        media.id = QUuid::createUuid();
        media.relativePath = QStringLiteral("Media/screen.mov");
        media.width = 1280;
        media.height = 720;
        project.media.append(media);
        ids.insert(QStringLiteral("media"), media.id);
        project.metadata.captureWidth = 1440;
        project.metadata.captureHeight = 900;
        add(QStringLiteral("main"), TrackKind::screen, ClipKind::screenVideo, 0, 10).mediaID = media.id;
        add(QStringLiteral("extra"), TrackKind::screen, ClipKind::screenVideo, 2, 3, 1);
        add(QStringLiteral("screenGroup"), TrackKind::screen, ClipKind::group, 20, 2);
        add(QStringLiteral("micAlike"), TrackKind::microphone, ClipKind::microphoneAudio, 0.04, 10.04);
        add(QStringLiteral("micLate"), TrackKind::microphone, ClipKind::microphoneAudio, 0.06, 10, 1);
        add(QStringLiteral("system"), TrackKind::systemAudio, ClipKind::systemAudio, 0.049, 9.96);
        add(QStringLiteral("caption"), TrackKind::captions, ClipKind::caption, 1, 2);
        add(QStringLiteral("captionShaped"), TrackKind::captions, ClipKind::caption, 3, 2).shapeStyle
            = ShapeClipStyle();
        add(QStringLiteral("title"), TrackKind::overlays, ClipKind::title, 1, 2);
        add(QStringLiteral("group"), TrackKind::overlays, ClipKind::group, 4, 2).label = QStringLiteral("Intro");
        add(QStringLiteral("groupText"), TrackKind::overlays, ClipKind::group, 4, 2, 1).textStyle = TextClipStyle();
        add(QStringLiteral("path"), TrackKind::overlays, ClipKind::path, 6, 2);
        ShapeClipStyle soft;
        soft.kind = ShapeClipStyle::Kind::ellipse;
        soft.blurRadius = 0.5;
        add(QStringLiteral("ellipse"), TrackKind::overlays, ClipKind::shape, 6, 2, 2).shapeStyle = soft;
        soft.blurRadius = 0.6;
        add(QStringLiteral("blur"), TrackKind::overlays, ClipKind::shape, 6, 2, 3).shapeStyle = soft;
        add(QStringLiteral("bareShape"), TrackKind::overlays, ClipKind::shape, 6, 2, 4);
        add(QStringLiteral("image"), TrackKind::images, ClipKind::image, 6, 2);
        add(QStringLiteral("brollOnCamera"), TrackKind::camera, ClipKind::broll, 6, 2);
        add(QStringLiteral("camera"), TrackKind::camera, ClipKind::cameraVideo, 0, 10);
        add(QStringLiteral("cameraOnMic"), TrackKind::microphone, ClipKind::cameraVideo, 12, 2);
        add(QStringLiteral("music"), TrackKind::music, ClipKind::music, 0, 10);
        add(QStringLiteral("clicks"), TrackKind::interactionSounds, ClipKind::interactionSound, 0, 10);
        add(QStringLiteral("effect"), TrackKind::effects, ClipKind::overlay, 0, 1);
        add(QStringLiteral("brollTrack"), TrackKind::broll, ClipKind::screenVideo, 0, 1);
        add(QStringLiteral("keyTrack"), TrackKind::keyDisplay, ClipKind::microphoneAudio, 0, 1);
        TransitionRef transition;
        transition.id = QUuid::createUuid();
        transition.betweenClipA = id(QStringLiteral("main"));
        transition.betweenClipB = id(QStringLiteral("extra"));
        project.timeline.transitions.append(transition);
        ids.insert(QStringLiteral("transition"), transition.id);
        for (int i = 0; i < 3; ++i) {
            ZoomBlock zoom;
            zoom.id = QUuid::createUuid();
            zoom.range = { MediaTime(i * 3.0), MediaTime(2) };
            zoom.targetX = 0.1 * (i + 1);
            zoom.targetY = 0.2 * (i + 1);
            zoom.strength = 0.3;
            ids.insert(QStringLiteral("zoom%1").arg(i), zoom.id);
            project.timeline.zooms.append(zoom);
        }
        InteractionEvent click;
        click.id = QUuid::createUuid();
        click.kind = InteractionEventKind::click;
        click.time = MediaTime(1);
        project.interactions.events.append(click);
        InteractionEvent key;
        key.id = QUuid::createUuid();
        key.kind = InteractionEventKind::keyActivity;
        key.time = MediaTime(2);
        key.keyLabel = QStringLiteral("Ctrl+C");
        project.interactions.events.append(key);
    }
};

struct RouteCase {
    const char* name;
    std::function<void(EditorState&, const RoutingFixture&)> select;
    std::function<void(VelotrineProject&, const RoutingFixture&)> change; // optional
    bool withProject;
    const char* title;
    InspectorRule rule;
    std::optional<InspectorType> type;
    InspectorForm form;
};

TEST(InspectorRoutingTest, titleAndChoiceFollowTheRulesInOrder)
{
    const auto focus = [](const char* name) {
        return [name](EditorState& s, const RoutingFixture& f) { s.selection.focusClip(f.id(QLatin1String(name))); };
    };
    const RouteCase cases[] = {
        { "focused zoom and a transition",
            [](EditorState& s, const RoutingFixture& f) {
                s.selection.focusZoom(f.id(QStringLiteral("zoom0")));
                s.selection.selectTransition(f.id(QStringLiteral("transition")));
            },
            {}, true, "Transition", InspectorRule::transition, InspectorType::transition, InspectorForm::none },
        { "two clips and a zoom",
            [](EditorState& s, const RoutingFixture& f) {
                s.selection.selectClips({ f.id(QStringLiteral("main")), f.id(QStringLiteral("music")) });
                s.selection.selectZooms({ f.id(QStringLiteral("zoom1")) });
            },
            {}, true, "Batch · 3 selected", InspectorRule::batch, InspectorType::batch, InspectorForm::none },
        { "transition over a batch",
            [](EditorState& s, const RoutingFixture& f) {
                s.selection.selectClips({ f.id(QStringLiteral("main")), f.id(QStringLiteral("music")) });
                s.selection.selectTransition(f.id(QStringLiteral("transition")));
            },
            {}, true, "Transition", InspectorRule::batch, InspectorType::batch, InspectorForm::none },
        { "placing a zoom without a project", [](EditorState& s, const RoutingFixture&) { s.addingZoom = true; }, {},
            false, "Place Zoom", InspectorRule::zoomPlacement, std::nullopt, InspectorForm::none },
        { "placing a zoom", [](EditorState& s, const RoutingFixture&) { s.addingZoom = true; }, {}, true, "Place Zoom",
            InspectorRule::zoomPlacement, InspectorType::zoomPlacement, InspectorForm::none },
        { "deleted focused zoom falls through",
            [](EditorState& s, const RoutingFixture& f) {
                s.selection.focusZoom(QUuid::createUuid());
                s.selection.focusClip(f.id(QStringLiteral("music")));
            },
            {}, true, "Zoom", InspectorRule::clip, InspectorType::clip, InspectorForm::none },
        { "focused zoom",
            [](EditorState& s, const RoutingFixture& f) { s.selection.focusZoom(f.id(QStringLiteral("zoom2"))); }, {},
            true, "Zoom", InspectorRule::zoom, InspectorType::zoom, InspectorForm::none },
        { "key display with key activity",
            [](EditorState& s, const RoutingFixture&) { s.selection.selectKeyDisplay(true); }, {}, true, "Project",
            InspectorRule::keyDisplay, InspectorType::keyDisplay, InspectorForm::none },
        { "key display without key activity",
            [](EditorState& s, const RoutingFixture&) { s.selection.selectKeyDisplay(true); },
            [](VelotrineProject& p, const RoutingFixture&) { p.interactions.events.removeLast(); }, true, "Project",
            InspectorRule::project, InspectorType::canvas, InspectorForm::none },
        { "key display with unlabelled keys",
            [](EditorState& s, const RoutingFixture& f) {
                s.selection.selectKeyDisplay(true);
                s.selection.focusClip(f.id(QStringLiteral("music")));
            },
            [](VelotrineProject& p, const RoutingFixture&) { p.interactions.events.last().keyLabel = QString(); }, true,
            "Audio", InspectorRule::clip, InspectorType::clip, InspectorForm::none },
        { "labelled group", focus("group"), {}, true, "Intro", InspectorRule::clip, InspectorType::group,
            InspectorForm::none },
        { "unlabelled group with a text style", focus("groupText"), {}, true, "Compound", InspectorRule::clip,
            InspectorType::group, InspectorForm::none },
        { "blur 0.5 is its shape", focus("ellipse"), {}, true, "Ellipse", InspectorRule::clip, InspectorType::shape,
            InspectorForm::none },
        { "blur 0.6", focus("blur"), {}, true, "Blur", InspectorRule::clip, InspectorType::shape, InspectorForm::none },
        { "shape without a style", focus("bareShape"), {}, true, "Shape", InspectorRule::clip, InspectorType::shape,
            InspectorForm::none },
        { "caption with a shape style", focus("captionShaped"), {}, true, "Caption", InspectorRule::clip,
            InspectorType::text, InspectorForm::none },
        { "title", focus("title"), {}, true, "Title", InspectorRule::clip, InspectorType::text, InspectorForm::none },
        { "path without a style on overlays", focus("path"), {}, true, "Overlay", InspectorRule::clip,
            InspectorType::overlay, InspectorForm::layer },
        { "image", focus("image"), {}, true, "Overlay", InspectorRule::clip, InspectorType::overlay,
            InspectorForm::layer },
        { "broll clip on the camera track", focus("brollOnCamera"), {}, true, "Webcam", InspectorRule::clip,
            InspectorType::overlay, InspectorForm::layer },
        { "camera clip", focus("camera"), {}, true, "Webcam", InspectorRule::clip, InspectorType::webcam,
            InspectorForm::none },
        { "camera video on the microphone track", focus("cameraOnMic"), {}, true, "Audio", InspectorRule::clip,
            InspectorType::webcam, InspectorForm::none },
        { "microphone clip", focus("micAlike"), {}, true, "Audio", InspectorRule::clip, InspectorType::clip,
            InspectorForm::none },
        { "clicks clip", focus("clicks"), {}, true, "Clicks & Typing", InspectorRule::clip, InspectorType::clip,
            InspectorForm::none },
        { "main screen clip", focus("main"), {}, true, "Main", InspectorRule::clip, InspectorType::overlay,
            InspectorForm::main },
        { "second screen picture", focus("extra"), {}, true, "Main", InspectorRule::clip, InspectorType::overlay,
            InspectorForm::layer },
        { "effects track overlay kind", focus("effect"), {}, true, "Overlay", InspectorRule::clip,
            InspectorType::overlay, InspectorForm::layer },
        { "broll track", focus("brollTrack"), {}, true, "Clip", InspectorRule::clip, InspectorType::overlay,
            InspectorForm::layer },
        { "key display track", focus("keyTrack"), {}, true, "Clip", InspectorRule::clip, InspectorType::clip,
            InspectorForm::none },
        { "focused clip gone",
            [](EditorState& s, const RoutingFixture&) { s.selection.focusClip(QUuid::createUuid()); }, {}, true,
            "Project", InspectorRule::project, InspectorType::canvas, InspectorForm::none },
        { "nothing without a project", [](EditorState&, const RoutingFixture&) {}, {}, false, "Project",
            InspectorRule::nothing, std::nullopt, InspectorForm::none },
    };
    for (const RouteCase& c : cases) {
        RoutingFixture fixture;
        if (c.change)
            c.change(fixture.project, fixture);
        EditorState state;
        c.select(state, fixture);
        const Project project = c.withProject ? Project(fixture.project) : std::nullopt;
        EXPECT_EQ(title(project, state).toStdString(), c.title) << c.name;
        const InspectorRoute chosen = route(project, state);
        EXPECT_EQ(chosen.rule, c.rule) << c.name;
        EXPECT_EQ(chosen.type(), c.type) << c.name;
        EXPECT_EQ(chosen.form(), c.form) << c.name;
    }
}

// The title of a picture dragged from lane to lane: a still is an "Overlay" by its kind on any
// lane; a video is named by the lane it lies on, so the stills' lanes make it an "Overlay" too.
TEST(InspectorRoutingTest, aMovedPicturesTitleFollowsItsKindThenItsLane)
{
    struct Case {
        const char* file;
        ClipKind kind;
        TrackKind from;
        TrackKind to;
        const char* title;
    };
    const Case cases[] = {
        { "Media/Imported/clip.mp4", ClipKind::broll, TrackKind::broll, TrackKind::overlays, "Overlay" },
        { "Media/Imported/clip.mkv", ClipKind::broll, TrackKind::broll, TrackKind::images, "Overlay" },
        { "Media/Imported/cam.mov", ClipKind::cameraVideo, TrackKind::camera, TrackKind::overlays, "Overlay" },
        { "Media/screen.mov", ClipKind::screenVideo, TrackKind::screen, TrackKind::overlays, "Overlay" },
        { "Media/Imported/clip.mov", ClipKind::freezeFrame, TrackKind::broll, TrackKind::images, "Overlay" },
        { "Media/Imported/clip.mov", ClipKind::broll, TrackKind::overlays, TrackKind::broll, "Clip" },
        { "Media/Imported/clip.mov", ClipKind::overlay, TrackKind::overlays, TrackKind::images, "Overlay" },
        { "Media/Imported/clip.mov", ClipKind::overlay, TrackKind::overlays, TrackKind::broll, "Clip" },
        { "Media/Imported/still.png", ClipKind::broll, TrackKind::broll, TrackKind::overlays, "Overlay" },
        { "Media/Imported/still.png", ClipKind::image, TrackKind::images, TrackKind::broll, "Overlay" },
        { "Media/Imported/still.png", ClipKind::overlay, TrackKind::overlays, TrackKind::images, "Overlay" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(c.file) + " " + enumName(c.kind).toStdString() + " onto " + enumName(c.to).toStdString());
        VelotrineProject project;
        MediaReference media;
        media.id = QUuid::createUuid();
        media.relativePath = QString::fromUtf8(c.file);
        project.media.append(media);
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.track = c.from;
        clip.kind = c.kind;
        clip.mediaID = media.id;
        clip.duration = MediaTime(2);
        project.timeline.clips.append(clip);
        MoveClipsCommand move({ ClipMove { clip.id, MediaTime(1), c.to, std::nullopt } }, false, false, {});
        move.execute(project);
        ASSERT_EQ(project.timeline.clips[0].track, c.to);
        EditorState state;
        state.selection.selectClips({ clip.id }, clip.id);
        EXPECT_EQ(title(Project(project), state).toStdString(), c.title);
    }
}

TEST(InspectorRoutingTest, relatedInspectorsFollowTheMainPicture)
{
    RoutingFixture fixture;
    const Project project(fixture.project);
    const auto related = [&](const char* name) {
        return relatedInspectors(project, *findClip(project, fixture.id(QLatin1String(name))));
    };
    const RelatedInspectors main = related("main");
    EXPECT_EQ(main.inspectors,
        (QList<InspectorType> { InspectorType::canvas, InspectorType::cursor, InspectorType::interactionSounds,
            InspectorType::keyDisplay }));
    EXPECT_TRUE(main.hint);
    for (const char* none : { "extra", "screenGroup", "music" }) {
        EXPECT_TRUE(related(none).inspectors.isEmpty()) << none;
        EXPECT_FALSE(related(none).hint) << none;
    }
    EXPECT_EQ(related("clicks").inspectors, QList<InspectorType> { InspectorType::interactionSounds });
    EXPECT_FALSE(related("clicks").hint);

    VelotrineProject unlabelled = fixture.project;
    unlabelled.interactions.events.last().keyLabel = QString();
    const TimelineClip mainClip = *findClip(project, fixture.id(QStringLiteral("main")));
    EXPECT_FALSE(relatedInspectors(Project(unlabelled), mainClip).inspectors.contains(InspectorType::keyDisplay));
    // Without a project only the hint of a main picture can show.
    EXPECT_TRUE(relatedInspectors(std::nullopt, mainClip).inspectors.isEmpty());
    EXPECT_TRUE(relatedInspectors(std::nullopt, mainClip).hint);

    // The project rule lists the key display before the sounds.
    EXPECT_EQ(route(project, EditorState()).key(),
        (QList<InspectorSlotKey> { { InspectorType::canvas }, { InspectorType::cursor }, { InspectorType::keyDisplay },
            { InspectorType::interactionSounds } }));
}

TEST(InspectorRoutingTest, resolvedClipPrefersFocusThenTextInTimelineOrder)
{
    RoutingFixture fixture;
    const Project project(fixture.project);
    EditorState state;
    EXPECT_FALSE(resolvedInspectorClip(project, state));
    state.selection.focusClip(QUuid::createUuid());
    state.selection.selectClips({ fixture.id(QStringLiteral("music")), fixture.id(QStringLiteral("caption")) });
    EXPECT_EQ(resolvedInspectorClip(project, state)->id, fixture.id(QStringLiteral("caption")));
    state.selection.selectClips({ fixture.id(QStringLiteral("music")), fixture.id(QStringLiteral("camera")) });
    // Timeline order: the camera clip comes before the music clip.
    EXPECT_EQ(resolvedInspectorClip(project, state)->id, fixture.id(QStringLiteral("camera")));
    state.selection.focusClip(fixture.id(QStringLiteral("music")));
    EXPECT_EQ(resolvedInspectorClip(project, state)->id, fixture.id(QStringLiteral("music")));
    EXPECT_FALSE(resolvedInspectorClip(std::nullopt, state));
}

TEST(InspectorRoutingTest, lockFollowsTheFocusedClipsLane)
{
    RoutingFixture fixture;
    TimelineClip& overlay = fixture.add(QStringLiteral("overlay2"), TrackKind::overlays, ClipKind::image, 0, 1, 2);
    TimelineClip& camera = fixture.add(QStringLiteral("camera3"), TrackKind::camera, ClipKind::cameraVideo, 0, 1, 3);
    EXPECT_EQ(overlay.lane().id(), QStringLiteral("overlays#2"));
    EXPECT_EQ(camera.lane().id(), QStringLiteral("camera#0"));
    struct LockCase {
        const char* focus;
        QStringList locked;
        bool zoomFocused;
        bool expected;
    } cases[] = {
        { "overlay2", { QStringLiteral("overlays#2") }, false, true },
        { "overlay2", { QStringLiteral("overlays#0") }, false, false },
        { "camera3", { QStringLiteral("camera#0") }, false, true },
        { "camera3", { QStringLiteral("camera#3") }, false, false },
        { "music", { QStringLiteral("zoomPan#0") }, true, true },
        { "music", { QStringLiteral("zoomPan#0") }, false, false },
        { nullptr, { QStringLiteral("zoomPan#0") }, true, true },
    };
    for (const LockCase& c : cases) {
        VelotrineProject project = fixture.project;
        project.timeline.lockedLanes = c.locked;
        EditorState state;
        if (c.focus)
            state.selection.focusClip(fixture.id(QLatin1String(c.focus)));
        if (c.zoomFocused)
            state.selection.focusZoom(fixture.id(QStringLiteral("zoom0")));
        EXPECT_EQ(inspectorSelectionLocked(Project(project), state), c.expected)
            << (c.focus ? c.focus : "zoom") << " " << c.locked.join(',').toStdString();
    }
}

TEST(InspectorRoutingTest, singleLaneTracksAreExactlyTheSix)
{
    const QList<TrackKind> single { TrackKind::camera, TrackKind::keyDisplay, TrackKind::zoomPan, TrackKind::effects,
        TrackKind::cameraLayout, TrackKind::markers };
    for (TrackKind track : allTrackKinds()) {
        EXPECT_EQ(supportsMultipleLanes(track), !single.contains(track)) << int(track);
        EXPECT_EQ(TimelineLane::of(track, 4).layerIndex, single.contains(track) ? 0 : 4) << int(track);
    }
}

TEST(InspectorRoutingTest, speedGroupsTakeTheClipsTimedLikeTheMainPicture)
{
    RoutingFixture fixture;
    const Project project(fixture.project);
    const auto names = [&](const QList<QUuid>& ids) {
        QStringList found;
        for (const QUuid& id : ids)
            found.append(fixture.ids.key(id));
        return found.join(QLatin1Char(',')).toStdString();
    };
    EditorState state;
    state.selection.selectClips({ fixture.id(QStringLiteral("main")), fixture.id(QStringLiteral("caption")) });
    // The camera and music clips start at 0 and last 10 s as the main picture does.
    EXPECT_EQ(names(speedableBatchIDs(project, state)), "main,micAlike,system,camera,music,clicks");
    state.selection.selectClips({ fixture.id(QStringLiteral("caption")), fixture.id(QStringLiteral("captionShaped")) });
    EXPECT_TRUE(speedableBatchIDs(project, state).isEmpty());

    const TimelineClip main = *findClip(project, fixture.id(QStringLiteral("main")));
    EXPECT_EQ(names(singleClipSpeedTargets(project, EditorState(), main)), "main,micAlike,system,camera,music,clicks");
    const TimelineClip caption = *findClip(project, fixture.id(QStringLiteral("caption")));
    EXPECT_EQ(names(singleClipSpeedTargets(project, EditorState(), caption)), "caption");
    EXPECT_EQ(names(singleClipSpeedTargets(std::nullopt, EditorState(), main)), "main");

    // Pitch in the main form: the group of a larger selection, else the clip alone.
    state.selection.selectClips({ fixture.id(QStringLiteral("main")), fixture.id(QStringLiteral("title")) });
    EXPECT_EQ(names(mainFormPitchTargets(project, state, main)), "main,micAlike,system,camera,music,clicks");
    state.selection.selectClips({ fixture.id(QStringLiteral("title")), fixture.id(QStringLiteral("caption")) });
    EXPECT_EQ(names(mainFormPitchTargets(project, state, main)), "main");
}

TEST(InspectorRoutingTest, zoomMergeKeepsEachBlocksPlaceAndMarksTheOthersManual)
{
    RoutingFixture fixture;
    const Project project(fixture.project);
    EditorState state;
    ZoomBlock edited = fixture.project.timeline.zooms[1];
    edited.strength = 0.9;
    edited.followCursor = true;
    EXPECT_EQ(mergedZoomEdits(project, state, edited), QList<ZoomBlock> { edited });
    state.selection.selectZooms({ fixture.id(QStringLiteral("zoom0")), fixture.id(QStringLiteral("zoom1")),
        fixture.id(QStringLiteral("zoom2")), QUuid::createUuid() });
    const QList<ZoomBlock> merged = mergedZoomEdits(project, state, edited);
    ASSERT_EQ(merged.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const ZoomBlock& own = fixture.project.timeline.zooms[i];
        EXPECT_EQ(merged[i].id, own.id);
        EXPECT_EQ(merged[i].range, own.range);
        EXPECT_EQ(merged[i].targetX, own.targetX);
        EXPECT_EQ(merged[i].targetY, own.targetY);
        EXPECT_EQ(merged[i].strength, 0.9);
        EXPECT_TRUE(merged[i].followCursor);
        EXPECT_EQ(merged[i].isManual, i != 1);
    }
}

TEST(InspectorRoutingTest, mediaAspectTakesTheCropOff)
{
    RoutingFixture fixture;
    const Project project(fixture.project);
    TimelineClip main = *findClip(project, fixture.id(QStringLiteral("main")));
    EXPECT_NEAR(mediaAspect(project, main), 1.7778, 1e-4);
    main.transform.cropLeft = 0.1;
    main.transform.cropRight = 0.1;
    EXPECT_NEAR(mediaAspect(project, main), 1.4222, 1e-4);

    VelotrineProject narrow = fixture.project;
    narrow.media.first().width = 1;
    TimelineClip onOverlays = *findClip(project, fixture.id(QStringLiteral("main")));
    onOverlays.track = TrackKind::overlays;
    EXPECT_NEAR(mediaAspect(Project(narrow), onOverlays), 16.0 / 9.0, 1e-9);
    const TimelineClip onScreen = *findClip(project, fixture.id(QStringLiteral("main")));
    EXPECT_NEAR(mediaAspect(Project(narrow), onScreen), 1440.0 / 900.0, 1e-9);

    narrow.canvas.cropLeft = 0.0003;
    narrow.canvas.cropTop = 0.0002;
    EXPECT_NEAR(mediaAspect(Project(narrow), onScreen), 1440.0 / 900.0, 1e-9);
    narrow.canvas.cropLeft = 0.6;
    narrow.canvas.cropRight = 0.5;
    narrow.canvas.cropTop = 0;
    EXPECT_NEAR(mediaAspect(Project(narrow), onScreen), 1440.0 / 900.0 * 0.05, 1e-9);
    EXPECT_NEAR(mediaAspect(std::nullopt, onScreen), 16.0 / 9.0, 1e-9);
    // A recording that never learned its size is not a zero-wide picture.
    narrow.canvas = CanvasSettings();
    narrow.metadata.captureWidth = 0;
    narrow.metadata.captureHeight = 0;
    EXPECT_NEAR(mediaAspect(Project(narrow), onScreen), 1920.0 / 1080.0, 1e-9);
}

TEST(InspectorRoutingTest, systemAudioMirrorsTheScreenLevelOntoOverlappingClips)
{
    VelotrineProject project;
    const auto add = [&project](double start, double duration) {
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.track = TrackKind::systemAudio;
        clip.kind = ClipKind::systemAudio;
        clip.start = MediaTime(start);
        clip.duration = MediaTime(duration);
        project.timeline.clips.append(clip);
        return clip.id;
    };
    const QUuid inside = add(2, 3);
    const QUuid justAfter = add(10.04, 2);
    const QUuid tooLate = add(10.06, 2);
    TimelineClip screen;
    screen.track = TrackKind::screen;
    screen.start = MediaTime(0);
    screen.duration = MediaTime(10);
    EXPECT_EQ(systemAudioTargets(Project(project), screen), (QList<QUuid> { inside, justAfter }));
    screen.start = MediaTime(40);
    EXPECT_EQ(systemAudioTargets(Project(project), screen), (QList<QUuid> { inside, justAfter, tooLate }));

    struct LevelCase {
        double volume;
        bool muted;
        double level;
    } levels[] = { { 1, true, 0 }, { 0.0001, false, 0 }, { 3, false, 2 }, { 0.01, false, 0.05 }, { 0.7, false, 0.7 } };
    for (const LevelCase& c : levels) {
        screen.volume = c.volume;
        screen.isMuted = c.muted;
        EXPECT_DOUBLE_EQ(systemAudioLevel(screen), c.level) << c.volume;
    }
}

TEST(InspectorRoutingTest, textPathsAreTheScopesPenPathsWithTwoPoints)
{
    VelotrineProject project;
    const auto add = [&project](const char* label, int points, std::optional<QUuid> parent) {
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.track = TrackKind::overlays;
        clip.kind = ClipKind::path;
        clip.parentID = parent;
        if (label)
            clip.label = QString::fromUtf8(label);
        ShapeClipStyle style;
        style.kind = ShapeClipStyle::Kind::path;
        for (int i = 0; i < points; ++i)
            style.pathPoints.append(PathPoint());
        clip.shapeStyle = style;
        project.timeline.clips.append(clip);
        return clip.id;
    };
    const QUuid group = QUuid::createUuid();
    add("One point", 1, std::nullopt);
    const QUuid unnamed = add("  \n", 2, std::nullopt);
    const QUuid named = add(" Swoosh ", 3, std::nullopt);
    const QUuid inside = add("Inside", 2, group);
    EditorState state;
    EXPECT_EQ(textPathClips(Project(project), state),
        (QList<std::pair<QUuid, QString>> {
            { unnamed, QStringLiteral("Pen path") }, { named, QStringLiteral("Swoosh") } }));
    state.compoundEditStack = { group };
    EXPECT_EQ(textPathClips(Project(project), state),
        (QList<std::pair<QUuid, QString>> { { inside, QStringLiteral("Inside") } }));
}

TEST(InspectorRoutingTest, libraryBackgroundImportsAsVideoOnlyForAVideoBackground)
{
    VelotrineProject project;
    for (CanvasSettings::BackgroundKind kind : { CanvasSettings::BackgroundKind::solid,
             CanvasSettings::BackgroundKind::gradient, CanvasSettings::BackgroundKind::image,
             CanvasSettings::BackgroundKind::wallpaper, CanvasSettings::BackgroundKind::video }) {
        project.canvas.backgroundKind = kind;
        EXPECT_EQ(libraryBackgroundKind(Project(project)),
            kind == CanvasSettings::BackgroundKind::video ? MediaImportService::Kind::video
                                                          : MediaImportService::Kind::image);
    }
    EXPECT_EQ(libraryBackgroundKind(std::nullopt), MediaImportService::Kind::image);
}

TimelineClip repackCaption(const QString& text, double start, std::optional<QUuid> parent = std::nullopt)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = ClipKind::caption;
    clip.track = TrackKind::captions;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(1);
    clip.transform.width = 0.8;
    TextClipStyle style;
    style.text = text;
    clip.textStyle = style;
    clip.parentID = parent;
    return clip;
}

TEST(CaptionRepackTest, needsReflowByWordsThenLines)
{
    TextClipStyle style;
    style.maxWords = 1;
    style.maxLines = 1;
    style.fontSize = 400; // every word would overflow one line if the line test ran
    const QList<TimelineClip> oneEach { repackCaption(QStringLiteral("alpha"), 0),
        repackCaption(QStringLiteral("beta"), 1) };
    EXPECT_FALSE(CaptionReflow::captionsNeedPackingReflow(oneEach, style, 1920, 1080));
    QList<TimelineClip> mixed = oneEach;
    mixed.append(repackCaption(QStringLiteral("two\twords"), 2));
    EXPECT_TRUE(CaptionReflow::captionsNeedPackingReflow(mixed, style, 1920, 1080));
    // Compound members and other kinds are left out.
    QList<TimelineClip> ignored = oneEach;
    ignored.append(repackCaption(QStringLiteral("two words"), 2, QUuid::createUuid()));
    TimelineClip title = repackCaption(QStringLiteral("two words"), 3);
    title.kind = ClipKind::title;
    ignored.append(title);
    EXPECT_FALSE(CaptionReflow::captionsNeedPackingReflow(ignored, style, 1920, 1080));

    TextClipStyle three;
    three.maxWords = 3;
    three.maxLines = 0;
    EXPECT_TRUE(CaptionReflow::captionsNeedPackingReflow(
        { repackCaption(QStringLiteral("a"), 0), repackCaption(QStringLiteral("b"), 1),
            repackCaption(QStringLiteral("c d e"), 2) },
        three, 1920, 1080));
    EXPECT_FALSE(CaptionReflow::captionsNeedPackingReflow(
        { repackCaption(QStringLiteral("a"), 0), repackCaption(QStringLiteral("b c"), 1),
            repackCaption(QStringLiteral("c d e"), 2) },
        three, 1920, 1080));
    // One caption: the one-word rule never applies, the lines decide.
    TextClipStyle lines;
    lines.maxWords = 3;
    lines.maxLines = 1;
    lines.fontSize = 64;
    EXPECT_FALSE(
        CaptionReflow::captionsNeedPackingReflow({ repackCaption(QStringLiteral("a"), 0) }, lines, 1920, 1080));
    EXPECT_TRUE(CaptionReflow::captionsNeedPackingReflow(
        { repackCaption(QStringLiteral("a long caption that cannot fit on one line of the box at all"), 0) }, lines,
        1920, 1080));
    EXPECT_FALSE(CaptionReflow::captionsNeedPackingReflow({}, lines, 1920, 1080));
}

TEST(CaptionRepackTest, selectionAfterReflowPrefersIdThenStartThenTextThenSelection)
{
    const TimelineClip edited = repackCaption(QStringLiteral("hello"), 5);
    const TimelineClip first = repackCaption(QStringLiteral("one"), 0);
    const TimelineClip near = repackCaption(QStringLiteral("two"), 5.05);
    const TimelineClip sameText = repackCaption(QStringLiteral("hello"), 9);
    EXPECT_EQ(CaptionReflow::captionSelectionAfterReflow({ first, near, edited }, edited, {}), edited.id);
    EXPECT_EQ(CaptionReflow::captionSelectionAfterReflow({ first, sameText, near }, edited, {}), near.id);
    EXPECT_EQ(CaptionReflow::captionSelectionAfterReflow({ first, sameText }, edited, {}), sameText.id);
    const TimelineClip selected = repackCaption(QStringLiteral("other"), 20);
    EXPECT_EQ(CaptionReflow::captionSelectionAfterReflow({ first, selected }, edited, { selected.id }), selected.id);
    EXPECT_EQ(CaptionReflow::captionSelectionAfterReflow({ first, selected }, edited, {}), first.id);
    EXPECT_FALSE(CaptionReflow::captionSelectionAfterReflow({}, edited, {}));
}

} // namespace
} // namespace velotrine
