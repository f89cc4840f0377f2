#include "Features/Editor/Preview/PreviewKeyframeGhosts.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"

#include "Features/Editor/Preview/PreviewLiveEdits.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewStageQueries.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Render/Frame/ExportTestClips.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// A selected image overlay starting at 10 s with keyframes at local 0, 1, 2 and 3.
class PreviewKeyframeGhostsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clip = exportClip(ClipKind::image, TrackKind::images, 10, 10);
        for (double t : { 0.0, 1.0, 2.0, 3.0 }) {
            LayerKeyframe keyframe;
            keyframe.id = QUuid::createUuid();
            keyframe.time = t;
            keyframe.transform.x = 0.2 + 0.1 * t;
            keyframe.transform.width = 0.2;
            keyframe.transform.height = 0.2;
            clip.keyframes.append(keyframe);
        }
        VelotrineProject project;
        project.timeline.clips = { clip };
        inputs.project = project;
        inputs.showKeyframeGhost = true;
        inputs.keyframeGhostCount = 2;
        inputs.selectedClipIDs = { clip.id };
        state.sampleTime = 13;
    }

    QList<PreviewKeyframeGhosts::Ghost> ghosts() { return ghostRules.ghosts(queries.evaluate()); }
    QList<double> times()
    {
        QList<double> result;
        for (const auto& ghost : ghosts())
            result.append(ghost.keyframe.time);
        return result;
    }
    QStringList labels()
    {
        QStringList result;
        for (const auto& ghost : ghosts())
            result.append(ghost.label);
        return result;
    }
    const QUuid& key(int i) const { return clip.keyframes[i].id; }

    TimelineClip clip;
    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PlayheadClock& clock = session.clock();
    PreviewPlayerState state;
    PreviewPlayerInputs inputs;
    PreviewLiveEdits edits { inputs, session, state, clock };
    PreviewStageQueries queries { inputs, session, state, edits, clock };
    PreviewKeyframeGhosts ghostRules { inputs, session, state, edits, queries };
};

TEST_F(PreviewKeyframeGhostsTest, theSelectionAndTheCountDecideWhichKeyframesAreGhosted)
{
    inputs.selectedKeyframeIDs = { key(1), key(3) };
    EXPECT_EQ(times(), (QList<double> { 2, 1 })) << "before the latest selected keyframe, nearest first";
    EXPECT_EQ(labels(), (QStringList { QStringLiteral("Previous key"), QStringLiteral("Key \u22122") }));

    inputs.selectedKeyframeIDs = { key(0) };
    inputs.keyframeGhostCount = 3;
    state.sampleTime = 10;
    EXPECT_EQ(times(), (QList<double> { 1, 2, 3 })) << "the first keyframe shows the following ones";
    EXPECT_EQ(
        labels(), (QStringList { QStringLiteral("Next key"), QStringLiteral("Key +2"), QStringLiteral("Key +3") }));
    const auto three = ghosts();
    ASSERT_EQ(three.size(), 3);
    EXPECT_NEAR(three[0].opacity, 0.83, 1e-9);
    EXPECT_NEAR(three[1].opacity, 0.28 + 0.55 * 2 / 3, 1e-9);
    EXPECT_NEAR(three[2].opacity, 0.28 + 0.55 / 3, 1e-9);
    EXPECT_DOUBLE_EQ(three[0].time, 11);

    inputs.selectedKeyframeIDs.clear();
    struct Case {
        int count;
        double sampleTime;
        QList<double> expected;
    };
    for (const Case& c : { Case { 0, 12.02, { 1 } }, Case { -3, 12.5, { 2 } }, Case { 25, 13.5, { 3, 2, 1, 0 } },
             Case { 2, 9, { 0, 1 } } }) {
        inputs.keyframeGhostCount = c.count;
        state.sampleTime = c.sampleTime;
        EXPECT_EQ(times(), c.expected) << "count " << c.count << " at " << c.sampleTime;
    }
}

TEST_F(PreviewKeyframeGhostsTest, aKeyframeIsAheadOnlyPastTheThreshold)
{
    inputs.keyframeGhostCount = 1;
    // Local time 1.97: the keyframe at 2 is 0.03 later (behind), then 0.05 later (ahead).
    inputs.selectedKeyframeIDs = { key(3) };
    state.sampleTime = 11.97;
    EXPECT_EQ(labels(), QStringList { QStringLiteral("Previous key") });
    state.sampleTime = 11.95;
    EXPECT_EQ(labels(), QStringList { QStringLiteral("Next key") });
}

