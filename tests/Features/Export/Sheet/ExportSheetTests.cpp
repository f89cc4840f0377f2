#include "Features/Export/Sheet/ExportSheet.h"

#include "App/DesignSystem/SheetFit.h"

#include "Core/Utilities/UserDefaults.h"
#include "FakeExportSheetEngine.h"
#include "Features/Export/Sheet/ExportButton.h"
#include "Features/Export/Sheet/ExportFormatCard.h"
#include "Features/Export/Sheet/ExportProgressOverlay.h"
#include "Features/Export/Sheet/ExportResultView.h"
#include "Features/Export/Sheet/ExportSizeSection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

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

// A sheet keeps its size where the screen holds it and its frame; on a smaller screen each
// side that does not fit comes down to what the screen holds, the other side stays.
TEST(SheetFit, aSheetKeepsItsSizeWhereTheScreenHoldsItAndNarrowsWhereItDoesNot)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QSize area = screen->availableGeometry().size();
    const QSize small(area.width() / 2, area.height() / 2);
    EXPECT_EQ(SheetFit::fittedSize(small, nullptr), small);

    const QSize tall(area.width() / 2, area.height() + 300);
    const QSize fitted = SheetFit::fittedSize(tall, nullptr);
    EXPECT_EQ(fitted.width(), tall.width());
    EXPECT_LT(fitted.height(), area.height()) << "room for the title bar";
    EXPECT_GT(fitted.height(), area.height() - 100);

    QWidget window;
    const QSize wide(area.width() + 200, small.height());
    const QSize fromWindow = SheetFit::fittedSize(wide, &window);
    EXPECT_LE(fromWindow.width(), area.width());
    EXPECT_EQ(fromWindow.height(), small.height());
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

// A sheet over the fake engine whose save dialog answers a file in `dir` and counts itself.
struct SheetWithFakes {
    explicit SheetWithFakes(const QTemporaryDir& dir)
        : defaults(dir.filePath(QStringLiteral("prefs.json")))
    {
        ExportSheetModel::Inputs in = inputs(true, std::nullopt);
        in.defaults = &defaults;
        auto made = std::make_unique<FakeExportSheetEngine>();
        engine = made.get();
        ExportSheet::Services services;
        services.engine = std::move(made);
        services.savePanel = [this, &dir](const SavePanelRequest&) {
            ++panels;
            if (duringPanel)
                duringPanel();
            return std::optional<QString>(dir.filePath(QStringLiteral("Demo.mp4")));
        };
        sheet = std::make_unique<ExportSheet>(std::move(in), std::move(services));
        sheet->show();
        QApplication::setActiveWindow(sheet.get());
    }
    QAbstractButton* cancel() const { return buttonWithText(*sheet, QStringLiteral("Cancel")); }

    UserDefaults defaults;
    FakeExportSheetEngine* engine = nullptr;
    int panels = 0;
    std::function<void()> duringPanel;
    std::unique_ptr<ExportSheet> sheet;
};

TEST(ExportSheetTests, ReturnOnTheSettingsPressesExportWhileItIsEnabledAndNotInATextField)
{
    enum class Focus { cancel, name, width };
    const struct {
        const char* name;
        Qt::Key key;
        Focus focus;
        bool blankName;
        int presses;
        int exports;
    } cases[] = {
        { "Return", Qt::Key_Return, Focus::cancel, false, 1, 1 },
        { "keypad Enter", Qt::Key_Enter, Focus::cancel, false, 1, 1 },
        { "again while busy", Qt::Key_Return, Focus::cancel, false, 2, 1 },
        { "disabled by a blank name", Qt::Key_Return, Focus::cancel, true, 1, 0 },
        { "in the name field", Qt::Key_Return, Focus::name, false, 1, 0 },
        { "keypad Enter in the name field", Qt::Key_Enter, Focus::name, false, 1, 0 },
        { "in a size field", Qt::Key_Return, Focus::width, false, 1, 0 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        QTemporaryDir dir;
        SheetWithFakes f(dir);
        if (test.blankName)
            f.sheet->model().setFileName(QStringLiteral("   "));
        QWidget* focused = f.cancel();
        if (test.focus == Focus::name)
            focused = f.sheet->findChild<QLineEdit*>();
        else if (test.focus == Focus::width)
            focused = f.sheet->findChild<ExportSizeSection*>()->widthField();
        ASSERT_NE(focused, nullptr);
        focused->setFocus();
        ASSERT_EQ(f.sheet->focusWidget(), focused);
        for (int press = 0; press < test.presses; ++press)
            QTest::keyClick(focused, test.key);
        EXPECT_EQ(f.panels, test.exports);
        EXPECT_EQ(f.engine->exports.size(), test.exports);
        EXPECT_EQ(f.sheet->model().isBusy(), test.exports > 0);
    }
}

// While the save dialog is up the sheet keeps its face and its controls; the run turns busy
// when the service is asked to write, and a second press under the dialog starts nothing.
TEST(ExportSheetTests, TheSaveDialogFindsTheSheetNotBusy)
{
    QTemporaryDir dir;
    SheetWithFakes f(dir);
    auto* exportButton = f.sheet->findChild<ExportButton*>();
    ASSERT_NE(exportButton, nullptr);
    struct Seen {
        bool busy = true;
        QString title;
        bool buttonBusy = true;
        bool cancelEnabled = false;
    } seen;
    f.duringPanel = [&] {
        if (f.panels > 1)
            return;
        seen = { f.sheet->model().isBusy(), exportButton->text(), exportButton->isBusy(), f.cancel()->isEnabled() };
        f.sheet->run().chooseAndExport();
    };
    QTest::keyClick(f.cancel(), Qt::Key_Return);
    EXPECT_FALSE(seen.busy);
    EXPECT_EQ(seen.title, QStringLiteral("Export MP4"));
    EXPECT_FALSE(seen.buttonBusy);
    EXPECT_TRUE(seen.cancelEnabled);
    EXPECT_EQ(f.panels, 1) << "no second save dialog";
    EXPECT_EQ(f.engine->exports.size(), 1);
    EXPECT_TRUE(f.sheet->model().isBusy());
    EXPECT_TRUE(exportButton->isBusy());
    EXPECT_FALSE(f.cancel()->isEnabled());
    f.engine->fail(QStringLiteral("Export failed."));
    EXPECT_FALSE(f.sheet->model().isBusy());
    f.sheet->run().chooseAndExport(); // a run that ended lets the next one start
    EXPECT_EQ(f.panels, 2);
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
