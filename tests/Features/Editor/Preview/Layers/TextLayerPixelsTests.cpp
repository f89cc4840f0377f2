#include "PreviewStackTestSupport.h"

#include "Features/Editor/Preview/Layers/ClipLayerViews.h"

#include <cmath>

namespace velotrine::test {
namespace {

// Texts on a black 400 x 300 canvas shown at one pixel per point: the stage's canvas picture
// against the export's frame of the same request.
class TextLayerPixelsTest : public PreviewStackTest {
protected:
    TextLayerPixelsTest()
    {
        project().canvas.width = 400;
        project().canvas.height = 300;
        project().canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
        project().canvas.backgroundColorHex = QStringLiteral("#000000");
        project().canvas.backgroundCornerRadius = 0;
    }

    // A fixed 200 x 100 box in the middle of the canvas.
    TimelineClip& addText(const TextClipStyle& style)
    {
        TimelineClip clip = exportClip(ClipKind::title, TrackKind::overlays, 0, 10, {}, 1);
        clip.textStyle = style;
        clip.transform.width = 0.5;
        clip.transform.height = 1.0 / 3;
        return addClip(clip);
    }
    const TextOverlayView* textView(const QUuid& id) const
    {
        for (const CanvasLayerView* layer : visual.stack().layers()) {
            if (layer->identity() == clipLayerIdentity(id))
                return dynamic_cast<const TextOverlayView*>(layer);
        }
        return nullptr;
    }
    PreviewStackParameters stageParameters()
    {
        const QSize device(400, 300);
        PreviewStackParameters stack = parameters(QSizeF(device));
        stack.exportCanvasSize = QSizeF(device);
        stack.layout = CanvasPresentationLayout::make(stack.canvas, stack.fitted, QSizeF(device));
        stack.screenRect = stack.layout.screenRect;
        return stack;
    }
    // (stage, export)
    std::pair<QImage, QImage> render()
    {
        const PreviewStackParameters stack = stageParameters();
        visual.refresh(frame(), stack, QStringLiteral("zoom--0"));
        std::optional<FrameRequest> canvas = visual.frameRequest(frame(), stack, QSize(400, 300));
        EXPECT_TRUE(canvas.has_value());
        if (!canvas)
            return {};
        FrameRequest exported = *canvas;
        exported.layers.reset();
        exported.path = FramePath::general;
        return { FrameRenderer::render(*canvas), FrameRenderer::render(exported) };
    }
};

TextClipStyle whiteText(const QString& text)
{
    TextClipStyle style = TextClipStyle::titleDefault(text);
    style.boxSizing = TextClipStyle::BoxSizing::fixed;
    style.colorHex = QStringLiteral("#FFFFFF");
    style.backgroundHex.reset();
    style.entrance = TextClipStyle::Motion::none;
    style.exit = TextClipStyle::Motion::none;
    style.cornerRadius = 0;
    style.shadowOpacity = 0;
    return style;
}

// A corner of the box, away from the glyphs.
constexpr QPoint kBoxCorner(104, 104);

TEST_F(TextLayerPixelsTest, aSelectedTextWithoutABackgroundIsLighterOnTheCanvasOnly)
{
    const struct {
        const char* name;
        bool selected;
        bool ownBackground;
        double rotateX;
        bool backdrop;
    } cases[] = {
        { "selected", true, false, 0, true },
        { "selected, tilted a little", true, false, 0.04, true },
        { "not selected", false, false, 0, false },
        { "selected with its own background", true, true, 0, false },
        { "selected and posed", true, false, 0.06, false },
    };
    for (const auto& c : cases) {
        project().timeline.clips.clear();
        TextClipStyle style = whiteText(QStringLiteral("A"));
        if (c.ownBackground) {
            style.backgroundHex = QStringLiteral("#000000");
            style.backgroundOpacity = 1;
        }
        TimelineClip& clip = addText(style);
        clip.transform.rotateX = c.rotateX;
        inputs.selectedClipIDs.clear();
        if (c.selected)
            inputs.selectedClipIDs = { clip.id };
        const auto [stage, exported] = render();
        ASSERT_FALSE(stage.isNull()) << c.name;
        EXPECT_EQ(exported.pixelColor(kBoxCorner).red(), 0) << c.name;
        if (c.backdrop)
            EXPECT_NEAR(stage.pixelColor(kBoxCorner).red(), 15, 2) << c.name;
        else
            EXPECT_EQ(stage.pixel(kBoxCorner), exported.pixel(kBoxCorner)) << c.name;
        EXPECT_EQ(stage.pixelColor(50, 50).red(), 0) << c.name << ": outside the box";
    }
}

TEST_F(TextLayerPixelsTest, theEntranceRestsWhileTheTextIsDraggedAndPlaysAgainAfter)
{
    TextClipStyle resting = whiteText(QStringLiteral("MOVE"));
    TextClipStyle sliding = resting;
    sliding.entrance = TextClipStyle::Motion::slideUp;
    sliding.entranceDuration = 0.4;
    TimelineClip& clip = addText(resting);
    const QUuid id = clip.id;
    state.sampleTime = 0.1;
    const QImage still = render().first;

    project().timeline.clips.first().textStyle = sliding;
    const QImage entering = render().first;
    ASSERT_NE(entering, still) << "the entrance moves the text at 0.1 s";

    // A live step of a gesture (unselected here, so no backdrop lightens the box).
    liveEdits.setCanvasLive(project().timeline.clips.first());
    const auto [held, exported] = render();
    ASSERT_TRUE(textView(id));
    EXPECT_EQ(held, still) << "held at its resting place";
    EXPECT_NE(exported, still) << "the export plays its entrance";

    liveEdits.dropCanvasLive(id);
    EXPECT_EQ(render().first, entering) << "the entrance plays again after the release";
}

// The bounds of the box a red background fills.
QRect redBoxBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 128 && c.green() < 100 && c.blue() < 100)
                bounds |= QRect(x, y, 1, 1);
        }
    return bounds;
}

