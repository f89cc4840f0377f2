#include "Render/Cursor/PlateCursorPainter.h"

#include "Core/Timeline/LayerFrameStyle.h"

#include <QPainterPath>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// The pointer cut to a rounded pose draws exactly as it did when its mask was set before the
// antialiasing it draws with (the painter then cut everything again): near the corner, where
// the clip's edge shows, between pixels, on a painter with a clip of its own or none.
TEST(PlateCursorPainter, aPointerCutToItsMaskDrawsAsUnderTheClipSetBeforeItsAntialiasing)
{
    LayerTransform pose = LayerTransform::identity;
    pose.maskShape = LayerTransform::MaskShape::rounded;
    pose.cornerRadius = 0.12;
    InteractionTrack::CursorSample sample;
    sample.x = 0.03;
    sample.y = 0.04;
    sample.clickX = 0.02;
    sample.clickY = 0.03;
    sample.clickFlash = 1;
    CursorEnhancement settings;
    settings.scale = 2.5;
    settings.clickHighlightColorHex = QStringLiteral("#FF3030");
    struct Case {
        const char* name;
        QRectF plate;
        bool ownClip;
    };
    const Case cases[] = {
        { "on whole pixels", QRectF(40, 30, 320, 180), false },
        { "between pixels", QRectF(40.37, 30.61, 320.5, 180.25), false },
        { "under a clip of the painter's own", QRectF(40.37, 30.61, 320.5, 180.25), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double aspect = c.plate.width() / c.plate.height();
        const auto canvas = [&](const std::function<void(QPainter&)>& draw) {
            QImage image(420, 260, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor(20, 90, 160));
            QPainter painter(&image);
            if (c.ownClip) {
                painter.setRenderHint(QPainter::Antialiasing);
                QPainterPath frame;
                frame.addRoundedRect(QRectF(10.5, 12.25, 390, 230), 9, 9);
                painter.setClipPath(frame);
                painter.setRenderHint(QPainter::Antialiasing, false);
            }
            draw(painter);
            painter.end();
            return image;
        };
        const QImage drawn = canvas([&](QPainter& painter) {
            PlateCursorPainter::draw(painter, c.plate, pose, LayerTransform::identity, aspect,
                ZoomLayout::Frame::identity(), PlateCursorPainter::Clip::poseMask, sample, settings, 1, std::nullopt);
        });
        const QImage expected = canvas([&](QPainter& painter) {
            painter.save();
            QPainterPath mask = LayerFrameStyle::maskPath(pose, c.plate);
            mask.setFillRule(Qt::WindingFill);
            painter.setClipPath(mask, Qt::IntersectClip);
            PlateCursorPainter::drawOnContent(painter, c.plate, sample, settings, 1, std::nullopt);
            painter.restore();
        });
        ASSERT_FALSE(drawn == canvas([](QPainter&) {})) << "the pointer drew";
        EXPECT_TRUE(drawn == expected);
    }
}

} // namespace
} // namespace velotrine
