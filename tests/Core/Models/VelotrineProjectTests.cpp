#include "Core/Models/VelotrineProject.h"
#include "Core/Utilities/Uuid.h"
#include "ModelTestSupport.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using test::jsonObject;

VelotrineProject decode(const char* json) { return VelotrineProject::fromJson(jsonRootReader(jsonObject(json))); }

std::optional<JsonError> decodeFailure(const char* json)
{
    try {
        (void)decode(json);
    } catch (const JsonError& error) {
        return error;
    }
    return std::nullopt;
}

QStringList keysOf(const QJsonObject& object) { return object.keys(); }

const QStringList kRootKeys = {
    QStringLiteral("canvas"),
    QStringLiteral("cover"),
    QStringLiteral("cursor"),
    QStringLiteral("exportSettings"),
    QStringLiteral("id"),
    QStringLiteral("interactionSounds"),
    QStringLiteral("interactions"),
    QStringLiteral("keyDisplay"),
    QStringLiteral("media"),
    QStringLiteral("metadata"),
    QStringLiteral("schemaVersion"),
    QStringLiteral("smartZoom"),
    QStringLiteral("timeline"),
    QStringLiteral("webcam"),
};

QDateTime wholeSeconds(const QDateTime& date)
{
    return QDateTime::fromSecsSinceEpoch(date.toSecsSinceEpoch(), Qt::UTC);
}

void expectRecordDefaults(const VelotrineProject& project)
{
    EXPECT_EQ(project.canvas, CanvasSettings::polishedDefault());
    EXPECT_EQ(project.cursor, CursorEnhancement {});
    EXPECT_EQ(project.cursor.look, CursorLook::system);
    EXPECT_EQ(project.smartZoom, SmartZoomSettings {});
    EXPECT_EQ(project.interactionSounds, InteractionSoundSettings {});
    EXPECT_FALSE(project.interactionSounds.preset);
    EXPECT_EQ(project.webcam, WebcamLayout {});
    EXPECT_EQ(project.keyDisplay, KeyDisplaySettings {});
    EXPECT_EQ(project.timeline, TimelineDocument {});
    EXPECT_EQ(project.timeline.minimumDuration, MediaTime(0));
    EXPECT_EQ(project.timeline.editorPixelsPerSecond, 60);
    EXPECT_TRUE(project.media.isEmpty());
    EXPECT_EQ(project.interactions, InteractionTrack {});
    EXPECT_EQ(project.exportSettings, ExportSettings {});
    EXPECT_EQ(project.cover, ProjectCover {});
    EXPECT_FALSE(project.transcriptRelativePath);
    EXPECT_FALSE(project.captionsRelativePath);
}

TimelineClip clip(ClipKind kind, TrackKind track, double start, std::optional<QUuid> mediaID = std::nullopt,
    std::int64_t layerIndex = 0)
{
    TimelineClip c;
    c.id = makeUuid();
    c.kind = kind;
    c.track = track;
    c.start = MediaTime(start);
    c.duration = MediaTime(3);
    c.mediaID = mediaID;
    c.layerIndex = layerIndex;
    return c;
}

MediaReference mediaAt(const char* path)
{
    MediaReference media;
    media.id = makeUuid();
    media.relativePath = QString::fromUtf8(path);
    return media;
}

InteractionEvent event(InteractionEventKind kind, double time = 0)
{
    InteractionEvent e;
    e.id = makeUuid();
    e.time = MediaTime(time);
    e.kind = kind;
    return e;
}

TEST(VelotrineProject, emptyObjectDecodesToANewProjectAndWritesTheFourteenKeys)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const VelotrineProject project = decode("{}");
    EXPECT_EQ(project.schemaVersion, 2);
    EXPECT_FALSE(project.id.isNull());
    EXPECT_NE(decode("{}").id, project.id);
    EXPECT_EQ(project.metadata.title, QStringLiteral("Untitled"));
    EXPECT_EQ(project.metadata.captureWidth, 1920);
    EXPECT_EQ(project.metadata.captureHeight, 1080);
    EXPECT_EQ(project.metadata.createdAt, project.metadata.modifiedAt);
    EXPECT_GE(project.metadata.createdAt, before);
    EXPECT_LE(project.metadata.createdAt, QDateTime::currentDateTimeUtc());
    EXPECT_EQ(project.canvas.width, 1920);
    EXPECT_EQ(project.canvas.height, 1080);
    expectRecordDefaults(project);
    EXPECT_EQ(keysOf(project.toJson()), kRootKeys);
}

