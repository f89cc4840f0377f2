#include "RecordBarTestHost.h"

#include "App/DesignSystem/VelotrineMenuPicker.h"
#include "Features/Recording/RecordBar/RecordBarAreaOptions.h"
#include "Features/Recording/RecordBar/RecordBarBrollRegionPanel.h"
#include "Features/Recording/RecordBar/RecordBarCropDisplayChooser.h"
#include "Features/Recording/RecordBar/RecordBarCropSize.h"
#include "Features/Recording/RecordBar/RecordBarCropSizeCard.h"
#include "Features/Recording/RecordBar/RecordBarPlanColumn.h"
#include "Features/Recording/RecordBar/RecordBarPlanSlot.h"
#include "Features/Recording/RecordBar/RecordBarSidePanel.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"
#include "Features/Recording/RecordBar/RecordBarTextButton.h"
#include "Features/Recording/RecordBar/RecordBarWindowOptions.h"
#include "Features/Recording/RecordBar/RecordBarWindowPicker.h"

#include <QLabel>
#include <QLineEdit>

using namespace velotrine;
using namespace velotrine::test;

namespace {

using Slot = RecordBarModel::AssignSlot;

class RecordBarAreaTest : public RecordBarModelTest {
protected:
    std::unique_ptr<RecordBarSidePanel> panel(SourcePanel kind)
    {
        model->setOpenPanel(kind);
        auto side = std::make_unique<RecordBarSidePanel>(*model, kind);
        QObject::connect(model.get(), &RecordBarModel::changed, side.get(), &RecordBarSidePanel::refresh);
        side->resize(side->width(), 640);
        side->show();
        return side;
    }
    void listDisplays(QList<ShareableDisplay> displays, QList<CaptureScreen> screens)
    {
        shownDisplays = std::move(displays);
        shownScreens = std::move(screens);
        model->refreshDisplays();
        waitForDisplays();
    }
    const PickerLog& pickers() const { return *host->pickers; }
};

} // namespace

