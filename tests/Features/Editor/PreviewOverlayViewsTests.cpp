#include "Features/Editor/CanvasPosedPreviewOverlay.h"
#include "Features/Editor/FreezeStillView.h"
#include "Features/Editor/InvertMaskOverlay.h"
#include "Features/Editor/PosedScreenPlateOverlay.h"
#include "Features/Editor/PosedVideoPreviewOverlay.h"
#include "Features/Editor/SampledVideoFrameView.h"

#include "Platform/Media/PreviewFrameGrabCache.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

QImage canvas(int width = 200, int height = 200)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

template <typename Draw> QImage painted(Draw draw, int width = 200, int height = 200)
{
    QImage image = canvas(width, height);
    QPainter painter(&image);
    draw(painter);
    painter.end();
    return image;
}

LayerTransform maskedLayer()
{
    LayerTransform t = LayerTransform::identity;
    t.width = 0.4; // 80 x 60 points from (60, 70) on a 200 x 200 canvas
    t.height = 0.3;
    t.maskShape = LayerTransform::MaskShape::rectangle;
    t.cornerRadius = 0;
    t.invertMask = true;
    t.invertMaskOpacity = 1;
    return t;
}

bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

TEST(InvertMaskOverlay, fullOpacityWithoutFeather_isBlackExceptTheExactHole)
{
    const QImage image = painted([](QPainter& p) { InvertMaskOverlay::draw(p, QSizeF(200, 200), maskedLayer(), 0); });
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inside = x >= 60 && x < 140 && y >= 70 && y < 130;
            wrong += image.pixel(x, y) != (inside ? qRgba(0, 0, 0, 0) : qRgba(0, 0, 0, 255));
        }
    EXPECT_EQ(wrong, 0);

    LayerTransform none = maskedLayer();
    none.invertMaskOpacity = 0;
    EXPECT_EQ(painted([&](QPainter& p) { InvertMaskOverlay::draw(p, QSizeF(200, 200), none, 0); }), canvas());
}

TEST(InvertMaskOverlay, featherSoftensTheHoleAndTheExtraFeatherCounts)
{
    const QImage soft = painted([](QPainter& p) { InvertMaskOverlay::draw(p, QSizeF(200, 200), maskedLayer(), 0.5); });
    EXPECT_EQ(qAlpha(soft.pixel(100, 100)), 0);
    const int nearEdge = qAlpha(soft.pixel(62, 100));
    EXPECT_GT(nearEdge, 20);
    EXPECT_LT(nearEdge, 255);
    EXPECT_EQ(qAlpha(soft.pixel(20, 20)), 255);

    LayerTransform turned = maskedLayer();
    turned.rotation = 30; // not flat: the posed hole is feathered over the canvas
    turned.maskFeather = 0.5;
    const QImage posed = painted([&](QPainter& p) { InvertMaskOverlay::draw(p, QSizeF(200, 200), turned, 0); });
    EXPECT_LT(qAlpha(posed.pixel(100, 100)), 40); // a blurred hole: nearly clear in its middle
    EXPECT_EQ(qAlpha(posed.pixel(5, 5)), 255);
}

TEST(CanvasPosedPreviewOverlay, drawsOnlyOnACanvasLargerThanAPoint)
{
    QImage red(10, 10, QImage::Format_ARGB32_Premultiplied);
    red.fill(Qt::red);
    LayerTransform t = LayerTransform::identity;
    t.maskShape = LayerTransform::MaskShape::rectangle;
    t.cornerRadius = 0;
    const CanvasPosedPreviewOverlay::Kind kind = CanvasPosedPreviewOverlay::Image { red, t };
    EXPECT_EQ(
        painted([&](QPainter& p) { CanvasPosedPreviewOverlay::draw(p, QSizeF(1, 500), kind, nullptr); }), canvas());
    const QImage drawn
        = painted([&](QPainter& p) { CanvasPosedPreviewOverlay::draw(p, QSizeF(2, 2), kind, nullptr); }, 2, 2);
    EXPECT_EQ(drawn.pixel(1, 1), qRgb(255, 0, 0));

    // With an inverted mask the veil comes first, the picture inside its hole.
    LayerTransform veiled = maskedLayer();
    const QImage withVeil = painted([&](QPainter& p) {
        CanvasPosedPreviewOverlay::draw(p, QSizeF(200, 200), CanvasPosedPreviewOverlay::Image { red, veiled }, nullptr);
    });
    EXPECT_EQ(withVeil.pixel(10, 10), qRgba(0, 0, 0, 255));
    EXPECT_EQ(withVeil.pixel(100, 100), qRgb(255, 0, 0));
}

class PreviewFrameViewsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_movie = s_dir->filePath(QStringLiteral("clip.mp4"));
        writeTestPattern(s_movie, TestPatternOptions {});
        s_still = s_dir->filePath(QStringLiteral("still.png"));
        QImage still(40, 20, QImage::Format_ARGB32);
        still.fill(QColor(200, 40, 40));
        still.save(s_still);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { PreviewFrameGrabCache::images().clear(); }

    static inline QTemporaryDir* s_dir = nullptr;
    static inline QString s_movie;
    static inline QString s_still;
};

TEST_F(PreviewFrameViewsTest, sampledFrame_followsItsKeyAndClearsOnFailure)
{
    SampledVideoFrameView view;
    int changes = 0;
    QObject::connect(&view, &SampledVideoFrameView::frameChanged, [&] { ++changes; });
    view.setFrame(s_movie, 1.0, ClipLook {}, 320);
    ASSERT_TRUE(waitFor([&] { return changes == 1; }));
    EXPECT_EQ(testPatternFrameIndex(view.image()), 30);

    view.setFrame(s_movie, 1.05, ClipLook {}, 320); // the same eighth: nothing new is asked
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_EQ(changes, 1);

    ClipLook grey;
    grey.saturation = -1;
    view.setFrame(s_movie, 1.05, grey, 320); // a new look grades the same frame again
    ASSERT_TRUE(waitFor([&] { return changes == 2; }));
    const QRgb bar = view.image().pixel(testPatternBarRect(view.image().size(), 1).center()); // the red bar
    EXPECT_NEAR(qRed(bar), qGreen(bar), 12);

    view.setFrame(s_dir->filePath(QStringLiteral("missing.mp4")), 1.0, ClipLook {}, 320);
    ASSERT_TRUE(waitFor([&] { return changes == 3; }));
    EXPECT_TRUE(view.image().isNull()); // clear, not the previous frame
    EXPECT_EQ(SampledVideoFrameView::taskKey(QStringLiteral("/m.mov"), 2.06, ClipLook {}, 719.9),
        QStringLiteral("/m.mov#16#ClipLook(brightness: 0, contrast: 0, saturation: 0, warmth: 0, vignette: 0, "
                       "blur: 0, fisheye: 0)#719"));
}

TEST_F(PreviewFrameViewsTest, freezeStill_gradesItsFileAndStaysClearWithoutOne)
{
    FreezeStillView view;
    view.setStill(s_dir->filePath(QStringLiteral("missing.png")), ClipLook {});
    EXPECT_TRUE(view.image().isNull());
    view.setStill(s_still, ClipLook {});
    ASSERT_FALSE(view.image().isNull());
    EXPECT_EQ(view.image().pixel(5, 5), qRgb(200, 40, 40));
    ClipLook grey;
    grey.saturation = -1;
    view.setStill(s_still, grey);
    const QRgb graded = view.image().pixel(5, 5);
    EXPECT_NEAR(qRed(graded), qBlue(graded), 6);
}