TEST_F(PreviewKeyframeGhostsTest, noGhostsWithoutOneStoppedAnimatedSelection)
{
    ASSERT_FALSE(ghosts().isEmpty());
    const auto none = [&](const char* what, const std::function<void()>& change, const std::function<void()>& undo) {
        change();
        EXPECT_TRUE(ghosts().isEmpty()) << what;
        undo();
    };
    none(
        "two selected", [&] { inputs.selectedClipIDs.insert(QUuid::createUuid()); },
        [&] { inputs.selectedClipIDs = { clip.id }; });
    none(
        "one keyframe", [&] { inputs.project->timeline.clips[0].keyframes.resize(1); },
        [&] { inputs.project->timeline.clips[0] = clip; });
    none(
        "playing", [&] { PreviewSessionEdits::setPlaying(session, true); },
        [&] { PreviewSessionEdits::setPlaying(session, false); });
    none(
        "switched off", [&] { inputs.showKeyframeGhost = false; }, [&] { inputs.showKeyframeGhost = true; });
    none(
        "presentation", [&] { inputs.presentationPreview = true; }, [&] { inputs.presentationPreview = false; });
    TimelineClip group = exportClip(ClipKind::group, TrackKind::images, 0, 5);
    none(
        "in a group that is not active",
        [&] {
            inputs.project->timeline.clips.append(group);
            inputs.project->timeline.clips[0].parentID = group.id;
        },
        [&] { inputs.project->timeline.clips = { clip }; });
    EXPECT_FALSE(ghosts().isEmpty());

    // With a compound open, a member of another group is outside it; one of its own is not.
    const TimelineClip open = exportClip(ClipKind::group, TrackKind::images, 0, 20);
    const TimelineClip other = exportClip(ClipKind::group, TrackKind::images, 0, 20);
    inputs.project->timeline.clips = { clip, open, other };
    inputs.scopeCompoundClip = open;
    inputs.project->timeline.clips[0].parentID = other.id;
    EXPECT_TRUE(ghosts().isEmpty()) << "outside the open compound";
    inputs.project->timeline.clips[0].parentID = open.id;
    EXPECT_FALSE(ghosts().isEmpty()) << "a member of the open compound";
}

TEST_F(PreviewKeyframeGhostsTest, picturesAndMediaFilesFollowTheClip)
{
    using Picture = PreviewKeyframeGhosts::Picture;
    TimelineClip shape = exportClip(ClipKind::shape, TrackKind::overlays, 0, 1);
    TimelineClip groupOnOverlays = exportClip(ClipKind::group, TrackKind::overlays, 0, 1);
    TimelineClip brollOnOverlays = exportClip(ClipKind::broll, TrackKind::overlays, 0, 1);
    TimelineClip title = exportClip(ClipKind::title, TrackKind::overlays, 0, 1);
    title.textStyle = TextClipStyle::titleDefault(QStringLiteral("T"));
    TimelineClip group = exportClip(ClipKind::group, TrackKind::captions, 0, 1);
    TimelineClip camera = exportClip(ClipKind::cameraVideo, TrackKind::camera, 0, 1);
    TimelineClip sound = exportClip(ClipKind::music, TrackKind::music, 0, 1);
    for (const auto& [c, expected] : { std::pair { shape, Picture::shape },
             std::pair { groupOnOverlays, Picture::image }, std::pair { brollOnOverlays, Picture::image },
             std::pair { title, Picture::text }, std::pair { group, Picture::group },
             std::pair { camera, Picture::video }, std::pair { sound, Picture::none } })
        EXPECT_EQ(PreviewKeyframeGhosts::pictureKind(c), expected) << enumName(c.kind).toStdString();

    QTemporaryDir package;
    inputs.packageURL = package.path();
    MediaReference imported = exportMedia(QStringLiteral("Media/Imported/My Clip.mov"));
    inputs.project->media = { imported };
    TimelineClip video = exportClip(ClipKind::broll, TrackKind::broll, 0, 1, imported.id);
    inputs.proxyMaxEdge = 1200;
    const QString proxy
        = QDir(package.path()).filePath(QStringLiteral("Proxies/Imported/Media__Imported__My_Clip.mov_1080.mov"));
    EXPECT_EQ(ghostRules.ghostPreviewMediaPath(video),
        QDir(package.path()).filePath(QStringLiteral("Media/Imported/My Clip.mov")))
        << "without a proxy the media file, even missing";
    writeFileBytes(proxy, "x");
    EXPECT_EQ(ghostRules.ghostPreviewMediaPath(video), proxy);
    writeFileBytes(QDir(package.path()).filePath(QStringLiteral("Media/Imported/My Clip.mov")), "x");
    EXPECT_EQ(ghostRules.ghostPreviewMediaPath(video),
        QDir(package.path()).filePath(QStringLiteral("Media/Imported/My Clip.mov")))
        << "an imported file that exists wins";
    inputs.project->media[0].relativePath = QStringLiteral("../outside.mov");
    EXPECT_FALSE(ghostRules.ghostPreviewMediaPath(video)) << "a path out of the package is none";
    video.mediaID.reset();
    EXPECT_FALSE(ghostRules.ghostPreviewMediaPath(video));
}

