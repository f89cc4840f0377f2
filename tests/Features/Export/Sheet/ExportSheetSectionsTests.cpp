#include "Features/Export/Sheet/ExportSheet.h"

#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "Core/EditorSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "FakeExportSheetEngine.h"
#include "Features/Export/Sheet/ExportAspectLockButton.h"
#include "Features/Export/Sheet/ExportAudioCard.h"
#include "Features/Export/Sheet/ExportAudioSection.h"
#include "Features/Export/Sheet/ExportCodecSection.h"
#include "Features/Export/Sheet/ExportDisclosureButton.h"
#include "Features/Export/Sheet/ExportPresetBar.h"
#include "Features/Export/Sheet/ExportPresetChip.h"
#include "Features/Export/Sheet/ExportQualityRow.h"
#include "Features/Export/Sheet/ExportQualitySection.h"
#include "Features/Export/Sheet/ExportSizeChip.h"
#include "Features/Export/Sheet/ExportSizeSection.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

using Codec = ExportSettings::Codec;
using C = ExportSettings::Container;

// The dialog over a 1920×1080 canvas recorded at 2560×1600, with fakes for the engine and
// the save dialog.
class ExportSheetSectionsTest : public ::testing::Test {
protected:
    std::unique_ptr<ExportSheet> open(int markers = 0)
    {
        ExportSheetModel::Inputs in;
        in.project.metadata.title = QStringLiteral("Demo");
        in.project.metadata.captureWidth = 2560;
        in.project.metadata.captureHeight = 1600;
        in.project.canvas.width = 1920;
        in.project.canvas.height = 1080;
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.kind = ClipKind::screenVideo;
        clip.track = TrackKind::screen;
        clip.duration = MediaTime(10);
        in.project.timeline.clips = { clip };
        for (int i = 0; i < markers; ++i) {
            TimelineMarker marker;
            marker.time = MediaTime(i + 1);
            in.project.timeline.markers.append(marker);
        }
        in.editorSettings = &m_store;
        in.defaults = &m_defaults;
        ExportSheet::Services services;
        services.engine = std::make_unique<FakeExportSheetEngine>();
        services.savePanel = [](const SavePanelRequest&) { return std::nullopt; };
        services.pausePlayback = [] {};
        auto sheet = std::make_unique<ExportSheet>(std::move(in), std::move(services));
        sheet->show();
        return sheet;
    }

    QTemporaryDir m_dir;
    UserDefaults m_defaults { m_dir.filePath(QStringLiteral("prefs.json")) };
    EditorSettingsStore m_store { m_defaults };
};

TEST_F(ExportSheetSectionsTest, qualityRowsSelectOneAndTheDisclosureShowsTheCodecBlockForMovies)
{
    auto sheet = open();
    auto* quality = sheet->findChild<ExportQualitySection*>();
    ASSERT_NE(quality, nullptr);
    const auto selectedRows = [&] {
        int n = 0;
        for (ExportQualityRow* row : quality->rows())
            n += row->isSelected();
        return n;
    };
    EXPECT_EQ(selectedRows(), 1);
    quality->rows()[3]->click();
    EXPECT_EQ(selectedRows(), 1);
    EXPECT_TRUE(quality->rows()[3]->isSelected());
    EXPECT_EQ(quality->formatLine()->text(), QStringLiteral("Format: MP4"));
    EXPECT_EQ(quality->codecLine()->text(), QStringLiteral("Codec: H.264"));

    EXPECT_EQ(quality->disclosure()->text(), QStringLiteral("Codec & format"));
    EXPECT_FALSE(quality->codecSection()->isVisible());
    quality->disclosure()->click();
    EXPECT_EQ(quality->disclosure()->text(), QStringLiteral("Hide codec"));
    EXPECT_TRUE(quality->codecSection()->isVisible());
    sheet->model().clickFormatCard(C::gif);
    EXPECT_FALSE(quality->codecSection()->isVisibleTo(sheet.get())); // not for a GIF, though open
    EXPECT_TRUE(sheet->model().showAdvancedFormat());
}

TEST_F(ExportSheetSectionsTest, theCodecRuleShowsItsNoteAndTheStoredBitrateSurvivesTheSlider)
{
    auto sheet = open();
    sheet->model().setBitrateMbps(100);
    sheet->model().setShowAdvancedFormat(true);
    auto* codec = sheet->findChild<ExportCodecSection*>();
    ASSERT_NE(codec, nullptr);
    EXPECT_EQ(codec->bitrateLabel()->text(), QStringLiteral("100 Mbps"));
    EXPECT_EQ(codec->bitrateSlider()->value(), 64);
    EXPECT_DOUBLE_EQ(sheet->model().settings().bitrateMbps, 100); // the clamp wrote nothing
    EXPECT_FALSE(codec->proResNote()->isVisibleTo(codec));

    emit codec->codecPicker()->segmentPressed(2); // ProRes 422
    EXPECT_EQ(sheet->model().settings().container, C::mov);
    EXPECT_TRUE(codec->proResNote()->isVisibleTo(codec));
    EXPECT_FALSE(codec->bitrateBlock()->isVisibleTo(codec));
    EXPECT_FALSE(codec->containerPicker()->isEnabled());
    emit codec->codecPicker()->segmentPressed(1); // HEVC
    EXPECT_TRUE(codec->containerPicker()->isEnabled());
    EXPECT_TRUE(codec->bitrateBlock()->isVisibleTo(codec));
    EXPECT_EQ(codec->bitrateLabel()->text(), QStringLiteral("100 Mbps"));
}

