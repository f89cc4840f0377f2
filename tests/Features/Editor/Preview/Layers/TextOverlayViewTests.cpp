#include "PreviewStackTestSupport.h"

#include "Features/Editor/Preview/Chrome/CanvasLayerResizeChrome.h"
#include "Features/Editor/Preview/Layers/ClipLayerViews.h"

namespace velotrine::test {
namespace {

class TextOverlayViewTest : public PreviewStackTest {
protected:
    TimelineClip& addText(ClipKind kind, std::optional<TextClipStyle> style, double width = 0.5, double height = 0.2)
    {
        TimelineClip clip = exportClip(kind, TrackKind::overlays, 0, 10, {}, 1);
        clip.textStyle = std::move(style);
        clip.transform.width = width;
        clip.transform.height = height;
        return addClip(clip);
    }
    void select(const QUuid& id) { inputs.selectedClipIDs = { id }; }
    const TextOverlayView* textOn(const QUuid& id, QSizeF canvas = QSizeF(400, 200))
    {
        visual.refresh(frame(), parameters(canvas), QStringLiteral("zoom--0"));
        for (const CanvasLayerView* layer : visual.stack().layers()) {
            if (layer->identity() == clipLayerIdentity(id))
                return dynamic_cast<const TextOverlayView*>(layer);
        }
        return nullptr;
    }
};

TextClipStyle fixedTextStyle(const QString& text)
{
    TextClipStyle style = TextClipStyle::titleDefault(text);
    style.boxSizing = TextClipStyle::BoxSizing::fixed;
    return style;
}

TEST_F(TextOverlayViewTest, aClipWithoutAStyleShowsItsKindsDefault)
{
    const struct {
        ClipKind kind;
        TextClipStyle expected;
    } cases[] = {
        { ClipKind::caption, TextClipStyle::subtitleDefault(QStringLiteral("Subtitle")) },
        { ClipKind::title, TextClipStyle::titleDefault(QStringLiteral("Title")) },
    };
    for (const auto& c : cases) {
        project().timeline.clips.clear();
        const QUuid id = addText(c.kind, std::nullopt).id;
        const TextOverlayView* text = textOn(id);
        ASSERT_TRUE(text) << int(c.kind);
        EXPECT_EQ(text->resolvedStyle(), c.expected) << int(c.kind);
        EXPECT_EQ(text->displayClip().textStyle, c.expected) << int(c.kind);
    }
}

TEST_F(TextOverlayViewTest, aResizedBoxIsHeldToItsKindsLimitsAndStopsFollowingItsText)
{
    const struct {
        const char* name;
        ClipKind kind;
        double width, height;
        double expectedWidth, expectedHeight;
    } cases[] = {
        { "caption wider than the canvas", ClipKind::caption, 1.3, 0.3, 1.0, 0.3 },
        { "title at 1.3 widths", ClipKind::title, 1.3, 0.3, 1.3, 0.3 },
        { "title at 1.7 widths", ClipKind::title, 1.7, 0.3, 1.5, 0.3 },
        { "too low", ClipKind::title, 0.5, 0.02, 0.5, 0.04 },
        { "too narrow and too tall", ClipKind::caption, 0.05, 1.4, 0.12, 1.0 },
    };
    const TextClipStyle shown = TextClipStyle::subtitleDefault(QStringLiteral("shown"));
    for (const auto& c : cases) {
        for (const bool ownStyle : { true, false }) {
            TimelineClip clip = exportClip(c.kind, TrackKind::overlays, 0, 5);
            if (ownStyle)
                clip.textStyle = TextClipStyle::titleDefault(QStringLiteral("own"));
            clip.transform.width = c.width;
            clip.transform.height = c.height;
            const TimelineClip sized = TextOverlayView::normalizeTextBoxSizing(clip, shown);
            EXPECT_DOUBLE_EQ(sized.transform.width, c.expectedWidth) << c.name;
            EXPECT_DOUBLE_EQ(sized.transform.height, c.expectedHeight) << c.name;
            ASSERT_TRUE(sized.textStyle) << c.name;
            EXPECT_EQ(sized.textStyle->boxSizing, TextClipStyle::BoxSizing::fixed) << c.name;
            EXPECT_EQ(sized.textStyle->text, ownStyle ? QStringLiteral("own") : QStringLiteral("shown")) << c.name;
        }
    }
}

TEST_F(TextOverlayViewTest, theChromeResizesTheFittedBoxWithEdgeHandlesAndNoRounding)
{
    TextClipStyle style = fixedTextStyle(QStringLiteral("Hello"));
    style.cornerRadius = 30;
    TimelineClip& clip = addText(ClipKind::title, style);
    const QUuid id = clip.id;
    EXPECT_FALSE(textOn(id)->chromeConfig()) << "not selected";
    select(id);
    const std::optional<CanvasChromeConfig> config = textOn(id)->chromeConfig();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->box, QRectF(100, 80, 200, 40));
    EXPECT_DOUBLE_EQ(config->cornerRadius, 0);
    EXPECT_DOUBLE_EQ(config->minWidth, 0.12);
    EXPECT_DOUBLE_EQ(config->minHeight, 0.04);
    EXPECT_FALSE(config->keepAspect);
    EXPECT_FALSE(config->showsRadiusHandle);
    EXPECT_TRUE(config->showsEdgeHandles);
    EXPECT_FALSE(config->circularOutline);
    EXPECT_FALSE(config->pathChrome);

