#include "Features/Export/Sheet/ExportSheetModel.h"

#include "Core/EditorSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Export/Sheet/ExportSheetTexts.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using C = ExportSettings::Container;
using Q = ExportSettings::QualityProfile;
using Codec = ExportSettings::Codec;
using P = ExportSizePreset;
using G = ExportSizeGroup;

// Quality, size tabs, the codec rule and the presets, over a 1920×1080 canvas recorded at
// 2560×1600.
class ExportSheetOptionsTest : public ::testing::Test {
protected:
    std::unique_ptr<ExportSheetModel> open(QSize canvas = QSize(1920, 1080), bool withStore = true)
    {
        ExportSheetModel::Inputs in;
        in.project.canvas.width = canvas.width();
        in.project.canvas.height = canvas.height();
        in.project.metadata.captureWidth = 2560;
        in.project.metadata.captureHeight = 1600;
        in.project.exportSettings.width = canvas.width();
        in.project.exportSettings.height = canvas.height();
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.kind = ClipKind::screenVideo;
        clip.track = TrackKind::screen;
        clip.duration = MediaTime(10);
        in.project.timeline.clips = { clip };
        in.editorSettings = withStore ? &m_store : nullptr;
        in.defaults = &m_defaults;
        auto model = std::make_unique<ExportSheetModel>(std::move(in));
        model->sheetAppeared();
        return model;
    }

    static void change(ExportSheetModel& model, const std::function<void(ExportSettings&)>& edit)
    {
        ExportSettings next = model.settings();
        edit(next);
        model.setSettings(next);
    }

    QTemporaryDir m_dir;
    UserDefaults m_defaults { m_dir.filePath(QStringLiteral("prefs.json")) };
    EditorSettingsStore m_store { m_defaults };
};

TEST_F(ExportSheetOptionsTest, qualityProfilesSwitchBetweenCanvasAndCaptureAndResetTheCodec)
{
    auto model = open();
    model->chooseQuality(Q::lossless);
    EXPECT_EQ(model->sizePreset(), P::matchCapture);
    EXPECT_EQ(model->resolvedExportSize(), QSize(2844, 1600));
    for (Q quality : { Q::web, Q::balanced, Q::high }) {
        model->chooseQuality(Q::lossless);
        model->chooseQuality(quality);
        EXPECT_EQ(model->sizePreset(), P::matchCanvas);
    }
    model->applySizePreset(P::hd1080);
    model->chooseQuality(Q::lossless);
    EXPECT_EQ(model->sizePreset(), P::matchCapture); // Maximum always takes the capture size
    model->applySizePreset(P::hd720);
    model->chooseQuality(Q::web);
    EXPECT_EQ(model->sizePreset(), P::hd720);

    struct Case {
        C before;
        C after;
    };
    for (const Case& c : { Case { C::mov, C::mp4 }, Case { C::gif, C::gif }, Case { C::png, C::png },
             Case { C::jpg, C::jpg }, Case { C::avif, C::avif }, Case { C::webp, C::webp } }) {
        change(*model, [&](ExportSettings& s) {
            s.container = c.before;
            s.codec = Codec::hevc;
        });
        model->chooseQuality(Q::high);
        EXPECT_EQ(model->settings().container, c.after);
        EXPECT_EQ(model->settings().codec, Codec::h264);
    }
    model->chooseCodec(Codec::proRes4444);
    model->chooseQuality(Q::balanced);
    EXPECT_EQ(ExportSheetTexts::formatLine(model->settings()) + QStringLiteral("  |  ")
            + ExportSheetTexts::codecLine(model->settings()),
        QStringLiteral("Format: MP4  |  Codec: H.264"));
}

TEST_F(ExportSheetOptionsTest, sizeTabsApplyTheirFirstPresetUnlessThePresetIsListed)
{
    auto model = open();
    model->chooseSizeTab(G::landscape);
    EXPECT_EQ(model->sizePreset(), P::hd540);
    EXPECT_EQ(model->resolvedExportSize(), QSize(960, 540));
    model->chooseSizeTab(G::match);
    EXPECT_EQ(model->sizePreset(), P::matchCanvas);

    model->chooseSizeTab(G::social);
    const ExportSettings& s = model->settings();
    EXPECT_EQ(model->sizePreset(), P::tikTok);
    EXPECT_EQ(QSize(int(s.width), int(s.height)), QSize(1080, 1920));
    EXPECT_EQ(s.quality, Q::high);
    EXPECT_EQ(s.codec, Codec::h264);
    EXPECT_EQ(s.container, C::mp4);
    EXPECT_DOUBLE_EQ(s.frameRate, 30);
    EXPECT_DOUBLE_EQ(s.bitrateMbps, 40);

    model->typeWidth(1000);
    EXPECT_EQ(model->sizePreset(), P::custom);
    EXPECT_EQ(model->sizeTab(), G::social); // typing keeps the open tab
    model->chooseSizeTab(G::social); // the open tab does nothing
    EXPECT_EQ(model->sizePreset(), P::custom);
    model->chooseSizeTab(G::square);
    EXPECT_EQ(model->sizePreset(), P::square720);

    model->setAspectLocked(false);
    model->typeWidth(1);
    EXPECT_EQ(model->settings().width, 2);
}

