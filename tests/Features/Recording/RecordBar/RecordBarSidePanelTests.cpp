#include "RecordBarTestHost.h"

#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/VelotrineMenuPicker.h"
#include "Features/Recording/RecordBar/RecordBarDisplayList.h"
#include "Features/Recording/RecordBar/RecordBarDisplayRow.h"
#include "Features/Recording/RecordBar/RecordBarPanelFooter.h"
#include "Features/Recording/RecordBar/RecordBarPlanButton.h"
#include "Features/Recording/RecordBar/RecordBarPlanColumn.h"
#include "Features/Recording/RecordBar/RecordBarScreenOptions.h"
#include "Features/Recording/RecordBar/RecordBarSidePanel.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"
#include "Features/Recording/RecordBar/RecordBarWindowOptions.h"

#include <QDir>
#include <QLabel>

using namespace velotrine;
using namespace velotrine::test;

namespace {

class RecordBarSidePanelTest : public RecordBarModelTest {
protected:
    std::unique_ptr<RecordBarSidePanel> panel(SourcePanel kind)
    {
        auto side = std::make_unique<RecordBarSidePanel>(*model, kind);
        QObject::connect(model.get(), &RecordBarModel::changed, side.get(), &RecordBarSidePanel::refresh);
        side->resize(side->width(), 584);
        side->show();
        return side;
    }
};

} // namespace

TEST_F(RecordBarSidePanelTest, TheScreenPanelListsDisplaysWithTheMainOneInSlotOne)
{
    shownDisplays.removeLast();
    shownScreens.removeLast();
    auto side = panel(SourcePanel::screen);
    RecordBarScreenOptions* options = side->screenOptions();
    model->refreshDisplays();
    EXPECT_TRUE(options->loadingRow()->isVisibleTo(side.get())) << "the first load";
    waitForDisplays();
    EXPECT_FALSE(options->loadingRow()->isVisibleTo(side.get()));
    EXPECT_EQ(options->hint()->text(), QStringLiteral("Capture a connected display."));
    ASSERT_EQ(options->rows().size(), 1);
    EXPECT_EQ(options->rows()[0]->look().slot, 1) << "display mode without a saved id: the main display";
    EXPECT_TRUE(options->rows()[0]->look().highlighted);
    EXPECT_TRUE(options->rows()[0]->hasThumbnail());

    shownDisplays.append(ShareableDisplay { 2, QRectF(1920, 0, 1280, 720), 1280, 720 });
    shownScreens.append(CaptureScreen { 2, QRectF(1920, 0, 1280, 720), 1, false, QStringLiteral("HDMI-1") });
    model->refreshDisplays();
    waitForDisplays();
    EXPECT_EQ(options->hint()->text(), QStringLiteral("Displays \u2014 tap to fill the highlighted slot above."));
    ASSERT_EQ(options->rows().size(), 2);
    EXPECT_FALSE(options->rows()[1]->look().slot.has_value());
    if (const QString dir = qEnvironmentVariable("VELOTRINE_RENDER_DIR"); !dir.isEmpty())
        side->grab().save(QDir(dir).filePath(QStringLiteral("side-screen.png")));

    shownDisplays.clear();
    shownScreens.clear();
    model->refreshDisplays();
    waitForDisplays();
    EXPECT_TRUE(options->rows().isEmpty());
    EXPECT_TRUE(options->emptyText()->isVisibleTo(side.get()));
    EXPECT_EQ(options->emptyText()->text(),
        QStringLiteral("No displays found. Check that Zephyrcut can capture the X11 display."));
}

