#include "RecordBarTestHost.h"

#include "Core/EditorSettingsStore.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Recording/PackageStoreRecordingAdapter.h"
#include "Features/Recording/RecordBar/RecordBarErrorPanel.h"
#include "Features/Recording/RecordBar/RecordBarHost.h"
#include "Features/Recording/RecordBar/RecordBarModel.h"
#include "Features/Recording/RecordBar/RecordBarPanelSize.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"
#include "Features/Recording/RecordBar/RecordingFloatingBar.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace velotrine;
using namespace velotrine::test;

TEST(RecordBarPanelSize, WidthAndHeightFollowWhatTheBarShows)
{
    using K = SecondaryCaptureKind;
    struct Case {
        std::optional<SourcePanel> panel;
        bool banner, recording, webcam;
        K secondary;
        int displays;
        QSizeF expected;
    };
    const Case cases[] = {
        { std::nullopt, false, false, false, K::none, 1, { 72, 420 } },
        { std::nullopt, false, true, true, K::window, 1, { 72, 180 } },
        { std::nullopt, true, true, false, K::none, 1, { 356, 180 } },
        { SourcePanel::screen, false, false, false, K::none, 1, { 632, 560 } },
        { SourcePanel::screen, false, false, false, K::none, 3, { 632, 648 } },
        { SourcePanel::screen, false, false, true, K::window, 1, { 632, 720 } },
        { SourcePanel::window, true, false, false, K::none, 1, { 916, 600 } },
        { SourcePanel::window, false, false, true, K::none, 1, { 632, 660 } },
        { SourcePanel::area, false, false, false, K::region, 1, { 680, 620 } },
        { SourcePanel::area, true, false, true, K::none, 1, { 964, 680 } },
        { SourcePanel::device, false, false, false, K::none, 1, { 632, 620 } },
        { SourcePanel::device, false, false, true, K::window, 1, { 632, 760 } },
    };
    for (const Case& c : cases) {
        RecordBarPanelSize size { c.panel, c.banner, c.recording, c.webcam, c.secondary, c.displays };
        EXPECT_EQ(size.size(), c.expected) << (c.panel ? int(*c.panel) : -1) << " banner " << c.banner;
    }
}

TEST_F(RecordBarModelTest, AreaWithAWindowAndARegionBrollLeadsToSlotTwoAndSavesAWindowPlan)
{
    host->controller->selectWindow(editorWindow());
    setPlan([](RecordingConfiguration& plan) { plan.secondaryCaptureKind = SecondaryCaptureKind::region; });
    model->selectSource(SourcePanel::area);
    EXPECT_EQ(model->openPanel(), SourcePanel::window);
    EXPECT_EQ(model->assigningSlot(), RecordBarModel::AssignSlot::secondary);
    EXPECT_EQ(model->banner(), RecordBarStrings::brollCropInSlotTwo());
    EXPECT_EQ(host->storedPlan().mode, RecordingMode::window);
    EXPECT_EQ(host->controller->selectedWindowCachedID(), std::optional<std::uint32_t>(11));
    ASSERT_FALSE(requested.isEmpty());
    EXPECT_EQ(requested.last(), QSizeF(916, 600));
}

TEST_F(RecordBarModelTest, ScreenAndAreaForgetTheWindowAndTheOpenButtonCollapses)
{
    struct Case {
        SourcePanel panel;
        RecordingMode mode;
    };
    for (const Case c : { Case { SourcePanel::screen, RecordingMode::display },
             Case { SourcePanel::area, RecordingMode::customArea } }) {
        setPlan([](RecordingConfiguration& plan) {
            plan.mode = RecordingMode::window;
            plan.secondaryCaptureKind = SecondaryCaptureKind::none;
        });
        host->controller->selectWindow(editorWindow());
        model->selectSource(c.panel);
        EXPECT_EQ(model->openPanel(), c.panel);
        EXPECT_EQ(host->storedPlan().mode, c.mode);
        EXPECT_FALSE(host->controller->selectedWindowCachedID().has_value());
        EXPECT_FALSE(host->controller->selectedWindow().has_value());

        // Pressed again: collapsed, plan and window choice untouched.
        host->controller->selectWindow(editorWindow());
        const RecordingConfiguration before = host->storedPlan();
        model->selectSource(c.panel);
        EXPECT_FALSE(model->openPanel().has_value());
        EXPECT_EQ(requested.last(), QSizeF(72, 420));
        EXPECT_EQ(host->storedPlan().mode, before.mode);
        EXPECT_EQ(host->controller->selectedWindowCachedID(), std::optional<std::uint32_t>(11));
    }
}

