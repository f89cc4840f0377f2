#include "Core/Persistence/ProjectPackageStore.h"
#include "Features/Editor/Framing/CropEditorSheet.h"
#include "Features/Editor/Framing/CropStage.h"
#include "Features/Editor/Framing/LayerCropEditorSheet.h"
#include "Platform/Media/TestPatternWriter.h"

#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine::test {

namespace {

void expectCrop(const QRectF& actual, const QRectF& expected, const std::string& name)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << name;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << name;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << name;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << name;
}

MediaReference sheetMedia(const QString& path, std::optional<std::int64_t> width, std::optional<std::int64_t> height)
{
    MediaReference media;
    media.id = QUuid::createUuid();
    media.relativePath = path;
    media.width = width;
    media.height = height;
    return media;
}

TimelineClip sheetClip(TrackKind track, ClipKind kind, double start, double duration, std::optional<QUuid> media)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = track;
    clip.kind = kind;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    clip.mediaID = media;
    return clip;
}

// A recording project of 1920 × 1080 media with one main clip over 0–10 s.
VelotrineProject recordingProject()
{
    VelotrineProject project;
    project.metadata.captureWidth = 1920;
    project.metadata.captureHeight = 1080;
    const MediaReference screen = sheetMedia(QStringLiteral("Media/screen.mov"), 1920, 1080);
    project.media = { screen };
    project.timeline.clips = { sheetClip(TrackKind::screen, ClipKind::screenVideo, 0, 10, screen.id) };
    return project;
}

struct AppliedCrop {
    int count = 0;
    QRectF rect;
    double aspect = 0;
};

} // namespace

TEST(CropEditorSheet, opensOnTheClipsCrop_elseTheCanvasCrop_elseTheDefault)
{
    struct Case {
        const char* name;
        std::function<void(VelotrineProject&)> change;
        double playhead;
        QRectF expected;
    };
    const Case cases[] = {
        { "nothing cropped", [](VelotrineProject&) {}, 5, { 0.08, 0.08, 0.84, 0.84 } },
        { "a clip crop scaled back",
            [](VelotrineProject& p) {
                p.timeline.clips[0].transform.cropLeft = 0.6;
                p.timeline.clips[0].transform.cropRight = 0.5;
            },
            5, { 0.475, 0, 0.05, 1 } },
        { "a canvas crop",
            [](VelotrineProject& p) {
                p.canvas.cropLeft = 0.1;
                p.canvas.cropTop = 0.2;
                p.canvas.cropBottom = 0.1;
            },
            5, { 0.1, 0.2, 0.9, 0.7 } },
        { "a canvas crop leaving too little",
            [](VelotrineProject& p) {
                p.canvas.cropLeft = 0.6;
                p.canvas.cropRight = 0.38;
            },
            5, { 0.6, 0, 0.05, 1 } },
        { "the clip crop outside the clip gives way to the canvas",
            [](VelotrineProject& p) {
                p.timeline.clips[0].transform.cropLeft = 0.3;
                p.canvas.cropTop = 0.25;
            },
            12, { 0, 0.25, 1, 0.75 } },
        { "a canvas crop summing to 0.001", [](VelotrineProject& p) { p.canvas.cropLeft = 0.001; }, 5,
            { 0.08, 0.08, 0.84, 0.84 } },
    };
    for (const Case& c : cases) {
        VelotrineProject project = recordingProject();
        c.change(project);
        expectCrop(CropEditorSheet::initialCropRect(project, c.playhead), c.expected, c.name);
    }
}

