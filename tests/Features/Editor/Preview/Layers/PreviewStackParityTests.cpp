#include "PreviewStackTestSupport.h"

#include "Platform/Media/TestPatternWriter.h"

#include <QDir>
#include <QPainter>

namespace velotrine::test {
namespace {

// The largest channel difference of two frames of one size.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 255;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            largest = std::max({ largest, std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                std::abs(qBlue(p[x]) - qBlue(q[x])), std::abs(qAlpha(p[x]) - qAlpha(q[x])) });
    }
    return largest;
}

class PreviewStackParityTest : public PreviewStackTest { };

// The stage's canvas image is the export's frame: on a recording with a solid background, an
// image overlay, a text, the pointer and a 2x zoom, the stack's request and the export's own
// order draw the same pixels at three times.
TEST_F(PreviewStackParityTest, canvasImageEqualsTheExportsFrame)
{
    QDir(folder.path()).mkpath(QStringLiteral("Media"));
    QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(240, 190, 60));
    QPainter(&picture).fillRect(QRect(40, 40, 120, 220), QColor(30, 90, 200));
    ASSERT_TRUE(picture.save(QDir(folder.path()).filePath(QStringLiteral("Media/picture.png"))));

    givePlayer();
    project().canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
    project().canvas.backgroundColorHex = QStringLiteral("#2A6F97");
    project().cursor.visible = true;
    project().cursor.hideWhenInactive = false;
    project().keyDisplay.visible = false;
    for (int i = 0; i <= 40; ++i) {
        InteractionEvent move;
        move.id = QUuid::createUuid();
        move.time = MediaTime { i * 0.1 };
        move.x = 0.3 + i * 0.01;
        move.y = 0.4;
        project().interactions.events.append(move);
    }
    addScreen(0, 4);
    const MediaReference media = addMedia(QStringLiteral("Media/picture.png"));
    TimelineClip image = exportClip(ClipKind::image, TrackKind::images, 0, 4, media.id);
    image.transform.x = 0.7;
    image.transform.width = 0.3;
    image.transform.height = 0.3;
    addClip(image);
    TimelineClip text = exportClip(ClipKind::title, TrackKind::overlays, 0, 4, {}, 1);
    text.textStyle = TextClipStyle::titleDefault(QStringLiteral("Same pixels"));
    text.transform.y = 0.2;
    addClip(text);
    ZoomBlock zoom;
    zoom.range = MediaRange { MediaTime { 0 }, MediaTime { 4 } };
    zoom.strength = 0.75;
    project().timeline.zooms = { zoom };

    const QSize device(384, 216);
    for (const double time : { 0.5, 1.7, 3.2 }) {
        SCOPED_TRACE(time);
        player->setFrames({ { 1,
            testPatternFrame(QSize(640, 360), int(time * 30)).convertToFormat(QImage::Format_ARGB32_Premultiplied) } });
        state.sampleTime = time;
        refresh();
        const PreviewStackParameters stack = parameters(QSizeF(device) / 2);
        std::optional<FrameRequest> canvas = visual.frameRequest(frame(), stack, device);
        ASSERT_TRUE(canvas.has_value());
        FrameRequest exported = *canvas;
        exported.layers.reset();
        exported.path = FramePath::general;
        const QImage stage = FrameRenderer::render(*canvas);
        const QImage reference = FrameRenderer::render(exported);
        EXPECT_LE(largestDifference(stage, reference), 2);
        // The frame shows the picture, the plate and the text, not only the background.
        EXPECT_NE(stage.pixel(device.width() * 7 / 10, device.height() / 2), QColor(0x2A, 0x6F, 0x97).rgb());
    }
}

} // namespace
} // namespace velotrine::test
