#include "Render/Frame/LowerLayersCache.h"

#include "Core/Models/VelotrineProject.h"
#include "Render/Frame/ExportTestClips.h"
#include "Render/Frame/FrameCaches.h"
#include "Render/Frame/FrameImageDifference.h"
#include "Render/Frame/FrameRenderer.h"
#include "Render/Frame/LayerStackChanges.h"
#include "Support/EventLoopWait.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace velotrine::test {
namespace {

constexpr QSize kStackCanvas(240, 160);

// A canvas stack of every kind a gesture moves, back to front: a picture, a stroked star, a
// mask group with a member under its mask shape, a text on the pen path above it, the pen
// path, a line, a turned title with its shadow, and an ellipse over the title.
const QStringList kStackOrder { QStringLiteral("picture"), QStringLiteral("star"), QStringLiteral("group"),
    QStringLiteral("member"), QStringLiteral("mask"), QStringLiteral("caption"), QStringLiteral("pen"),
    QStringLiteral("top"), QStringLiteral("title"), QStringLiteral("veil") };

struct StackScene {
    VelotrineProject project;
    QHash<QString, qsizetype> names; // index into the timeline's clips
    QHash<QString, double> opacities; // a layer's own wish, 1 unless set

    TimelineClip& clip(const QString& name) { return project.timeline.clips[names.value(name)]; }
};

LayerTransform placed(double x, double y, double width, double height)
{
    LayerTransform t;
    t.x = x;
    t.y = y;
    t.width = width;
    t.height = height;
    return t;
}

TimelineClip stackShape(ShapeClipStyle::Kind kind, std::int64_t layer, const LayerTransform& pose)
{
    TimelineClip clip = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10, {}, layer);
    ShapeClipStyle style = ShapeClipStyle::solid(kind);
    style.fillHex = QStringLiteral("#3080F0");
    style.strokeHex = QStringLiteral("#F0C020");
    style.strokeWidth = 12;
    clip.shapeStyle = style;
    clip.transform = pose;
    return clip;
}

StackScene stackScene(const MediaReference& picture)
{
    StackScene scene;
    scene.project.canvas = CanvasSettings::rawDefault();
    scene.project.canvas.width = kStackCanvas.width();
    scene.project.canvas.height = kStackCanvas.height();
    scene.project.canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
    scene.project.canvas.backgroundColorHex = QStringLiteral("#202830");
    scene.project.media = { picture };
    const auto add = [&](const QString& name, const TimelineClip& clip) {
        scene.names.insert(name, scene.project.timeline.clips.size());
        scene.project.timeline.clips.append(clip);
    };
    TimelineClip image = exportClip(ClipKind::image, TrackKind::overlays, 0, 10, picture.id, 1);
    image.transform = placed(0.35, 0.45, 0.5, 0.5);
    add(QStringLiteral("picture"), image);
    add(QStringLiteral("star"), stackShape(ShapeClipStyle::Kind::star, 2, placed(0.45, 0.5, 0.35, 0.45)));
    TimelineClip group = exportClip(ClipKind::group, TrackKind::overlays, 0, 10, {}, 3);
    group.isMaskGroup = true;
    group.transform = placed(0.7, 0.5, 0.5, 0.7);
    add(QStringLiteral("group"), group);
    TimelineClip member = stackShape(ShapeClipStyle::Kind::rectangle, 4, placed(0.7, 0.5, 0.45, 0.6));
    member.parentID = group.id;
    add(QStringLiteral("member"), member);
    TimelineClip mask = stackShape(ShapeClipStyle::Kind::ellipse, 5, placed(0.68, 0.5, 0.3, 0.5));
    mask.parentID = group.id;
    add(QStringLiteral("mask"), mask);
    TimelineClip pen = exportClip(ClipKind::path, TrackKind::overlays, 0, 10, {}, 7);
    ShapeClipStyle path = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
    path.strokeHex = QStringLiteral("#E04080");
    path.strokeWidth = 10;
    for (int k = 0; k < 6; ++k) {
        PathPoint point;
        point.x = 0.1 + 0.16 * k;
        point.y = k % 2 ? 0.2 : 0.8;
        point.handleOut = PathTangent { 0.06, 0.04 };
        path.pathPoints.append(point);
    }
    pen.shapeStyle = path;
    pen.transform = placed(0.5, 0.3, 0.8, 0.4);
    TimelineClip caption = exportClip(ClipKind::title, TrackKind::overlays, 0, 10, {}, 6);
    TextClipStyle text = TextClipStyle::titleDefault(QStringLiteral("Along the pen"));
    text.pathClipID = pen.id;
    caption.textStyle = text;
    caption.transform = placed(0.5, 0.3, 0.8, 0.4);
    add(QStringLiteral("caption"), caption);
    add(QStringLiteral("pen"), pen);
    add(QStringLiteral("top"), stackShape(ShapeClipStyle::Kind::line, 8, placed(0.3, 0.7, 0.4, 0.1)));
    TimelineClip title = exportClip(ClipKind::title, TrackKind::overlays, 0, 10, {}, 9);
    title.textStyle = TextClipStyle::titleDefault(QStringLiteral("Turned"));
    title.transform = placed(0.4, 0.6, 0.5, 0.3);
    title.transform.rotation = 12;
    add(QStringLiteral("title"), title);
    TimelineClip veil = stackShape(ShapeClipStyle::Kind::ellipse, 10, placed(0.45, 0.6, 0.3, 0.35));
    veil.shapeStyle->fillOpacity = 0.4;
    add(QStringLiteral("veil"), veil);
    return scene;
}

