#include "Core/Models/LayerTransform.h"

#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace velotrine {
namespace {

// The twelve keys that are always written, with their identity values.
#define BASE_KEYS                                                                                                      \
    R"("x":0.5,"y":0.5,"width":1,"height":1,"rotation":0,"opacity":1,"cornerRadius":0,"maskShape":"rounded",)"         \
    R"("cropLeft":0,"cropRight":0,"cropTop":0,"cropBottom":0)"

TEST(LayerTransform, roundTripsWithDefaultsAndLeavesNeutralValuesOut)
{
    test::expectRoundTrips<LayerTransform>({
        { "{}", "{" BASE_KEYS "}" },
        { R"({"x":null,"maskShape":null,"contentFit":"cover","flipHorizontal":false,"unknown":[1,2]})",
            "{" BASE_KEYS "}" },
        // Neutral within tolerance: dropped, and read back as the default.
        { R"({"invertMask":false,"invertMaskOpacity":0.5,"rotateX":0.00005,"rotateY":-0.0001,"perspective":0.35004,)"
          R"("maskFeather":0.001,"frameFillHex":"","contentOffsetX":-0.00009,"maskPathPoints":[]})",
            "{" BASE_KEYS "}" },
        { R"({"maskFeather":-0.4})", "{" BASE_KEYS "}" },
        // Everything set, nothing clamped.
        { R"({"x":0.2,"y":0.8,"width":-0.5,"height":2,"rotation":30,"rotateX":10,"rotateY":-5,"perspective":0.6,)"
          R"("opacity":1.5,"cornerRadius":0.1,"maskShape":"path","maskPathPoints":[{"x":0,"y":0},)"
          R"({"x":1,"y":0.5,"handleIn":{"dx":0.1,"dy":0}}],"invertMask":true,"invertMaskOpacity":0.4,)"
          R"("maskFeather":0.3,"frameFillHex":"#FF000080","cropLeft":0.7,"cropRight":-0.1,"cropTop":0.2,)"
          R"("cropBottom":0.1,"contentFit":"fit","contentOffsetX":0.5,"contentOffsetY":-1,"flipHorizontal":true,)"
          R"("flipVertical":true,"aspectLocked":true})",
            R"({"x":0.2,"y":0.8,"width":-0.5,"height":2,"rotation":30,"rotateX":10,"rotateY":-5,"perspective":0.6,)"
            R"("opacity":1.5,"cornerRadius":0.1,"maskShape":"path","maskPathPoints":[{"x":0,"y":0},)"
            R"({"x":1,"y":0.5,"handleIn":{"dx":0.1,"dy":0}}],"invertMask":true,"invertMaskOpacity":0.4,)"
            R"("maskFeather":0.3,"frameFillHex":"#FF000080","cropLeft":0.7,"cropRight":-0.1,"cropTop":0.2,)"
            R"("cropBottom":0.1,"contentFit":"fit","contentOffsetX":0.5,"contentOffsetY":-1,"flipHorizontal":true,)"
            R"("flipVertical":true,"aspectLocked":true})" },
        { R"({"maskShape":"circle","contentFit":"fill","invertMask":true})",
            R"({"x":0.5,"y":0.5,"width":1,"height":1,"rotation":0,"opacity":1,"cornerRadius":0,"maskShape":"circle",)"
            R"("cropLeft":0,"cropRight":0,"cropTop":0,"cropBottom":0,"contentFit":"fill","invertMask":true,)"
            R"("invertMaskOpacity":0.72})" },
        // Wrong types and unknown cases fail the whole transform.
        { R"({"maskShape":"Rounded"})", nullptr },
        { R"({"contentFit":"Cover"})", nullptr },
        { R"({"opacity":"1"})", nullptr },
        { R"({"flipVertical":1})", nullptr },
        { R"({"frameFillHex":5})", nullptr },
        { R"({"maskPathPoints":{}})", nullptr },
        { R"({"maskPathPoints":[{"x":0}]})", nullptr },
    });
}

TEST(LayerTransform, emptyObjectIsIdentityAndIdentityWritesTwelveKeys)
{
    const LayerTransform empty = test::readRecord<LayerTransform>("{}");
    EXPECT_EQ(empty, LayerTransform::identity);
    EXPECT_EQ(empty.maskShape, LayerTransform::MaskShape::rounded);
    EXPECT_EQ(empty.contentFit, LayerTransform::ContentFit::cover);
    EXPECT_EQ(empty.invertMaskOpacity, 0.72);
    EXPECT_EQ(empty.perspective, 0.35);
    const QStringList expected { "cornerRadius", "cropBottom", "cropLeft", "cropRight", "cropTop", "height",
        "maskShape", "opacity", "rotation", "width", "x", "y" };
    EXPECT_EQ(LayerTransform::identity.toJson().keys(), expected);
}

TEST(LayerTransform, everyFieldTakesPartInEquality)
{
    LayerTransform locked = LayerTransform::identity;
    locked.aspectLocked = true;
    EXPECT_NE(locked, LayerTransform::identity);
    LayerTransform filled = LayerTransform::identity;
    filled.frameFillHex = QString();
    EXPECT_NE(filled, LayerTransform::identity);
    LayerTransform notANumber = LayerTransform::identity;
    notANumber.opacity = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(notANumber, notANumber);
}

TEST(LayerTransform, sanitizedCropClampsSidesAndKeepsFivePercent)
{
    struct CropCase {
        LayerTransform::Crop stored;
        LayerTransform::Crop expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CropCase cases[] = {
        { { 0.7, -0.2, 0.48, 0.48 }, { 0.48, 0, 0.475, 0.475 } },
        { { 0.1, 0.2, 0.3, 0.4 }, { 0.1, 0.2, 0.3, 0.4 } },
        { { nan, 0.5, 2, nan }, { 0, 0.48, 0.48, 0 } },
        { { 0.48, 0.47, 0, 0 }, { 0.48, 0.47, 0, 0 } },
    };
    for (const CropCase& c : cases) {
        LayerTransform t;
        t.cropLeft = c.stored.left;
        t.cropRight = c.stored.right;
        t.cropTop = c.stored.top;
        t.cropBottom = c.stored.bottom;
        const LayerTransform::Crop crop = t.sanitizedCrop();
        EXPECT_NEAR(crop.left, c.expected.left, 1e-12);
        EXPECT_NEAR(crop.right, c.expected.right, 1e-12);
        EXPECT_NEAR(crop.top, c.expected.top, 1e-12);
        EXPECT_NEAR(crop.bottom, c.expected.bottom, 1e-12);
        EXPECT_LE(crop.left + crop.right, 0.95 + 1e-12);
        EXPECT_LE(crop.top + crop.bottom, 0.95 + 1e-12);
    }
}

} // namespace
} // namespace velotrine
