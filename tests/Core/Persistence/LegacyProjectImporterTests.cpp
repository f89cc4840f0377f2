#include "Core/Persistence/LegacyProjectImporter.h"

#include "Core/Models/VelotrineProject.h"
#include "Core/Persistence/ProjectPackageStore.h"

#include "PersistenceTestSupport.h"
#include "Support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace velotrine {
namespace {

using namespace test;

// Older documents go through the open road, as the application loads them.
class LegacyImportTest : public ::testing::Test {
protected:
    VelotrineProject load(const QJsonObject& root)
    {
        const QString package = m_folder.filePath(QStringLiteral("Old%1.zephyrcut").arg(++m_count));
        writeBytes(QDir(package).filePath(QStringLiteral("project.json")), QJsonDocument(root).toJson());
        return awaitResult(m_store.load(package));
    }
    VelotrineProject load(const char* json) { return load(jsonObject(json)); }

    QTemporaryDir m_folder;
    int m_count = 0;
    ProjectPackageStore m_store;
};

TEST_F(LegacyImportTest, nameOnlyRootTakesNewProjectValues)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    const VelotrineProject project = load(R"({"name": "  Product tour\n"})");
    EXPECT_EQ(project.metadata.title, QStringLiteral("Product tour"));
    EXPECT_EQ(project.schemaVersion, 2);
    EXPECT_EQ(project.metadata.captureWidth, 1920);
    EXPECT_EQ(project.metadata.captureHeight, 1080);
    EXPECT_EQ(project.exportSettings.width, 1920);
    EXPECT_EQ(project.exportSettings.height, 1080);
    EXPECT_EQ(project.canvas, CanvasSettings::polishedDefault());
    EXPECT_EQ(project.timeline, TimelineDocument {});
    EXPECT_EQ(project.webcam, WebcamLayout {});
    EXPECT_TRUE(project.webcam.visible);
    EXPECT_GE(project.metadata.createdAt, before);
    EXPECT_EQ(project.metadata.modifiedAt, project.metadata.createdAt);
    EXPECT_FALSE(project.id.isNull());
}

TEST_F(LegacyImportTest, titleDatesAndId)
{
    const VelotrineProject blank = load(R"({"name": "   ", "createdAt": "yesterday", "id": "nope"})");
    EXPECT_EQ(blank.metadata.title, QStringLiteral("Untitled"));
    EXPECT_LE(std::abs(blank.metadata.createdAt.secsTo(QDateTime::currentDateTimeUtc())), 60);
    EXPECT_FALSE(blank.id.isNull());

    const VelotrineProject dated = load(R"({"name": 7, "id": "0f8fad5b-d9cb-469f-a165-70867728950e",
        "createdAt": "2024-03-01T10:20:30.250Z", "modifiedAt": "2024-03-02T08:00:00+02:00"})");
    EXPECT_EQ(dated.metadata.title, QStringLiteral("Untitled"));
    EXPECT_EQ(dated.id, QUuid(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")));
    EXPECT_EQ(dated.metadata.createdAt, QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30, 250), Qt::UTC));
    EXPECT_EQ(dated.metadata.modifiedAt, QDateTime(QDate(2024, 3, 2), QTime(6, 0), Qt::UTC));
}