FrameLayerKind stackKind(const TimelineClip& clip)
{
    switch (clip.kind) {
    case ClipKind::image:
        return FrameLayerKind::image;
    case ClipKind::group:
        return FrameLayerKind::group;
    case ClipKind::title:
        return FrameLayerKind::text;
    default:
        return FrameLayerKind::shape;
    }
}

// One step of a gesture: what changes in the scene before the frame is drawn again.
using StackStep = std::function<void(StackScene&)>;

StackStep moving(const QString& name, double dx)
{
    return [name, dx](StackScene& scene) { scene.clip(name).transform.x += dx; };
}

StackStep movingDown(const QString& name, double dy)
{
    return [name, dy](StackScene& scene) { scene.clip(name).transform.y += dy; };
}

StackStep both(StackStep first, StackStep second)
{
    return [first, second](StackScene& scene) {
        first(scene);
        second(scene);
    };
}

class LowerLayersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_package = new QTemporaryDir;
        QDir(s_package->path()).mkpath(QStringLiteral("Media"));
        QImage picture(64, 48, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(40 + 3 * x, 200 - 3 * y, 90));
        }
        picture.save(QDir(s_package->path()).filePath(QStringLiteral("Media/picture.png")));
        // Large and noisy, so it is still being read while the next frames are drawn.
        QImage large(2400, 1600, QImage::Format_RGB32);
        std::uint32_t noise = 7;
        for (int y = 0; y < large.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(large.scanLine(y));
            for (int x = 0; x < large.width(); ++x) {
                noise = noise * 1664525u + 1013904223u;
                row[x] = 0xff000000u | (noise >> 8);
            }
        }
        large.save(QDir(s_package->path()).filePath(QStringLiteral("Media/large.png")));
    }
    static void TearDownTestSuite()
    {
        delete s_package;
        s_package = nullptr;
    }
    void SetUp() override { ExportFrameRenderer::clearFrameCaches(); }
    void TearDown() override { ExportFrameRenderer::clearFrameCaches(); }

    static MediaReference picture() { return exportMedia(QStringLiteral("Media/picture.png"), QSize(64, 48)); }
    static MediaReference largePicture() { return exportMedia(QStringLiteral("Media/large.png"), QSize(2400, 1600)); }

    static FrameRequest request(const StackScene& scene, double seconds = 1)
    {
        FrameRequest r;
        r.snapshot = std::make_shared<const ExportRenderSnapshot>(
            ExportRenderSnapshot::make(scene.project, s_package->path(), QSizeF(kStackCanvas), 0,
                VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30));
        r.compositionSeconds = seconds;
        r.renderSize = kStackCanvas;
        r.backgroundLook = GradientLook::onScreen;
        QList<FrameLayer> layers;
        for (const QString& name : kStackOrder) {
            const TimelineClip& clip = scene.project.timeline.clips[scene.names.value(name)];
            FrameLayer layer;
            layer.kind = stackKind(clip);
            layer.clipID = clip.id;
            layer.seconds = seconds;
            layer.opacity = scene.opacities.value(name, 1.0);
            layers.append(layer);
        }
        r.layers = layers;
        return r;
    }

    // The request with its render state changed in place from the previous request's (its
    // clip positions carried), as the stage follows a gesture; false when made whole instead.
    static bool changeInPlace(FrameRequest& r, const StackScene& scene, const FrameRequest& previous)
    {
        const QList<TimelineClip>& clips = scene.project.timeline.clips;
        const ExportRenderSnapshot& was = *previous.snapshot;
        QList<qsizetype> changed;
        for (qsizetype i = 0; i < std::min(clips.size(), was.timelineClips.size()); ++i) {
            if (!(clips[i] == was.timelineClips[i]))
                changed.append(i);
        }
        std::optional<ExportRenderSnapshot> updated = was.withClipsChanged(clips, changed);
        if (!updated)
            return false;
        EXPECT_EQ(*updated, *r.snapshot);
        r.snapshot = std::make_shared<const ExportRenderSnapshot>(std::move(*updated));
        return true;
    }

    // Each frame of a gesture equals its request drawn whole with every cache empty.
    static void expectWholeDrawings(const QList<FrameRequest>& requests, const QList<QImage>& gesture)
    {
        ASSERT_EQ(gesture.size(), requests.size());
        for (qsizetype i = 0; i < requests.size(); ++i) {
            ExportFrameRenderer::clearFrameCaches();
            const QImage whole = FrameRenderer::render(requests[i]);
            ASSERT_EQ(whole.size(), kStackCanvas.grownBy(requests[i].bleed));
            EXPECT_EQ(largestChannelDifference(gesture[i], whole), 0) << "step " << i;
        }
    }

    static inline QTemporaryDir* s_package = nullptr;
};

