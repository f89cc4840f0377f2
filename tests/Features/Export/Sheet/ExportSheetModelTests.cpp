#include "Features/Export/Sheet/ExportSheetModel.h"

#include "Core/EditorSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using C = ExportSettings::Container;
using P = ExportSizePreset;

class ExportSheetModelTest : public ::testing::Test {
protected:
    // A project of one 30-s title on a 1920×1080 canvas, recorded at 1920×1080.
    ExportSheetModel::Inputs inputs(std::optional<MediaRange> playArea = std::nullopt)
    {
        ExportSheetModel::Inputs in;
        in.project.metadata.title = QStringLiteral("Demo");
        in.project.metadata.captureWidth = 1920;
        in.project.metadata.captureHeight = 1080;
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.kind = ClipKind::title;
        clip.track = TrackKind::overlays;
        clip.duration = MediaTime(30);
        in.project.timeline.clips = { clip };
        in.playAreaRange = playArea;
        in.editorSettings = &m_store;
        in.onSettingsCommitted = [this](const ExportSettings& s) { m_committed.append(s); };
        return in;
    }

    QTemporaryDir m_dir;
    UserDefaults m_defaults { m_dir.filePath(QStringLiteral("prefs.json")) };
    EditorSettingsStore m_store { m_defaults };
    QList<ExportSettings> m_committed;
};

TEST_F(ExportSheetModelTest, OpensFromRememberedSettingsWithoutTheirRange)
{
    ExportSettings remembered;
    remembered.quality = ExportSettings::QualityProfile::high;
    remembered.container = C::gif;
    remembered.width = 1080;
    remembered.height = 1920;
    remembered.exportRange = MediaRange { MediaTime(2), MediaTime(8) };
    m_store.setLastExportSettings(remembered);

    ExportSheetModel model(inputs(MediaRange { MediaTime(3.2), MediaTime(15.9) }));
    EXPECT_EQ(model.settings().container, C::gif);
    EXPECT_FALSE(model.settings().exportRange.has_value());
    EXPECT_EQ(model.sizePreset(), P::vertical1080);
    EXPECT_EQ(model.sizeTab(), ExportSizeGroup::portrait);
    EXPECT_EQ(model.fileName(), QStringLiteral("Demo-highlight-13s"));
    EXPECT_TRUE(model.exportPlayAreaOnly());
}

TEST_F(ExportSheetModelTest, TabsCardsAndTheLimit)
{
    ExportSheetModel model(inputs(MediaRange { MediaTime(0), MediaTime(20) }));
    ASSERT_EQ(model.settings().container, C::lottie); // no video: the movie default turns vector
    // 20 s is over the limit for an animation.
    EXPECT_TRUE(model.animationDurationExceedsLimit());
    EXPECT_FALSE(model.canExport());

    model.chooseOutputTab(ExportOutputTab::image);
    EXPECT_EQ(model.settings().container, C::png);
    EXPECT_TRUE(model.canExport());

    model.chooseOutputTab(ExportOutputTab::video);
    EXPECT_EQ(model.settings().container, C::mp4);
    model.clickFormatCard(C::gif);
    EXPECT_EQ(model.settings().container, C::mp4);
    EXPECT_EQ(model.errorText(),
        QStringLiteral("Animation exports support up to 15 seconds. Enable Play area and set a range of 15s or less."));
    model.clickFormatCard(C::mov);
    EXPECT_EQ(model.settings().container, C::mov);
    EXPECT_FALSE(model.errorText().has_value());

    model.setFileName(QStringLiteral("   "));
    EXPECT_FALSE(model.canExport());
    model.submitFileName();
    EXPECT_EQ(model.fileName(), QStringLiteral("Zephyrcut Export"));
    model.setBusy(true);
    EXPECT_FALSE(model.canExport());
}

