#include "Render/Frame/FrameRenderer.h"

#include "Core/Models/VelotrineProject.h"
#include "Render/Frame/ExportTestClips.h"
#include "Render/Frame/FrameCaches.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

constexpr QSize kSquareCanvas(320, 320);
const QColor kPicture(0, 200, 0);

// The bounds of the pixels near the picture's colour.
QRect pictureBounds(const QImage& frame)
{
    QRect bounds;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            if (std::abs(c.green() - kPicture.green()) < 12 && c.red() < 12 && c.blue() < 12)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// A project without a recording, whose main lane shows a picture: a frozen frame or a still.
// The plate takes the picture's shape, as the stage does, rather than a square; with nothing
// known of its size, 16:9.
TEST(PlateAspect, aMainLanePictureWithoutARecordingKeepsItsShape)
{
    QTemporaryDir package;
    QDir(package.path()).mkpath(QStringLiteral("Media/Freeze"));
    struct Case {
        const char* name;
        ClipKind kind;
        QSize pictureSize;
        bool sizeStored;
        QSize expected; // on the 320 × 320 canvas
    };
    const Case cases[] = {
        { "a frozen frame", ClipKind::freezeFrame, QSize(640, 360), true, QSize(320, 180) },
        { "a still", ClipKind::overlay, QSize(400, 300), true, QSize(320, 240) },
        { "no size anywhere: 16:9", ClipKind::freezeFrame, QSize(640, 360), false, QSize(320, 180) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportFrameRenderer::clearFrameCaches();
        const QString relativePath
            = QStringLiteral("Media/Freeze/%1x%2.png").arg(c.pictureSize.width()).arg(c.pictureSize.height());
        QImage picture(c.pictureSize, QImage::Format_RGB32);
        picture.fill(kPicture);
        ASSERT_TRUE(picture.save(QDir(package.path()).filePath(relativePath)));
        VelotrineProject project;
        project.canvas = CanvasSettings::rawDefault();
        project.canvas.width = kSquareCanvas.width();
        project.canvas.height = kSquareCanvas.height();
        project.canvas.backgroundKind = CanvasSettings::BackgroundKind::solid;
        project.canvas.backgroundColorHex = QStringLiteral("#202020");
        project.cursor.visible = false;
        project.keyDisplay.visible = false;
        const MediaReference media
            = exportMedia(relativePath, c.sizeStored ? c.pictureSize : QSize(), std::optional<double>(3));
        project.media = { media };
        project.timeline.clips = { exportClip(c.kind, TrackKind::screen, 0, 3, media.id) };

        FrameRequest request;
        request.snapshot = std::make_shared<const ExportRenderSnapshot>(
            ExportRenderSnapshot::make(project, package.path(), QSizeF(kSquareCanvas), 0,
                VideoFrameOrientation::Affine::identity(), {}, {}, ExportSettings::QualityProfile::balanced, 30));
        request.compositionSeconds = 1;
        request.renderSize = kSquareCanvas;
        const QRect bounds = pictureBounds(FrameRenderer::render(request));
        EXPECT_NEAR(bounds.width(), c.expected.width(), 2);
        EXPECT_NEAR(bounds.height(), c.expected.height(), 2);
    }
}

} // namespace
} // namespace velotrine::test