TEST_F(LegacyImportTest, outputSizes)
{
    const VelotrineProject odd = load(R"({"output": {"width": 1921, "height": 1081}})");
    EXPECT_EQ(odd.canvas.width, 1920);
    EXPECT_EQ(odd.canvas.height, 1080);
    EXPECT_EQ(odd.metadata.captureWidth, 1921);
    EXPECT_EQ(odd.metadata.captureHeight, 1081);
    EXPECT_EQ(odd.exportSettings.width, 1921);
    EXPECT_EQ(odd.exportSettings.height, 1081);

    const VelotrineProject fraction = load(R"({"output": {"width": 640.9, "height": "720"}})");
    EXPECT_EQ(fraction.metadata.captureWidth, 640);
    EXPECT_EQ(fraction.metadata.captureHeight, 1080); // text is no number

    const VelotrineProject huge = load(R"({"output": {"width": 1e300, "height": -1e300}})");
    EXPECT_EQ(huge.metadata.captureWidth, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(huge.metadata.captureHeight, std::numeric_limits<std::int64_t>::min());
}

TEST_F(LegacyImportTest, olderCanvasScreenAndGradient)
{
    // "padding" as text keeps the section from reading as a current canvas.
    const VelotrineProject project = load(R"({"output": {"width": 1280, "height": 720}, "canvas": {"padding": "old",
        "screen": {"padding": 0.05, "cornerRadius": 10, "scale": 0.8, "shadowOpacity": 0.5, "shadowRadius": 20,
                   "shadowYOffset": 4},
        "background": {"gradient": {"start": {"r": 1, "g": 0.5, "b": 0}, "end": {"r": 2, "g": -1}}}}})");
    CanvasSettings expected = CanvasSettings::polishedDefault();
    expected.width = 1280;
    expected.height = 720;
    expected.padding = 36;
    expected.cornerRadius = 10;
    expected.screenScale = 0.8;
    expected.shadowOpacity = 0.5;
    expected.shadowRadius = 20;
    expected.shadowY = 4;
    expected.backgroundKind = CanvasSettings::BackgroundKind::gradient;
    expected.gradientSpec = CanvasGradientSpec::fromLegacy(QStringLiteral("#FF8000"), QStringLiteral("#FF0000"));
    expected.backgroundColorHex = QStringLiteral("#FF8000");
    expected.gradientEndHex = QStringLiteral("#FF0000");
    expected.syncGradientLegacyHex();
    EXPECT_EQ(project.canvas, expected);

    // A gradient without both colours only switches the kind.
    const VelotrineProject kindOnly
        = load(R"({"name": "x", "canvas": {"padding": "old", "background": {"gradient": {"start": {"r": 1}}}}})");
    EXPECT_EQ(kindOnly.canvas.backgroundKind, CanvasSettings::BackgroundKind::gradient);
    EXPECT_EQ(kindOnly.canvas.backgroundColorHex, CanvasSettings::polishedDefault().backgroundColorHex);
}

TEST_F(LegacyImportTest, currentSectionsTakePrecedence)
{
    CanvasSettings canvas = CanvasSettings::polishedDefault();
    canvas.padding = 12;
    QJsonObject root = jsonObject(R"({"name": "x", "cursor": {"scale": 2, "isVisible": false}})");
    root.insert(QStringLiteral("canvas"), canvas.toJson());
    const VelotrineProject project = load(root);
    EXPECT_EQ(project.canvas, canvas);
    // A cursor in the older shape reads as a current record: its unknown keys are ignored.
    EXPECT_EQ(project.cursor.scale, 2);
    EXPECT_TRUE(project.cursor.visible);
}

TEST_F(LegacyImportTest, olderCursorAndSmartZoom)
{
    const VelotrineProject project = load(R"({"name": "x",
        "cursor": {"scale": 2, "isVisible": false, "showClickRings": 0, "visible": "no"},
        "smartZoom": {"preset": "wild", "strength": 0.7}})");
    CursorEnhancement cursor;
    cursor.scale = 2;
    cursor.smoothing = 0.4;
    cursor.visible = false;
    cursor.clickRingEnabled = false;
    EXPECT_EQ(project.cursor, cursor);
    SmartZoomSettings smartZoom;
    smartZoom.preset = SmartZoomPreset::balanced;
    smartZoom.zoomStrength = 0.7;
    smartZoom.safeZoneFraction = 0.4;
    EXPECT_EQ(project.smartZoom, smartZoom);

    const VelotrineProject dynamic
        = load(R"({"name": "x", "smartZoom": {"preset": "dynamic", "strength": true, "sensitivity": "high"}})");
    EXPECT_EQ(dynamic.smartZoom.preset, SmartZoomPreset::dynamic);
    EXPECT_EQ(dynamic.smartZoom.zoomStrength, 1.0);
}

