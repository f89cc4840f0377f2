#include "Core/EditorSettingsStore.h"

#include "App/DesignSystem/SheetFit.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Export/Sheet/ExportButton.h"
#include "Features/Export/Sheet/ExportProgressOverlay.h"
#include "Features/Export/Sheet/ExportServiceEngine.h"
#include "Features/Export/Sheet/ExportSheet.h"
#include "Features/Export/Sheet/ExportSizeSection.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

// The export service's fixture: a package with a 3-s 640×360 recording and one screen clip
// over it on a 1920×1080 canvas, exported through the real dialog with a scripted save path.
// EXPORT_SHEET_KEEP_PACKAGE keeps the package (for the gallery) and prints where it is.
class ExportSheetEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_package.isValid());
        if (qEnvironmentVariableIsSet("EXPORT_SHEET_KEEP_PACKAGE")) {
            m_package.setAutoRemove(false);
            std::printf("package: %s\n", qPrintable(m_package.path()));
        }
        for (const QString& folder : ProjectPackageStore::packageFolders())
            QDir(m_package.path()).mkpath(folder);
        TestPatternOptions video;
        video.durationSeconds = 3;
        video.size = QSize(640, 360);
        writeTestPattern(m_package.filePath(QStringLiteral("Media/screen.mov")), video);
        MediaReference screen;
        screen.id = QUuid::createUuid();
        screen.relativePath = QStringLiteral("Media/screen.mov");
        screen.width = 640;
        screen.height = 360;
        screen.duration = MediaTime(3);
        m_project.metadata.title = QStringLiteral("Demo");
        m_project.media = { screen };
        m_project.canvas = CanvasSettings::rawDefault();
        m_project.canvas.width = 1920;
        m_project.canvas.height = 1080;
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.track = TrackKind::screen;
        clip.kind = ClipKind::screenVideo;
        clip.duration = MediaTime(3);
        clip.mediaID = screen.id;
        m_project.timeline.clips = { clip };
        ProjectPackageStore::writeProjectAtomically(m_project, m_package.filePath(QStringLiteral("project.json")));
    }

    std::unique_ptr<ExportSheet> openSheet()
    {
        ExportSheetModel::Inputs in;
        in.project = m_project;
        in.packageURL = m_package.path();
        in.editorSettings = &m_store;
        in.defaults = &m_defaults;
        in.onSettingsCommitted = [this](const ExportSettings& s) { m_project.exportSettings = s; };
        ExportSheet::Services services;
        services.savePanel = [this](const SavePanelRequest& request) {
            ++m_panels;
            return std::optional<QString>(
                m_out.filePath(SystemSavePanel::suggestedFileName(request.suggestedName, request.fileType)));
        };
        services.pausePlayback = [] {};
        auto sheet = std::make_unique<ExportSheet>(std::move(in), std::move(services));
        sheet->show();
        return sheet;
    }

    static QAbstractButton* exportButton(ExportSheet& sheet) { return sheet.findChild<ExportButton*>(); }

    QTemporaryDir m_package;
    QTemporaryDir m_out;
    UserDefaults m_defaults { m_out.filePath(QStringLiteral("prefs.json")) };
    EditorSettingsStore m_store { m_defaults };
    VelotrineProject m_project;
    int m_panels = 0;
};

TEST_F(ExportSheetEndToEndTest, aBalancedMp4IsWrittenAndTheDialogTurnsToItsResult)
{
    auto sheet = openSheet();
    QAbstractButton* button = exportButton(*sheet);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Export MP4"));
    button->click();
    EXPECT_TRUE(sheet->model().isBusy());
    EXPECT_TRUE(sheet->progressOverlay()->isActive());
    double seen = 0;
    QObject::connect(&sheet->engine(), &ExportSheetEngine::progressChanged, [&] { seen = sheet->engine().progress(); });
    static_cast<ExportServiceEngine&>(sheet->engine()).service().waitForFinished();
    EXPECT_GT(seen, 0.5); // the face followed the run
    EXPECT_FALSE(sheet->progressOverlay()->isActive());
    ASSERT_NE(sheet->resultView(), nullptr);
    ASSERT_FALSE(sheet->model().errorText()) << qPrintable(*sheet->model().errorText());
    ASSERT_TRUE(sheet->model().didSucceed());
    const QString written = m_out.filePath(QStringLiteral("Demo.mp4"));
    EXPECT_EQ(sheet->model().outputPath(), written);
    const MediaAsset movie = FFmpegMediaProbe().probe(written);
    const MediaTrack* video = movie.firstTrack(MediaTrackKind::video);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->codecName, "h264");
    EXPECT_EQ(video->naturalSize, QSize(1920, 1080));
    EXPECT_NEAR(movie.durationSeconds, 3, 0.2);
    EXPECT_EQ(sheet->size(), SheetFit::fittedSize(ExportSheet::kResultSize, nullptr));

    ASSERT_TRUE(m_store.lastExportSettings());
    EXPECT_EQ(m_store.lastExportSettings()->width, 1920);
    EXPECT_FALSE(m_store.lastExportSettings()->exportRange);
    EXPECT_EQ(m_project.exportSettings, *m_store.lastExportSettings());
}

TEST_F(ExportSheetEndToEndTest, aTypedSideIsHeldAtTheBoundAndALargerOutputWritesNothing)
{
    auto sheet = openSheet();
    auto* size = sheet->findChild<ExportSizeSection*>();
    ASSERT_NE(size, nullptr);
    sheet->model().setAspectLocked(false);
    QLineEdit* width = size->widthField();
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("100000"));
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(sheet->model().settings().width, 8192);
    EXPECT_EQ(width->text(), QStringLiteral("8192"));

    // A capture larger than the bound, kept at the lossless profile.
    m_project.metadata.captureWidth = 9000;
    m_project.metadata.captureHeight = 5064;
    m_project.media.clear();
    sheet = openSheet();
    sheet->model().chooseQuality(ExportSettings::QualityProfile::lossless);
    exportButton(*sheet)->click();
    EXPECT_EQ(m_panels, 0);
    ASSERT_TRUE(sheet->model().errorText());
    EXPECT_TRUE(sheet->model().errorText()->startsWith(QStringLiteral("This export would be 9002 \u00D7 5064")))
        << qPrintable(*sheet->model().errorText());
    EXPECT_TRUE(QDir(m_out.path()).entryList({ QStringLiteral("*.mp4") }).isEmpty());
    EXPECT_EQ(sheet->size(), SheetFit::fittedSize(ExportSheet::kSettingsSize, nullptr));
}

} // namespace
} // namespace velotrine
