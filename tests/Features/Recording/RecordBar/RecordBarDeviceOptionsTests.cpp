#include "RecordBarTestHost.h"

#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "Features/Recording/RecordBar/RecordBarDeviceOptions.h"
#include "Features/Recording/RecordBar/RecordBarPlanColumn.h"
#include "Features/Recording/RecordBar/RecordBarPlanSlot.h"
#include "Features/Recording/RecordBar/RecordBarRailButton.h"
#include "Features/Recording/RecordBar/RecordBarSidePanel.h"
#include "Features/Recording/RecordBar/RecordBarSourceRail.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"
#include "Features/Recording/RecordBar/RecordBarTextButton.h"
#include "Features/Recording/RecordBar/RecordBarWindowPicker.h"
#include "Features/Recording/RecordBar/RecordingFloatingBar.h"

#include <QLabel>

using namespace velotrine;
using namespace velotrine::test;

namespace {

class RecordBarDeviceOptionsTest : public RecordBarModelTest {
protected:
    void SetUp() override
    {
        RecordBarModelTest::SetUp();
        setPlan([](RecordingConfiguration& plan) {
            plan.mode = RecordingMode::iPhoneiPad;
            plan.deviceUniqueID.reset();
        });
    }
    std::unique_ptr<RecordBarSidePanel> panel()
    {
        model->setOpenPanel(SourcePanel::device);
        auto side = std::make_unique<RecordBarSidePanel>(*model, SourcePanel::device);
        QObject::connect(model.get(), &RecordBarModel::changed, side.get(), &RecordBarSidePanel::refresh);
        side->resize(side->width(), 700);
        side->show();
        return side;
    }
};

} // namespace

TEST_F(RecordBarDeviceOptionsTest, WithNoDeviceTheSearchShowsForThePollThenTheEmptyBox)
{
    auto side = panel();
    RecordBarDeviceOptions* options = side->deviceOptions();
    ASSERT_NE(options, nullptr);
    // Polls every interval on the fake clock; none lists a device.
    const qint64 started = clock;
    model->refreshDevices();
    EXPECT_TRUE(options->searchingRow()->isVisibleTo(side.get()));
    EXPECT_FALSE(options->emptyBox()->isVisibleTo(side.get()));
    waitForDevices();
    EXPECT_GE(clock - started, RecordBarModel::kDeviceWaitMs) << "the search lasted the whole poll";
    EXPECT_FALSE(options->searchingRow()->isVisibleTo(side.get()));
    EXPECT_TRUE(options->emptyBox()->isVisibleTo(side.get()));
    EXPECT_TRUE(options->refreshButton()->isEnabled());
    EXPECT_FALSE(options->emptyReason()->isVisibleTo(side.get()));
    EXPECT_FALSE(options->useDisplayButton()->isVisibleTo(side.get()));

    // A refresh from the box brings the search back until it ends.
    QTest::mouseClick(options->refreshButton(), Qt::LeftButton);
    EXPECT_TRUE(options->searchingRow()->isVisibleTo(side.get()));
    EXPECT_FALSE(options->refreshButton()->isEnabled());
    waitForDevices();
}

TEST_F(RecordBarDeviceOptionsTest, WhereNoDeviceCanBeListedTheReasonShowsAtOnce)
{
    devices->reason = QStringLiteral("iPhone and iPad screens cannot be recorded on Linux.");
    auto side = panel();
    RecordBarDeviceOptions* options = side->deviceOptions();
    model->refreshDevices();
    EXPECT_FALSE(model->devicesRefreshing()) << "answered at once";
    EXPECT_FALSE(options->searchingRow()->isVisibleTo(side.get()));
    EXPECT_TRUE(options->emptyBox()->isVisibleTo(side.get()));
    EXPECT_EQ(options->emptyReason()->text(), *devices->reason);
    ASSERT_TRUE(options->useDisplayButton()->isVisibleTo(side.get()));
    QTest::mouseClick(options->useDisplayButton(), Qt::LeftButton);
    EXPECT_EQ(model->openPanel(), SourcePanel::screen);

    // The rail keeps the device source in place, disabled, with why.
    setPlan([](RecordingConfiguration& plan) { plan.mode = RecordingMode::display; });
    RecordBarModel::Services services;
    services.host = host;
    services.devices = devices;
    RecordingFloatingBar bar(false, new RecordBarModel(std::move(services)));
    RecordBarRailButton* device = bar.rail()->sourceButton(SourcePanel::device);
    EXPECT_FALSE(device->isEnabled());
    EXPECT_EQ(device->help(), *devices->reason);
}