struct GestureCase {
    const char* name;
    QList<StackStep> steps;
    // The first layer each step draws again (the lower ones come from the kept frame).
    QList<qsizetype> firstRedrawn;
    // Some step takes the unchanged layers above the changed ones from the kept frames.
    bool keepsAbove = true;
    StackStep setup = {}; // the scene before the first frame
};

// Each frame of a gesture drawn over the kept frame below its lowest changed layer equals the
// same frame drawn whole with every cache empty, whichever layer moves and whatever the
// layers below it read.
TEST_F(LowerLayersTest, aPartlyRedrawnFrameEqualsItsWholeDrawing)
{
    const QList<GestureCase> cases {
        { "a middle layer moves", { moving("star", 0.03), moving("star", 0.03), moving("star", 0.03) }, { 1, 1, 1 } },
        { "the bottom layer moves", { moving("picture", 0.02), moving("picture", 0.02) }, { 0, 0 } },
        { "the top layer moves", { moving("top", 0.02), moving("top", 0.02) }, { 7, 7 } },
        { "a layer below the moved one changes too",
            { moving("pen", 0.02), both(moving("pen", 0.02), moving("star", -0.05)), moving("pen", 0.02) },
            { 5, 1, 5 } },
        { "the mask shape of a group moves over a member below it",
            { moving("mask", 0.02), moving("mask", 0.02), moving("mask", 0.02) }, { 2, 2, 2 } },
        { "a group moves", { moving("group", 0.02), moving("group", 0.02) }, { 2, 2 } },
        { "the pen path a text follows is reshaped",
            { [](StackScene& s) { s.clip(QStringLiteral("pen")).shapeStyle->pathPoints[2].y -= 0.1; },
                [](StackScene& s) { s.clip(QStringLiteral("pen")).shapeStyle->pathPoints[3].y += 0.1; } },
            { 5, 5 } },
        { "a lower layer's own opacity changes while the top moves",
            { moving("top", 0.02), both(moving("top", 0.02), [](StackScene& s) { s.opacities["star"] = 0.5; }),
                moving("top", 0.02) },
            { 7, 1, 7 } },
        { "the turned title moves under a layer above it", { moving("title", 0.02), moving("title", 0.02) }, { 8, 8 } },
        { "the uppermost layer moves", { moving("veil", 0.02), moving("veil", 0.02) }, { 9, 9 }, false },
        { "a layer above the moved one changes too",
            { moving("star", 0.03), both(moving("star", 0.03), [](StackScene& s) { s.opacities["title"] = 0.5; }),
                moving("star", 0.03), both(moving("star", 0.03), moving("veil", -0.04)), moving("star", 0.03) },
            { 1, 1, 1, 1, 1 } },
        { "the moved layer comes to rest", { moving("star", 0.03), moving("star", 0.03), moving("star", 0.0) },
            { 1, 1, 10 } },
        { "two layers far apart move together",
            { both(moving("star", 0.03), moving("top", -0.02)), both(moving("star", 0.03), moving("top", -0.02)) },
            { 1, 1 } },
        { "a privacy blur above the moved layer", { moving("star", 0.03), moving("star", 0.03) }, { 1, 1 }, false,
            [](StackScene& s) { s.clip(QStringLiteral("veil")).shapeStyle->blurRadius = 0.8; } },
    };
    // Each step's render state made whole, and changed in place from the last one's.
    for (const bool inPlace : { false, true })
        for (const GestureCase& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(inPlace ? "changed in place" : "made whole");
            ExportFrameRenderer::clearFrameCaches();
            StackScene scene = stackScene(picture());
            if (c.setup)
                c.setup(scene);
            QList<FrameRequest> requests { request(scene) };
            for (const StackStep& step : c.steps) {
                step(scene);
                requests.append(request(scene));
                if (inPlace) {
                    EXPECT_TRUE(changeInPlace(requests.last(), scene, requests[requests.size() - 2]));
                }
            }
            for (qsizetype i = 1; i < requests.size(); ++i) {
                const ExportFrameRenderer::SnapshotClipIndex before(*requests[i - 1].snapshot);
                const ExportFrameRenderer::SnapshotClipIndex now(*requests[i].snapshot);
                EXPECT_EQ(ExportFrameRenderer::firstChangedLayer(
                              { &before, &*requests[i - 1].layers }, { &now, &*requests[i].layers }),
                    c.firstRedrawn[i - 1])
                    << "step " << i;
            }
            const std::uint64_t reusedBefore = ExportFrameRenderer::LowerLayersCache::framesReused();
            const std::uint64_t upperBefore = ExportFrameRenderer::LowerLayersCache::upperFramesReused();
            QList<QImage> gesture;
            for (const FrameRequest& r : requests)
                gesture.append(FrameRenderer::render(r));
            EXPECT_EQ(ExportFrameRenderer::LowerLayersCache::upperFramesReused() > upperBefore, c.keepsAbove)
                << "the layers above come from the kept frames";
            const bool keepsBelow = c.firstRedrawn.last() > 0 && c.firstRedrawn.size() >= 2
                && c.firstRedrawn[c.firstRedrawn.size() - 2] <= c.firstRedrawn.last();
            if (keepsBelow) {
                EXPECT_GT(ExportFrameRenderer::LowerLayersCache::framesReused(), reusedBefore)
                    << "the last step draws over a kept frame";
            }
            for (qsizetype i = 0; i < requests.size(); ++i) {
                ExportFrameRenderer::clearFrameCaches();
                // Drawn whole, each clip and item found by walking the lists.
                FrameRequest walked = requests[i];
                ExportRenderSnapshot unplaced = *walked.snapshot;
                unplaced.clipPositions = ClipPositions();
                walked.snapshot = std::make_shared<const ExportRenderSnapshot>(unplaced);
                const QImage whole = FrameRenderer::render(walked);
                ASSERT_EQ(whole.size(), kStackCanvas);
                EXPECT_EQ(largestChannelDifference(gesture[i], whole), 0) << "step " << i;
            }
        }
}

