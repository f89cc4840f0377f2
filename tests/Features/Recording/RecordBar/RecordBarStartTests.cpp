#include "RecordBarTestHost.h"

#include "App/DesignSystem/FastTooltip.h"
#include "Features/Recording/RecordBar/RecordBarErrorPanel.h"
#include "Features/Recording/RecordBar/RecordBarPlanChecks.h"
#include "Features/Recording/RecordBar/RecordBarRecordControl.h"
#include "Features/Recording/RecordBar/RecordBarRoundButton.h"
#include "Features/Recording/RecordBar/RecordBarSourceRail.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"
#include "Features/Recording/RecordBar/RecordingFloatingBar.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

using namespace velotrine;
using namespace velotrine::test;

namespace {

using PhaseKind = RecordingController::Phase::Kind;
using Reload = RecordBarPlanChecks::Reload;

int packagesIn(const QString& folder) { return int(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size()); }

class RecordBarStartTest : public RecordBarModelTest {
protected:
    QString projects() const { return host->folder.filePath(QStringLiteral("Projects")); }

    void settle()
    {
        for (int i = 0; i < 400 && (model->isStarting() || model->devicesRefreshing()); ++i)
            QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void startRecordingAndWait()
    {
        host->controller->startFlow();
        ASSERT_EQ(host->controller->phase().kind, PhaseKind::recording);
    }
};

} // namespace

TEST_F(RecordBarStartTest, AFailingPlanCheckShowsItsTextOpensItsPanelAndStartsNothing)
{
    using K = SecondaryCaptureKind;
    struct Case {
        const char* name;
        RecordingMode mode;
        K kind;
        bool slotOneWindow;
        std::optional<QRectF> region;
        QString banner;
        std::optional<SourcePanel> panel; // none: the panel open before stays
        int windowReloads, displayReloads;
    };
    const QString reason = QStringLiteral("iPhone and iPad screens cannot be recorded on Linux.");
    // The reloads include those of the panel that the check opens.
    const Case cases[] = {
        { "window, none chosen", RecordingMode::window, K::none, false, {}, RecordBarStrings::selectWindowFirst(),
            SourcePanel::window, 1, 0 },
        { "area 31 wide", RecordingMode::customArea, K::none, false, QRectF(0, 0, 31, 400),
            RecordBarStrings::drawRegionFirst(), SourcePanel::area, 0, 0 },
        { "area without a region", RecordingMode::presetArea, K::none, false, {}, RecordBarStrings::drawRegionFirst(),
            SourcePanel::area, 0, 0 },
        { "display, region B-roll undrawn", RecordingMode::display, K::region, false, {},
            RecordBarStrings::drawBrollCropFirst(), std::nullopt, 0, 0 },
        { "device, region B-roll undrawn", RecordingMode::iPhoneiPad, K::region, false, {},
            RecordBarStrings::drawBrollCropFirst(), std::nullopt, 0, 0 },
        { "display, B-roll window missing", RecordingMode::display, K::window, false, {},
            RecordBarStrings::selectBrollWindow(), SourcePanel::screen, 1, 1 },
        { "display, B-roll display missing", RecordingMode::display, K::display, false, {},
            RecordBarStrings::selectBrollDisplay(), SourcePanel::screen, 0, 1 },
        { "window, B-roll window missing", RecordingMode::window, K::window, true, {},
            RecordBarStrings::selectBrollWindow(), SourcePanel::window, 1, 0 },
        { "window, B-roll display missing", RecordingMode::window, K::display, true, {},
            RecordBarStrings::selectBrollDisplay(), SourcePanel::window, 1, 2 },
        { "device, none listed", RecordingMode::iPhoneiPad, K::none, false, {}, RecordBarStrings::connectDevice(reason),
            SourcePanel::device, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->controller->clearWindowSelection(true);
        host->controller->clearWindow2Selection();
        if (c.slotOneWindow)
            host->controller->selectWindow(editorWindow());
        setPlan([&](RecordingConfiguration& plan) {
            plan.mode = c.mode;
            plan.applySecondaryCaptureKind(c.kind);
            plan.region = c.region ? std::optional(CGRectCodable::fromRect(*c.region)) : std::nullopt;
            plan.secondaryRegion.reset();
            plan.secondaryDisplayID.reset();
            plan.displayID = 1; // listed: the display refreshes repair nothing
        });
        devices->reason = c.mode == RecordingMode::iPhoneiPad ? std::optional(reason) : std::nullopt;
        model->setOpenPanel(SourcePanel::area);
        waitForDisplays();
        waitForWindows();
        windowReloads = 0;
        displayReloads = 0;
        // A change held in memory only: a persist() by the start would write it.
        RecordingConfiguration unsaved = host->settings.configuration();
        unsaved.clickSounds = !unsaved.clickSounds;
        host->settings.setConfiguration(unsaved);

        model->startRecording();
        settle();
        waitForDisplays();
        waitForWindows();
        EXPECT_EQ(model->banner(), c.banner);
        EXPECT_EQ(model->openPanel(), c.panel.value_or(SourcePanel::area));
        EXPECT_EQ(windowReloads.load(), c.windowReloads);
        EXPECT_EQ(displayReloads.load(), c.displayReloads);
        EXPECT_TRUE(host->capture->starts.isEmpty());
        EXPECT_EQ(host->controller->phase().kind, PhaseKind::idle);
        EXPECT_NE(host->storedPlan().clickSounds, unsaved.clickSounds) << "the plan was saved";
        EXPECT_FALSE(model->isStarting());
        EXPECT_TRUE(model->canStart());
    }
}

TEST(RecordBarPlanChecks, PassingPlans)
{
    using K = SecondaryCaptureKind;
    RecordBarPlanChecks checks;
    checks.hasSlotOneWindow = true;
    checks.deviceListEmpty = false;
    RecordingConfiguration area;
    area.setRecordingMode(RecordingMode::customArea);
    area.region = CGRectCodable { 0, 0, 32, 32 };
    area.applySecondaryCaptureKind(K::window); // the bar does not check an area's B-roll window
    EXPECT_EQ(checks.firstFailure(area), std::nullopt);
    RecordingConfiguration device;
    device.setRecordingMode(RecordingMode::iPhoneiPad);
    device.applySecondaryCaptureKind(K::window);
    EXPECT_EQ(checks.firstFailure(device), std::nullopt);
    checks.hasSlotOneWindow = false;
    const std::optional<RecordBarPlanChecks::Failure> missing = checks.firstFailure(device);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->message, QStringLiteral("Select a desktop window for B-roll, or turn off B-roll"));
    EXPECT_EQ(missing->panel, SourcePanel::device);
    EXPECT_EQ(missing->reload, Reload::windows);
}

TEST_F(RecordBarStartTest, AStartCollapsesSavesThenStartsAndPlacesThePanelBesideTheTarget)
{
    setPlan([](RecordingConfiguration& plan) { plan.mode = RecordingMode::display; });
    RecordingConfiguration unsaved = host->settings.configuration();
    unsaved.clickSounds = !unsaved.clickSounds;
    host->settings.setConfiguration(unsaved);
    model->setOpenPanel(SourcePanel::screen);
    // Inside startFlow(): the panel is collapsed and the plan saved by then.
    std::optional<SourcePanel> panelAtStart = SourcePanel::screen;
    bool savedAtStart = false;
    host->capture->failStart = [&](const CaptureStartRequest&) -> std::optional<QString> {
        panelAtStart = model->openPanel();
        savedAtStart = host->storedPlan().clickSounds == unsaved.clickSounds;
        return std::nullopt;
    };
    typingTrusted = false;
    model->startRecording();
    settle();
    EXPECT_FALSE(panelAtStart.has_value());
    EXPECT_TRUE(savedAtStart);
    EXPECT_EQ(host->controller->phase().kind, PhaseKind::recording);
    EXPECT_EQ(model->banner(), RecordBarStrings::accessibilityForKeys()) << "the start goes on regardless";
    EXPECT_EQ(typingAsks, 2) << "asked quietly, then with the prompt";
    ASSERT_EQ(placedBeside.size(), 1);
    EXPECT_EQ(placedBeside.first(), host->controller->primaryCaptureCocoaRect().value());
    EXPECT_EQ(host->calls.filter(QStringLiteral("hide")).size(), 1);
    EXPECT_GT(host->calls.indexOf(QStringLiteral("hide")), host->calls.indexOf(QStringLiteral("place")));
    EXPECT_EQ(requested.last(), QSizeF(356, 180)) << "compact, with the banner";
}

struct WaylandStartCase {
    const char* name;
    const char* route;
    bool keysReadable, chordWatched, pointerKnown;
    bool keysSaid, chordSaid, clicksSaid;
};

class RecordBarWaylandStartTest : public RecordBarStartTest, public ::testing::WithParamInterface<WaylandStartCase> { };

TEST_P(RecordBarWaylandStartTest, TheBarSaysWhatTheTakeMissesOnceItRecords)
{
    const WaylandStartCase& c = GetParam();
    const ScopedEnvironment route("VELOTRINE_SCREEN_SOURCE", c.route);
    setPlan([](RecordingConfiguration& plan) { plan.mode = RecordingMode::display; });
    typingTrusted = c.keysReadable;
    hotkeyWatchesDesktop = c.chordWatched;
    pointerPlaceKnown = c.pointerKnown;
    model->startRecording();
    settle();
    ASSERT_EQ(host->controller->phase().kind, PhaseKind::recording);
    QStringList said;
    if (c.keysSaid)
        said.append(RecordBarStrings::inputGroupForKeys());
    if (c.clicksSaid)
        said.append(RecordBarStrings::clicksNeedPointerPlace());
    if (c.chordSaid)
        said.append(RecordBarStrings::stopChordUnavailable());
    EXPECT_EQ(model->banner(), said.isEmpty() ? std::nullopt : std::optional<QString>(said.join(u' ')));
}

INSTANTIATE_TEST_SUITE_P(Routes, RecordBarWaylandStartTest,
    ::testing::Values(WaylandStartCase { "nothingReadable", "portal", false, false, true, true, true, false },
        WaylandStartCase { "keysOnly", "portal", true, false, true, false, true, false },
        WaylandStartCase { "chordOnly", "portal", false, true, true, true, false, false },
        WaylandStartCase { "everything", "portal", true, true, true, false, false, false },
        // Input is readable, but the desktop draws the pointer in and says not where it is.
        WaylandStartCase { "noPointerPlace", "portal", true, true, false, false, false, true },
        WaylandStartCase { "noPointerPlaceNorInput", "portal", false, true, false, true, false, false },
        WaylandStartCase { "x11KeepsItsChordQuiet", "x11", true, false, false, false, false, false }),
    [](const ::testing::TestParamInfo<WaylandStartCase>& info) { return std::string(info.param.name); });

TEST_F(RecordBarStartTest, DeviceModeNeverAsksForAccessibilityAndWaitsForADevice)
{
    setPlan([](RecordingConfiguration& plan) { plan.setRecordingMode(RecordingMode::iPhoneiPad); });
    devices->appearAfterPolls = 3;
    devices->later = { DeviceInfo { QStringLiteral("pad-1"), QStringLiteral("Pad") } };
    model->startRecording();
    EXPECT_TRUE(model->isStarting());
    settle();
    EXPECT_EQ(typingAsks, 0);
    EXPECT_NE(model->banner(), RecordBarStrings::connectDevice(std::nullopt));
    // No device recorder here: startFlow() ran and failed, and the device panel opens again.
    EXPECT_EQ(host->controller->phase().kind, PhaseKind::error);
    EXPECT_EQ(model->banner(), host->controller->phase().message);
    EXPECT_EQ(model->openPanel(), SourcePanel::device);
}

TEST_F(RecordBarStartTest, AFailedStartShowsWhyAndOpensTheScreenSettingsWhenItNamesTheScreen)
{
    struct Case {
        QString failure;
        int settingsOpened;
    };
    const Case cases[] = {
        { QStringLiteral("Screen Recording permission is required"), 1 },
        { QStringLiteral("Please quit and reopen"), 1 },
        { QStringLiteral("The encoder failed"), 0 },
    };
    for (const Case& c : cases) {
        screenSettingsOpened = 0;
        host->capture->failStart = [&](const CaptureStartRequest&) { return std::optional(c.failure); };
        model->startRecording();
        settle();
        ASSERT_EQ(host->controller->phase().kind, PhaseKind::error);
        EXPECT_TRUE(model->banner()->contains(c.failure)) << model->banner()->toStdString();
        EXPECT_EQ(screenSettingsOpened, c.settingsOpened) << c.failure.toStdString();
        EXPECT_EQ(model->recordControl(), RecordBarModel::RecordControl::retry);
        model->setBanner(std::nullopt);
        EXPECT_EQ(model->recordControl(), RecordBarModel::RecordControl::retry) << "dismissing keeps the retry";
        EXPECT_EQ(model->planButton(), RecordBarModel::PlanButton::start);
    }
}

TEST_F(RecordBarStartTest, PressesDuringAStartGiveOneStartAndOnePackage)
{
    // Inside startFlow(): the phase is still idle while the start runs.
    int pressesInside = 0;
    host->capture->failStart = [&](const CaptureStartRequest&) -> std::optional<QString> {
        EXPECT_FALSE(model->canStart());
        model->startRecording();
        model->startRecording();
        ++pressesInside;
        return std::nullopt;
    };
    model->startRecording();
    settle();
    EXPECT_EQ(pressesInside, 1);
    EXPECT_EQ(host->capture->starts.size(), 1);
    EXPECT_EQ(packagesIn(projects()), 1);
    host->capture->failStart = nullptr;
    QFuture<std::optional<RecordingResult>> stopped = host->controller->stop();
    for (int i = 0; i < 100 && !stopped.isFinished(); ++i)
        QCoreApplication::processEvents();

    // During the device wait.
    setPlan([](RecordingConfiguration& plan) { plan.setRecordingMode(RecordingMode::iPhoneiPad); });
    devices->appearAfterPolls = 4;
    devices->polls = 0;
    devices->later = { DeviceInfo { QStringLiteral("pad-1"), QStringLiteral("Pad") } };
    const int before = packagesIn(projects());
    model->startRecording();
    model->startRecording();
    model->startRecording();
    settle();
    EXPECT_EQ(packagesIn(projects()), before + 1);
}

TEST_F(RecordBarStartTest, StopHandsTheProjectOverInOrderAndANoneLeavesTheBar)
{
    // Nothing recorded: nothing dismissed or opened.
    model->stopRecording();
    QCoreApplication::processEvents();
    EXPECT_EQ(host->dismissals, 0);
    EXPECT_TRUE(host->opened.isEmpty());

    startRecordingAndWait();
    const QString package = *host->controller->packageURL();
    host->calls.clear();
    model->stopRecording();
    settle();
    for (int i = 0; i < 100 && host->opened.isEmpty(); ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(host->opened.size(), 1);
    EXPECT_EQ(host->opened.first().packageURL, package);
    EXPECT_EQ(host->calls,
        (QStringList { QStringLiteral("hidePreview"), QStringLiteral("hidePreview"), QStringLiteral("dismiss"),
            QStringLiteral("open"), QStringLiteral("focus") }));
}

TEST_F(RecordBarStartTest, EnteringARecordingCollapsesHidesTheAppOnceAndFades)
{
    model->setOpenPanel(SourcePanel::screen);
    startRecordingAndWait(); // started outside the bar, as a picker's confirmation does
    EXPECT_FALSE(model->openPanel().has_value());
    EXPECT_EQ(requested.last(), QSizeF(72, 180));
    EXPECT_EQ(host->hides, 1);
    struct Case {
        const char* name;
        bool pointerOver, banner, reduceTransparency;
        double opacity;
    };
    const Case cases[] = {
        { "away", false, false, false, RecordBarModel::kFadedOpacity },
        { "under the pointer", true, false, false, 1.0 },
        { "with a banner", false, true, false, 1.0 },
        { "with Reduce Transparency", false, false, true, 1.0 },
        { "away again", false, false, false, RecordBarModel::kFadedOpacity },
    };
    for (const Case& c : cases) {
        model->setPointerOverBar(c.pointerOver);
        model->setBanner(c.banner ? std::optional(QStringLiteral("Note")) : std::nullopt);
        reduceTransparency = c.reduceTransparency;
        EXPECT_EQ(model->opacity(), c.opacity) << c.name;
    }
    // The desktop's change redraws the bar, which then fades or stays opaque.
    ASSERT_TRUE(reduceTransparencyChanged);
    QSignalSpy redrawn(model.get(), &RecordBarModel::changed);
    reduceTransparency = true;
    reduceTransparencyChanged();
    EXPECT_EQ(redrawn.count(), 1);
    EXPECT_EQ(model->opacity(), 1.0);
    EXPECT_EQ(model->recordControl(), RecordBarModel::RecordControl::recording);
    EXPECT_EQ(model->planButton(), RecordBarModel::PlanButton::stop);
}

TEST_F(RecordBarStartTest, ClosingWhileRecordingDeletesThePackageThenDismissesAndFocuses)
{
    startRecordingAndWait();
    const QString package = *host->controller->packageURL();
    ASSERT_TRUE(QFileInfo::exists(package));
    host->calls.clear();
    model->closeBar();
    for (int i = 0; i < 100 && host->focuses == 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(package));
    EXPECT_EQ(host->calls,
        (QStringList { QStringLiteral("hidePreview"), QStringLiteral("hidePreview"), QStringLiteral("dismiss"),
            QStringLiteral("focus") }));
    EXPECT_EQ(host->controller->phase().kind, PhaseKind::idle);
}

TEST_F(RecordBarStartTest, ClosingWhileFinishingKeepsTheProjectAndOpensIt)
{
    startRecordingAndWait();
    const QString package = *host->controller->packageURL();
    host->capture->pendingStop = std::make_shared<QPromise<CaptureStopOutcome>>();
    auto pending = host->capture->pendingStop;
    pending->start();
    model->stopRecording();
    ASSERT_EQ(host->controller->phase().kind, PhaseKind::finishing);
    EXPECT_EQ(model->planButton(), RecordBarModel::PlanButton::finishing);
    EXPECT_EQ(model->recordControl(), RecordBarModel::RecordControl::finishing);
    model->closeBar();
    CaptureStopOutcome outcome;
    outcome.result = CaptureSessionResult {};
    pending->addResult(outcome);
    pending->finish();
    for (int i = 0; i < 200 && (host->opened.isEmpty() || host->focuses < 2); ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(package));
    ASSERT_EQ(host->opened.size(), 1);
    EXPECT_EQ(host->opened.first().packageURL, package);
}

TEST(RecordBarModel, TimeStringCountsMinutesWithoutHours)
{
    const std::pair<double, const char*> cases[] = {
        { 0, "00:00" },
        { 59.9, "00:59" },
        { 61, "01:01" },
        { 3600, "60:00" },
        { 6000.5, "100:00" },
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(RecordBarModel::timeString(seconds), QLatin1String(text)) << seconds;
}

TEST_F(RecordBarStartTest, TheRecordControlFollowsThePhaseWithItsTooltips)
{
    auto* barModel = model.release();
    RecordingFloatingBar bar(true, barModel);
    bar.resize(72, 560);
    bar.show();
    RecordBarRecordControl* control = bar.rail()->recordControl();
    const auto tooltip = [control] {
        FastTooltip* tip = control->visibleControl()->findChild<FastTooltip*>();
        return tip ? tip->text() : QString();
    };
    const auto settleBar = [&] {
        for (int i = 0; i < 50 && barModel->isStarting(); ++i)
            QCoreApplication::processEvents();
    };
    EXPECT_EQ(tooltip(), QStringLiteral("Start recording"));

    struct Case {
        RecordingMode mode;
        QString expected;
    };
    for (const Case& c : { Case { RecordingMode::window, QStringLiteral("Click a window on screen\u2026") },
             Case { RecordingMode::customArea, QStringLiteral("Drag a region\u2026") } }) {
        setPlan([&](RecordingConfiguration& plan) {
            plan.mode = c.mode;
            plan.region.reset();
        });
        host->controller->clearWindowSelection(true);
        host->controller->startFlow(); // no choice yet: the session opens its picker
        EXPECT_EQ(tooltip(), c.expected);
        EXPECT_FALSE(control->visibleControl()->inherits("QAbstractButton")) << "nothing to press while picking";
        EXPECT_EQ(barModel->planButton(), RecordBarModel::PlanButton::waiting);
        host->controller->dismissPickers();
        host->controller->discard();
        settleBar();
    }

    setPlan([](RecordingConfiguration& plan) { plan.mode = RecordingMode::display; });
    QTest::mouseClick(control->recordButton(), Qt::LeftButton);
    settleBar();
    ASSERT_EQ(host->controller->phase().kind, PhaseKind::recording);
    EXPECT_EQ(tooltip(), QStringLiteral("Stop recording (Ctrl+Shift+S)"));
    EXPECT_TRUE(control->timeLabel()->isVisibleTo(&bar));
    EXPECT_EQ(control->timeLabel()->text(), QStringLiteral("00:00"));
    bar.resize(72, 180);
    bar.layout()->activate();
    EXPECT_LE(bar.sizeHint().height(), 180) << "the compact rail fits its 180 px";
    if (const QString dir = qEnvironmentVariable("VELOTRINE_RENDER_DIR"); !dir.isEmpty())
        bar.grab().save(QDir(dir).filePath(QStringLiteral("bar-recording-control.png")));

    host->capture->stopError = QStringLiteral("The encoder failed");
    QTest::mouseClick(control->stopButton(), Qt::LeftButton);
    for (int i = 0; i < 50 && host->controller->phase().kind != PhaseKind::error; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(tooltip(), QStringLiteral("Try again"));
    EXPECT_EQ(barModel->banner(), host->controller->phase().message);
    EXPECT_TRUE(bar.errorPanel()->isVisibleTo(&bar));
}