TEST_F(ExportSheetOptionsTest, proResTakesMovAndMaximumAndKeepsTheCodecBlockOpen)
{
    auto model = open();
    model->chooseQuality(Q::high);
    model->setBitrateMbps(100);
    model->chooseCodec(Codec::proRes422);
    EXPECT_EQ(model->settings().container, C::mov);
    EXPECT_EQ(model->settings().quality, Q::lossless);
    EXPECT_EQ(model->settings().codec, Codec::proRes422);
    EXPECT_TRUE(model->showAdvancedFormat());
    model->chooseContainer(C::mp4); // the picker is off
    EXPECT_EQ(model->settings().container, C::mov);

    change(*model, [](ExportSettings& s) {
        s.container = C::mp4;
        s.quality = Q::high;
        s.codec = Codec::proRes4444;
    });
    model->chooseCodec(Codec::proRes422);
    EXPECT_EQ(model->settings().container, C::mov);
    EXPECT_EQ(model->settings().quality, Q::lossless);

    model->chooseCodec(Codec::hevc);
    EXPECT_EQ(model->settings().container, C::mov);
    EXPECT_EQ(model->settings().quality, Q::lossless);
    EXPECT_DOUBLE_EQ(model->settings().bitrateMbps, 100);
    model->chooseContainer(C::mp4);
    EXPECT_EQ(model->settings().container, C::mp4);

    // Opening on ProRes runs nothing.
    ExportSettings stored;
    stored.codec = Codec::proRes422;
    stored.container = C::mp4;
    stored.quality = Q::high;
    stored.bitrateMbps = 18.5;
    m_store.setLastExportSettings(stored);
    auto reopened = open();
    EXPECT_EQ(reopened->settings().container, C::mp4);
    EXPECT_EQ(reopened->settings().quality, Q::high);
    EXPECT_FALSE(reopened->showAdvancedFormat());

    for (auto [mbps, text] : { std::pair { 0.0, "Auto" }, std::pair { -3.0, "Auto" }, std::pair { 12.0, "12 Mbps" },
             std::pair { 100.0, "100 Mbps" } })
        EXPECT_EQ(ExportSheetTexts::bitrateLabel(mbps), QString::fromUtf8(text));
}

TEST_F(ExportSheetOptionsTest, builtInPresetsMatchOnQualityFormatAndSizeOnly)
{
    auto model = open();
    const QList<BuiltInExportPreset> presets = model->builtInExportPresets();
    ASSERT_EQ(presets.size(), 3);
    EXPECT_EQ(presets[2].name, QStringLiteral("High \u00B7 Canvas"));
    model->applyExportPreset(presets[1].settings, std::nullopt);
    EXPECT_TRUE(model->isBuiltInPresetSelected(presets[1]));
    EXPECT_TRUE(model->isBuiltInPresetSelected(presets[2])); // same size on this canvas
    EXPECT_FALSE(model->isBuiltInPresetSelected(presets[0]));
    EXPECT_EQ(model->sizePreset(), P::matchCanvas);

    model->setBitrateMbps(50);
    change(*model, [](ExportSettings& s) { s.frameRate = 60; });
    EXPECT_TRUE(model->isBuiltInPresetSelected(presets[1]));
    for (const auto& edit :
        std::vector<std::function<void(ExportSettings&)>> { [](ExportSettings& s) { s.quality = Q::balanced; },
            [](ExportSettings& s) { s.codec = Codec::hevc; }, [](ExportSettings& s) { s.container = C::mov; },
            [](ExportSettings& s) { s.width = 1280; }, [](ExportSettings& s) { s.height = 720; } }) {
        model->applyExportPreset(presets[1].settings, std::nullopt);
        change(*model, edit);
        EXPECT_FALSE(model->isBuiltInPresetSelected(presets[1]));
    }

    auto tiny = open(QSize(1, 1));
    EXPECT_EQ(tiny->builtInExportPresets()[2].settings.width, 2);
    EXPECT_EQ(tiny->builtInExportPresets()[2].settings.height, 2);
}