TEST_F(RecordBarModelTest, DeviceButtonIsActiveInDeviceModeWithItsPanelClosed)
{
    setPlan([](RecordingConfiguration& plan) { plan.setRecordingMode(RecordingMode::iPhoneiPad); });
    EXPECT_FALSE(model->openPanel().has_value());
    EXPECT_TRUE(model->isSourceActive(SourcePanel::device));
    EXPECT_FALSE(model->isSourceActive(SourcePanel::screen));
    model->selectSource(SourcePanel::device);
    EXPECT_EQ(model->openPanel(), SourcePanel::device);
    EXPECT_EQ(model->assigningSlot(), RecordBarModel::AssignSlot::primary);
}

TEST_F(RecordBarModelTest, PlainTogglesFlipAndPersist)
{
    struct Case {
        RecordBarOption option;
        bool RecordingConfiguration::*field;
    };
    const Case cases[] = {
        { RecordBarOption::microphone, &RecordingConfiguration::captureMicrophone },
        { RecordBarOption::systemAudio, &RecordingConfiguration::captureSystemAudio },
        { RecordBarOption::clickSounds, &RecordingConfiguration::clickSounds },
    };
    for (const Case& c : cases) {
        const bool before = host->storedPlan().*c.field;
        model->toggleOption(c.option);
        EXPECT_EQ(host->storedPlan().*c.field, !before);
        EXPECT_EQ(model->isOptionOn(c.option), !before);
        model->toggleOption(c.option);
        EXPECT_EQ(host->storedPlan().*c.field, before);
    }
    EXPECT_EQ(cameraAsks + typingAsks, 0);
}

TEST_F(RecordBarModelTest, WebcamRefusedShowsTheMessageAndStaysOffWhileGrantedResizes)
{
    cameraGranted = false;
    model->setOpenPanel(SourcePanel::window);
    model->toggleOption(RecordBarOption::webcam);
    EXPECT_EQ(model->banner(), RecordBarStrings::cameraRefused());
    EXPECT_FALSE(host->storedPlan().captureWebcam);

    model->setBanner(std::nullopt);
    cameraGranted = true;
    model->toggleOption(RecordBarOption::webcam);
    EXPECT_FALSE(model->banner().has_value()) << model->banner().value_or(QString()).toStdString();
    EXPECT_TRUE(host->storedPlan().captureWebcam);
    EXPECT_EQ(requested.last(), QSizeF(632, 660)); // the camera picker gets its room
    const int asks = cameraAsks;
    setPlan([](RecordingConfiguration& plan) { plan.captureWebcam = true; });
    model->toggleOption(RecordBarOption::webcam);
    EXPECT_EQ(cameraAsks, asks) << "turning it off asks nothing";
    EXPECT_FALSE(host->storedPlan().captureWebcam);
    EXPECT_EQ(requested.last(), QSizeF(632, 600));
}

TEST_F(RecordBarModelTest, TypingSoundsWithoutTrustWarnsOpensSettingsAndStaysOn)
{
    typingTrusted = false;
    model->toggleOption(RecordBarOption::typingSounds);
    EXPECT_EQ(model->banner(), RecordBarStrings::accessibilityForTyping());
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_TRUE(host->storedPlan().typingSounds);
    model->toggleOption(RecordBarOption::typingSounds);
    EXPECT_EQ(typingAsks, 1) << "turning it off checks nothing";
    EXPECT_FALSE(host->storedPlan().typingSounds);
}

TEST_F(RecordBarModelTest, AppearingOpensThePlansPanelAndClosingWhileIdleDismisses)
{
    struct Case {
        RecordingMode mode;
        SourcePanel panel;
    };
    const Case cases[] = {
        { RecordingMode::presetArea, SourcePanel::area },
        { RecordingMode::application, SourcePanel::window },
        { RecordingMode::fullScreen, SourcePanel::screen },
    };
    for (const Case& c : cases) {
        setPlan([&](RecordingConfiguration& plan) { plan.mode = c.mode; });
        model->setOpenPanel(std::nullopt);
        model->appear();
        EXPECT_EQ(model->openPanel(), c.panel);
    }
    model->closeBar();
    EXPECT_EQ(host->dismissals, 1);
    EXPECT_FALSE(model->openPanel().has_value());
    EXPECT_EQ(model->opacity(), 1.0);
}