TEST(VelotrineProject, nullRootKeysTakeTheirDefaultsAndAbsentPathsAreNotWritten)
{
    const VelotrineProject project = decode(R"({"schemaVersion": null, "id": null, "metadata": null, "canvas": null,
        "cursor": null, "smartZoom": null, "interactionSounds": null, "webcam": null, "keyDisplay": null,
        "timeline": null, "media": null, "interactions": null, "exportSettings": null, "cover": null,
        "transcriptRelativePath": null, "captionsRelativePath": null})");
    EXPECT_EQ(project.schemaVersion, 2);
    EXPECT_FALSE(project.id.isNull());
    EXPECT_EQ(project.metadata.title, QStringLiteral("Untitled"));
    expectRecordDefaults(project);
    const QJsonObject written = project.toJson();
    EXPECT_EQ(keysOf(written), kRootKeys);
    EXPECT_FALSE(QJsonDocument(written).toJson().contains("null"));
}

TEST(VelotrineProject, aWrongTypeOrABadNestedRecordFailsTheWholeDocument)
{
    struct Case {
        const char* json;
        JsonError::Kind kind;
        const char* path;
    };
    const Case cases[] = {
        { R"({"media": {}})", JsonError::Kind::typeMismatch, "media" },
        { R"({"schemaVersion": "2"})", JsonError::Kind::typeMismatch, "schemaVersion" },
        { R"({"schemaVersion": 2.5})", JsonError::Kind::dataCorrupted, "schemaVersion" },
        { R"({"id": 7})", JsonError::Kind::typeMismatch, "id" },
        { R"({"id": "not-a-uuid"})", JsonError::Kind::dataCorrupted, "id" },
        { R"({"canvas": []})", JsonError::Kind::typeMismatch, "canvas" },
        { R"({"timeline": "none"})", JsonError::Kind::typeMismatch, "timeline" },
        { R"({"interactions": [1]})", JsonError::Kind::typeMismatch, "interactions" },
        { R"({"transcriptRelativePath": 3})", JsonError::Kind::typeMismatch, "transcriptRelativePath" },
        { R"({"captionsRelativePath": false})", JsonError::Kind::typeMismatch, "captionsRelativePath" },
        { R"({"metadata": {"title": "T", "createdAt": "2026-01-31T09:05:00Z", "modifiedAt": "2026-01-31T09:05:00Z",
             "captureWidth": 1920}})",
            JsonError::Kind::keyNotFound, "metadata.captureHeight" },
        { R"({"metadata": {"title": "T", "createdAt": "2026-01-31T09:05:00", "modifiedAt": "2026-01-31T09:05:00Z",
             "captureWidth": 1920, "captureHeight": 1080}})",
            JsonError::Kind::dataCorrupted, "metadata.createdAt" },
        { R"({"cover": {"frameTime": 2}})", JsonError::Kind::keyNotFound, "cover.source" },
        { R"({"exportSettings": {"container": "avi"}})", JsonError::Kind::dataCorrupted, "exportSettings.container" },
        { R"({"webcam": {"corner": "centre"}})", JsonError::Kind::dataCorrupted, "webcam.corner" },
        { R"({"interactions": {"events": [{"time": {"seconds": 0}, "kind": "tap", "x": 0, "y": 0}]}})",
            JsonError::Kind::dataCorrupted, "interactions.events[0].kind" },
        { R"({"media": [{"id": "5B0E3C61-2F7A-4C2B-9C34-7D0A1E2B3C4D", "relativePath": "Media/a.mov"}]})",
            JsonError::Kind::keyNotFound, "media[0].isExternal" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto failure = decodeFailure(c.json);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(int(failure->kind()), int(c.kind)) << failure->what();
        EXPECT_EQ(failure->codingPath(), QString::fromLatin1(c.path));
    }
}

TEST(VelotrineProject, unknownKeysAreIgnoredAndTheSchemaVersionIsNotChecked)
{
    const VelotrineProject project = decode(R"({"schemaVersion": 7, "futureFeature": {"a": 1},
        "exportSettings": {"codec": "av1", "extra": true}})");
    EXPECT_EQ(project.schemaVersion, 7);
    EXPECT_EQ(project.exportSettings.codec, ExportSettings::Codec::h264);
    EXPECT_FALSE(project.toJson().contains(QStringLiteral("futureFeature")));
}

