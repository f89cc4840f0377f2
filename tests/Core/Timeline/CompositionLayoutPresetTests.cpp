#include "Core/Timeline/CompositionLayoutPreset.h"

#include <QSet>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using P = CompositionLayoutPreset;
using CompositionLayout::MediaAspects;

constexpr double kWide = 16.0 / 9;

void expectBox(const LayerTransform& t, double x, double y, double w, double h)
{
    EXPECT_NEAR(t.x, x, 1e-12);
    EXPECT_NEAR(t.y, y, 1e-12);
    EXPECT_NEAR(t.width, w, 1e-12);
    EXPECT_NEAR(t.height, h, 1e-12);
}

TEST(CompositionLayoutPreset, namesAndTitles)
{
    EXPECT_EQ(enumName(P::duoFocusPiP), QStringLiteral("duoFocusPiP"));
    EXPECT_EQ(enumFromName<P>(u"soloCenter"), P::soloCenter);
    EXPECT_FALSE(enumFromName<P>(u"Centered")) << "a title is not a stored name";
    EXPECT_EQ(CompositionLayout::title(P::soloCenter), QStringLiteral("Centered"));
    EXPECT_EQ(CompositionLayout::title(P::duoFocusPiP), QStringLiteral("Focus + PiP"));
    EXPECT_EQ(CompositionLayout::title(P::duoTopBottom), QStringLiteral("Top / Bottom"));
    EXPECT_EQ(CompositionLayout::title(P::focusPiP), QStringLiteral("Focus + Corner PiPs"));
    QSet<QString> titles;
    for (const auto& entry : enumCases<P>())
        titles.insert(CompositionLayout::title(entry.value));
    EXPECT_EQ(titles.size(), 15);
}

TEST(CompositionLayoutPreset, available_byCanvasShapeAndPictureCount)
{
    using List = QList<P>;
    EXPECT_EQ(CompositionLayout::available(kWide, 1), (List { P::soloCenter, P::soloLeft, P::soloRight }));
    EXPECT_EQ(CompositionLayout::available(0.5625, 0), (List { P::soloCenter, P::soloTop, P::soloBottom }));
    EXPECT_EQ(CompositionLayout::available(1.0, -3).size(), 5);
    EXPECT_EQ(CompositionLayout::available(0.92, 2), (List { P::duoSideBySide, P::duoTopBottom, P::duoFocusPiP }));
    EXPECT_EQ(CompositionLayout::available(1.08, 2), (List { P::duoSideBySide, P::duoTopBottom, P::duoFocusPiP }));
    EXPECT_EQ(CompositionLayout::available(0.9, 2), (List { P::duoTopBottom, P::duoFocusPiP, P::duoSideBySide }));
    EXPECT_EQ(CompositionLayout::available(1.1, 2), (List { P::duoSideBySide, P::duoFocusPiP, P::duoTopBottom }));
    EXPECT_EQ(
        CompositionLayout::available(kWide, 7), (List { P::stackedRight, P::focusPiP, P::sideBySide, P::stackedLeft }));
    EXPECT_EQ(
        CompositionLayout::available(0.5625, 3), (List { P::focusPiP, P::stackedBottom, P::topBottom, P::stackedTop }));
    EXPECT_EQ(CompositionLayout::available(std::nan(""), 3),
        (List { P::focusPiP, P::sideBySide, P::topBottom, P::stackedRight, P::stackedBottom }));
}

