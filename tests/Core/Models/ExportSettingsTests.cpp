#include "Core/Models/ExportSettings.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using C = ExportSettings::Container;
using Codec = ExportSettings::Codec;
using Q = ExportSettings::QualityProfile;
using test::readFailure;
using test::readRecord;

constexpr const char* kDefaultWritten = R"({"preset": "productDemo", "quality": "balanced", "codec": "h264",
    "container": "mp4", "width": 1920, "height": 1080, "frameRate": 30, "bitrateMbps": 18,
    "exportChapters": true, "loopGraphics": true, "stillImageExport": false})";

TEST(ExportSettings, emptyObjectIsTheDefaultChoiceAndWritesElevenKeys)
{
    const auto settings = readRecord<ExportSettings>("{}");
    EXPECT_EQ(settings, ExportSettings {});
    EXPECT_EQ(settings.toJson().size(), 11);
    EXPECT_EQ(test::writtenJson(settings), test::canonicalJson(kDefaultWritten));
}

TEST(ExportSettings, readsLenientCodecButStrictPresetQualityAndContainer)
{
    test::expectRoundTripsOver<ExportSettings>(kDefaultWritten,
        {
            { R"({"codec": "av1"})", "{}" },
            { R"({"codec": null})", "{}" },
            { R"({"codec": "proRes4444", "container": "mov"})", R"({"codec": "proRes4444", "container": "mov"})" },
            { R"({"codec": 3})", nullptr, JsonError::Kind::typeMismatch },
            { R"({"container": "mkv"})", nullptr, JsonError::Kind::dataCorrupted },
            { R"({"preset": "tiktok"})", nullptr, JsonError::Kind::dataCorrupted },
            { R"({"quality": "ultra"})", nullptr, JsonError::Kind::dataCorrupted },
            { R"({"width": "1920"})", nullptr, JsonError::Kind::typeMismatch },
            { R"({"exportChapters": 1})", nullptr, JsonError::Kind::typeMismatch },
            { R"({"exportRange": {"start": {"seconds": 1}}})", nullptr, JsonError::Kind::keyNotFound },
            { R"({"exportRange": {"start": {"seconds": 1.5}, "end": {"seconds": 4}}, "width": 1080, "height": 1920,
                 "preset": "socialVertical", "quality": "high", "frameRate": 60, "bitrateMbps": 36.5,
                 "exportChapters": false, "loopGraphics": false, "stillImageExport": true, "container": "lottie"})",
                R"({"exportRange": {"start": {"seconds": 1.5}, "end": {"seconds": 4}}, "width": 1080, "height": 1920,
                 "preset": "socialVertical", "quality": "high", "frameRate": 60, "bitrateMbps": 36.5,
                 "exportChapters": false, "loopGraphics": false, "stillImageExport": true, "container": "lottie"})" },
            { R"({"exportRange": null, "stillImageExport": null})", "{}" },
        });
}

TEST(ExportSettings, qualityProfileSetsRateAndH264ButKeepsOnlyImageContainers)
{
    struct Case {
        Q profile;
        Codec codec;
        C container;
        double bitrate;
        double frameRate;
        C expectedContainer;
    };
    const Case cases[] = {
        { Q::lossless, Codec::proRes4444, C::mov, 56, 60, C::mp4 },
        { Q::web, Codec::gif, C::webp, 8, 24, C::webp },
        { Q::balanced, Codec::gif, C::gif, 12, 24, C::gif },
        { Q::high, Codec::hevc, C::png, 36, 30, C::png },
        { Q::high, Codec::h264, C::jpg, 36, 30, C::jpg },
        { Q::web, Codec::h264, C::avif, 8, 24, C::avif },
        { Q::high, Codec::h264, C::svg, 36, 30, C::mp4 },
        { Q::web, Codec::h264, C::lottie, 8, 24, C::mp4 },
        { Q::web, Codec::h264, C::fcpxml, 8, 24, C::mp4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enumName(c.container).toStdString());
        ExportSettings settings;
        settings.preset = ExportSettings::Preset::transparent;
        settings.codec = c.codec;
        settings.container = c.container;
        settings.width = 640;
        settings.exportRange = MediaRange { MediaTime(1), MediaTime(2) };
        settings.stillImageExport = true;
        ExportSettings expected = settings;
        settings.applyQualityProfile(c.profile);
        expected.quality = c.profile;
        expected.bitrateMbps = c.bitrate;
        expected.frameRate = c.frameRate;
        expected.codec = Codec::h264;
        expected.container = c.expectedContainer;
        EXPECT_EQ(settings, expected);
    }
}

TEST(ExportSettings, containerExtensionsFollowTheirNamesExceptLottie)
{
    for (const auto& c : EnumNames<C>::cases) {
        const QString expected = c.value == C::lottie ? QStringLiteral("json") : QString::fromLatin1(c.name.data());
        EXPECT_EQ(fileExtension(c.value), expected);
    }
    EXPECT_EQ(enumName(C::lottie), QStringLiteral("lottie"));
}

TEST(ExportSettings, enumerationsKeepTheirCaseOrder)
{
    const auto names = [](const auto& cases) {
        QStringList list;
        for (const auto& c : cases)
            list.append(QString::fromLatin1(c.name.data(), qsizetype(c.name.size())));
        return list.join(u',');
    };
    EXPECT_EQ(names(EnumNames<ExportSettings::Preset>::cases),
        QStringLiteral("web,youtube,productDemo,socialVertical,socialSquare,highQuality,transparent"));
    EXPECT_EQ(names(EnumNames<Q>::cases), QStringLiteral("web,balanced,high,lossless"));
    EXPECT_EQ(names(EnumNames<Codec>::cases), QStringLiteral("h264,hevc,proRes422,proRes4444,gif"));
    EXPECT_EQ(names(EnumNames<C>::cases), QStringLiteral("mp4,mov,gif,png,jpg,avif,webp,fcpxml,lottie,svg"));
}

TEST(ExportSettings, equalityAndHashSeeTheRange)
{
    ExportSettings a;
    ExportSettings b;
    b.exportRange = MediaRange {};
    EXPECT_NE(a, b);
    a.exportRange = MediaRange {};
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.exportRange->end = MediaTime(1);
    EXPECT_NE(a, b);
}

} // namespace
} // namespace velotrine
