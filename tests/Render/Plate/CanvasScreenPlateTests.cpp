#include "Render/Plate/CanvasScreenPlate.h"

#include "Platform/Imaging/OpaquePictures.h"
#include "Platform/Imaging/SmoothScaledDraw.h"
#include "Platform/Imaging/ZoomMotionBlur.h"
#include "Platform/Media/TestPatternWriter.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace velotrine {
namespace {

using CanvasScreenPlate::PosedDrawing;

constexpr QSize kPlateCanvas(1200, 900);
const QRectF kPlate(400, 300, 320, 240);

// One frame of a recording made at test time: 2 s at 30 fps, 320 x 240, a red marker in the
// top-left corner and the frame index coded across the middle.
class CanvasScreenPlateTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("screen.mp4"));
        writeTestPattern(path, TestPatternOptions {});
        VideoFrameDecoder decoder(path);
        s_frame = new QImage(decoder.frameAt(1.0)->image);
    }
    static void TearDownTestSuite()
    {
        delete s_frame;
        s_frame = nullptr;
    }

    static PosedDrawing plainDrawing()
    {
        PosedDrawing d;
        d.canvasSize = kPlateCanvas;
        d.plate = kPlate;
        d.pose.maskShape = LayerTransform::MaskShape::rectangle;
        d.screenImage = *s_frame;
        d.contentDrawRect = kPlate;
        d.layout.screenRect = kPlate;
        d.canvas = CanvasSettings::rawDefault();
        d.canvas.width = kPlateCanvas.width();
        d.skipLanczos = true;
        return d;
    }

    // The camera holding a 2x block aimed at (0.8, 0.3).
    static ZoomLayout::Frame cameraAtTarget()
    {
        ZoomBlock block;
        block.range = MediaRange { MediaTime(0), MediaTime(4) };
        block.targetX = 0.8;
        block.targetY = 0.3;
        block.strength = 1 / 1.35; // magnification 2
        return ZoomLayout::frame(2.0, { block }, nullptr, {}, CursorEnhancement {}, 1, 0.5, {}, std::nullopt);
    }

    static QImage drawn(const PosedDrawing& d)
    {
        QImage image(kPlateCanvas, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        CanvasScreenPlate::drawPosed(painter, d);
        painter.end();
        return image;
    }

    static double meanDifference(const QImage& a, const QImage& b, const QRect& area)
    {
        double sum = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))
                    + std::abs(qAlpha(p) - qAlpha(q));
            }
        return sum / (4.0 * area.width() * area.height());
    }

    // A drawing made without a road and then with it (render(false), render(true)): the road is
    // taken (its count grows) and gives the very same pixels.
    template <typename Render> static void expectTheSameByTheRoad(const Render& render, std::size_t (*count)())
    {
        const QImage without = render(false);
        const std::size_t before = count();
        const QImage with = render(true);
        EXPECT_GT(count(), before) << "the road was not taken";
        EXPECT_TRUE(with == without);
    }

    static inline QImage* s_frame = nullptr;
};

TEST_F(CanvasScreenPlateTest, zoomedPlate_putsTheMarkerWhereTheCameraPredicts)
{
    PosedDrawing d = plainDrawing();
    d.zoom = cameraAtTarget();
    ASSERT_DOUBLE_EQ(d.zoom.scale, 2);
    EXPECT_NEAR(d.zoom.windowMinX, 0.5, 1e-9); // the target's window, kept inside the plate
    EXPECT_NEAR(d.zoom.windowMinY, 0.05, 1e-9);
    // An unshaped plate that does not clip to its frame: the magnified screen reaches past it.
    d.clipToFrame = false;
    const QImage image = drawn(d);

    const QPointF origin = ZoomLayout::zoomedMediaOrigin(kPlate.topLeft(), kPlate.topLeft(), kPlate.size(), d.zoom);
    const QRect marker = testPatternMarkerRect(s_frame->size());
    const QPointF centre = origin + QPointF(marker.center()) * 2.0 + QPointF(1, 1);
    const QRgb red = image.pixel(centre.toPoint());
    EXPECT_GT(qRed(red), 200);
    EXPECT_LT(qGreen(red), 40);
    EXPECT_EQ(qAlpha(image.pixel((origin - QPointF(3, 3)).toPoint())), 0); // just outside the media
    EXPECT_EQ(qAlpha(image.pixel((origin + QPointF(3, 3)).toPoint())), 255);

    // Clipped to the frame, nothing shows outside the plate, the marker neither.
    d.clipToFrame = true;
    const QImage clipped = drawn(d);
    EXPECT_EQ(qAlpha(clipped.pixel(centre.toPoint())), 0);
    EXPECT_EQ(qAlpha(clipped.pixel(int(kPlate.left()) - 2, int(kPlate.center().y()))), 0);
    EXPECT_EQ(clipped.pixel(int(kPlate.center().x()), int(kPlate.center().y())),
        image.pixel(int(kPlate.center().x()), int(kPlate.center().y())));
}