TEST(CompositionLayoutPreset, soloCenter_fitsTheScreenByItsAspect)
{
    const auto wide = CompositionLayout::frames(P::soloCenter, kWide, MediaAspects { kWide, {}, {} });
    expectBox(wide.screen, 0.5, 0.5, 0.91, 0.91);
    EXPECT_EQ(wide.screen.cornerRadius, 0) << "0.012 rounds down to a square plate";
    EXPECT_EQ(wide.screen.contentFit, LayerTransform::ContentFit::fit);
    EXPECT_EQ(wide.screen.maskShape, LayerTransform::MaskShape::rounded);
    EXPECT_FALSE(wide.broll);
    EXPECT_FALSE(wide.camera);
    EXPECT_FALSE(wide.webcam);
    EXPECT_EQ(wide.guides.size(), 6);

    const auto fourThree = CompositionLayout::frames(P::soloCenter, kWide, MediaAspects { 4.0 / 3, {}, {} });
    expectBox(fourThree.screen, 0.5, 0.5, 0.6825, 0.91);

    // A very tall picture in a wide slot keeps at least 0.05 on each side.
    const auto tall = CompositionLayout::frames(P::soloTop, 4, MediaAspects { 0.3, {}, {} });
    EXPECT_GE(tall.screen.width, 0.05);
    EXPECT_NEAR(tall.screen.height, 0.52, 1e-12);
}

TEST(CompositionLayoutPreset, inputsAreClamped)
{
    // Canvas 0.3 counts as 0.5 and a screen of 0.1 as 0.3: both give the same layout.
    const auto clamped = CompositionLayout::frames(P::soloCenter, 0.3, MediaAspects { 0.1, {}, {} });
    const auto floor = CompositionLayout::frames(P::soloCenter, 0.5, MediaAspects { 0.3, {}, {} });
    EXPECT_EQ(clamped.screen, floor.screen);
    // Missing b-roll takes the screen's aspect; a missing camera 16:9.
    const auto missing = CompositionLayout::frames(P::stackedRight, kWide, MediaAspects { 1.0, {}, {} });
    const auto given = CompositionLayout::frames(P::stackedRight, kWide, MediaAspects { 1.0, 1.0, kWide });
    EXPECT_EQ(missing.broll, given.broll);
    EXPECT_EQ(missing.camera, given.camera);
}

TEST(CompositionLayoutPreset, duoFocusPiP_putsTheBrollInTheBottomRightCorner)
{
    // Portrait: the corner slot is 0.38 wide and min(0.5625 x 0.38 x 0.95, 0.3) high, its
    // outer edges 0.06 from the canvas edges; a square picture fills its height.
    const auto portrait = CompositionLayout::frames(P::duoFocusPiP, 0.5625, MediaAspects { 0.5625, {}, {} });
    ASSERT_TRUE(portrait.broll);
    expectBox(*portrait.broll, 0.75, 0.83846875, 0.2030625, 0.2030625);
    EXPECT_FALSE(portrait.camera);
    EXPECT_FALSE(portrait.webcam);
    expectBox(portrait.screen, 0.5, 0.5, 0.88, 0.88);

    const auto landscape = CompositionLayout::frames(P::duoFocusPiP, kWide, MediaAspects { kWide, kWide, {} });
    expectBox(*landscape.broll, 0.79, 0.79, 0.3, 0.3);
}

