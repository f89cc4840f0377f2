#include "PreviewStackTestSupport.h"

#include "Features/Editor/Preview/Layers/ClipLayerViews.h"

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

} // namespace
} // namespace velotrine::test