TEST_F(CanvasScreenPlateTest, screenImage_matchesAPlainZoomedDrawingWithBlurAndResampling)
{
    struct Case {
        double blur;
        double sourceScale; // the screen image's size over the plate's
        bool skipLanczos;
        double tolerance; // mean difference per channel
    };
    const Case cases[] = {
        { 0, 1, true, 0.5 }, // only the visible part is drawn, without seams
        { 6, 1, true, 1.0 }, // blurred as a whole, not at the cut
        { 0, 4, false, 2.5 }, // 4x the plate: resampled with Lanczos to its device pixels
        { 6, 4, false, 2.5 }, // and blurred after, by a quarter of the radius
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "blur " << c.blur << " scale " << c.sourceScale);
        PosedDrawing d = plainDrawing();
        d.zoom = cameraAtTarget();
        d.zoom.motionBlur = c.blur;
        d.skipLanczos = c.skipLanczos;
        d.screenImage
            = s_frame->scaled(s_frame->size() * c.sourceScale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage image = drawn(d);

        QImage reference(kPlateCanvas, QImage::Format_ARGB32_Premultiplied);
        reference.fill(Qt::transparent);
        {
            QPainter painter(&reference);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.setClipRect(kPlate);
            painter.translate(kPlate.topLeft());
            painter.scale(2, 2);
            painter.translate(-d.zoom.windowMinX * kPlate.width(), -d.zoom.windowMinY * kPlate.height());
            // The radius is in the screen image's own pixels.
            const QImage blurred = ZoomMotionBlur::apply(*s_frame, c.blur / c.sourceScale);
            painter.drawImage(QRectF(QPointF(0, 0), kPlate.size()), blurred);
        }
        EXPECT_LT(meanDifference(image, reference, kPlate.toRect().adjusted(2, 2, -2, -2)), c.tolerance);
    }
}

TEST_F(CanvasScreenPlateTest, keptScaledScreen_drawsWhatTheDirectDrawDraws_andNeverAStalePicture)
{
    // The stage's ticks draw through the kept level; each draw must equal the direct one,
    // also when the picture, its pixels, the camera or the painter's scale changed since.
    QImage other = s_frame->mirrored(true, false);
    QImage edited = s_frame->copy();
    struct Step {
        const char* name;
        const QImage* picture;
        double zoomShift; // moves the camera's window
        double scale; // the painter's (device) scale
        bool editFirst; // the picture's pixels written in place before the draw
    };
    const Step steps[] = {
        { "first draw", s_frame, 0, 1, false },
        { "same draw again", s_frame, 0, 1, false },
        { "another picture", &other, 0, 1, false },
        { "the camera moved", &other, 0.013, 1, false },
        { "the device scale changed", &other, 0.013, 2, false },
        { "a picture drawn", &edited, 0, 1, false },
        { "the same picture with its pixels edited in place", &edited, 0, 1, true },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.editFirst)
            edited.fill(Qt::green);
        PosedDrawing d = plainDrawing();
        d.pose.maskShape = LayerTransform::MaskShape::rounded;
        d.pose.cornerRadius = 0.1;
        d.zoom = cameraAtTarget();
        d.zoom.windowMinX += step.zoomShift;
        d.screenImage = *step.picture;
        const auto render = [&](bool keep) {
            QImage image(kPlateCanvas * step.scale, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.scale(step.scale, step.scale);
            PosedDrawing drawing = d;
            drawing.keepScaledScreen = keep;
            CanvasScreenPlate::drawPosed(painter, drawing);
            painter.end();
            return image;
        };
        const QImage direct = render(false);
        const QImage kept = render(true);
        const QRect area(QPoint(0, 0), kPlateCanvas * step.scale);
        EXPECT_LT(meanDifference(kept, direct, area), 0.01);
        int worst = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) {
                const QRgb p = kept.pixel(x, y), q = direct.pixel(x, y);
                worst = std::max({ worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                    std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q)) });
            }
        EXPECT_LE(worst, 1);
    }
}