bool nearRect(const QRectF& a, const QRectF& b, double tolerance)
{
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance
        && std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

// Texts on a stage four times smaller than the project's 400 x 300 canvas, where font metrics
// are far from the export's (the fonts' 10-point floor alone doubles a title there). The stage
// fits an auto box on the project's canvas and lays its text out there: its chrome, its picture
// and the export's frame show one box. The path a text follows is the one of the style drawn at
// the playhead, where the picture draws it along the path.
TEST_F(TextLayerPixelsTest, theStageFramesAndDrawsItsTextsOnTheProjectsCanvas)
{
    TimelineClip line = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10, {}, 0);
    ShapeClipStyle lineStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
    lineStyle.pathPoints = { { 0.1, 0.5, {}, {} }, { 0.9, 0.5, {}, {} } };
    lineStyle.fillOpacity = 0;
    line.shapeStyle = lineStyle;
    line.transform.width = 0.8;
    line.transform.height = 0.4;
    const QUuid pathID = line.id;

    TextClipStyle boxed = whiteText(QStringLiteral("Hello there"));
    boxed.backgroundHex = QStringLiteral("#FF0000");
    boxed.backgroundOpacity = 1;
    boxed.boxSizing = TextClipStyle::BoxSizing::autoWidth;
    TextClipStyle wrapped = boxed;
    wrapped.text = QStringLiteral("A caption long enough to wrap onto a few lines");
    wrapped.boxSizing = TextClipStyle::BoxSizing::autoHeight;
    TextClipStyle onPath = boxed;
    onPath.pathClipID = pathID;
    TextClipStyle offPath = boxed;

    struct Case {
        const char* name;
        ClipKind kind;
        std::optional<TextClipStyle> style;
        std::optional<TextClipStyle> keyStyle; // one key at 0, held
        bool followsPath;
    };
    const Case cases[] = {
        { "an auto-width title", ClipKind::title, boxed, std::nullopt, false },
        { "an auto-height caption", ClipKind::caption, wrapped, std::nullopt, false },
        { "a title on the path, its key off it", ClipKind::title, onPath, offPath, true },
        { "a title off the path, its key on it", ClipKind::title, offPath, onPath, false },
        // Sampled over the kind's default, as the renderer samples it: the key's path is dropped.
        { "a title without a style, its key on the path", ClipKind::title, std::nullopt, onPath, false },
    };
    for (const Case& c : cases) {
        project().timeline.clips = { line };
        TimelineClip clip = exportClip(c.kind, TrackKind::overlays, 0, 10, {}, 1);
        clip.textStyle = c.style;
        clip.transform.width = 0.6;
        clip.transform.height = 0.2;
        if (c.keyStyle) {
            LayerKeyframe key;
            key.id = QUuid::createUuid();
            key.time = 0;
            key.transform = clip.transform;
            key.textStyle = c.keyStyle;
            clip.keyframes = { key };
            clip.autoAnimate = false;
        }
        const QUuid id = addClip(clip).id;
        inputs.selectedClipIDs = { id };
        state.sampleTime = 1;

        PreviewStackParameters stack = parameters(QSizeF(100, 75));
        stack.exportCanvasSize = QSizeF(400, 300);
        stack.layout = CanvasPresentationLayout::make(stack.canvas, stack.fitted, QSizeF(400, 300));
        stack.screenRect = stack.layout.screenRect;
        visual.refresh(frame(), stack, QStringLiteral("zoom--0"));
        const TextOverlayView* view = textView(id);
        ASSERT_TRUE(view) << c.name;
        std::optional<FrameRequest> request = visual.frameRequest(frame(), stack, QSize(100, 75));
        ASSERT_TRUE(request) << c.name;
        FrameRequest exported = *request;
        exported.layers.reset();
        exported.path = FramePath::general;
        exported.renderSize = QSize(400, 300);
        const QImage stage = FrameRenderer::render(*request);
        const QImage frame = FrameRenderer::render(exported);

        EXPECT_EQ(view->isOnPath(), c.followsPath) << c.name;
        EXPECT_EQ(view->chromeConfig().has_value(), !c.followsPath) << c.name << ": a box's chrome";
        if (c.followsPath) {
            EXPECT_TRUE(redBoxBounds(stage).isNull()) << c.name << ": drawn along the path, without its box";
            continue;
        }
        const QRectF exportBox = QRectF(redBoxBounds(frame)).adjusted(0, 0, 1, 1);
        ASSERT_FALSE(exportBox.isEmpty()) << c.name;
        const QRectF shown(exportBox.topLeft() / 4, exportBox.size() / 4);
        const std::optional<CanvasChromeConfig> chrome = view->chromeConfig();
        ASSERT_TRUE(chrome) << c.name;
        EXPECT_TRUE(nearRect(chrome->box, shown, 1))
            << c.name << ": the chrome's box is the export's; it is " << chrome->box.width() << " x "
            << chrome->box.height() << ", the export's " << shown.width() << " x " << shown.height();
        const QRectF drawn = QRectF(redBoxBounds(stage)).adjusted(0, 0, 1, 1);
        // Its antialiased edges at a quarter of the size: within a pixel and a half.
        EXPECT_TRUE(nearRect(drawn, shown, 1.5))
            << c.name << ": the stage draws it there; it draws " << drawn.left() << "," << drawn.top() << " "
            << drawn.width() << " x " << drawn.height() << " for " << shown.left() << "," << shown.top() << " "
            << shown.width() << " x " << shown.height();
    }
}

} // namespace
} // namespace velotrine::test