TEST(CropEditorSheet, applyHandsOutTheSanitisedCropAndItsStoredAspect_andNeverClosesItself)
{
    VelotrineProject project = recordingProject();
    QTemporaryDir package;
    AppliedCrop applied;
    int cancels = 0;
    CropEditorSheet sheet(
        package.path(), project, 5,
        [&](const QRectF& rect, double aspect) {
            ++applied.count;
            applied.rect = rect;
            applied.aspect = aspect;
        },
        [&] { ++cancels; });
    sheet.show();
    EXPECT_GE(sheet.width(), 720);
    EXPECT_GE(sheet.height(), 520);
    EXPECT_TRUE(sheet.stage()->showsProgress()) << "no file in the package";

    sheet.resetButton()->click();
    EXPECT_EQ(sheet.summaryText(), QStringLiteral("1920\u00D71080  @ 0,0"));
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(applied.count, 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_NEAR(applied.aspect, 1.777778, 1e-6);
    EXPECT_TRUE(sheet.isVisible());

    sheet.chooseAspectLock(QStringLiteral("square"));
    sheet.resetButton()->click();
    sheet.applyButton()->click();
    EXPECT_EQ(applied.count, 2);
    expectCrop(applied.rect, QRectF(0, 0, 0.5625, 1), "1:1 after Reset");
    EXPECT_NEAR(applied.aspect, 1, 1e-9);

    // The aspect of what the host stores: a crop from x 0.6 keeps 52 % visible.
    sheet.chooseAspectLock(QStringLiteral("free"));
    sheet.stage()->interaction().setCropRect(QRectF(0.6, 0, 0.4, 1));
    sheet.applyButton()->click();
    EXPECT_NEAR(applied.aspect, 0.52 * 1920 / 1080, 1e-9);

    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(applied.count, 3);
    EXPECT_TRUE(sheet.isVisible()) << "the host closes the sheet";
}

TEST(CropEditorSheet, measuresThePictureTheMainClipShows)
{
    VelotrineProject project = recordingProject();
    const MediaReference square = sheetMedia(QStringLiteral("Media/Imported/offscreen.mov"), 1080, 1080);
    project.media.append(square);
    project.timeline.clips[0].mediaID = square.id;
    QTemporaryDir package;
    AppliedCrop applied;
    CropEditorSheet sheet(
        package.path(), project, 5,
        [&](const QRectF&, double aspect) {
            ++applied.count;
            applied.aspect = aspect;
        },
        [] {});
    sheet.resetButton()->click();
    EXPECT_EQ(sheet.summaryText(), QStringLiteral("1080\u00D71080  @ 0,0"));
    sheet.apply();
    EXPECT_NEAR(applied.aspect, 1, 1e-9);

    // An image on the main lane is not its picture: the recording is.
    const MediaReference still = sheetMedia(QStringLiteral("Media/photo.png"), 400, 300);
    project.media.append(still);
    project.timeline.clips[0].mediaID = still.id;
    EXPECT_EQ(CropEditorSheet::pictureMedia(project, 5)->relativePath, QStringLiteral("Media/screen.mov"));
    // Without any size, the capture's.
    project.media = { sheetMedia(QStringLiteral("Media/screen.mov"), std::nullopt, 1) };
    project.metadata.captureWidth = 1;
    EXPECT_EQ(CropEditorSheet::mediaSize(project, project.media[0]), QSizeF(2, 1080));
}

TEST(CropEditorSheet, aMissingSourceFallsBackOnlyToItsOwnProxy)
{
    QTemporaryDir package;
    const QDir root(package.path());
    root.mkpath(QStringLiteral("Proxies/Imported"));
    const auto touch = [&](const QString& relative) { writeFileBytes(root.filePath(relative), QByteArray("x")); };
    touch(QStringLiteral("Proxies/screen_proxy.mov"));
    touch(QStringLiteral("outside.mov"));

    VelotrineProject project = recordingProject();
    {
        CropEditorSheet sheet(
            package.path(), project, 5, [](const QRectF&, double) {}, [] {});
        ASSERT_TRUE(sheet.picturePath());
        EXPECT_EQ(*sheet.picturePath(), root.filePath(QStringLiteral("Proxies/screen_proxy.mov")))
            << "the recording's own proxy";
    }
    const MediaReference imported = sheetMedia(QStringLiteral("Media/Imported/clip.mov"), 1080, 1080);
    project.media.append(imported);
    project.timeline.clips[0].mediaID = imported.id;
    {
        CropEditorSheet sheet(
            package.path(), project, 5, [](const QRectF&, double) {}, [] {});
        EXPECT_FALSE(sheet.picturePath()) << "imported media never shows the screen proxy";
        EXPECT_TRUE(sheet.stage()->showsProgress());
    }
    touch(QStringLiteral("Proxies/Imported/Media__Imported__clip.mov_720.mov"));
    {
        CropEditorSheet sheet(
            package.path(), project, 5, [](const QRectF&, double) {}, [] {});
        ASSERT_TRUE(sheet.picturePath());
        EXPECT_EQ(
            *sheet.picturePath(), root.filePath(QStringLiteral("Proxies/Imported/Media__Imported__clip.mov_720.mov")));
    }
    project.media.last().relativePath = QStringLiteral("../outside.mov");
    QDir(package.path()).mkpath(QStringLiteral("Inner"));
    {
        CropEditorSheet sheet(
            root.filePath(QStringLiteral("Inner")), project, 5, [](const QRectF&, double) {}, [] {});
        EXPECT_FALSE(sheet.picturePath()) << "a path leaving the package is a missing file";
    }
}

TEST(LayerCropEditorSheet, applyWritesTheStoredCropIntoEveryPose_andReshapesForIt)
{
    const QSizeF media(1920, 1080);
    TimelineClip clip = sheetClip(TrackKind::overlays, ClipKind::overlay, 0, 5, QUuid::createUuid());
    LayerKeyframe wide;
    wide.transform.width = 0.8;
    wide.transform.height = 0.2;
    wide.transform.cropTop = 0.3;
    LayerKeyframe small;
    small.transform.width = 0.3;
    small.transform.height = 0.3;
    clip.keyframes = { wide, small };
    const double canvas = 16.0 / 9.0;

    // "Reset" under 1:1, sanitised to the left-most square.
    CropInteraction square(media, 1.0);
    const TimelineClip squared
        = LayerCropEditorSheet::croppedClip(clip, square.sanitize(QRectF(0, 0, 1, 1)), media, canvas);
    EXPECT_DOUBLE_EQ(squared.transform.cropLeft, 0);
    EXPECT_NEAR(squared.transform.cropRight, 0.4375, 1e-12);
    EXPECT_DOUBLE_EQ(squared.transform.cropTop, 0);
    EXPECT_DOUBLE_EQ(squared.transform.cropBottom, 0);
    EXPECT_EQ(squared.transform.contentFit, LayerTransform::ContentFit::cover);
    EXPECT_NEAR(squared.transform.width, 0.5625, 1e-12);
    EXPECT_NEAR(squared.transform.height, 1, 1e-12);
    EXPECT_TRUE(squared.transform.aspectLocked);
    for (int index = 0; index < 2; ++index) {
        const LayerTransform& pose = squared.keyframes[index].transform;
        const LayerTransform& before = clip.keyframes[index].transform;
        EXPECT_NEAR(pose.cropRight, 0.4375, 1e-12) << index;
        EXPECT_DOUBLE_EQ(pose.cropTop, 0) << index << ": one crop for every keyframe";
        EXPECT_NEAR(pose.width / pose.height, 0.5625, 1e-9) << index;
        EXPECT_NEAR(pose.width * pose.height, before.width * before.height, 1e-9) << index << ": its own area";
    }

    // A selection from x 0.6: 52 % stays visible, and the frame takes that aspect.
    const TimelineClip offset = LayerCropEditorSheet::croppedClip(clip, QRectF(0.6, 0, 0.4, 1), media, canvas);
    EXPECT_NEAR(offset.transform.cropLeft, 0.48, 1e-12);
    EXPECT_NEAR(offset.transform.width, 0.52, 1e-9) << "p = 0.924444";
    EXPECT_NEAR(offset.transform.height, 1, 1e-9);

    // A degenerate canvas writes only the edges and the fit.
    const TimelineClip flat = LayerCropEditorSheet::croppedClip(clip, QRectF(0.1, 0.1, 0.8, 0.8), media, 0.05);
    EXPECT_NEAR(flat.transform.cropLeft, 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(flat.transform.width, 1);
    EXPECT_FALSE(flat.transform.aspectLocked);
    EXPECT_DOUBLE_EQ(flat.keyframes[0].transform.width, 0.8);
}

TEST(LayerCropEditorSheet, titlesSubtitlesSizesAndLocks)
{
    QTemporaryDir package;
    const MediaReference image = sheetMedia(QStringLiteral("Media/logo.PNG"), std::nullopt, std::nullopt);
    TimelineClip clip = sheetClip(TrackKind::images, ClipKind::image, 0, 5, image.id);
    std::optional<TimelineClip> applied;
    LayerCropEditorSheet imageSheet(
        package.path(), image, clip, 1, 16.0 / 9.0, [&](const TimelineClip& edited) { applied = edited; }, [] {});
    EXPECT_EQ(imageSheet.titleLabel()->text(), QStringLiteral("Crop Image"));
    EXPECT_EQ(imageSheet.subtitleText(),
        QStringLiteral("Drag to select the visible portion. Resize from corners or move the box."));
    imageSheet.resetButton()->click();
    EXPECT_EQ(imageSheet.summaryText(), QStringLiteral("1920\u00D71080  @ 0,0"));
    imageSheet.chooseAspectLock(QStringLiteral("capture"));
    const QRectF captured = imageSheet.stage()->interaction().cropRect();
    EXPECT_NEAR(captured.width() * 1920 / (captured.height() * 1080), 16.0 / 9.0, 1e-9);
    imageSheet.apply();
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->id, clip.id);

    const MediaReference movie = sheetMedia(QStringLiteral("Media/clip.mp4"), 1280, 720);
    clip.label = QStringLiteral("Webcam take");
    LayerCropEditorSheet movieSheet(
        package.path(), movie, clip, 1, 1, [](const TimelineClip&) {}, [] {});
    EXPECT_EQ(movieSheet.titleLabel()->text(), QStringLiteral("Crop Layer"));
    EXPECT_EQ(movieSheet.subtitleText(), QStringLiteral("Webcam take"));
    EXPECT_TRUE(movieSheet.stage()->showsProgress()) << "the file is missing";
    EXPECT_FALSE(movieSheet.picturePath());
}

TEST(LayerCropEditorSheet, opensOnTheSampledCrop_elseTheBase_elseTheFirstKeyedCrop)
{
    TimelineClip clip = sheetClip(TrackKind::overlays, ClipKind::overlay, 2, 6, QUuid::createUuid());
    expectCrop(LayerCropEditorSheet::initialCropRect(clip, 3), QRectF(0.05, 0.05, 0.9, 0.9), "no crop");
    clip.transform.cropLeft = 0.2;
    expectCrop(LayerCropEditorSheet::initialCropRect(clip, 3), QRectF(0.2, 0, 0.8, 1), "the base only");
    LayerKeyframe first;
    first.time = 1;
    LayerKeyframe second;
    second.time = 4;
    second.transform.cropBottom = 0.4;
    clip.keyframes = { first, second };
    clip.transform.cropLeft = 0;
    expectCrop(LayerCropEditorSheet::initialCropRect(clip, 2.5), QRectF(0, 0, 1, 0.6),
        "only the second keyframe crops, the playhead before the first");

    EXPECT_DOUBLE_EQ(LayerCropEditorSheet::sourceSeconds(clip, 1), 0) << "before the clip: sourceIn";
    clip.sourceIn = MediaTime(0.2);
    clip.speed = 0;
    EXPECT_DOUBLE_EQ(LayerCropEditorSheet::sourceSeconds(clip, 4), 0.2 + 2 * 0.05);
}

TEST(LayerCropEditorSheet, stillsComeUprightAtTheSourceTime_boundedTo2880)
{
    QTemporaryDir package;
    QDir(package.path()).mkpath(QStringLiteral("Media"));
    TestPatternOptions coded;
    coded.durationSeconds = 2;
    coded.size = QSize(320, 240);
    writeTestPattern(QDir(package.path()).filePath(QStringLiteral("Media/coded.mp4")), coded);
    TestPatternOptions turned = coded;
    turned.rotationDegrees = 90;
    writeTestPattern(QDir(package.path()).filePath(QStringLiteral("Media/turned.mp4")), turned);
    QImage large(4000, 2500, QImage::Format_RGB32);
    large.fill(QColor(40, 120, 200));
    ASSERT_TRUE(large.save(QDir(package.path()).filePath(QStringLiteral("Media/large.png"))));

    TimelineClip clip = sheetClip(TrackKind::broll, ClipKind::broll, 0.5, 5, QUuid::createUuid());
    clip.sourceIn = MediaTime(0.2);
    const MediaReference codedMedia = sheetMedia(QStringLiteral("Media/coded.mp4"), 320, 240);
    LayerCropEditorSheet sheet(
        package.path(), codedMedia, clip, 1.5, 16.0 / 9.0, [](const TimelineClip&) {}, [] {});
    ASSERT_TRUE(test::waitUntil([&] { return sheet.stage()->hasStill(); }, 30000));
    EXPECT_EQ(testPatternFrameIndex(sheet.stage()->still()), 36);

    const MediaReference turnedMedia = sheetMedia(QStringLiteral("Media/turned.mp4"), 240, 320);
    LayerCropEditorSheet upright(
        package.path(), turnedMedia, clip, 1.5, 1, [](const TimelineClip&) {}, [] {});
    ASSERT_TRUE(test::waitUntil([&] { return upright.stage()->hasStill(); }, 30000));
    EXPECT_GT(upright.stage()->still().height(), upright.stage()->still().width());
    EXPECT_EQ(testPatternFrameIndex(upright.stage()->still(), 90), 36);

    const MediaReference largeMedia = sheetMedia(QStringLiteral("Media/large.png"), 4000, 2500);
    LayerCropEditorSheet bounded(
        package.path(), largeMedia, clip, 1.5, 1, [](const TimelineClip&) {}, [] {});
    ASSERT_TRUE(test::waitUntil([&] { return bounded.stage()->hasStill(); }, 30000));
    EXPECT_EQ(bounded.stage()->still().size(), QSize(2880, 1800));

    // A path leaving the package is a missing file: the spinner stays, the crop still applies.
    std::optional<TimelineClip> applied;
    const MediaReference outside = sheetMedia(QStringLiteral("../coded.mp4"), 320, 240);
    LayerCropEditorSheet refused(
        package.path(), outside, clip, 1.5, 1, [&](const TimelineClip& edited) { applied = edited; }, [] {});
    EXPECT_FALSE(refused.picturePath());
    refused.resetButton()->click();
    EXPECT_EQ(refused.summaryText(), QStringLiteral("320\u00D7240  @ 0,0"));
    refused.apply();
    EXPECT_TRUE(applied);
    EXPECT_TRUE(refused.stage()->showsProgress());
}

} // namespace velotrine::test
