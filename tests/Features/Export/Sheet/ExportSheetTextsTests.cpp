#include "Features/Export/Sheet/ExportSheetTexts.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using namespace ExportSheetTexts;
using C = ExportSettings::Container;
using Codec = ExportSettings::Codec;

TEST(ExportSheetTextsTests, ExtensionChipAndButtonFollowTheWrittenContainer)
{
    struct Row {
        C container;
        Codec codec;
        const char* extension;
        const char* chip;
        const char* button;
    };
    const Row rows[] = {
        { C::mp4, Codec::proRes422, "mov", "MOV \u00B7 ProRes 422", "Export MOV" },
        { C::mp4, Codec::h264, "mp4", "MP4 \u00B7 H.264", "Export MP4" },
        { C::mov, Codec::hevc, "mov", "MOV \u00B7 HEVC", "Export MOV" },
        { C::lottie, Codec::h264, "json", "JSON \u00B7 H.264", "Save Lottie" },
        { C::svg, Codec::h264, "svg", "SVG \u00B7 H.264", "Save SVG" },
        { C::webp, Codec::gif, "webp", "WEBP \u00B7 GIF", "Export WEBP" },
    };
    for (const Row& r : rows) {
        ExportSettings s;
        s.container = r.container;
        s.codec = r.codec;
        EXPECT_EQ(fileExtension(s), QString::fromUtf8(r.extension)) << r.button;
        EXPECT_EQ(fileChip(s), QString::fromUtf8(r.chip)) << r.button;
        EXPECT_EQ(exportButtonTitle(s), QString::fromUtf8(r.button));
    }
    ExportSettings proRes;
    proRes.codec = Codec::proRes4444;
    EXPECT_EQ(outputContainer(proRes), C::mov);
}

TEST(ExportSheetTextsTests, TimecodesAndRangeUnderAnyLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German));
    struct Row {
        double seconds;
        const char* text;
    };
    const Row rows[] = {
        { -3, "0:00.0" },
        { 75.3, "1:15.3" },
        { 3600, "60:00.0" },
        { 59.97, "1:00.0" },
        { 5, "0:05.0" },
    };
    for (const Row& r : rows)
        EXPECT_EQ(formatTimecode(r.seconds), QString::fromLatin1(r.text)) << r.seconds;
    EXPECT_EQ(playAreaRangeLabel(MediaRange { MediaTime(2), MediaTime(7.5) }),
        QString::fromUtf8("0:02.0 \u2013 0:07.5  \u00B7  5.5s"));
    QLocale::setDefault(previous);
}

TEST(ExportSheetTextsTests, FooterChips)
{
    ExportSettings s;
    s.frameRate = 29.97;
    s.quality = ExportSettings::QualityProfile::lossless;
    EXPECT_EQ(qualityChip(s), QString::fromUtf8("Maximum \u00B7 29fps"));
    EXPECT_EQ(sizeChip(QSize(1920, 1080)), QString::fromUtf8("1920 \u00D7 1080"));
}

} // namespace
} // namespace velotrine