TEST_F(ExportSheetOptionsTest, applyingAPresetSetsTheWholeChoiceTabAndSize)
{
    auto model = open();
    struct Case {
        C container;
        bool still;
        ExportOutputTab tab;
    };
    for (const Case& c :
        { Case { C::png, false, ExportOutputTab::image }, Case { C::jpg, false, ExportOutputTab::image },
            Case { C::avif, false, ExportOutputTab::image }, Case { C::webp, true, ExportOutputTab::image },
            Case { C::webp, false, ExportOutputTab::video }, Case { C::mp4, false, ExportOutputTab::video } }) {
        ExportSettings preset;
        preset.container = c.container;
        preset.stillImageExport = c.still;
        preset.exportRange = MediaRange { MediaTime(1), MediaTime(2) };
        model->applyExportPreset(preset, std::nullopt);
        EXPECT_EQ(model->outputTab(), c.tab);
        EXPECT_FALSE(model->settings().exportRange);
    }

    // A saved 1000×1000 applied while Landscape was open keeps its size and its chip.
    ExportSettings square;
    square.width = 1000;
    square.height = 1000;
    m_store.saveExportPreset(QStringLiteral("Square"), square);
    const SavedExportPreset saved = m_store.savedExportPresets().first();
    model->chooseSizeTab(G::landscape);
    model->applyExportPreset(saved.settings, saved.id);
    EXPECT_EQ(model->resolvedExportSize(), QSize(1000, 1000));
    EXPECT_EQ(model->sizePreset(), P::custom);
    EXPECT_EQ(model->sizeTab(), G::match);
    EXPECT_EQ(model->activePresetID(), saved.id);
    for (const BuiltInExportPreset& builtIn : model->builtInExportPresets())
        EXPECT_FALSE(model->isBuiltInPresetSelected(builtIn));

    m_store.saveExportPreset(QStringLiteral("Other"), square);
    model->deleteSavedExportPreset(m_store.savedExportPresets().first().id);
    EXPECT_EQ(model->activePresetID(), saved.id); // another one went
    model->deleteSavedExportPreset(saved.id);
    EXPECT_FALSE(model->activePresetID());
}

TEST_F(ExportSheetOptionsTest, savingAPresetKeepsTheOutputSizeAndTheNewest24)
{
    auto model = open();
    model->chooseQuality(Q::lossless);
    EXPECT_EQ(model->proposedPresetName(), QStringLiteral("Maximum"));
    EXPECT_FALSE(model->saveExportPreset(QStringLiteral("   ")));
    EXPECT_TRUE(m_store.savedExportPresets().isEmpty());
    change(*model, [](ExportSettings& s) { s.exportRange = MediaRange { MediaTime(1), MediaTime(3) }; });
    EXPECT_TRUE(model->saveExportPreset(QStringLiteral("  Demo  ")));
    const SavedExportPreset first = m_store.savedExportPresets().first();
    EXPECT_EQ(first.name, QStringLiteral("Demo"));
    EXPECT_EQ(QSize(int(first.settings.width), int(first.settings.height)), model->outputPixelSize());
    EXPECT_FALSE(first.settings.exportRange);
    for (int i = 0; i < 24; ++i)
        model->saveExportPreset(QStringLiteral("P%1").arg(i));
    EXPECT_EQ(m_store.savedExportPresets().size(), 24);
    EXPECT_EQ(m_store.savedExportPresets().last().name, QStringLiteral("P0")); // "Demo" was pushed out

    auto withoutStore = open(QSize(1920, 1080), false);
    EXPECT_FALSE(withoutStore->saveExportPreset(QStringLiteral("Demo")));
}

TEST_F(ExportSheetOptionsTest, theWebCopyChoiceOutlivesTheDialogAndTheLaunch)
{
    auto model = open();
    EXPECT_FALSE(model->createOptimizedCopy());
    model->setCreateOptimizedCopy(true);
    EXPECT_TRUE(open()->createOptimizedCopy());
    UserDefaults relaunched(m_dir.filePath(QStringLiteral("prefs.json")));
    ExportSheetModel::Inputs in;
    in.defaults = &relaunched;
    EXPECT_TRUE(ExportSheetModel(std::move(in)).createOptimizedCopy());
}

} // namespace
} // namespace velotrine