TEST(VelotrineProject, newBlankMakesEvenSizesAndIgnoresTheDuration)
{
    struct Case {
        std::int64_t width, height, evenWidth, evenHeight;
    };
    const Case cases[]
        = { { 1, 0, 2, 2 }, { 1921, 1081, 1920, 1080 }, { 1920, 1080, 1920, 1080 }, { 3, -5, 2, 2 }, { 4, 2, 4, 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const VelotrineProject project = VelotrineProject::newBlank(QStringLiteral("T"), c.width, c.height, 10);
        EXPECT_EQ(project.schemaVersion, 2);
        EXPECT_FALSE(project.id.isNull());
        EXPECT_EQ(project.metadata.title, QStringLiteral("T"));
        EXPECT_EQ(project.metadata.createdAt, project.metadata.modifiedAt);
        EXPECT_GE(project.metadata.createdAt, before);
        EXPECT_EQ(project.metadata.captureWidth, c.evenWidth);
        EXPECT_EQ(project.metadata.captureHeight, c.evenHeight);
        EXPECT_EQ(project.canvas.width, c.evenWidth);
        EXPECT_EQ(project.canvas.height, c.evenHeight);
        EXPECT_EQ(project.canvas.fitMode, CanvasSettings::FitMode::fit);
        VelotrineProject normalised = project;
        normalised.canvas.width = 1920;
        normalised.canvas.height = 1080;
        expectRecordDefaults(normalised);
    }
    EXPECT_NE(VelotrineProject::newBlank(QStringLiteral("T"), 8, 8, 1).id,
        VelotrineProject::newBlank(QStringLiteral("T"), 8, 8, 1).id);
}

TEST(VelotrineProject, newUntitledKeepsTheCaptureSizeAndCoversAnEvenCanvas)
{
    const VelotrineProject project = VelotrineProject::newUntitled(1441, 901);
    EXPECT_EQ(project.metadata.title, QStringLiteral("Untitled Recording"));
    EXPECT_EQ(project.metadata.captureWidth, 1441);
    EXPECT_EQ(project.metadata.captureHeight, 901);
    EXPECT_EQ(project.canvas.width, 1440);
    EXPECT_EQ(project.canvas.height, 900);
    EXPECT_EQ(project.canvas.fitMode, CanvasSettings::FitMode::cover);
    CanvasSettings expectedCanvas = CanvasSettings::polishedDefault();
    expectedCanvas.width = 1440;
    expectedCanvas.height = 900;
    expectedCanvas.fitMode = CanvasSettings::FitMode::cover;
    EXPECT_EQ(project.canvas, expectedCanvas);
}

TEST(VelotrineProject, aFreshProjectRoundTripsExceptForTheFractionOfItsDates)
{
    const VelotrineProject project = VelotrineProject::newBlank(QStringLiteral("Demo"), 1280, 720, 5);
    const VelotrineProject reread = VelotrineProject::fromDocumentData(project.toDocumentData());
    VelotrineProject expected = project;
    expected.metadata.createdAt = wholeSeconds(project.metadata.createdAt);
    expected.metadata.modifiedAt = wholeSeconds(project.metadata.modifiedAt);
    EXPECT_EQ(reread, expected);
}

TEST(VelotrineProject, aFullProjectRoundTripsThroughTheDocumentText)
{
    VelotrineProject project = VelotrineProject::newUntitled(2560, 1440);
    project.metadata.createdAt = QDateTime(QDate(2026, 1, 31), QTime(9, 5, 0), Qt::UTC);
    project.metadata.modifiedAt = QDateTime(QDate(2026, 2, 2), QTime(23, 59, 59), Qt::UTC);
    const MediaReference screen = mediaAt("Media/screen.mov");
    project.media = { screen, mediaAt("Media/photo.PNG") };
    project.timeline.clips = { clip(ClipKind::screenVideo, TrackKind::screen, 0, screen.id),
        clip(ClipKind::image, TrackKind::images, 1, project.media[1].id) };
    project.interactions.captureWidth = 2560;
    project.interactions.captureHeight = 1440;
    project.interactions.events
        = { event(InteractionEventKind::click, 0.5), event(InteractionEventKind::keyActivity, 1) };
    project.interactions.events[1].keyLabel = QStringLiteral("⌘S");
    project.exportSettings.applyQualityProfile(ExportSettings::QualityProfile::high);
    project.exportSettings.exportRange = MediaRange { MediaTime(0.5), MediaTime(2) };
    project.cover = ProjectCover { ProjectCover::Source::frame, 1.5, std::nullopt };
    project.webcam.corner = WebcamLayout::Corner::topLeft;
    project.transcriptRelativePath = QStringLiteral("Transcript/transcript.json");
    project.captionsRelativePath = QStringLiteral("Transcript/captions.vtt");

    const QByteArray text = project.toDocumentData();
    EXPECT_EQ(VelotrineProject::fromDocumentData(text), project);
    const QJsonObject root = QJsonDocument::fromJson(text).object();
    EXPECT_EQ(root.size(), 16);
    EXPECT_EQ(root.value("id").toString(), uuidString(project.id));
    EXPECT_EQ(root.value("metadata").toObject().value("createdAt").toString(), QStringLiteral("2026-01-31T09:05:00Z"));
    EXPECT_TRUE(text.contains("\n    \"canvas\": {")) << "not pretty-printed";
    const auto rootKeyAt = [&](const char* key) { return text.indexOf(QByteArray("\n    \"") + key + "\": "); };
    EXPECT_GT(rootKeyAt("canvas"), 0);
    EXPECT_LT(rootKeyAt("canvas"), rootKeyAt("captionsRelativePath"));
    EXPECT_LT(rootKeyAt("captionsRelativePath"), rootKeyAt("cover"));
    EXPECT_LT(rootKeyAt("transcriptRelativePath"), rootKeyAt("webcam"));
}

TEST(VelotrineProject, documentTextThatIsNotAnObjectFails)
{
    for (const char* text : { "", "[]", "{\"media\": [", "42" }) {
        SCOPED_TRACE(text);
        EXPECT_THROW((void)VelotrineProject::fromDocumentData(QByteArray(text)), JsonError);
    }
}

TEST(VelotrineProject, aCopySharesItsListsUntilOneChanges)
{
    VelotrineProject project = VelotrineProject::newBlank(QStringLiteral("T"), 1920, 1080, 0);
    for (int i = 0; i < 50; ++i) {
        project.timeline.clips.append(clip(ClipKind::screenVideo, TrackKind::screen, i));
        project.interactions.events.append(event(InteractionEventKind::move, i));
    }
    VelotrineProject copy = project;
    EXPECT_EQ(copy.timeline.clips.constData(), project.timeline.clips.constData());
    EXPECT_EQ(copy, project);
    copy.metadata.title = QStringLiteral("Renamed");
    EXPECT_NE(copy, project);
    copy.timeline.clips[3].volume = 0.5;
    EXPECT_NE(copy.timeline.clips.constData(), project.timeline.clips.constData());
    EXPECT_EQ(copy.interactions.events.constData(), project.interactions.events.constData());
    EXPECT_EQ(project.timeline.clips[3].volume, 1);
}

struct ScreenMediaCase {
    const char* name;
    QList<TimelineClip> clips;
    QList<MediaReference> media;
    int expectedMedia; // index into media, or -1
};

TEST(VelotrineProject, screenCaptureMediaTakesTheEarliestMainScreenClipsCaptureFile)
{
    const QList<MediaReference> media
        = { mediaAt("Media/first.mov"), mediaAt("Media/second.MP4"), mediaAt("Media/old.avi"),
              mediaAt("Media/Screen.mov"), mediaAt("Media/capture.mov"), mediaAt("Media/screen.mov.png") };
    auto id = [&](int i) { return std::optional<QUuid>(media[i].id); };
    const ScreenMediaCase cases[] = {
        { "earliest start decides",
            { clip(ClipKind::screenVideo, TrackKind::screen, 5, id(0)),
                clip(ClipKind::screenVideo, TrackKind::screen, 2, id(1)) },
            media, 1 },
        { "equal starts keep list order",
            { clip(ClipKind::screenVideo, TrackKind::screen, 2, id(1)),
                clip(ClipKind::screenVideo, TrackKind::screen, 2, id(0)) },
            media, 1 },
        { "avi is not screen capture",
            { clip(ClipKind::screenVideo, TrackKind::screen, 0, id(2)),
                clip(ClipKind::screenVideo, TrackKind::screen, 1, id(4)) },
            media, 4 },
        { "layer 1 is never taken", { clip(ClipKind::screenVideo, TrackKind::screen, 0, id(0), 1) }, media, 3 },
        { "freeze frame is never taken", { clip(ClipKind::freezeFrame, TrackKind::screen, 0, id(0)) }, media, 3 },
        { "group is never taken", { clip(ClipKind::group, TrackKind::screen, 0, id(0)) }, media, 3 },
        { "other tracks do not count", { clip(ClipKind::cameraVideo, TrackKind::camera, 0, id(0)) }, media, 3 },
        { "missing media falls back to the name", { clip(ClipKind::screenVideo, TrackKind::screen, 0, makeUuid()) },
            media, 3 },
        { "name rule needs a capture file", {}, { media[4], media[5] }, -1 },
        { "no clips, no screen name", {}, { media[4] }, -1 },
    };
    for (const ScreenMediaCase& c : cases) {
        SCOPED_TRACE(c.name);
        VelotrineProject project;
        project.timeline.clips = c.clips;
        project.media = c.media;
        const auto found = project.screenCaptureMedia();
        if (c.expectedMedia < 0) {
            EXPECT_FALSE(found);
        } else {
            ASSERT_TRUE(found);
            EXPECT_EQ(found->relativePath, media[c.expectedMedia].relativePath);
        }
    }
}

TEST(VelotrineProject, videoAndFramableMediaFollowMediaExtensionsOrTracks)
{
    const MediaReference movie = mediaAt("Media/clip.MKV");
    const MediaReference sound = mediaAt("Audio/voice.m4a");
    const MediaReference picture = mediaAt("Assets/logo.svg");
    struct Case {
        const char* name;
        TimelineClip clip;
        bool video;
        bool framable;
    };
    const Case cases[] = {
        { "screen clip without media entry", clip(ClipKind::screenVideo, TrackKind::screen, 0, makeUuid()), true,
            true },
        { "broll clip without media id", clip(ClipKind::broll, TrackKind::broll, 0), true, true },
        { "screenVideo on overlays without media", clip(ClipKind::screenVideo, TrackKind::overlays, 0, makeUuid()),
            false, false },
        { "camera clip on a sound file", clip(ClipKind::cameraVideo, TrackKind::camera, 0, sound.id), false, false },
        { "overlay clip on a movie", clip(ClipKind::overlay, TrackKind::overlays, 0, movie.id), true, true },
        { "music clip without media", clip(ClipKind::music, TrackKind::music, 0), false, false },
        { "image clip without media", clip(ClipKind::image, TrackKind::images, 0), false, true },
        { "freeze frame on overlays", clip(ClipKind::freezeFrame, TrackKind::overlays, 0), false, true },
        { "shape clip on an image file", clip(ClipKind::shape, TrackKind::overlays, 0, picture.id), false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelotrineProject project;
        project.media = { movie, sound, picture };
        project.timeline.clips = { clip(ClipKind::title, TrackKind::captions, 0), c.clip };
        EXPECT_EQ(project.containsVideoMedia(), c.video);
        EXPECT_EQ(project.containsFramableMedia(), c.framable);
    }
}

TEST(VelotrineProject, panelQueriesNeedTheRightEventsAndClips)
{
    const MediaReference screen = mediaAt("Media/screen.mov");
    VelotrineProject project;
    project.interactions.events = { event(InteractionEventKind::move), event(InteractionEventKind::scroll),
        event(InteractionEventKind::click) };
    EXPECT_FALSE(project.showsSmartZoomToolbar()); // clicks but no screen media
    EXPECT_FALSE(project.showsCursorInspector()); // no screen clip
    project.media = { screen };
    project.timeline.clips = { clip(ClipKind::screenVideo, TrackKind::screen, 0, screen.id) };
    EXPECT_TRUE(project.showsSmartZoomToolbar());
    EXPECT_TRUE(project.showsCursorInspector());
    project.interactions.events = { event(InteractionEventKind::move), event(InteractionEventKind::scroll) };
    EXPECT_FALSE(project.showsSmartZoomToolbar()); // only moves and scrolls
    project.interactions.events.append(event(InteractionEventKind::dragEnd));
    EXPECT_TRUE(project.showsSmartZoomToolbar());

    project.interactions.events = { event(InteractionEventKind::keyActivity), event(InteractionEventKind::cursorHide) };
    EXPECT_FALSE(project.showsCursorInspector());
    project.interactions.events.append(event(InteractionEventKind::cursorShow));
    EXPECT_TRUE(project.showsCursorInspector());
    project.timeline.clips = { clip(ClipKind::group, TrackKind::screen, 0) };
    EXPECT_FALSE(project.showsCursorInspector());
    project.timeline.clips = { clip(ClipKind::freezeFrame, TrackKind::screen, 0) };
    EXPECT_TRUE(project.showsCursorInspector()); // any non-group main screen clip
    project.interactions.events.clear();
    EXPECT_FALSE(project.showsCursorInspector());
    project.interactions.cursorInPicture = true; // says why the take's pointer cannot be restyled
    EXPECT_TRUE(project.showsCursorInspector());

    EXPECT_FALSE(project.showsInteractionSoundsInspector());
    project.timeline.clips.append(clip(ClipKind::music, TrackKind::interactionSounds, 0));
    EXPECT_TRUE(project.showsInteractionSoundsInspector());
}

} // namespace
} // namespace velotrine