TEST_F(PreviewKeyframeGhostsTest, theGuideIsADashedBoxWithItsLabelAbove)
{
    QImage canvas(400, 300, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    LayerTransform pose;
    pose.width = 0.5;
    pose.height = 0.5;
    {
        QPainter painter(&canvas);
        PreviewKeyframeGhosts::paintGuide(painter, canvas.size(), pose, QStringLiteral("Previous key"), 0.83);
    }
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        canvas.save(QDir(out).filePath(QStringLiteral("keyframe-ghost-guide.png")));
    EXPECT_NE(canvas.pixel(200, 150), qRgb(0, 0, 0)) << "the faint fill";
    EXPECT_EQ(canvas.pixel(20, 150), qRgb(0, 0, 0)) << "nothing outside the box";
    bool chip = false;
    for (int x = 150; x < 250; ++x)
        chip = chip || canvas.pixel(x, 75 - 11) != qRgb(0, 0, 0);
    EXPECT_TRUE(chip) << "the label chip 11 points above the top edge";
}

// The chip turns with the box: a quarter turn clockwise puts it beside the box on screen.
TEST_F(PreviewKeyframeGhostsTest, theLabelChipTurnsWithTheBox)
{
    QImage canvas(400, 300, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    LayerTransform pose;
    pose.width = 0.5;
    pose.height = 0.5;
    pose.rotation = 90;
    {
        QPainter painter(&canvas);
        PreviewKeyframeGhosts::paintGuide(painter, canvas.size(), pose, QStringLiteral("Key \u22122"), 1.0);
    }
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        canvas.save(QDir(out).filePath(QStringLiteral("keyframe-ghost-turned.png")));
    // On screen the turned box spans x 125...275 and y 50...250; "above" it is now its right.
    const auto lit = [&](int x0, int x1, int y0, int y1) {
        for (int x = x0; x < x1; ++x)
            for (int y = y0; y < y1; ++y)
                if (canvas.pixel(x, y) != qRgb(0, 0, 0))
                    return true;
        return false;
    };
    EXPECT_TRUE(lit(280, 292, 120, 180)) << "the chip 11 points right of the turned box";
    EXPECT_FALSE(lit(150, 250, 30, 46)) << "nothing left above the box";
    EXPECT_FALSE(lit(100, 121, 100, 200)) << "nor on its other side";
}

// The first ghost's picture is a layer for the renderer: its kind, time and opacity.
TEST_F(PreviewKeyframeGhostsTest, theFirstGhostsPictureIsALayerAtItsTime)
{
    const QList<PreviewKeyframeGhosts::Ghost> shown = ghosts();
    ASSERT_FALSE(shown.isEmpty());
    const PreviewKeyframeGhosts::Ghost& first = shown.first();
    EXPECT_DOUBLE_EQ(first.time, 12) << "clip start plus the keyframe's time";

    QTemporaryDir package;
    inputs.packageURL = package.path();
    MediaReference imported = exportMedia(QStringLiteral("Media/Imported/My Clip.mov"));
    inputs.project->media = { imported };
    const QString file = QDir(package.path()).filePath(imported.relativePath);
    writeFileBytes(file, "x");

    TimelineClip shape = exportClip(ClipKind::shape, TrackKind::overlays, 10, 10);
    TimelineClip title = exportClip(ClipKind::title, TrackKind::captions, 10, 10);
    title.textStyle = TextClipStyle::titleDefault(QStringLiteral("T"));
    TimelineClip group = exportClip(ClipKind::group, TrackKind::captions, 10, 10);
    TimelineClip video = exportClip(ClipKind::broll, TrackKind::broll, 10, 10, imported.id);
    video.sourceIn = MediaTime { 3 };
    TimelineClip withoutFile = exportClip(ClipKind::broll, TrackKind::broll, 10, 10);
    TimelineClip sound = exportClip(ClipKind::music, TrackKind::music, 10, 10);
    // Ghosted as images, drawn as what they hold.
    TimelineClip groupOnOverlays = exportClip(ClipKind::group, TrackKind::overlays, 10, 10);
    TimelineClip brollOnOverlays = exportClip(ClipKind::broll, TrackKind::overlays, 10, 10, imported.id);
    const MediaReference picture = exportMedia(QStringLiteral("Media/Imported/picture.png"));
    inputs.project->media.append(picture);
    TimelineClip pictureOnOverlays = exportClip(ClipKind::broll, TrackKind::overlays, 10, 10, picture.id);
    struct Case {
        const char* name;
        TimelineClip clip;
        std::optional<FrameLayerKind> kind;
        double opacity;
    };
    for (const Case& c :
        { Case { "shape", shape, FrameLayerKind::shape, 0.32 }, Case { "image", clip, FrameLayerKind::image, 0.28 },
            Case { "text", title, FrameLayerKind::text, 0.28 }, Case { "group", group, FrameLayerKind::group, 0.28 },
            Case { "video", video, FrameLayerKind::videoStill, 0.28 },
            Case { "video without a file", withoutFile, std::nullopt, 0 }, Case { "sound", sound, std::nullopt, 0 },
            Case { "group on the overlays", groupOnOverlays, FrameLayerKind::group, 0.28 },
            Case { "b-roll video on the overlays", brollOnOverlays, FrameLayerKind::videoStill, 0.28 },
            Case { "b-roll picture on the overlays", pictureOnOverlays, FrameLayerKind::image, 0.28 } }) {
        const std::optional<FrameLayer> layer = ghostRules.pictureLayer(c.clip, first, 720);
        ASSERT_EQ(layer.has_value(), c.kind.has_value()) << c.name;
        if (!layer)
            continue;
        EXPECT_EQ(layer->kind, *c.kind) << c.name;
        EXPECT_EQ(layer->clipID, c.clip.id) << c.name;
        EXPECT_DOUBLE_EQ(layer->seconds, 12) << c.name;
        EXPECT_DOUBLE_EQ(layer->opacity, c.opacity) << c.name;
    }
    const std::optional<FrameLayer> still = ghostRules.pictureLayer(video, first, 720);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->stillPath, file);
    EXPECT_DOUBLE_EQ(still->stillSeconds, video.sourceSeconds(12));
    EXPECT_DOUBLE_EQ(still->stillMaxEdge, 720);
    EXPECT_EQ(ghostRules.pictureLayer(brollOnOverlays, first, 720)->stillPath, file);
}

// The guide's opacity is its place in the row times its pose's own, clamped to 0.4 ... 0.9.
TEST_F(PreviewKeyframeGhostsTest, theGuideFadesWithItsPosesOpacity)
{
    const auto border = [](double poseOpacity) {
        QImage canvas(400, 300, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        LayerTransform pose;
        pose.width = 0.5;
        pose.height = 0.5;
        pose.opacity = poseOpacity;
        {
            QPainter painter(&canvas);
            PreviewKeyframeGhosts::paintGuide(painter, canvas.size(), pose, QStringLiteral("Key"), 1.0);
        }
        // The brightest dash on the box's left edge.
        int brightest = 0;
        for (int y = 80; y < 220; ++y) {
            const QRgb p = canvas.pixel(100, y);
            brightest = std::max(brightest, qRed(p) + qGreen(p) + qBlue(p));
        }
        return double(brightest);
    };
    const double full = border(1.0);
    ASSERT_GT(full, 60);
    EXPECT_NEAR(border(0.5) / full, 0.5 / 0.9, 0.06);
    EXPECT_NEAR(border(0.1) / full, 0.4 / 0.9, 0.06) << "never below 0.4";
    EXPECT_NEAR(border(0.95), full, 3) << "never above 0.9";
}

} // namespace
} // namespace velotrine::test
