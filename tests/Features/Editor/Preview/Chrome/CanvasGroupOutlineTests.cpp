#include "Features/Editor/Preview/Chrome/CanvasGroupOutline.h"

#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Preview/Layers/ClipLayerViews.h"
#include "Features/Timeline/Panel/TimelineClipLook.h"
#include "Render/Frame/ExportTestClips.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

GroupLayerFields outlinedGroup(bool selected)
{
    GroupLayerFields fields;
    fields.clip = exportClip(ClipKind::group, TrackKind::overlays, 0, 10);
    fields.clip.transform.x = 0.5;
    fields.clip.transform.y = 0.5;
    fields.clip.transform.width = 0.5;
    fields.clip.transform.height = 0.25;
    fields.canvasSize = QSizeF(1000, 600);
    fields.time = 1;
    fields.switches.isSelected = selected;
    fields.childCount = 3;
    return fields;
}

TEST(CanvasGroupOutline, theBadgeNamesTheGroupOrItsKindAndCountsItsMembers)
{
    struct Case {
        std::optional<QString> label;
        bool mask;
        QString expected;
    };
    const QList<Case> cases = {
        { QStringLiteral("Intro"), false, QStringLiteral("Intro \u00b7 3") },
        { std::nullopt, false, QStringLiteral("Compound \u00b7 3") },
        { std::nullopt, true, QStringLiteral("Mask group \u00b7 3") },
        // A name cleared in the inspector stays cleared, as on the timeline.
        { QString(), false, QStringLiteral(" \u00b7 3") },
        { QString(), true, QStringLiteral(" \u00b7 3") },
        { QStringLiteral(" Intro "), false, QStringLiteral(" Intro  \u00b7 3") },
    };
    for (const Case& c : cases) {
        TimelineClip group = exportClip(ClipKind::group, TrackKind::overlays, 0, 10);
        group.label = c.label;
        group.isMaskGroup = c.mask;
        EXPECT_EQ(CanvasGroupOutline::badgeText(group, 3), c.expected);
        if (!c.mask) {
            EXPECT_EQ(CanvasGroupOutline::badgeText(group, 3), TimelineClipLook::label(group, 3))
                << "as on the timeline";
        }
    }
}

TEST(CanvasGroupOutline, theOutlineRunsAlongTheChromeFrameOnlyWhileSelected)
{
    EXPECT_FALSE(CanvasGroupOutline::make(outlinedGroup(false)));
    GroupLayerFields rotated = outlinedGroup(true);
    rotated.clip.transform.rotation = 30;
    const std::optional<CanvasGroupOutline> outline = CanvasGroupOutline::make(rotated);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->frame, QRectF(206, 181, 588, 238)) << "the 500 x 150 box grown by 44";
    EXPECT_EQ(outline->rotationDegrees, 30);

    // A member with an inverted mask frames the group: unrotated, around its box.
    GroupLayerFields framed = rotated;
    TimelineClip member = exportClip(ClipKind::shape, TrackKind::overlays, 0, 10);
    member.transform.x = 0.3;
    member.transform.y = 0.5;
    member.transform.width = 0.2;
    member.transform.height = 0.2;
    member.transform.invertMask = true;
    framed.childClips = { member };
    const std::optional<CanvasGroupOutline> around = CanvasGroupOutline::make(framed);
    ASSERT_TRUE(around);
    EXPECT_EQ(around->rotationDegrees, 0);
    EXPECT_EQ(around->frame, QRectF(200 - 44, 240 - 44, 200 + 88, 120 + 88));

    QImage image(1000, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        CanvasGroupOutline::make(outlinedGroup(true))->paint(painter);
    }
    if (const QString out = qEnvironmentVariable("VELOTRINE_SHOTS"); !out.isEmpty())
        image.save(out + QStringLiteral("/group-outline.png"));
    const auto compoundAt = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.blue() > 120 && c.red() > 60 && c.green() < c.blue();
    };
    int lit = 0;
    for (int x = 300; x < 700; ++x)
        lit += compoundAt(x, 419 - 1) ? 1 : 0; // the bottom edge, stroked inside the frame
    EXPECT_GT(lit, 100) << "dashed along the frame's edge";
    EXPECT_LT(lit, 380) << "with gaps";
    EXPECT_TRUE(compoundAt(206 + 8, 181 + 12)) << "the badge at the frame's top-left corner";
    EXPECT_FALSE(compoundAt(500, 300)) << "nothing inside";
}

} // namespace
} // namespace velotrine::test
