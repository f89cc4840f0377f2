#include "Features/Export/Sheet/ExportSheetTexts.h"

#include "Features/Export/ExportRun.h"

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

// One rule for the rate: a row says what choosing it exports at, the footer says what the
// chosen one exports at, and both are the export's own rate (its web cap included).
TEST(ExportSheetTextsTests, theRowsAndTheFooterShowTheFrameRateTheExportUses)
{
    using Q = ExportSettings::QualityProfile;
    const auto fpsIn = [](const QString& text) {
        const qsizetype end = text.indexOf(QStringLiteral("fps"));
        qsizetype start = end;
        while (start > 0 && text.at(start - 1).isDigit())
            --start;
        return end < 0 ? QString() : text.mid(start, end - start);
    };
    ExportSettings fresh; // balanced at 30 fps, as a new project has it
    EXPECT_EQ(fpsIn(qualityChip(fresh, 10)), QStringLiteral("30"));
    EXPECT_EQ(fpsIn(qualityDescription(Q::balanced, frameRateOfChoice(fresh, Q::balanced, 10))), QStringLiteral("30"))
        << "the chosen row and the footer agree";
    for (const double timeline : { 10.0, 120.0, 400.0 }) {
        for (const Q chosen : { Q::web, Q::balanced, Q::high, Q::lossless }) {
            ExportSettings settings = fresh;
            settings.applyQualityProfile(chosen);
            for (const Q row : { Q::web, Q::balanced, Q::high }) {
                SCOPED_TRACE(testing::Message() << timeline << " s, " << enumName(chosen).toStdString() << " chosen, "
                                                << enumName(row).toStdString() << " row");
                const QString shown = fpsIn(qualityDescription(row, frameRateOfChoice(settings, row, timeline)));
                ExportSettings after = settings;
                after.applyQualityProfile(row); // what clicking the row does
                EXPECT_EQ(shown, fpsIn(qualityChip(after, timeline)));
                const double used = ExportRun::cappedFrameRate(after, ExportRun::exportLength(after, timeline));
                EXPECT_EQ(shown, QString::number(static_cast<long long>(used)));
            }
        }
    }
    ExportSettings web = fresh;
    web.applyQualityProfile(Q::web);
    EXPECT_EQ(qualityChip(web, 400), QString::fromUtf8("Web \u00B7 18fps")) << "the cap of a long web export";
    EXPECT_EQ(qualityDescription(Q::web, frameRateOfChoice(fresh, Q::web, 100)),
        QString::fromUtf8("720p \u00B7 20fps \u00B7 Smaller file"));
}

} // namespace
} // namespace velotrine