    // An auto-width caption's resize through its chrome commits a fixed box.
    TimelineClip& caption = addText(ClipKind::caption, TextClipStyle::subtitleDefault(QStringLiteral("Hi")));
    select(caption.id);
    CanvasChromeConfig captionConfig = *textOn(caption.id)->chromeConfig();
    ASSERT_NE(captionConfig.clip.textStyle->boxSizing, TextClipStyle::BoxSizing::fixed);
    std::optional<TimelineClip> committed;
    captionConfig.onCommit = [&](const TimelineClip&, const TimelineClip& after) { committed = after; };
    CanvasLayerResizeChrome chrome;
    const QPointF right(captionConfig.box.right(), captionConfig.box.center().y());
    ASSERT_TRUE(chrome.beginEdgeResize(captionConfig, CanvasResizeGeometry::Edge::trailing, right, 1));
    chrome.resizeStep(right + QPointF(900, 0), CanvasSnapConfig {}, Qt::AltModifier);
    chrome.end();
    ASSERT_TRUE(committed);
    EXPECT_LE(committed->transform.width, 1.0);
    EXPECT_GT(committed->transform.width, captionConfig.clip.transform.width);
    EXPECT_EQ(committed->textStyle->boxSizing, TextClipStyle::BoxSizing::fixed);
}

TEST_F(TextOverlayViewTest, noChromeWhileEditingOrWhileFollowingAPath)
{
    TimelineClip path = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10, {}, 0);
    ShapeClipStyle pathStyle = ShapeClipStyle::solid(ShapeClipStyle::Kind::path);
    pathStyle.pathPoints = { { 0.1, 0.5, {}, {} }, { 0.9, 0.5, {}, {} } };
    path.shapeStyle = pathStyle;
    path.transform.width = 0.8;
    path.transform.height = 0.4;
    addClip(path);
    TextClipStyle onPath = fixedTextStyle(QStringLiteral("along"));
    onPath.pathClipID = path.id;
    const QUuid pathTextID = addText(ClipKind::title, onPath).id;
    const QUuid flatID = addText(ClipKind::title, fixedTextStyle(QStringLiteral("flat"))).id;

    select(pathTextID);
    const TextOverlayView* along = textOn(pathTextID);
    ASSERT_TRUE(along);
    EXPECT_GE(along->pathPoints().size(), 2);
    EXPECT_FALSE(along->chromeConfig());

    select(flatID);
    ASSERT_TRUE(textOn(flatID)->chromeConfig());
    PreviewSessionEdits::setEditingTextClipID(session, flatID);
    EXPECT_FALSE(textOn(flatID)->chromeConfig());
}

} // namespace
} // namespace velotrine::test