TEST_F(CanvasScreenPlateTest, keptScaledScreen_ofAPictureKnownOpaqueEqualsThatOfTheSamePixelsNotKnownSo)
{
    // A level made from a picture known opaque clears only the pixels the picture does not
    // cover whole. Drawn over a coloured canvas, it must give exactly what the same pixels give
    // when nothing is known of their alpha: between pixels, at other device scales, under a
    // moving camera, through rounded corners and with the plate's edges cut by the device.
    ASSERT_TRUE(OpaquePictures::isMarked(*s_frame)) << "the decoder's frame of a stream without alpha";
    const QImage unknown = s_frame->copy();
    ASSERT_FALSE(OpaquePictures::isOpaque(unknown));
    struct Step {
        const char* name;
        double zoomShift;
        double scale;
        QPointF offset; // of the painter, in canvas points
        double cornerRadius;
    };
    const Step steps[] = {
        { "at rest", 0, 1, {}, 0.1 },
        { "between pixels", 0, 1, QPointF(0.37, 0.61), 0.1 },
        { "the camera moved", 0.013, 1, QPointF(0.2, 0.45), 0.1 },
        { "at twice the pixels", 0.013, 2, QPointF(0.25, 0), 0.1 },
        { "at one and a half", 0.021, 1.5, QPointF(0.5, 0.5), 0 },
        { "cut by the device's edge", 0, 1, QPointF(-530.3, -410.8), 0.1 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const auto render = [&](const QImage& picture) {
            PosedDrawing d = plainDrawing();
            d.pose.maskShape = LayerTransform::MaskShape::rounded;
            d.pose.cornerRadius = step.cornerRadius;
            d.zoom = cameraAtTarget();
            d.zoom.windowMinX += step.zoomShift;
            d.screenImage = picture;
            d.keepScaledScreen = true;
            QImage image(kPlateCanvas * step.scale, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(30, 160, 90));
            QPainter painter(&image);
            painter.scale(step.scale, step.scale);
            painter.translate(step.offset);
            CanvasScreenPlate::drawPosed(painter, d);
            painter.end();
            return image;
        };
        const QImage expected = render(unknown);
        for (int pass = 0; pass < 2; ++pass) // the level made, then from memory
            EXPECT_TRUE(render(*s_frame) == expected) << "pass " << pass;
    }
}

TEST_F(CanvasScreenPlateTest, levelScaledInPlace_givesThePixelsOfTheLevelLaidThroughTheClip)
{
    // A stage's tick scales the screen picture straight onto the canvas's rows instead of
    // into a level it then lays on: over a striped canvas, through rounded or square corners
    // and their partly covered edge pixels, under a camera that zooms and pans, with the
    // picture's own soft edges inside the plate and the plate partly off the canvas, the
    // pixels are those of the level laid on.
    struct Step {
        const char* name;
        LayerTransform::MaskShape shape;
        double cornerRadius;
        bool zoomed;
        double pan; // moves the camera's window
        bool clipToFrame;
        QRectF content; // the picture's place on the canvas; empty: the plate
        double scale; // the painter's (device) scale
        QPointF offset; // of the painter, in canvas points
    };
    const QRectF inside = kPlate.adjusted(10.3, 7.6, -12.45, -9.2);
    const Step steps[] = {
        { "rounded, zoomed", LayerTransform::MaskShape::rounded, 0.1, true, 0, true, {}, 1, QPointF(0.37, 0.61) },
        { "rounded, zoomed and panned at ratio 2", LayerTransform::MaskShape::rounded, 0.1, true, 0.013, true, {}, 2,
            QPointF(0.25, 0.1) },
        { "square, zoomed at 1.5", LayerTransform::MaskShape::rectangle, 0, true, 0.021, true, {}, 1.5,
            QPointF(0.5, 0.5) },
        { "rounded, the picture's soft edges inside", LayerTransform::MaskShape::rounded, 0.05, false, 0, true, inside,
            2, QPointF(0.3, 0.7) },
        { "square and unclipped, soft edges", LayerTransform::MaskShape::rectangle, 0, false, 0, false, inside, 2,
            QPointF(0.15, 0.45) },
        { "the camera growing the plate", LayerTransform::MaskShape::rounded, 0.1, true, 0.007, false, {}, 2,
            QPointF(0.6, 0.2) },
        { "partly off the canvas", LayerTransform::MaskShape::rounded, 0.1, true, 0.013, true, {}, 2,
            QPointF(-530.3, -410.8) },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        PosedDrawing d = plainDrawing();
        d.pose.maskShape = step.shape;
        d.pose.cornerRadius = step.cornerRadius;
        if (step.zoomed)
            d.zoom = cameraAtTarget();
        d.zoom.windowMinX += step.pan;
        d.clipToFrame = step.clipToFrame;
        if (!step.content.isEmpty())
            d.contentDrawRect = step.content;
        d.keepScaledScreen = true;
        const auto render = [&](bool inPlace) {
            // A picture of its own each time, so that no kept level is laid instead.
            PosedDrawing drawing = d;
            drawing.screenImage = d.screenImage.copy();
            OpaquePictures::mark(drawing.screenImage);
            QImage image(kPlateCanvas * step.scale, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(30, 160, 90));
            QPainter painter(&image);
            for (int x = 0; x < image.width(); x += 7)
                painter.fillRect(QRect(x, 0, 3, image.height()), QColor(200, 40, 120, 140));
            painter.scale(step.scale, step.scale);
            painter.translate(step.offset);
            SmoothScaledDraw::setLevelsInPlace(inPlace);
            CanvasScreenPlate::drawPosed(painter, drawing);
            SmoothScaledDraw::setLevelsInPlace(true);
            painter.end();
            return image;
        };
        expectTheSameByTheRoad(render, SmoothScaledDraw::levelsInPlaceCount);
    }
}

TEST_F(CanvasScreenPlateTest, smoothScaling_takesTheFastRoadWithQtsVeryPixels_throughEveryClipThePlateSets)
{
    // The plate's rounded corners clip the screen picture by a path, a square plate by a
    // rectangle; the camera magnifies inside that clip (or grows the shape with it); the stage
    // keeps a scaled level. Each draw is the same with the fast road as with Qt's alone.
    struct Step {
        const char* name;
        double cornerRadius;
        bool zoomed;
        bool clipToFrame;
        double pictureScale; // the recording's size over the plate's
        double deviceScale; // negative: the canvas image's own device pixel ratio
        QPointF offset;
        bool keepScaled;
    };
    const Step steps[] = {
        { "a rounded plate under the camera", 0.1, true, true, 1, 1, QPointF(0.37, 0.61), false },
        { "a square plate under the camera", 0, true, true, 1, 1, QPointF(0.2, 0.45), false },
        { "the camera growing the rounded plate", 0.1, true, false, 1, 1, QPointF(0.5, 0.25), false },
        { "a larger recording drawn smaller, unzoomed", 0.1, false, true, 1.3, 1, QPointF(0.71, 0.13), false },
        { "at device ratio 2", 0.1, true, true, 1, 2, QPointF(0.25, 0), false },
        { "the stage's kept level", 0.1, true, true, 1, 2, QPointF(0.3, 0.6), true },
        { "on a canvas of device ratio 2", 0.1, true, true, 1, -2, QPointF(0.15, 0.35), false },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        PosedDrawing d = plainDrawing();
        d.pose.maskShape = LayerTransform::MaskShape::rounded;
        d.pose.cornerRadius = step.cornerRadius;
        if (step.cornerRadius == 0)
            d.pose.maskShape = LayerTransform::MaskShape::rectangle;
        if (step.zoomed)
            d.zoom = cameraAtTarget();
        d.clipToFrame = step.clipToFrame;
        d.keepScaledScreen = step.keepScaled;
        if (step.pictureScale != 1)
            d.screenImage
                = s_frame->scaled(s_frame->size() * step.pictureScale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const auto render = [&](bool fast) {
            // A picture of its own each time, so that the kept level is made anew.
            PosedDrawing drawing = d;
            drawing.screenImage = d.screenImage.copy();
            OpaquePictures::mark(drawing.screenImage);
            SmoothScaledDraw::setEnabled(fast);
            const double ratio = std::abs(step.deviceScale);
            QImage image(kPlateCanvas * ratio, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(30, 160, 90));
            if (step.deviceScale < 0)
                image.setDevicePixelRatio(ratio);
            QPainter painter(&image);
            if (step.deviceScale > 0)
                painter.scale(ratio, ratio);
            painter.translate(step.offset);
            CanvasScreenPlate::drawPosed(painter, drawing);
            painter.end();
            SmoothScaledDraw::setEnabled(true);
            return image;
        };
        expectTheSameByTheRoad(render, SmoothScaledDraw::drawCount);
    }
}

TEST_F(CanvasScreenPlateTest, dropShadow_onlyOnAPolishedCanvasAndNotWhileZoomedUnclipped)
{
    const QPoint below(int(kPlate.center().x()), int(kPlate.bottom()) + 12);
    struct Case {
        bool polished;
        double opacity;
        bool zoomed;
        bool clipToFrame;
        bool shadow;
    };
    const Case cases[] = {
        { true, 0.5, false, true, true },
        { true, 0.5, true, true, true },
        { true, 0.5, true, false, false },
        { false, 0.5, false, true, false },
        { true, 0.01, false, true, false },
    };
    for (const Case& c : cases) {
        PosedDrawing d = plainDrawing();
        d.screenImage = QImage(); // unclipped, a magnified picture would reach there too
        d.canvas.isPolished = c.polished;
        d.canvas.shadowOpacity = c.opacity;
        d.layout.shadowRadius = 8;
        d.layout.shadowY = 10;
        if (c.zoomed)
            d.zoom = cameraAtTarget();
        d.clipToFrame = c.clipToFrame;
        const QImage image = drawn(d);
        EXPECT_EQ(qAlpha(image.pixel(below)) > 0, c.shadow) << c.polished << c.opacity << c.zoomed << c.clipToFrame;
    }
}

TEST_F(CanvasScreenPlateTest, shapes_fillAndFeatherThePlate)
{
    PosedDrawing d = plainDrawing();
    d.screenImage = QImage();
    d.pose.frameFillHex = QStringLiteral("#00FF00");
    d.layout.cornerRadius = 40; // k = 1: a rounded plate
    const QImage rounded = drawn(d);
    EXPECT_EQ(rounded.pixel(kPlate.center().toPoint()), qRgb(0, 255, 0));
    EXPECT_EQ(qAlpha(rounded.pixel(int(kPlate.left()) + 3, int(kPlate.top()) + 3)), 0); // the cut corner

    d.pose.frameFillHex = QStringLiteral("not a colour");
    EXPECT_EQ(drawn(d).pixel(kPlate.center().toPoint()), qRgb(0, 0, 0));

    d.pose.frameFillHex = QStringLiteral("#FFFFFF");
    d.layout.cornerRadius = 0;
    d.pose.maskFeather = 1; // half the short side: 120 points
    const QImage soft = drawn(d);
    EXPECT_EQ(qAlpha(soft.pixel(kPlate.center().toPoint())), 255);
    EXPECT_LT(qAlpha(soft.pixel(int(kPlate.left()) + 10, int(kPlate.center().y()))), 60);
}

TEST_F(CanvasScreenPlateTest, cursor_followsTheZoomAndHidesOutsideTheWindow)
{
    PosedDrawing d = plainDrawing();
    d.screenImage = QImage();
    d.drawCursorOverlay = true;
    CursorEnhancement settings;
    settings.look = CursorLook::pointer;
    settings.scale = 1;
    d.cursorSettings = settings;
    InteractionTrack::CursorSample sample;
    sample.x = 0.9;
    sample.y = 0.4;
    d.cursorSample = sample;

    // Unzoomed: the hot spot at 0.9, 0.4 of the content.
    const QPointF at(kPlate.left() + 0.9 * kPlate.width(), kPlate.top() + 0.4 * kPlate.height());
    const QImage plain = drawn(d);
    EXPECT_GT(qAlpha(plain.pixel((at + QPointF(3, 8)).toPoint())), 0);

    d.zoom = cameraAtTarget(); // window x 0.5...1, y 0.05...0.55
    const QImage zoomed = drawn(d);
    const QPointF zoomedAt(
        kPlate.left() + (0.9 - 0.5) * 2 * kPlate.width(), kPlate.top() + (0.4 - 0.05) * 2 * kPlate.height());
    EXPECT_GT(qAlpha(zoomed.pixel((zoomedAt + QPointF(6, 16)).toPoint())), 0);
    EXPECT_EQ(qAlpha(zoomed.pixel((at + QPointF(3, 8)).toPoint())), 0);

    sample.x = 0.3; // left of the window
    d.cursorSample = sample;
    PosedDrawing without = d;
    without.cursorSample.reset();
    EXPECT_EQ(drawn(d), drawn(without));

    settings.visible = false;
    d.cursorSettings = settings;
    sample.x = 0.9;
    d.cursorSample = sample;
    d.zoom = ZoomLayout::Frame::identity();
    EXPECT_EQ(qAlpha(drawn(d).pixel((at + QPointF(3, 8)).toPoint())), 0);
}

TEST_F(CanvasScreenPlateTest, tiltedPlate_castsItsShadowFromTheProjectedOutline)
{
    PosedDrawing d = plainDrawing();
    d.canvas.isPolished = true;
    d.canvas.shadowOpacity = 0.6;
    d.layout.shadowRadius = 4;
    d.layout.shadowY = 0;
    d.pose.rotateY = 40;
    d.pose.perspective = 1;
    const FilterContext context;
    d.filterContext = &context;
    const QImage tilted = drawn(d);
    // Turned about its vertical axis the plate is narrower: its unturned edge region is empty
    // of plate pixels but the picture is still drawn in the middle.
    EXPECT_EQ(qAlpha(tilted.pixel(kPlate.center().toPoint())), 255);
    const int row = int(kPlate.center().y());
    int opaqueAcross = 0;
    int left = kPlateCanvas.width();
    int right = -1;
    for (int x = 0; x < kPlateCanvas.width(); ++x) {
        if (qAlpha(tilted.pixel(x, row)) != 255)
            continue;
        ++opaqueAcross;
        left = std::min(left, x);
        right = std::max(right, x);
    }
    EXPECT_LT(opaqueAcross, int(kPlate.width()) - 10);
    EXPECT_GT(opaqueAcross, int(kPlate.width()) / 2);

    // The shadow: translucent just outside the projected outline on both sides, nothing far
    // from it, and nothing there without a shadow (so it is not the plate's own soft edge).
    PosedDrawing unshadowed = d;
    unshadowed.canvas.shadowOpacity = 0;
    const QImage bare = drawn(unshadowed);
    for (const int x : { left - 3, right + 3 }) {
        const int alpha = qAlpha(tilted.pixel(x, row));
        EXPECT_GT(alpha, 0) << x;
        EXPECT_LT(alpha, 255) << x;
        EXPECT_EQ(qAlpha(bare.pixel(x, row)), 0) << x;
    }
    EXPECT_EQ(qAlpha(tilted.pixel(left - 40, row)), 0);
    EXPECT_EQ(qAlpha(tilted.pixel(right + 40, row)), 0);
    // It follows the turned outline, not the unturned rectangle: beside the edge that moved
    // inwards the most, the unturned edge gets no shadow.
    const int leftInset = left - int(kPlate.left());
    const int rightInset = int(kPlate.right()) - right;
    ASSERT_GT(std::max(leftInset, rightInset), 12);
    const int unturnedEdge = leftInset > rightInset ? int(kPlate.left()) - 2 : int(kPlate.right()) + 2;
    EXPECT_EQ(qAlpha(tilted.pixel(unturnedEdge, row)), 0);
}

// The plate's corner radius by mask shape, with the layout's radius scaled to the plate
// (here 300 over a 600-wide screen rect: half).
TEST(CanvasScreenPlateRadius, eachMaskShapeRoundsThePlateByItsOwnRule)
{
    struct Case {
        const char* name;
        LayerTransform::MaskShape shape;
        double cornerRadius;
        double layoutRadius;
        double radius;
    };
    using Shape = LayerTransform::MaskShape;
    const Case cases[] = {
        { "circle: half the shorter side", Shape::circle, 0, 20, 100 },
        { "rectangle with a scaled layout radius of 0.4: square", Shape::rectangle, 0, 0.8, 0 },
        { "rectangle with a scaled layout radius of 10", Shape::rectangle, 0, 20, 10 },
        { "rounded 0.01: the scaled layout radius", Shape::rounded, 0.01, 20, 10 },
        { "rounded 0.1: its own", Shape::rounded, 0.1, 20, 20 },
        { "path: none", Shape::path, 0.1, 20, 0 },
    };
    for (const Case& c : cases) {
        LayerTransform pose = LayerTransform::identity;
        pose.maskShape = c.shape;
        pose.cornerRadius = c.cornerRadius;
        if (c.shape == Shape::path)
            pose.maskPathPoints = { { 0, 0, {}, {} }, { 1, 0, {}, {} }, { 0.5, 1, {}, {} } };
        CanvasPresentationLayout::Result layout;
        layout.screenRect = QRectF(0, 0, 600, 400);
        layout.cornerRadius = c.layoutRadius;
        EXPECT_NEAR(CanvasScreenPlate::plateMaskRadius(pose, QSizeF(300, 200), layout), c.radius, 1e-9) << c.name;
    }
}

} // namespace
} // namespace velotrine