TEST_F(ExportSheetSectionsTest, theSizeSectionShowsTheWrittenSizeChipsAndTheCustomFields)
{
    auto sheet = open();
    auto* size = sheet->findChild<ExportSizeSection*>();
    ASSERT_NE(size, nullptr);
    ASSERT_EQ(size->chips().size(), 2);
    ExportSizeChip* capture = size->chips()[1];
    EXPECT_EQ(capture->subtitle(), QStringLiteral("2844\u00D71600"));
    EXPECT_EQ(capture->toolTip(), QStringLiteral("Sharp \u00B7 same aspect"));
    EXPECT_TRUE(capture->showsRadio());

    sheet->model().chooseSizeTab(ExportSizeGroup::landscape);
    ASSERT_EQ(size->chips().size(), 5);
    for (ExportSizeChip* chip : size->chips())
        EXPECT_FALSE(chip->showsRadio());
    sheet->model().applySizePreset(ExportSizePreset::vertical1080);
    EXPECT_EQ(size->summary()->text(), QStringLiteral("1920 \u00D7 1080 \u00B7 16:9"));

    EXPECT_FALSE(size->customMarker()->isVisible());
    QLineEdit* width = size->widthField();
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("1280"));
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(size->heightField()->text(), QStringLiteral("2276")); // locked to 1080:1920
    EXPECT_TRUE(size->customMarker()->isVisible());
    EXPECT_TRUE(size->lockButton()->isLocked());
    EXPECT_EQ(size->lockButton()->toolTip(), QStringLiteral("Unlock aspect ratio"));

    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("12a"));
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(width->text(), QStringLiteral("1280")); // not an integer: the stored value again
}

TEST_F(ExportSheetSectionsTest, audioCardsFlipOnAnyClickAndChaptersShowOnlyWithMarkers)
{
    auto plain = open();
    EXPECT_FALSE(plain->findChild<ExportAudioSection*>()->chapters()->isVisibleTo(plain.get()));

    auto sheet = open(2);
    auto* audio = sheet->findChild<ExportAudioSection*>();
    EXPECT_TRUE(audio->chapters()->isVisibleTo(sheet.get()));
    ExportAudioCard* mic = audio->microphone();
    const bool before = sheet->model().includeMicrophone();
    QTest::mouseClick(mic, Qt::LeftButton, {}, QPoint(mic->width() - 6, mic->height() / 2));
    EXPECT_EQ(sheet->model().includeMicrophone(), !before);
    QTest::mouseClick(mic, Qt::LeftButton, {}, QPoint(mic->width() - 6, mic->height() / 2));
    EXPECT_EQ(sheet->model().includeMicrophone(), before);

    sheet->model().setIncludeSystemAudio(false);
    sheet->model().setCreateOptimizedCopy(true);
    sheet->model().clickFormatCard(C::gif);
    EXPECT_FALSE(audio->isVisibleTo(sheet.get()));
    sheet->model().clickFormatCard(C::mp4);
    EXPECT_TRUE(audio->isVisibleTo(sheet.get()));
    EXPECT_FALSE(sheet->model().includeSystemAudio());
    EXPECT_FALSE(audio->systemAudio()->isChecked());
    EXPECT_TRUE(sheet->model().createOptimizedCopy());
}

TEST_F(ExportSheetSectionsTest, presetChipsShowTheirSelectionAndSavedOnesCanBeDeleted)
{
    ExportSettings square;
    square.width = 1000;
    square.height = 1000;
    m_store.saveExportPreset(QStringLiteral("R&D"), square);
    auto sheet = open();
    auto* bar = sheet->findChild<ExportPresetBar*>();
    ASSERT_EQ(bar->chips().size(), 4);
    EXPECT_EQ(bar->chips()[3]->text(), QStringLiteral("R&D"));
    bar->chips()[1]->click(); // YouTube 1080
    EXPECT_TRUE(bar->chips()[1]->isSelected());
    EXPECT_TRUE(bar->chips()[2]->isSelected()); // High · Canvas has the same size here
    bar->chips()[3]->click();
    EXPECT_TRUE(bar->chips()[3]->isSelected());
    EXPECT_FALSE(bar->chips()[1]->isSelected());
    sheet->model().deleteSavedExportPreset(m_store.savedExportPresets().first().id);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bar->chips().size(), 3);
    EXPECT_TRUE(bar->saveButton()->isEnabled());
}

} // namespace
} // namespace velotrine