TEST_F(RecordBarModelTest, DeviceRefreshWaitsFourSecondsOrStopsAtTheFirstDevice)
{
    setPlan([](RecordingConfiguration& plan) { plan.deviceUniqueID = QStringLiteral("gone"); });
    const qint64 start = clock;
    model->refreshDevices();
    EXPECT_TRUE(model->devicesRefreshing());
    waitForDevices();
    EXPECT_FALSE(model->devicesRefreshing());
    EXPECT_GE(clock - start, RecordBarModel::kDeviceWaitMs);
    EXPECT_LE(clock - start, RecordBarModel::kDeviceWaitMs + 2 * 350);
    EXPECT_TRUE(model->deviceList().isEmpty());
    EXPECT_FALSE(host->storedPlan().deviceUniqueID.has_value());

    devices->listed = { DeviceInfo { QStringLiteral("pad-1"), QStringLiteral("Pad") } };
    const qint64 second = clock;
    model->refreshDevices();
    waitForDevices();
    EXPECT_LE(clock - second, 2 * 350) << "a listed device ends the wait at the first poll";
    EXPECT_EQ(model->deviceList(), devices->listed);
    EXPECT_EQ(host->storedPlan().deviceUniqueID, QStringLiteral("pad-1"));

    // A backend that can never list one answers at once, without waiting for the event loop.
    devices->reason = QStringLiteral("No devices on this system");
    model->refreshDevices();
    EXPECT_FALSE(model->devicesRefreshing());
    EXPECT_TRUE(model->deviceList().isEmpty());
}

TEST_F(RecordBarModelTest, AnOlderDeviceRefreshNeverOverwritesANewerOne)
{
    model->refreshDevices(); // polls on: nothing listed yet
    devices->listed = { DeviceInfo { QStringLiteral("pad-2"), QStringLiteral("Pad") } };
    model->refreshDevices(); // finds the device at once
    EXPECT_EQ(model->deviceList(), devices->listed);
    EXPECT_TRUE(model->devicesRefreshing()) << "the older one still runs";
    devices->listed.clear();
    waitForDevices();
    EXPECT_FALSE(model->devicesRefreshing());
    EXPECT_EQ(model->deviceList().size(), 1) << "the older refresh ended without applying its empty list";
    EXPECT_EQ(host->storedPlan().deviceUniqueID, QStringLiteral("pad-2"));
}

TEST_F(RecordBarModelTest, TheErrorPanelShowsTheBannerAsPlainTextAndDismissesIt)
{
    RecordBarModel::Services services;
    services.host = host;
    services.resizePanel = [this](double w, double h) { requested.append(QSizeF(w, h)); };
    auto* model = new RecordBarModel(std::move(services));
    RecordingFloatingBar bar(true, model);
    const QString message
        = QStringLiteral("<b>Camera</b> is busy: another program holds it, so the preview cannot start.");
    model->setBanner(message);
    EXPECT_EQ(requested.last(), QSizeF(356, 420));
    RecordBarErrorPanel* panel = bar.errorPanel();
    EXPECT_TRUE(panel->isVisibleTo(&bar));
    EXPECT_EQ(panel->findChild<QLabel*>()->textFormat(), Qt::PlainText);
    EXPECT_EQ(panel->message(), message);

    bar.resize(356, 420);
    bar.show();
    bar.layout()->activate();
    const QImage image = bar.grab().toImage();
    if (const QString dir = qEnvironmentVariable("VELOTRINE_RENDER_DIR"); !dir.isEmpty())
        image.save(QDir(dir).filePath(QStringLiteral("bar-banner.png")));
    EXPECT_GE(panel->mapTo(&bar, QPoint(0, 0)).x(), 56 + 8) << "right of the rail";
    EXPECT_LE(panel->mapTo(&bar, QPoint(panel->width(), 0)).x(), 356 - 8 - 12 + 1);

    QTest::mouseClick(panel->dismissButton(), Qt::LeftButton);
    EXPECT_FALSE(model->banner().has_value());
    EXPECT_FALSE(panel->isVisibleTo(&bar));
    // Appearing opened the plan's screen panel; the banner's 284 px are given back.
    EXPECT_EQ(requested.last(), QSizeF(632, 560));
}