TEST_F(RecordBarDeviceOptionsTest, DevicesAreListedTheFirstSelectedAndATapChoosesAndSaves)
{
    devices->listed = { DeviceInfo { QStringLiteral("dev-a"), QStringLiteral("Phone A") },
        DeviceInfo { QStringLiteral("dev-b"), QStringLiteral("Tablet B") } };
    auto side = panel();
    RecordBarDeviceOptions* options = side->deviceOptions();
    model->refreshDevices();
    waitForDevices();
    ASSERT_EQ(options->deviceRows().size(), 2);
    EXPECT_TRUE(model->isDeviceSelected(devices->listed[0]));
    EXPECT_FALSE(model->isDeviceSelected(devices->listed[1]));
    EXPECT_FALSE(options->emptyBox()->isVisibleTo(side.get()));

    setPlan([](RecordingConfiguration& plan) { plan.mode = RecordingMode::display; });
    QTest::mouseClick(options->deviceRows()[1], Qt::LeftButton);
    EXPECT_EQ(model->plan().deviceUniqueID, QStringLiteral("dev-b"));
    EXPECT_EQ(model->plan().mode, RecordingMode::iPhoneiPad);
    EXPECT_EQ(host->storedPlan().deviceUniqueID, QStringLiteral("dev-b"));
    EXPECT_TRUE(model->isDeviceSelected(devices->listed[1]));

    // A refresh while devices are listed keeps the rows.
    model->refreshDevices();
    EXPECT_EQ(options->deviceRows().size(), 2);
    EXPECT_TRUE(options->deviceRows()[0]->isVisibleTo(side.get()));
    EXPECT_FALSE(options->searchingRow()->isVisibleTo(side.get()));
    waitForDevices();
}

TEST_F(RecordBarDeviceOptionsTest, TheDesktopWindowSwitchShowsTheGridAndOffForgetsBothWindows)
{
    auto side = panel();
    RecordBarDeviceOptions* options = side->deviceOptions();
    EXPECT_FALSE(options->tracksText()->isVisibleTo(side.get()));
    EXPECT_FALSE(options->picker()->isVisibleTo(side.get()));

    QTest::mouseClick(options->windowSwitch(), Qt::LeftButton);
    EXPECT_EQ(model->plan().secondaryCaptureKind, SecondaryCaptureKind::window);
    EXPECT_TRUE(options->windowSwitch()->isChecked());
    ASSERT_TRUE(options->tracksText()->isVisibleTo(side.get()));
    EXPECT_EQ(
        options->tracksText()->text(), QStringLiteral("Phone \u2192 main track. Desktop window \u2192 PiP B-roll."));
    EXPECT_TRUE(options->picker()->isVisibleTo(side.get()));
    waitForWindows();
    RecordBarPlanSlot* slot = side->planColumn()->deviceWindowSlot();
    EXPECT_TRUE(slot->isVisibleTo(side.get()));
    EXPECT_EQ(slot->look().title, QStringLiteral("Not selected"));
    EXPECT_EQ(slot->look().label, QStringLiteral("Desktop window"));

    model->selectWindowPreview(11);
    EXPECT_EQ(host->controller->selectedWindowCachedID(), 11u);
    EXPECT_EQ(model->plan().mode, RecordingMode::iPhoneiPad);
    EXPECT_EQ(slot->look().title, QStringLiteral("Editor"));
    ShareableWindow other = editorWindow();
    other.windowID = 12;
    host->controller->selectWindow2(other);
    ASSERT_TRUE(host->controller->retainedShareableContent()) << "the store's content came along";

    QTest::mouseClick(options->windowSwitch(), Qt::LeftButton);
    EXPECT_EQ(model->plan().secondaryCaptureKind, SecondaryCaptureKind::none);
    EXPECT_FALSE(host->controller->selectedWindowCachedID().has_value());
    EXPECT_FALSE(host->controller->selectedWindow().has_value());
    EXPECT_FALSE(host->controller->retainedShareableContent()) << "its content is let go";
    EXPECT_FALSE(host->controller->selectedWindow2CachedID().has_value());
    EXPECT_FALSE(options->tracksText()->isVisibleTo(side.get()));
    EXPECT_FALSE(options->picker()->isVisibleTo(side.get()));
}

TEST_F(RecordBarDeviceOptionsTest, ThePlanColumnsDesktopBrollOffForgetsTheWindow)
{
    auto side = panel();
    InspectorSegmentTrack* broll = side->planColumn()->deviceBrollPicker();
    ASSERT_NE(broll, nullptr);
    model->chooseDeviceBroll(SecondaryCaptureKind::window);
    waitForWindows();
    model->selectWindowPreview(11);
    EXPECT_EQ(host->controller->selectedWindowCachedID(), 11u);
    model->chooseDeviceBroll(SecondaryCaptureKind::none);
    EXPECT_FALSE(host->controller->selectedWindowCachedID().has_value());
    EXPECT_FALSE(side->planColumn()->deviceWindowSlot()->isVisibleTo(side.get()));
    model->chooseDeviceBroll(SecondaryCaptureKind::window);
    EXPECT_EQ(side->planColumn()->deviceWindowSlot()->look().title, QStringLiteral("Not selected"));
}
