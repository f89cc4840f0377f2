#include "PreviewStackTestSupport.h"

namespace velotrine::test {
namespace {

const QColor kBackground(0x2A, 0x6F, 0x97);
const QColor kRed(255, 0, 0);

class PreviewCanvasFramingTest : public PreviewStackTest {
protected:
    // A 96 x 54 point canvas drawn at 2 pixels a point.
    static constexpr double kRatio = 2;
    const QRectF fitted { 0, 0, 96, 54 };
    const QSize device { 192, 108 };

    void SetUp() override
    {
        project().canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
        project().canvas.backgroundColorHex = QStringLiteral("#2A6F97");
        project().canvas.backgroundCornerRadius = 0;
        project().keyDisplay.visible = false;
    }

    // A red rectangle at (x, y) of the canvas, w x h of its size.
    TimelineClip redBox(double x, double y, double w, double h, std::optional<QUuid> parent = {})
    {
        TimelineClip shape = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10, {}, 2);
        shape.shapeStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::rectangle);
        shape.shapeStyle->fillHex = QStringLiteral("#FF0000");
        shape.shapeStyle->fillOpacity = 1;
        shape.transform.x = x;
        shape.transform.y = y;
        shape.transform.width = w;
        shape.transform.height = h;
        shape.parentID = parent;
        return addClip(shape);
    }

    QImage canvasImage(const CanvasFraming& framing = {})
    {
        const PreviewStackParameters stack = parameters(fitted.size());
        visual.refresh(frame(), stack, QStringLiteral("zoom--0"));
        std::optional<FrameRequest> request = visual.frameRequest(frame(), stack, device, framing);
        EXPECT_TRUE(request.has_value());
        return request ? FrameRenderer::render(*request) : QImage();
    }
};

QColor colourAt(const QImage& image, int x, int y) { return QColor::fromRgba(image.pixel(x, y)); }

TEST_F(PreviewCanvasFramingTest, stageFramingIsABandAsFarAsTheStageShowsItOrNoneWhenClipped)
{
    const QRectF visible(-30, -200, 300, 400); // the stage shows 30 points left, 100 points band elsewhere
    const CanvasFraming band = CanvasFraming::forStage(false, fitted, 100, visible, kRatio);
    EXPECT_FALSE(band.clipToCanvasFrame);
    EXPECT_EQ(band.bleed, QMargins(60, 200, 200, 200));
    EXPECT_EQ(band.imageRect(fitted, kRatio), QRectF(-30, -100, 226, 254));
    const CanvasFraming clipped = CanvasFraming::forStage(true, fitted, 100, visible, kRatio);
    EXPECT_TRUE(clipped.clipToCanvasFrame);
    EXPECT_TRUE(clipped.bleed.isNull());
    EXPECT_EQ(clipped.imageRect(fitted, kRatio), fitted);
}

// clipToCanvasFrame(false) leaves a layer over the edge visible in the band around the canvas
// while the background stays inside it; clipToCanvasFrame(true) cuts the layer at the edge
// with 2-point rounded corners. The canvas itself is the export's frame either way.
TEST_F(PreviewCanvasFramingTest, aLayerOverTheEdgeShowsInTheBandUnlessClipped)
{
    redBox(1.0, 0.5, 0.3, 0.3); // hangs 0.15 of the width over the right edge
    const QImage plain = canvasImage();
    ASSERT_EQ(plain.size(), device);
    EXPECT_EQ(colourAt(plain, 96, 54), kBackground);
    EXPECT_EQ(colourAt(plain, 190, 54), kRed);

    CanvasFraming open;
    open.bleed = QMargins(40, 40, 40, 40);
    const QImage banded = canvasImage(open);
    ASSERT_EQ(banded.size(), device.grownBy(open.bleed));
    EXPECT_EQ(banded.copy(QRect(QPoint(40, 40), device)), plain) << "the canvas part is the export's frame";
    EXPECT_EQ(colourAt(banded, 40 + 192 + 10, 40 + 54), kRed) << "the overhang, right of the canvas";
    EXPECT_EQ(qAlpha(banded.pixel(40 + 192 + 10, 20)), 0) << "no background in the band";
    EXPECT_EQ(qAlpha(banded.pixel(20, 40 + 54)), 0);

    CanvasFraming clipped;
    clipped.clipToCanvasFrame = true;
    const QImage cut = canvasImage(clipped);
    ASSERT_EQ(cut.size(), device);
    EXPECT_EQ(colourAt(cut, 190, 54), kRed) << "cut at the edge, not before it";
    EXPECT_EQ(colourAt(cut, 96, 54), kBackground);
    // 2 points are 4 pixels: the corner pixel lies outside the rounded frame, 4 pixels in is whole.
    EXPECT_EQ(qAlpha(cut.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(cut.pixel(191, 107)), 0);
    EXPECT_EQ(qAlpha(cut.pixel(4, 4)), 255);
    EXPECT_EQ(colourAt(cut, 0, 54), kBackground) << "straight edges are not cut";
}

// The compound open for editing shows its members whole; closed, its frame cuts them.
TEST_F(PreviewCanvasFramingTest, theOpenCompoundsMembersAreNotCutByTheirGroup)
{
    TimelineClip group = exportClip(ClipKind::group, TrackKind::overlays, 0, 10, {}, 1);
    group.transform.width = 0.4;
    group.transform.height = 0.4;
    group.transform.cornerRadius = 0;
    group.clipsToBounds = true;
    addClip(group);
    redBox(0.5, 0.5, 0.9, 0.3, group.id);
    TimelineClip inner = exportClip(ClipKind::group, TrackKind::overlays, 0, 10, {}, 3);
    inner.parentID = group.id;
    addClip(inner);

    const QImage closed = canvasImage();
    EXPECT_EQ(colourAt(closed, 96, 54), kRed);
    EXPECT_EQ(colourAt(closed, 20, 54), kBackground) << "outside the group's box";

    inputs.scopeCompoundClip = group;
    const QImage open = canvasImage();
    EXPECT_EQ(colourAt(open, 96, 54), kRed);
    EXPECT_EQ(colourAt(open, 20, 54), kRed) << "edited beyond the group's edges";
    const GroupLayerView* box = nullptr;
    for (const CanvasLayerView* layer : visual.stack().layers()) {
        if (layer->identity() == clipLayerIdentity(inner.id))
            box = dynamic_cast<const GroupLayerView*>(layer);
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->fields().compoundEditGroupID, group.id) << "a group record inside knows the open compound";
}

} // namespace
} // namespace velotrine::test