TEST(RecordBarCropSize, TypedNumbersReadAsWholeNumbersOrZero)
{
    const std::vector<std::pair<QString, std::int64_t>> cases {
        { QStringLiteral(" 1280 "), 1280 }, { QStringLiteral("\t720\t"), 720 }, { QStringLiteral("+32"), 32 },
        { QStringLiteral("1,280"), 0 }, { QStringLiteral("3.5"), 0 }, { QStringLiteral("12a"), 0 },
        { QStringLiteral(""), 0 }, { QStringLiteral("  "), 0 }, { QStringLiteral("+"), 0 }, { QStringLiteral("-5"), 0 },
        { QStringLiteral("\n64"), 0 }, // only spaces and tabs are trimmed
        { QStringLiteral("9223372036854775808"), 0 }, { QStringLiteral("99999999999999999999"), 0 },
        { QStringLiteral("9223372036854775807"), 9223372036854775807LL },
        { QStringLiteral("\u0661\u0662"), 0 }, // other digits are not decimal digits here
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(RecordBarCropSize::parse(text), value) << text.toStdString();
}

TEST(RecordBarCropSize, TheSizeLineAndTheRatio)
{
    EXPECT_EQ(RecordBarCropSize::sizeLine(31, 400), QStringLiteral("Min 32\u00d732 px"));
    EXPECT_EQ(RecordBarCropSize::sizeLine(32, 32), QStringLiteral("32\u00d732 \u00b7 1:1"));
    EXPECT_EQ(RecordBarCropSize::sizeLine(1280, 720), QStringLiteral("1280\u00d7720 \u00b7 16:9"));
    EXPECT_EQ(RecordBarCropSize::aspectLabel(1366, 768), QStringLiteral("683:384"));
    EXPECT_EQ(RecordBarCropSize::aspectLabel(0, 0), QStringLiteral("0:0"));
    EXPECT_EQ(RecordBarCropSize::previewLabel(31, 32), QStringLiteral("\u2014"));
    EXPECT_EQ(RecordBarCropSize::previewLabel(640, 480), QStringLiteral("640\u00d7480"));
}

TEST(RecordBarCropSize, ThePreviewScalesTheCropOntoItsDisplay)
{
    struct Case {
        std::int64_t w, h;
        int dw, dh;
        QSizeF display, crop;
    };
    const std::vector<Case> cases {
        { 3000, 2000, 1920, 1080, { 176, 99 }, { 148.5, 99 } }, // larger than the display: fitted at 3:2
        { 1280, 720, 1920, 1080, { 176, 99 }, { 176 * 1280 / 1920.0, 99 * 720 / 1080.0 } },
        { 1280, 720, 2560, 1080, { 176, 176 * 1080 / 2560.0 }, { 88, 88 * 720 / 1280.0 } },
        { 600, 600, 1920, 1200, { 153.6, 96 }, { 48, 48 } },
        { 32, 4000, 1920, 1080, { 176, 99 }, { 22 * 32 / 4000.0, 22 } }, // a sliver at the fixed size
        { 4000, 32, 1920, 1080, { 176, 99 }, { 22, 22 * 32 / 4000.0 } },
        { 0, 0, 1920, 1080, { 176, 99 }, { 22, 22 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " on " << c.dw << "x" << c.dh);
        const RecordBarCropSize::PreviewGeometry geometry = RecordBarCropSize::previewGeometry(c.w, c.h, c.dw, c.dh);
        EXPECT_NEAR(geometry.display.width(), c.display.width(), 1e-9);
        EXPECT_NEAR(geometry.display.height(), c.display.height(), 1e-9);
        EXPECT_NEAR(geometry.crop.width(), c.crop.width(), 1e-9);
        EXPECT_NEAR(geometry.crop.height(), c.crop.height(), 1e-9);
    }
}

TEST_F(RecordBarAreaTest, TheCustomSizeCardPlacesATypedSizeOnTheCropDisplay)
{
    setPlan([](RecordingConfiguration& plan) { plan.mode = RecordingMode::customArea; });
    auto side = panel(SourcePanel::area);
    waitForDisplays();
    RecordBarCropSizeCard* card = side->planColumn()->cropSizeCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->widthField()->text(), QStringLiteral("1280"));
    EXPECT_EQ(card->sizeLine()->text(), QStringLiteral("1280\u00d7720 \u00b7 16:9"));

    QTest::keyClicks(card->widthField(), QStringLiteral("x"));
    EXPECT_EQ(model->customCropWidth(), QStringLiteral("1280x"));
    EXPECT_EQ(card->sizeLine()->text(), QStringLiteral("Min 32\u00d732 px"));
    EXPECT_FALSE(card->placeButton()->isEnabled());
    card->widthField()->setFocus();
    QTest::keyClick(card->widthField(), Qt::Key_Return);
    EXPECT_EQ(model->isStarting(), false) << "Return in a crop field starts nothing";
    EXPECT_EQ(host->controller->phase().kind, RecordingController::Phase::Kind::idle);

    // A forced placement of a size too small opens nothing and says why.
    model->setCustomCropWidth(QStringLiteral("31"));
    model->placeCustomSizedCrop(false);
    EXPECT_EQ(model->banner(), RecordBarStrings::enterCropSize());
    EXPECT_EQ(pickers().regionPickers, 0);

    card->widthField()->clear();
    QTest::keyClicks(card->widthField(), QStringLiteral(" 1280 "));
    EXPECT_TRUE(card->placeButton()->isEnabled());
    QTest::mouseClick(card->placeButton(), Qt::LeftButton);
    EXPECT_EQ(model->banner(), std::nullopt) << "a good placement clears the banner";
    EXPECT_EQ(pickers().regionPickers, 1);
    EXPECT_EQ(pickers().presetSize, QSizeF(1280, 720));
    EXPECT_EQ(pickers().targetDisplay, model->resolvedCropDisplayID());
    EXPECT_EQ(pickers().targetDisplay, 1u) << "no saved display: the main one";
    EXPECT_EQ(host->controller->phase().kind, RecordingController::Phase::Kind::pickingRegion);
}

TEST_F(RecordBarAreaTest, ThePresetsOpenThePickerAtTheirSizeAndTheRegionCanBeCleared)
{
    setPlan([](RecordingConfiguration& plan) {
        plan.mode = RecordingMode::customArea;
        plan.displayID = 2;
        plan.preset.reset();
    });
    auto side = panel(SourcePanel::area);
    waitForDisplays();
    RecordBarAreaOptions* options = side->areaOptions();
    ASSERT_NE(options, nullptr);
    const std::vector<std::pair<QString, QSizeF>> expected { { QStringLiteral("1080p"), { 1920, 1080 } },
        { QStringLiteral("1440p"), { 2560, 1440 } }, { QStringLiteral("4K"), { 3840, 2160 } },
        { QStringLiteral("Vertical"), { 1080, 1920 } }, { QStringLiteral("Square"), { 1080, 1080 } },
        { QStringLiteral("16:9"), { 1920, 1080 } } };
    ASSERT_EQ(options->presetButtons().size(), qsizetype(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        RecordBarTextButton* button = options->presetButtons()[qsizetype(i)];
        EXPECT_EQ(button->text(), expected[i].first);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(pickers().presetSize, expected[i].second) << expected[i].first.toStdString();
        EXPECT_EQ(pickers().targetDisplay, 2u) << "the saved crop display";
        pickers().onRegionCancel();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(model->plan().preset.has_value()) << "a preset is placed as a custom area";

    // The picker confirms a rectangle: the selection row shows it, cut to whole points.
    QTest::mouseClick(options->drawButton(), Qt::LeftButton);
    EXPECT_EQ(pickers().presetSize, std::nullopt) << "drawn freely";
    pickers().onComplete(QRectF(1990.2, 40, 640.6, 360.9));
    EXPECT_TRUE(QTest::qWaitFor([this] { return model->plan().region.has_value(); }, 30000));
    EXPECT_TRUE(options->selectionRow()->isVisibleTo(side.get()));
    EXPECT_EQ(options->selectionText()->text(), QStringLiteral("640\u00d7360 pts selected"));
    QTest::mouseClick(options->clearButton(), Qt::LeftButton);
    EXPECT_FALSE(model->plan().region.has_value());
    EXPECT_FALSE(host->storedPlan().region.has_value());
    EXPECT_EQ(model->plan().mode, RecordingMode::customArea) << "the mode stays";
    EXPECT_FALSE(options->selectionRow()->isVisibleTo(side.get()));
}

TEST_F(RecordBarAreaTest, TheDisplayChooserOffersMenuAndQuickButtonsOrOneName)
{
    setPlan([](RecordingConfiguration& plan) { plan.mode = RecordingMode::customArea; });
    RecordBarCropDisplayChooser chooser(*model, false);
    QObject::connect(model.get(), &RecordBarModel::changed, &chooser, &RecordBarCropDisplayChooser::refresh);
    chooser.show();

    listDisplays({ ShareableDisplay { 1, QRectF(0, 0, 1920, 1080), 1920, 1080 },
                     ShareableDisplay { 77, QRectF(1920, 0, 1280, 720), 1280, 720 } },
        { CaptureScreen { 1, QRectF(0, 0, 1920, 1080), 1, true, QStringLiteral("DP-1") },
            CaptureScreen { 77, QRectF(1920, 0, 1280, 720), 1, false, QStringLiteral("HDMI-1") } });
    ASSERT_TRUE(chooser.menu()->isVisibleTo(&chooser));
    const QList<CaptureDisplayInfo>& displays = model->displayStore().displays();
    ASSERT_EQ(displays.size(), 2);
    ASSERT_EQ(chooser.menu()->options().size(), 2u);
    EXPECT_EQ(chooser.menu()->options()[0].title, displays[0].name + QStringLiteral(" (Main)"));
    EXPECT_EQ(chooser.menu()->options()[1].title, displays[1].name);
    ASSERT_EQ(chooser.quickButtons().size(), 2);
    EXPECT_EQ(chooser.quickButtons()[0]->text(), QStringLiteral("Main"));
    EXPECT_TRUE(chooser.quickButtons()[0]->isTinted()) << "no saved display: the main one";
    EXPECT_EQ(chooser.quickButtons()[1]->text(), RecordBarCropDisplayChooser::quickLabel(displays[1]));

    QTest::mouseClick(chooser.quickButtons()[1], Qt::LeftButton);
    EXPECT_EQ(model->plan().displayID, 77u);
    EXPECT_EQ(host->storedPlan().displayID, 77u);
    EXPECT_TRUE(chooser.quickButtons()[1]->isTinted());
    EXPECT_EQ(chooser.menu()->selection().toUInt(), 77u);

    CaptureDisplayInfo named { 77, QStringLiteral("Fourteen chars"), 1, 1, false };
    EXPECT_EQ(RecordBarCropDisplayChooser::quickLabel(named), QStringLiteral("Fourteen chars"));
    named.name = QStringLiteral("Fifteen chars!!");
    EXPECT_EQ(RecordBarCropDisplayChooser::quickLabel(named), QStringLiteral("Display 77"));

    listDisplays({ ShareableDisplay { 1, QRectF(0, 0, 1920, 1080), 1920, 1080 } },
        { CaptureScreen { 1, QRectF(0, 0, 1920, 1080), 1, true, QStringLiteral("DP-1") } });
    EXPECT_FALSE(chooser.menu()->isVisibleTo(&chooser));
    EXPECT_EQ(chooser.singleName()->text(), model->displayStore().displays().front().name);
    listDisplays({}, {});
    EXPECT_EQ(chooser.singleName()->text(), QStringLiteral("This display"));
    EXPECT_EQ(model->resolvedCropDisplayID(), std::nullopt);
}

TEST_F(RecordBarAreaTest, TheBrollCropDefaultsToAnotherDisplayAndConfirmsIntoSlotTwo)
{
    setPlan([](RecordingConfiguration& plan) {
        plan.mode = RecordingMode::window;
        plan.region = CGRectCodable { 10, 10, 300, 200 };
        plan.displayID = 1;
    });
    host->controller->selectWindow(editorWindow());
    host->screens = shownScreens;
    auto side = panel(SourcePanel::window);
    model->applySecondaryKind(SecondaryCaptureKind::region);
    waitForDisplays();
    RecordBarBrollRegionPanel* region = side->windowOptions()->regionPanel();
    ASSERT_TRUE(region->isVisibleTo(side.get()));
    EXPECT_FALSE(side->windowOptions()->picker()->isVisibleTo(side.get())) << "slot 2 is being assigned";
    EXPECT_EQ(model->resolvedSecondaryCropDisplayID(), 2u) << "the display that is not the main one";
    EXPECT_TRUE(region->chooser()->quickButtons()[1]->isTinted());
    EXPECT_FALSE(region->previewRow()->isVisibleTo(side.get()));
    EXPECT_TRUE(side->planColumn()->brollDrawButton()->isVisibleTo(side.get()));

    setPlan([](RecordingConfiguration& plan) { plan.secondaryDisplayID = 99; });
    EXPECT_EQ(model->resolvedSecondaryCropDisplayID(), 2u) << "a display no longer listed";

    // Drawing opens the picker on that display; the confirmation writes the B-roll only.
    QTest::mouseClick(region->drawButton(), Qt::LeftButton);
    EXPECT_EQ(pickers().targetDisplay, 2u);
    EXPECT_EQ(pickers().presetSize, std::nullopt);
    pickers().onComplete(QRectF(2000, 100, 400.7, 300.2));
    EXPECT_TRUE(QTest::qWaitFor([this] { return model->plan().secondaryRegion.has_value(); }, 30000));
    const RecordingConfiguration plan = host->storedPlan();
    EXPECT_EQ(plan.secondaryRegion, (CGRectCodable { 2000, 100, 400.7, 300.2 }));
    EXPECT_EQ(plan.secondaryCaptureKind, SecondaryCaptureKind::region);
    EXPECT_TRUE(plan.captureSecondWindow);
    EXPECT_EQ(plan.secondaryDisplayID, 2u);
    EXPECT_EQ(plan.region, (CGRectCodable { 10, 10, 300, 200 })) << "slot 1 stays";
    EXPECT_EQ(plan.mode, RecordingMode::window);
    EXPECT_EQ(plan.displayID, 1u);

    ASSERT_TRUE(region->previewRow()->isVisibleTo(side.get()));
    EXPECT_EQ(region->previewSize()->text(), QStringLiteral("400\u00d7300 pts"));
    EXPECT_EQ(region->previewCaption()->text(), QStringLiteral("Cropped PiP preview"));
    QTest::mouseClick(region->clearButton(), Qt::LeftButton);
    EXPECT_FALSE(model->plan().secondaryRegion.has_value());
    EXPECT_EQ(model->plan().secondaryCaptureKind, SecondaryCaptureKind::region) << "the kind stays";
    EXPECT_FALSE(region->previewRow()->isVisibleTo(side.get()));
    EXPECT_TRUE(region->drawButton()->isVisibleTo(side.get()));

    // Back to the main window list: only the slot being assigned changes.
    waitForWindows();
    const RecordingConfiguration before = model->plan();
    QTest::mouseClick(region->mainListButton(), Qt::LeftButton);
    EXPECT_EQ(model->assigningSlot(), Slot::primary);
    EXPECT_EQ(model->plan(), before);
    EXPECT_EQ(side->windowOptions()->header()->text(), QStringLiteral("Windows (1) \u2014 tap to fill slot 1."));
    EXPECT_TRUE(side->windowOptions()->picker()->isVisibleTo(side.get()));
    EXPECT_TRUE(side->planColumn()->mainSlot()->look().highlighted);
}

TEST_F(RecordBarAreaTest, WithOnlyTheMainDisplayTheBrollCropOpensOnIt)
{
    listDisplays({ ShareableDisplay { 1, QRectF(0, 0, 1920, 1080), 1920, 1080 } },
        { CaptureScreen { 1, QRectF(0, 0, 1920, 1080), 1, true, QStringLiteral("DP-1") } });
    RecordBarCropDisplayChooser chooser(*model, true);
    chooser.show();
    EXPECT_EQ(chooser.singleName()->text(), model->displayStore().displays().front().name);
    model->pickRegion(true);
    EXPECT_EQ(pickers().targetDisplay, 1u);
}