TEST(CompositionLayoutPreset, threePictureLayoutsStyleTheWebcam)
{
    struct Case {
        P preset;
        WebcamLayout::Corner corner;
        double margin;
        double cornerRadius;
        double cameraRadius;
    };
    const Case cases[] = {
        { P::stackedRight, WebcamLayout::Corner::bottomRight, 0.045, 14, 0 },
        { P::focusPiP, WebcamLayout::Corner::bottomRight, 0.06, 18, 0.5 },
        { P::sideBySide, WebcamLayout::Corner::bottomRight, 0.045, 18, 0.5 },
        { P::stackedLeft, WebcamLayout::Corner::bottomLeft, 0.045, 18, 0 },
        { P::stackedBottom, WebcamLayout::Corner::bottomRight, 0.045, 18, 0 },
        { P::topBottom, WebcamLayout::Corner::bottomRight, 0.045, 18, 0.5 },
        { P::stackedTop, WebcamLayout::Corner::topRight, 0.045, 18, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enumName(c.preset).toStdString());
        const auto layout = CompositionLayout::frames(c.preset, kWide, MediaAspects { kWide, 1.0, kWide });
        ASSERT_TRUE(layout.camera);
        ASSERT_TRUE(layout.webcam);
        EXPECT_EQ(layout.webcam->corner, c.corner);
        EXPECT_EQ(layout.webcam->margin, c.margin);
        EXPECT_EQ(layout.webcam->cornerRadius, c.cornerRadius);
        EXPECT_EQ(layout.webcam->shape, WebcamLayout::Shape::rectangle);
        EXPECT_EQ(layout.webcam->size, layout.camera->width);
        EXPECT_EQ(layout.camera->cornerRadius, c.cameraRadius);
        EXPECT_EQ(layout.broll->cornerRadius, 0);
    }
    // The two-picture layouts leave the webcam alone.
    for (const P preset : { P::soloLeft, P::duoSideBySide, P::duoTopBottom, P::duoFocusPiP })
        EXPECT_FALSE(CompositionLayout::frames(preset, kWide, {}).webcam) << enumName(preset).toStdString();
}

TEST(CompositionLayoutPreset, cornerPicturesFollowTheCanvasShape)
{
    // focusPiP on a wide canvas: b-roll 0.28 wide in the top-right corner 0.06 from the edges,
    // a round webcam 0.2 wide in the bottom-right corner.
    const auto wide = CompositionLayout::frames(P::focusPiP, kWide, MediaAspects { kWide, kWide, kWide });
    const double brollH = std::min(kWide * 0.28 * 0.9, 0.28);
    EXPECT_NEAR(wide.broll->x, 0.94 - 0.14, 1e-12);
    EXPECT_NEAR(wide.broll->y, 0.06 + brollH / 2, 1e-12);
    const double cameraH = std::min(kWide * 0.2, 0.24);
    EXPECT_NEAR(wide.camera->y, 0.94 - cameraH / 2, 1e-12);
    EXPECT_NEAR(wide.camera->x, 0.84, 1e-12);

    // sideBySide's webcam sits 0.955 - h/2 down with h = min(0.22 K, 0.4).
    const auto square = CompositionLayout::frames(P::sideBySide, 1.0, MediaAspects { 1.0, 1.0, 1.0 });
    expectBox(*square.camera, 0.845, 0.955 - 0.11, 0.22, 0.22);
    // topBottom's webcam: h = min(0.32 K, 0.22).
    const auto tall = CompositionLayout::frames(P::topBottom, 0.5, MediaAspects { 1.0, 1.0, 0.5 });
    EXPECT_NEAR(tall.camera->y, 0.955 - 0.16 / 2, 1e-12);
}

TEST(CompositionLayoutPreset, guidesAreLaidPerLayoutWithFreshIds)
{
    const auto first = CompositionLayout::frames(P::stackedRight, kWide, {});
    const auto second = CompositionLayout::frames(P::stackedRight, kWide, {});
    ASSERT_EQ(first.guides.size(), 6);
    using O = CanvasGuide::Orientation;
    const std::pair<O, double> expected[] = { { O::vertical, 0.636 }, { O::horizontal, 0.5 }, { O::vertical, 0.045 },
        { O::vertical, 0.955 }, { O::horizontal, 0.045 }, { O::horizontal, 0.955 } };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(first.guides[i].orientation, expected[i].first);
        EXPECT_EQ(first.guides[i].position, expected[i].second);
        EXPECT_EQ(first.guides[i].position, second.guides[i].position);
        EXPECT_NE(first.guides[i].id, second.guides[i].id);
    }
    const auto soloTop = CompositionLayout::frames(P::soloTop, kWide, {});
    ASSERT_EQ(soloTop.guides.size(), 4);
    EXPECT_EQ(soloTop.guides[0].orientation, O::horizontal);
    EXPECT_EQ(soloTop.guides[0].position, 0.565);
}

} // namespace
} // namespace velotrine