TEST_F(RecordBarSidePanelTest, DisplayRowsStandAsFarApartAsTheRowsOfTheirPanel)
{
    using K = SecondaryCaptureKind;
    struct Case {
        SourcePanel panel;
        K kind;
        int gap;
    };
    for (const Case c : { Case { SourcePanel::screen, K::none, 12 }, Case { SourcePanel::window, K::display, 10 } }) {
        setPlan([&](RecordingConfiguration& plan) { plan.applySecondaryCaptureKind(c.kind); });
        auto side = panel(c.panel);
        model->refreshDisplays();
        waitForDisplays();
        // The rows just made and the column just shown are laid out one nesting level a pass.
        for (int pass = 0; pass < 8; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QList<RecordBarDisplayRow*>& rows = c.panel == SourcePanel::screen
            ? side->screenOptions()->rows()
            : side->windowOptions()->displayList()->rows();
        ASSERT_EQ(rows.size(), 2) << int(c.panel);
        ASSERT_TRUE(rows[1]->isVisibleTo(side.get()));
        EXPECT_EQ(rows[1]->geometry().top() - rows[0]->geometry().bottom() - 1, c.gap) << int(c.panel);
        if (const QString dir = qEnvironmentVariable("VELOTRINE_RENDER_DIR"); !dir.isEmpty())
            side->grab().save(QDir(dir).filePath(QStringLiteral("display-rows-%1.png").arg(int(c.panel))));
    }
}

TEST_F(RecordBarSidePanelTest, WidthsAndHeaderButtonsFollowThePanel)
{
    using K = SecondaryCaptureKind;
    struct Case {
        SourcePanel panel;
        K kind;
        int width, planWidth;
        QStringList buttons;
    };
    const QString windows = QStringLiteral("Refresh windows"), displays = QStringLiteral("Refresh displays"),
                  devicesButton = QStringLiteral("Refresh devices"), collapse = QStringLiteral("Collapse");
    const Case cases[] = {
        { SourcePanel::screen, K::none, 560, 172, { displays, collapse } },
        { SourcePanel::screen, K::window, 560, 172, { windows, displays, collapse } },
        { SourcePanel::window, K::none, 560, 172, { windows, collapse } },
        { SourcePanel::window, K::display, 560, 172, { windows, displays, collapse } },
        { SourcePanel::area, K::region, 608, 220, { collapse } },
        { SourcePanel::device, K::none, 560, 172, { windows, devicesButton, collapse } },
    };
    for (const Case& c : cases) {
        setPlan([&](RecordingConfiguration& plan) { plan.applySecondaryCaptureKind(c.kind); });
        auto side = panel(c.panel);
        EXPECT_EQ(side->width(), c.width);
        EXPECT_EQ(side->planColumn()->width(), c.planWidth);
        EXPECT_EQ(side->footer()->startSlot()->width(), c.planWidth);
        EXPECT_EQ(side->headerButtons(), c.buttons) << int(c.panel);
    }
    auto side = panel(SourcePanel::screen);
    model->setOpenPanel(SourcePanel::screen);
    const RecordingConfiguration before = host->storedPlan();
    QTest::mouseClick(side->headerButton(collapse), Qt::LeftButton);
    EXPECT_FALSE(model->openPanel().has_value());
    EXPECT_EQ(host->storedPlan(), before) << "collapsing changes no plan";
}

TEST_F(RecordBarSidePanelTest, TheFooterShowsQualityTheStartSlotAndTheCameras)
{
    setPlan([](RecordingConfiguration& plan) {
        plan.mode = RecordingMode::customArea;
        plan.region = CGRectCodable { 10, 10, 400, 31 };
    });
    auto side = panel(SourcePanel::area);
    RecordBarPanelFooter* footer = side->footer();
    EXPECT_FALSE(footer->planButton()->isVisibleTo(side.get())) << "the plan is not complete";
    EXPECT_EQ(footer->startSlot()->width(), 220) << "the empty slot keeps its width";
    host->controller->startFlow(); // no usable region: the region picker opens
    ASSERT_EQ(host->controller->phase().kind, RecordingController::Phase::Kind::pickingRegion);
    EXPECT_TRUE(footer->planButton()->isVisibleTo(side.get()));
    EXPECT_EQ(footer->planButton()->text(), RecordBarStrings::waiting());
    host->controller->dismissPickers();
    host->controller->discard();

    footer->quality()->segmentPressed(2);
    EXPECT_EQ(host->storedPlan().captureQuality, CaptureQuality::max);
    EXPECT_EQ(footer->qualityHelp()->text(), RecordBarStrings::maxHelp());

    EXPECT_FALSE(footer->cameraBlock()->isVisibleTo(side.get()));
    cameras = { CameraInfo { QStringLiteral("usb-1"), QStringLiteral("Studio"), QStringLiteral("External") } };
    model->toggleOption(RecordBarOption::webcam);
    ASSERT_TRUE(footer->cameraBlock()->isVisibleTo(side.get()));
    EXPECT_EQ(footer->cameraPicker()->selectedTitle(), QStringLiteral("Studio \u00b7 External"));
    EXPECT_EQ(footer->cameraHelp()->text(), RecordBarStrings::camerasHelp());
    cameras.clear();
    model->refreshCameras();
    EXPECT_FALSE(footer->cameraPicker()->isVisibleTo(side.get()));
    EXPECT_EQ(footer->cameraHelp()->text(), RecordBarStrings::noCameras());
}