TEST_F(PreviewFrameViewsTest, posedScreenPlate_drawsNothingWithoutFootageAndNoCursorOnAFreezeFrame)
{
    PosedScreenPlateOverlay::Inputs in;
    in.canvasSize = QSizeF(400, 300);
    in.plate = QRectF(50, 50, 300, 200);
    in.layout.screenRect = in.plate;
    in.canvas = CanvasSettings::polishedDefault(); // with its shadow
    in.clip.kind = ClipKind::screenVideo;
    in.clip.start = MediaTime(0);
    in.clip.duration = MediaTime(2);
    in.clip.sourceIn = MediaTime(0.5);
    in.time = 1.0;
    in.mediaPath = s_movie;
    in.mediaAspect = 4.0 / 3.0;
    EXPECT_DOUBLE_EQ(PosedScreenPlateOverlay::sourceTime(in.clip, in.time), 1.5);

    PosedScreenPlateOverlay view;
    int changes = 0;
    QObject::connect(&view, &PosedScreenPlateOverlay::frameChanged, [&] { ++changes; });
    view.setInputs(in);
    ASSERT_TRUE(waitFor([&] { return changes == 1; }));
    EXPECT_EQ(testPatternFrameIndex(view.frame()), 45);

    const auto draw = [&](const PosedScreenPlateOverlay::Inputs& inputs) {
        return painted([&](QPainter& p) { PosedScreenPlateOverlay::draw(p, inputs, view.frame(), nullptr); }, 400, 300);
    };
    EXPECT_GT(qAlpha(draw(in).pixel(200, 150)), 0);
    PosedScreenPlateOverlay::Inputs hidden = in;
    hidden.showFootage = false;
    EXPECT_EQ(draw(hidden), canvas(400, 300)); // not even the shadow

    // A freeze frame shows its sourceIn and no cursor.
    InteractionTrack track;
    InteractionEvent move;
    move.time = MediaTime(0);
    move.kind = InteractionEventKind::move;
    move.x = 0.5;
    move.y = 0.5;
    track.events = { move };
    CursorEnhancement cursor;
    cursor.look = CursorLook::pointer;
    PosedScreenPlateOverlay::Inputs withCursor = in;
    withCursor.mediaPath.reset();
    withCursor.cursorTrack = track;
    withCursor.cursorSettings = cursor;
    const QImage live
        = painted([&](QPainter& p) { PosedScreenPlateOverlay::draw(p, withCursor, QImage(), nullptr); }, 400, 300);
    withCursor.clip.kind = ClipKind::freezeFrame;
    EXPECT_DOUBLE_EQ(PosedScreenPlateOverlay::sourceTime(withCursor.clip, 1.0), 0.5);
    const QImage frozen
        = painted([&](QPainter& p) { PosedScreenPlateOverlay::draw(p, withCursor, QImage(), nullptr); }, 400, 300);
    EXPECT_NE(live, frozen); // the live plate shows the cursor
    PosedScreenPlateOverlay::Inputs bare = withCursor;
    bare.cursorTrack.reset();
    EXPECT_EQ(
        frozen, painted([&](QPainter& p) { PosedScreenPlateOverlay::draw(p, bare, QImage(), nullptr); }, 400, 300));
}

TEST_F(PreviewFrameViewsTest, posedVideo_drawsTheFrameInItsPoseOnceItArrives)
{
    PosedVideoPreviewOverlay view;
    view.resize(200, 200);
    LayerTransform t = LayerTransform::identity;
    t.width = 0.5;
    t.height = 0.5;
    view.setLayer(QSizeF(200, 200), t);
    EXPECT_TRUE(view.grab().toImage().pixelColor(100, 100).alpha() == 0); // clear without a frame
    int changes = 0;
    QObject::connect(&view, &PosedVideoPreviewOverlay::frameChanged, [&] { ++changes; });
    view.setFrame(s_movie, 0.5, ClipLook {}, 320);
    ASSERT_TRUE(waitFor([&] { return changes == 1; }));
    EXPECT_EQ(testPatternFrameIndex(view.image()), 15);
    const QImage shown = view.grab().toImage();
    EXPECT_EQ(shown.pixelColor(100, 100).alpha(), 255);
    EXPECT_EQ(shown.pixelColor(20, 20).alpha(), 0); // outside the posed box
}

} // namespace
} // namespace velotrine