// A drawing that anticipates a gesture on some layers (the selection) keeps the frames below and
// above them, and the gesture's first step draws over those; each frame still equals its whole
// drawing, also when another layer than the anticipated one moves.
TEST_F(LowerLayersTest, theFirstStepOnAnAnticipatedLayerDrawsOverTheFramesKeptForIt)
{
    struct Case {
        const char* name;
        QStringList anticipated;
        StackStep step;
        bool keepsBelow;
        bool keepsAbove;
    };
    const QList<Case> cases {
        { "a middle layer", { QStringLiteral("star") }, moving("star", 0.03), true, true },
        { "a group and its members", { QStringLiteral("group") }, moving("group", 0.02), true, true },
        { "the title under the veil", { QStringLiteral("title") }, moving("title", 0.02), true, true },
        { "the bottom layer", { QStringLiteral("picture") }, moving("picture", 0.02), false, true },
        { "the uppermost layer", { QStringLiteral("veil") }, moving("veil", 0.02), true, false },
        { "another layer moves", { QStringLiteral("title") }, moving("star", 0.03), false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportFrameRenderer::clearFrameCaches();
        StackScene scene = stackScene(picture());
        QSet<QUuid> anticipated;
        for (const QString& name : c.anticipated)
            anticipated.insert(scene.clip(name).id);
        QList<FrameRequest> requests { request(scene) };
        c.step(scene);
        requests.append(request(scene));
        c.step(scene);
        requests.append(request(scene));
        QList<QImage> gesture;
        for (FrameRequest& r : requests) {
            r.anticipatedLayers = anticipated;
            const std::uint64_t belowBefore = ExportFrameRenderer::LowerLayersCache::framesReused();
            const std::uint64_t aboveBefore = ExportFrameRenderer::LowerLayersCache::upperFramesReused();
            gesture.append(FrameRenderer::render(r));
            if (gesture.size() == 2) {
                EXPECT_EQ(ExportFrameRenderer::LowerLayersCache::framesReused() > belowBefore, c.keepsBelow)
                    << "the first step draws over the frame kept below";
                EXPECT_EQ(ExportFrameRenderer::LowerLayersCache::upperFramesReused() > aboveBefore, c.keepsAbove)
                    << "the first step takes the layers above from the kept frames";
            }
        }
        expectWholeDrawings(requests, gesture);
    }
}

// A shape moving under unchanged layers lays, compares and copies only the rows it and its last
// place reach, into a new image or into the last frame's own, which holds the rest already;
// the layers above it that reach past those rows are put back there. Each frame equals its
// whole drawing. A layer between whose reach is not known takes the whole frame.
TEST_F(LowerLayersTest, aMovingShapeRedrawsOnlyTheRowsItReaches)
{
    struct Case {
        const char* name;
        QList<StackStep> steps;
        bool rowsOnly;
        StackStep setup = {};
        QMargins bleed = {};
    };
    const QList<Case> cases {
        { "the star steps down past its own rows, under the line and the veil",
            { movingDown("star", 0.3), movingDown("star", -0.3), movingDown("star", 0.45) }, true },
        { "the same in a bleed band", { movingDown("star", 0.3), movingDown("star", -0.3), moving("star", 0.05) }, true,
            {}, QMargins(14, 9, 14, 9) },
        { "the line moves under the title and the veil",
            { moving("top", 0.02), movingDown("top", 0.1), moving("top", 0.02) }, true },
        { "the star leaves the canvas and comes back", { movingDown("star", 1.5), movingDown("star", -1.5) }, true },
        { "a tilted star", { moving("star", 0.03), moving("star", 0.03), moving("star", 0.03) }, false,
            [](StackScene& s) { s.clip(QStringLiteral("star")).transform.rotateY = 20; } },
        { "the pen a text follows", { movingDown("pen", 0.05), movingDown("pen", 0.05), movingDown("pen", 0.05) },
            false },
    };
    for (const bool intoLastFrame : { false, true })
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(intoLastFrame ? "into the last frame's image" : "into new images");
            ExportFrameRenderer::clearFrameCaches();
            StackScene scene = stackScene(picture());
            if (c.setup)
                c.setup(scene);
            const auto requestNow = [&] {
                FrameRequest r = request(scene);
                r.bleed = c.bleed;
                return r;
            };
            QList<FrameRequest> requests { requestNow() };
            for (const StackStep& step : c.steps) {
                step(scene);
                requests.append(requestNow());
            }
            const std::uint64_t rowsBefore = ExportFrameRenderer::LowerLayersCache::reachedRowsOnly();
            const std::uint64_t inPlaceBefore = ExportFrameRenderer::LowerLayersCache::finishedFramesInPlace();
            QList<QImage> gesture;
            QImage frame;
            for (const FrameRequest& r : requests) {
                if (intoLastFrame) {
                    FrameRenderer::renderReusing(r, frame);
                    gesture.append(frame.copy());
                } else {
                    gesture.append(FrameRenderer::render(r));
                }
            }
            // The first step keeps the frames above; the later ones take them.
            const std::uint64_t later = c.rowsOnly ? std::uint64_t(c.steps.size() - 1) : 0;
            EXPECT_EQ(ExportFrameRenderer::LowerLayersCache::reachedRowsOnly() - rowsBefore, later);
            EXPECT_EQ(ExportFrameRenderer::LowerLayersCache::finishedFramesInPlace() - inPlaceBefore,
                intoLastFrame ? later : 0);
            expectWholeDrawings(requests, gesture);
        }
}