TEST_F(LegacyImportTest, olderCameraBecomesTheWebcamLayout)
{
    const struct {
        const char* camera;
        bool visible;
        double shadowOpacity;
        WebcamLayout::Corner corner;
        WebcamLayout::Shape shape;
    } cases[] = {
        { "{}", false, 1.0 / 3.0, WebcamLayout {}.corner, WebcamLayout {}.shape },
        { R"({"isEnabled": true, "shadowRadius": 24, "anchor": "topLeading"})", true, 0.5,
            WebcamLayout::Corner::topLeft, WebcamLayout {}.shape },
        { R"({"shadowRadius": 96, "anchor": "bottomLeading", "shape": "portrait"})", false, 1.0,
            WebcamLayout::Corner::bottomLeft, WebcamLayout::Shape::portrait },
        { R"({"shadowRadius": -48, "anchor": "TopLeft", "shape": "blob"})", false, -1.0,
            WebcamLayout::Corner::bottomLeft, WebcamLayout::Shape::circle },
        { R"({"anchor": "topTrailing"})", false, 1.0 / 3.0, WebcamLayout::Corner::topRight, WebcamLayout {}.shape },
        { R"({"anchor": "bottomRight"})", false, 1.0 / 3.0, WebcamLayout::Corner::bottomRight, WebcamLayout {}.shape },
    };
    for (const auto& row : cases) {
        QJsonObject root { { QStringLiteral("name"), QStringLiteral("x") } };
        root.insert(QStringLiteral("camera"), jsonObject(row.camera));
        const WebcamLayout webcam = load(root).webcam;
        EXPECT_EQ(webcam.visible, row.visible) << row.camera;
        EXPECT_DOUBLE_EQ(webcam.shadowOpacity, row.shadowOpacity) << row.camera;
        EXPECT_EQ(webcam.corner, row.corner) << row.camera;
        EXPECT_EQ(webcam.shape, row.shape) << row.camera;
        EXPECT_EQ(webcam.size, 0.22) << row.camera;
        EXPECT_EQ(webcam.borderWidth, 2.0) << row.camera;
    }
    EXPECT_EQ(load(R"({"name": "x"})").webcam, WebcamLayout {});
}

TEST_F(LegacyImportTest, exportSettingsFromTheOutput)
{
    const VelotrineProject hevc = load(R"({"output": {"format": "MP4 H.265/HeVc", "frameRate": 60}})");
    EXPECT_EQ(hevc.exportSettings.codec, ExportSettings::Codec::hevc);
    EXPECT_EQ(hevc.exportSettings.frameRate, 60);
    const VelotrineProject other = load(R"({"output": {"format": "h264"}})");
    EXPECT_EQ(other.exportSettings.codec, ExportSettings {}.codec);
    EXPECT_EQ(other.exportSettings.frameRate, 30);

    ExportSettings stored;
    stored.width = 640;
    stored.frameRate = 24;
    QJsonObject root = jsonObject(R"({"output": {"width": 3000, "format": "hevc"}})");
    root.insert(QStringLiteral("exportSettings"), stored.toJson());
    EXPECT_EQ(load(root).exportSettings, stored);
}

