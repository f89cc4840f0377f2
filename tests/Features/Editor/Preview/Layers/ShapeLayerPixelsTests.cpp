#include "PreviewStackTestSupport.h"

namespace velotrine::test {
namespace {

// Shapes on a black 400 x 300 canvas shown at one pixel per point: the stage's canvas picture
// against the export's frame of the same request.
class ShapeLayerPixelsTest : public PreviewStackTest {
protected:
    ShapeLayerPixelsTest()
    {
        project().canvas.width = 400;
        project().canvas.height = 300;
        project().canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
        project().canvas.backgroundColorHex = QStringLiteral("#000000");
        project().canvas.backgroundCornerRadius = 0;
    }

    // A 200 x 100 box in the middle of the canvas.
    TimelineClip& addShape(std::optional<ShapeClipStyle> style)
    {
        TimelineClip clip = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10, {}, 1);
        clip.shapeStyle = std::move(style);
        clip.transform.width = 0.5;
        clip.transform.height = 1.0 / 3;
        return addClip(clip);
    }
    // (stage, export)
    std::pair<QImage, QImage> render()
    {
        const QSize device(400, 300);
        PreviewStackParameters stack = parameters(QSizeF(device));
        stack.exportCanvasSize = QSizeF(device);
        stack.layout = CanvasPresentationLayout::make(stack.canvas, stack.fitted, QSizeF(device));
        stack.screenRect = stack.layout.screenRect;
        visual.refresh(frame(), stack, QStringLiteral("zoom--0"));
        std::optional<FrameRequest> canvas = visual.frameRequest(frame(), stack, device);
        EXPECT_TRUE(canvas.has_value());
        if (!canvas)
            return {};
        FrameRequest exported = *canvas;
        exported.layers.reset();
        exported.path = FramePath::general;
        return { FrameRenderer::render(*canvas), FrameRenderer::render(exported) };
    }
};

ShapeClipStyle whiteShape(ShapeClipStyle::Kind kind)
{
    ShapeClipStyle style = ShapeClipStyle::solid(kind);
    style.fillHex = QStringLiteral("#FFFFFF");
    style.fillOpacity = 1;
    style.cornerRadius = 0;
    return style;
}

TEST_F(ShapeLayerPixelsTest, aClipWithoutAStyleDrawsTheDefaultRoundedRectangle)
{
    addShape(std::nullopt);
    const auto [stage, exported] = render();
    const QColor centre = stage.pixelColor(200, 150);
    EXPECT_NEAR(centre.red(), 50, 3);
    EXPECT_NEAR(centre.green(), 110, 3);
    EXPECT_NEAR(centre.blue(), 138, 3);
    EXPECT_EQ(stage.pixel(200, 150), exported.pixel(200, 150));
}

TEST_F(ShapeLayerPixelsTest, theFeatherFadesInwardsOverItsRadius)
{
    ShapeClipStyle style = whiteShape(ShapeClipStyle::Kind::rectangle);
    style.feather = 0.5; // 25 of the 100-point short side
    addShape(style);
    const auto [stage, exported] = render();
    EXPECT_LT(stage.pixelColor(100 + 2, 150).red(), 128) << "2 points inside the edge";
    EXPECT_GE(stage.pixelColor(100 + 30, 150).red(), 252) << "30 points inside";
    EXPECT_LT(exported.pixelColor(100 + 2, 150).red(), 128) << "the export feathers too";
    ShapeClipStyle hard = style;
    hard.feather = 0.001;
    project().timeline.clips.first().shapeStyle = hard;
    EXPECT_GE(render().first.pixelColor(100 + 2, 150).red(), 252) << "no feather at 0.001";
}

TEST_F(ShapeLayerPixelsTest, anOutsideStrokeShowsOutsideTheFill)
{
    ShapeClipStyle style = whiteShape(ShapeClipStyle::Kind::rectangle);
    style.strokeHex = QStringLiteral("#FF0000");
    style.strokeOpacity = 1;
    style.strokeWidth = 4;
    style.strokeAlignment = ShapeClipStyle::StrokeAlignment::outside;
    addShape(style);
    const QImage stage = render().first;
    EXPECT_GE(stage.pixelColor(100 - 2, 150).red(), 250);
    EXPECT_LE(stage.pixelColor(100 - 2, 150).green(), 5) << "stroke, not fill";
    EXPECT_GE(stage.pixelColor(100 + 2, 150).green(), 250) << "the fill inside stays";
    EXPECT_LE(stage.pixelColor(100 - 6, 150).red(), 5);
}

TEST_F(ShapeLayerPixelsTest, aPrivacyBlurShowsItsMarkOnlyOnTheStage)
{
    ShapeClipStyle style = whiteShape(ShapeClipStyle::Kind::rectangle);
    style.fillHex = QStringLiteral("#202020");
    style.fillOpacity = 0.5;
    style.blurRadius = 0.51;
    addShape(style);
    const auto [stage, exported] = render();
    // The mark is an 18-point icon about the box's centre; nothing else differs.
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            if (stage.pixel(x, y) == exported.pixel(x, y))
                continue;
            if (std::abs(x + 0.5 - 200) <= 10 && std::abs(y + 0.5 - 150) <= 10)
                ++inside;
            else
                ++outside;
        }
    }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);

    style.blurRadius = 0.5;
    project().timeline.clips.first().shapeStyle = style;
    const auto [plain, plainExport] = render();
    EXPECT_EQ(plain, plainExport) << "blur 0.5 is the normal fill";
}

// Apart from the mark, the canvas is the export: every kind at once, one turned and one
// feathered.
TEST_F(ShapeLayerPixelsTest, theStagesPictureIsTheExportsFrame)
{
    const ShapeClipStyle::Kind kinds[]
        = { ShapeClipStyle::Kind::rectangle, ShapeClipStyle::Kind::roundedRectangle, ShapeClipStyle::Kind::ellipse,
              ShapeClipStyle::Kind::circle, ShapeClipStyle::Kind::line, ShapeClipStyle::Kind::arrow,
              ShapeClipStyle::Kind::polygon, ShapeClipStyle::Kind::star, ShapeClipStyle::Kind::path };
    int i = 0;
    for (const ShapeClipStyle::Kind kind : kinds) {
        ShapeClipStyle style = ShapeClipStyle::solid(kind);
        style.strokeOpacity = 1;
        style.strokeWidth = 3;
        if (kind == ShapeClipStyle::Kind::path)
            style.pathPoints
                = { { 0, 0, {}, PathTangent { 0.3, 0 } }, { 1, 0.5, {}, {} }, { 0.2, 1, {}, {} }, { 0, 0, {}, {} } };
        if (kind == ShapeClipStyle::Kind::star)
            style.feather = 0.4;
        TimelineClip& clip = addShape(style);
        clip.transform.width = 0.25;
        clip.transform.height = 0.25;
        clip.transform.x = 0.15 + 0.35 * (i % 3);
        clip.transform.y = 0.2 + 0.3 * (i / 3);
        clip.transform.rotation = kind == ShapeClipStyle::Kind::arrow ? 30 : 0;
        ++i;
    }
    const auto [stage, exported] = render();
    int largest = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const QRgb a = stage.pixel(x, y);
            const QRgb b = exported.pixel(x, y);
            largest = std::max({ largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                std::abs(qBlue(a) - qBlue(b)) });
        }
    EXPECT_LE(largest, 2);
    const QString out = qEnvironmentVariable("VELOTRINE_SHOTS");
    if (!out.isEmpty())
        stage.save(out + QStringLiteral("/shape-kinds.png"));
}

} // namespace
} // namespace velotrine::test