// A drawing made as layers are selected, just after a change below them, keeps the frame below
// the selection: the gesture to come moves the selection, not the layer that changed before.
TEST_F(LowerLayersTest, aSelectionAboveTheLastChangeKeepsTheFrameBelowTheSelection)
{
    using Cache = ExportFrameRenderer::LowerLayersCache;
    StackScene scene = stackScene(picture());
    const auto drawingOf = [](const StackScene& s) {
        const FrameRequest r = request(s);
        return ExportFrameRenderer::StackDrawing { { kStackCanvas }, r.snapshot, *r.layers, nullptr };
    };
    ExportFrameRenderer::StackDrawing first = drawingOf(scene);
    Cache::Plan plan = Cache::plan(first); // indexes the drawing
    Cache::finish(std::move(plan), first, QImage());
    moving(QStringLiteral("star"), 0.03)(scene);
    ExportFrameRenderer::StackDrawing changed = drawingOf(scene);
    EXPECT_EQ(Cache::plan(changed).keepBelow, kStackOrder.indexOf(QStringLiteral("star")));
    const QSet<QUuid> selection { scene.clip(QStringLiteral("top")).id };
    EXPECT_EQ(Cache::plan(changed, selection).keepBelow, kStackOrder.indexOf(QStringLiteral("top")));
}

// A picture still being read leaves its layer empty; the layers above it moving afterwards
// never keep that empty frame: once the picture is in, it shows.
TEST_F(LowerLayersTest, aLayerWaitingForItsPictureIsNotKeptEmptyBelowAMovingLayer)
{
    StackScene scene = stackScene(largePicture());
    std::atomic<int> arrived { 0 };
    const auto onCanvas = [&](const StackScene& s) {
        FrameRequest r = request(s);
        r.onPictureArrived = [&] { ++arrived; };
        return r;
    };
    FrameRenderer::render(onCanvas(scene));
    moving(QStringLiteral("top"), 0.02)(scene);
    FrameRenderer::render(onCanvas(scene));
    ASSERT_TRUE(test::waitUntil([&] { return arrived.load() > 0; }));
    moving(QStringLiteral("top"), 0.02)(scene);
    const QImage moved = FrameRenderer::render(onCanvas(scene));

    ExportFrameRenderer::clearFrameCaches();
    const QImage whole = FrameRenderer::render(request(scene));
    EXPECT_EQ(largestChannelDifference(moved, whole), 0);
}

} // namespace
} // namespace velotrine::test