TEST_F(LegacyImportTest, olderTracksBecomeClips)
{
    const VelotrineProject project = load(R"({"name": "x", "timeline": {"tracks": [
        {"kind": "Camera", "clips": [
            {"id": "0F8FAD5B-D9CB-469F-A165-70867728950E", "mediaID": "7C9E6679-7425-40DE-944B-E07FC1F90AE7",
             "start": 2, "sourceStart": 1, "sourceDuration": 4},
            {"start": 1, "duration": 0, "sourceDuration": 3},
            {"start": 1, "duration": "3"}]},
        {"clips": [{"duration": 1.5}]},
        {"kind": "AUDIO", "clips": [{"start": true, "duration": 2, "sourceDuration": 5}]},
        {"kind": "zoom", "clips": "none"},
        {"kind": "captions", "clips": [{"duration": 3, "mediaID": "bad"}]}]}})");
    ASSERT_EQ(project.timeline.clips.size(), 4);

    const TimelineClip& camera = project.timeline.clips[0];
    EXPECT_EQ(camera.id, QUuid(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E")));
    EXPECT_EQ(camera.mediaID, QUuid(QStringLiteral("7C9E6679-7425-40DE-944B-E07FC1F90AE7")));
    EXPECT_EQ(camera.kind, ClipKind::cameraVideo);
    EXPECT_EQ(camera.track, TrackKind::camera);
    EXPECT_EQ(camera.start.seconds, 2);
    EXPECT_EQ(camera.duration.seconds, 4);
    EXPECT_EQ(camera.sourceIn.seconds, 1);
    EXPECT_EQ(camera.sourceOut, MediaTime(5));
    EXPECT_EQ(camera.layerIndex, 0);
    EXPECT_EQ(camera.transform, LayerTransform::identity);
    EXPECT_TRUE(camera.look.isIdentity());
    EXPECT_TRUE(camera.autoAnimate);
    EXPECT_TRUE(camera.clipsToBounds);

    const TimelineClip& screen = project.timeline.clips[1];
    EXPECT_EQ(screen.kind, ClipKind::screenVideo);
    EXPECT_EQ(screen.track, TrackKind::screen);
    EXPECT_EQ(screen.sourceOut, MediaTime(1.5));
    EXPECT_FALSE(screen.mediaID);

    const TimelineClip& audio = project.timeline.clips[2];
    EXPECT_EQ(audio.track, TrackKind::systemAudio);
    EXPECT_EQ(audio.start.seconds, 1); // a boolean reads as its number
    EXPECT_EQ(audio.duration.seconds, 2);
    EXPECT_EQ(audio.sourceOut, MediaTime(5));

    EXPECT_EQ(project.timeline.clips[3].kind, ClipKind::caption);
    EXPECT_FALSE(project.timeline.clips[3].mediaID);
}

TEST_F(LegacyImportTest, currentTimelineKeepsItsClipsOrTakesThemFromTracks)
{
    TimelineClip own;
    own.id = makeUuid();
    own.duration = MediaTime(3);
    ZoomBlock zoom;
    zoom.id = makeUuid();
    zoom.range = MediaRange { MediaTime(1), MediaTime(2) };
    const QJsonArray tracks = QJsonDocument::fromJson(R"([{"kind": "video", "clips": [{"duration": 9}]}])").array();

    TimelineDocument withClips;
    withClips.clips = { own };
    QJsonObject timeline = withClips.toJson();
    timeline.insert(QStringLiteral("tracks"), tracks);
    QJsonObject root { { QStringLiteral("name"), QStringLiteral("x") }, { QStringLiteral("timeline"), timeline } };
    EXPECT_EQ(load(root).timeline, withClips);

    TimelineDocument empty;
    empty.zooms = { zoom };
    timeline = empty.toJson();
    timeline.insert(QStringLiteral("tracks"), tracks);
    root.insert(QStringLiteral("timeline"), timeline);
    const TimelineDocument converted = load(root).timeline;
    ASSERT_EQ(converted.clips.size(), 1);
    EXPECT_EQ(converted.clips[0].duration.seconds, 9);
    EXPECT_EQ(converted.zooms, empty.zooms);
}

TEST_F(LegacyImportTest, mediaListUnderEitherName)
{
    MediaReference media;
    media.id = makeUuid();
    media.relativePath = QStringLiteral("Media/gone.mov");
    const QJsonArray list { media.toJson() };
    QJsonArray broken = list;
    broken.append(QJsonObject { { QStringLiteral("relativePath"), QStringLiteral("x.mov") } });

    QJsonObject root { { QStringLiteral("assets"), list } };
    EXPECT_EQ(load(root).media, QList<MediaReference> { media });
    root.insert(QStringLiteral("media"), broken); // one bad entry fails the whole list
    EXPECT_EQ(load(root).media, QList<MediaReference> { media });
    root.insert(QStringLiteral("assets"), broken);
    EXPECT_TRUE(load(root).media.isEmpty());
}

} // namespace
} // namespace velotrine
