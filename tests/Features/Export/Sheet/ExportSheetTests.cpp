#include "Features/Export/Sheet/ExportSheet.h"

#include "App/DesignSystem/SheetFit.h"

#include "Core/Utilities/UserDefaults.h"
#include "FakeExportSheetEngine.h"
#include "Features/Export/Sheet/ExportFormatCard.h"
#include "Features/Export/Sheet/ExportProgressOverlay.h"
#include "Features/Export/Sheet/ExportResultView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine {
namespace {

ExportSheetModel::Inputs inputs(bool video, std::optional<MediaRange> playArea)
{
    ExportSheetModel::Inputs in;
    in.project.metadata.title = QStringLiteral("Demo");
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.kind = video ? ClipKind::screenVideo : ClipKind::title;
    clip.track = video ? TrackKind::screen : TrackKind::overlays;
    clip.duration = MediaTime(30);
    in.project.timeline.clips = { clip };
    in.playAreaRange = playArea;
    return in;
}

QAbstractButton* buttonWithText(QWidget& root, const QString& prefix)
{
    for (QAbstractButton* button : root.findChildren<QAbstractButton*>())
        if (button->text().startsWith(prefix))
            return button;
    return nullptr;
}

TEST(ExportSheetTests, ShowsTheCardsAndTheButtonOfTheFormat)
{
    ExportSheet video(inputs(true, std::nullopt));
    EXPECT_EQ(video.size(), SheetFit::fittedSize(ExportSheet::kSettingsSize, nullptr));
    EXPECT_EQ(video.findChildren<ExportFormatCard*>().size(), 4);
    EXPECT_NE(buttonWithText(video, QStringLiteral("Export MP4")), nullptr);
    EXPECT_EQ(buttonWithText(video, QStringLiteral("Export play area")), nullptr); // no range section

    ExportSheet motion(inputs(false, MediaRange { MediaTime(0), MediaTime(10) }));
    EXPECT_EQ(motion.findChildren<ExportFormatCard*>().size(), 6);
    QAbstractButton* save = buttonWithText(motion, QStringLiteral("Save Lottie"));
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isEnabled());
    QAbstractButton* playArea = buttonWithText(motion, QStringLiteral("Export play area only"));
    ASSERT_NE(playArea, nullptr);
    playArea->click(); // the whole 30-s timeline is over the animation limit
    EXPECT_FALSE(save->isEnabled());
}

TEST(ExportSheetTests, BusyDialogCannotBeClosed)
{
    ExportSheet sheet(inputs(true, std::nullopt));
    sheet.show();
    sheet.model().setBusy(true);
    QAbstractButton* cancel = buttonWithText(sheet, QStringLiteral("Cancel"));
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isEnabled());
    sheet.reject();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_FALSE(sheet.close());
    sheet.model().setBusy(false);
    sheet.reject();
    EXPECT_FALSE(sheet.isVisible());
}

TEST(ExportSheetTests, ReturnInTheNameFieldCleansIt)
{
    ExportSheet sheet(inputs(true, std::nullopt));
    sheet.show();
    auto* field = sheet.findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    int requests = 0;
    QObject::connect(&sheet, &ExportSheet::exportRequested, [&] { ++requests; });
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("  my/clip:1  "));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(sheet.model().fileName(), QStringLiteral("my-clip-1"));
    EXPECT_EQ(field->text(), QStringLiteral("my-clip-1"));
    EXPECT_EQ(requests, 0);
    // Set to a path to look at the dialog.
    const QByteArray out = qgetenv("EXPORT_SHEET_PNG");
    if (!out.isEmpty())
        sheet.grab().save(QString::fromLocal8Bit(out));
}

TEST(ExportSheetTests, TheProgressFaceCoversTheRunAndTheResultClosesOnReturn)
{
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("prefs.json")));
    ExportSheetModel::Inputs in = inputs(true, std::nullopt);
    in.defaults = &defaults;
    auto engine = std::make_unique<FakeExportSheetEngine>();
    FakeExportSheetEngine& fake = *engine;
    ExportSheet::Services services;
    services.engine = std::move(engine);
    bool overlayDuringPanel = true;
    ExportSheet* shown = nullptr;
    services.savePanel = [&](const SavePanelRequest&) {
        overlayDuringPanel = shown->progressOverlay()->isActive();
        return std::optional<QString>(dir.filePath(QStringLiteral("Demo.gif")));
    };
    int pauses = 0;
    services.pausePlayback = [&] { ++pauses; };
    ExportSheet sheet(std::move(in), std::move(services));
    shown = &sheet;
    EXPECT_EQ(pauses, 0);
    sheet.show();
    EXPECT_EQ(pauses, 1); // coming on screen stops the editor's playback
    buttonWithText(sheet, QStringLiteral("Export MP4"))->click();
    EXPECT_FALSE(overlayDuringPanel); // the save dialog is not covered
    EXPECT_TRUE(sheet.progressOverlay()->isActive());
    EXPECT_EQ(sheet.size(), SheetFit::fittedSize(ExportSheet::kSettingsSize, nullptr));
    fake.succeed();
    EXPECT_FALSE(sheet.progressOverlay()->isActive());
    ASSERT_NE(sheet.resultView(), nullptr);
    EXPECT_EQ(sheet.size(), SheetFit::fittedSize(ExportSheet::kResultSize, nullptr));
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

} // namespace
} // namespace velotrine