TEST_F(ExportSheetModelTest, TypedSizesKeepTheRatioAndTheTab)
{
    ExportSheetModel model(inputs());
    ASSERT_EQ(model.sizePreset(), P::matchCanvas);
    model.applySizePreset(P::hd1080);
    EXPECT_EQ(model.sizeTab(), ExportSizeGroup::landscape);
    QSignalSpy presetSpy(&model, &ExportSheetModel::sizePresetChanged);
    model.typeWidth(1001);
    EXPECT_EQ(QSize(model.settings().width, model.settings().height), QSize(1001, 562));
    EXPECT_EQ(model.sizePreset(), P::custom);
    EXPECT_EQ(model.sizeTab(), ExportSizeGroup::landscape);
    EXPECT_EQ(presetSpy.count(), 1);

    model.typeWidth(100000);
    EXPECT_EQ(model.settings().width, ExportSizeRules::kMaxSide);
    model.setAspectLocked(false);
    model.typeHeight(-5);
    EXPECT_EQ(model.settings().height, 2);
    EXPECT_EQ(model.settings().width, ExportSizeRules::kMaxSide);
}

TEST_F(ExportSheetModelTest, RunSettingsRangeAndContainer)
{
    struct Row {
        double start, end;
        bool on;
        std::optional<std::pair<double, double>> expect;
    };
    const Row rows[] = {
        { 1, 1.05, true, std::nullopt },
        { 1, 1.09, true, std::pair { 1.0, 1.09 } },
        { 8, 3, true, std::pair { 3.0, 8.0 } },
        { 3, 8, false, std::nullopt },
    };
    for (const Row& r : rows) {
        ExportSheetModel model(inputs(MediaRange { MediaTime(r.start), MediaTime(r.end) }));
        model.setExportPlayAreaOnly(r.on);
        const std::optional<MediaRange> range = model.exportSettingsForRun().exportRange;
        ASSERT_EQ(range.has_value(), r.expect.has_value()) << r.start << "-" << r.end;
        if (range) {
            EXPECT_DOUBLE_EQ(range->start.seconds, r.expect->first);
            EXPECT_DOUBLE_EQ(range->end.seconds, r.expect->second);
        }
    }

    ExportSheetModel model(inputs());
    ExportSettings proRes = model.settings();
    proRes.container = C::mp4;
    proRes.codec = ExportSettings::Codec::proRes422;
    model.setSettings(proRes);
    EXPECT_EQ(model.exportSettingsForRun().container, C::mov);
    EXPECT_FALSE(model.oversizeError().has_value());

    // Lossless follows the recording, so a huge capture goes past the bound.
    ExportSheetModel::Inputs big = inputs();
    big.project.metadata.captureWidth = 12000;
    big.project.metadata.captureHeight = 6750;
    ExportSheetModel huge(big);
    ExportSettings lossless = huge.settings();
    lossless.quality = ExportSettings::QualityProfile::lossless;
    huge.setSettings(lossless);
    huge.applySizePreset(P::matchCapture);
    const std::optional<QString> error = huge.oversizeError();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith(QStringLiteral("This export would be 12000 \u00D7 6750 pixels.")))
        << error->toStdString();
}

TEST_F(ExportSheetModelTest, RememberingAndPresetsDropTheRange)
{
    ExportSheetModel model(inputs());
    ExportSettings exported = model.settings();
    exported.container = C::mov;
    exported.exportRange = MediaRange { MediaTime(1), MediaTime(2) };
    model.commitRememberedSettings(exported);
    ExportSettings expected = exported;
    expected.exportRange.reset();
    ASSERT_EQ(m_committed.size(), 1);
    EXPECT_EQ(m_committed.first(), expected);
    EXPECT_EQ(m_store.lastExportSettings(), expected);

    EXPECT_FALSE(model.saveExportPreset(QStringLiteral("   ")));
    EXPECT_TRUE(model.saveExportPreset(QStringLiteral("  Demo ")));
    ASSERT_EQ(m_store.savedExportPresets().size(), 1);
    EXPECT_EQ(m_store.savedExportPresets().first().name, QStringLiteral("Demo"));
}

} // namespace
} // namespace velotrine
