#include "RecordBarTestHost.h"

#include "Features/Recording/RecordBar/RecordBarStrings.h"

using namespace velotrine;
using namespace velotrine::test;

namespace {

using K = SecondaryCaptureKind;
using Slot = RecordBarModel::AssignSlot;

class RecordBarPlanTest : public RecordBarModelTest {
protected:
    void SetUp() override
    {
        RecordBarModelTest::SetUp();
        model->refreshDisplays();
        waitForDisplays();
    }
    const CaptureDisplayInfo& shown(int index) const { return model->displayStore().displays().at(index); }
};

} // namespace

TEST_F(RecordBarPlanTest, ADisplayRefreshRepairsOnlyAMissingDisplayAndOnlyTheNewestRepairs)
{
    setPlan([](RecordingConfiguration& plan) { plan.displayID = 2; });
    const int writes = int(requested.size());
    model->refreshDisplays();
    waitForDisplays();
    EXPECT_EQ(host->storedPlan().displayID, 2u) << "a listed display is kept";
    EXPECT_GT(int(requested.size()), writes) << "the panel is sized for the list";

    setPlan([](RecordingConfiguration& plan) { plan.displayID = 99; });
    listingsInTurn = { { shownDisplays[1] }, shownDisplays }; // the older sees only display 2
    std::promise<void> bothAsked;
    listingsHeld = bothAsked.get_future().share();
    model->refreshDisplays();
    model->refreshDisplays();
    bothAsked.set_value();
    waitForDisplays();
    EXPECT_EQ(host->storedPlan().displayID, 1u) << "the newer listing chose the main display";
}

TEST_F(RecordBarPlanTest, TappingADisplayFillsTheSlotTheTableSays)
{
    struct Case {
        const char* name;
        Slot slot;
        K kind;
        std::optional<std::uint32_t> brollDisplay;
        int tapped; // index into the listed displays: 0 is display 1 (main)
        std::uint32_t mainAfter;
        K kindAfter;
        std::optional<std::uint32_t> brollAfter;
        Slot slotAfter;
        std::optional<QString> banner;
    };
    const Case cases[] = {
        { "main display as B-roll", Slot::secondary, K::display, std::nullopt, 0, 1, K::display, std::nullopt,
            Slot::secondary, RecordBarStrings::brollDisplayMustDiffer() },
        { "other display as B-roll", Slot::secondary, K::display, std::nullopt, 1, 1, K::display, 2u, Slot::secondary,
            std::nullopt },
        { "slot 2 is a window: the main display", Slot::secondary, K::window, std::nullopt, 1, 2, K::window,
            std::nullopt, Slot::primary, std::nullopt },
        { "the B-roll display as main", Slot::primary, K::display, 2u, 1, 2, K::none, std::nullopt, Slot::primary,
            std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPlan([&](RecordingConfiguration& plan) {
            plan.mode = RecordingMode::display;
            plan.displayID.reset();
            plan.applySecondaryCaptureKind(c.kind);
            plan.secondaryDisplayID = c.brollDisplay;
        });
        model->setAssigningSlot(c.slot);
        model->setBanner(QStringLiteral("old message"));
        model->selectDisplay(shown(c.tapped));
        const RecordingConfiguration stored = host->storedPlan();
        EXPECT_EQ(model->resolvedPrimaryDisplayID(), c.mainAfter);
        EXPECT_EQ(stored.secondaryCaptureKind, c.kindAfter);
        EXPECT_EQ(stored.secondaryDisplayID, c.brollAfter);
        EXPECT_EQ(model->assigningSlot(), c.slotAfter);
        EXPECT_EQ(model->banner(), c.banner);
    }
}

TEST_F(RecordBarPlanTest, TheSlotsTitlesHintsAndCompletenessFollowThePlan)
{
    host->content->windows = { editorWindow() };
    struct Case {
        const char* name;
        RecordingMode mode;
        std::optional<std::uint32_t> displayID;
        std::optional<QRectF> region;
        bool window;
        QString title;
        SourcePanel panel;
        bool complete;
    };
    const Case cases[] = {
        { "display, main listed", RecordingMode::display, std::nullopt, {}, false, QStringLiteral("DP-1"),
            SourcePanel::screen, true },
        { "display, unlisted id", RecordingMode::display, 42u, {}, false, RecordBarStrings::selectDisplay(),
            SourcePanel::screen, false },
        { "window, nothing chosen", RecordingMode::window, {}, {}, false, RecordBarStrings::selectWindow(),
            SourcePanel::screen, false },
        { "window chosen", RecordingMode::window, {}, {}, true, QStringLiteral("Editor"), SourcePanel::window, true },
        { "area 640.6 x 360.2", RecordingMode::customArea, {}, QRectF(10, 10, 640.6, 360.2), false,
            QStringLiteral("640\u00d7360"), SourcePanel::area, true },
        { "area 31 wide", RecordingMode::customArea, {}, QRectF(10, 10, 31, 400), false, QStringLiteral("31\u00d7400"),
            SourcePanel::area, false },
        { "area 32 x 32", RecordingMode::customArea, {}, QRectF(10, 10, 32, 32), false, QStringLiteral("32\u00d732"),
            SourcePanel::area, true },
        { "area without region", RecordingMode::customArea, {}, {}, false, RecordBarStrings::drawRegion(),
            SourcePanel::area, false },
    };
    model->refreshWindows();
    waitForWindows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->controller->clearWindowSelection(true);
        if (c.window)
            host->controller->selectWindow(editorWindow());
        setPlan([&](RecordingConfiguration& plan) {
            plan.mode = c.mode;
            plan.displayID = c.displayID;
            plan.region = c.region ? std::optional(CGRectCodable::fromRect(*c.region)) : std::nullopt;
            plan.applySecondaryCaptureKind(K::none);
        });
        EXPECT_EQ(model->primaryPlanTitle(), c.title);
        EXPECT_EQ(model->planHasFilledPreview(c.panel), c.complete);
        if (c.mode == RecordingMode::window) { // the window hint holds in every panel
            for (const SourcePanel panel : { SourcePanel::screen, SourcePanel::area, SourcePanel::device })
                EXPECT_EQ(model->planHint(panel), RecordBarStrings::hintSlotOneWindow());
        }
    }

    // A device that is not listed: the first listed device.
    devices->listed = { DeviceInfo { QStringLiteral("a"), QStringLiteral("Pad A") },
        DeviceInfo { QStringLiteral("b"), QStringLiteral("Pad B") } };
    setPlan([](RecordingConfiguration& plan) {
        plan.setRecordingMode(RecordingMode::iPhoneiPad);
        plan.deviceUniqueID = QStringLiteral("gone");
    });
    model->refreshDevices();
    waitForDevices();
    EXPECT_EQ(model->primaryPlanTitle(), QStringLiteral("Pad A"));
}

TEST_F(RecordBarPlanTest, ABrollAreaAsksForADrawingInSlotTwoAndTheSameKindAgainResizesNothing)
{
    setPlan([](RecordingConfiguration& plan) { plan.mode = RecordingMode::display; });
    model->applySecondaryKind(K::region);
    waitForDisplays();
    EXPECT_EQ(host->storedPlan().secondaryCaptureKind, K::region);
    EXPECT_TRUE(host->storedPlan().captureSecondWindow);
    EXPECT_EQ(model->secondaryPlanTitle(), RecordBarStrings::drawArea());
    EXPECT_EQ(model->assigningSlot(), Slot::secondary);
    EXPECT_EQ(model->planHint(SourcePanel::screen), RecordBarStrings::hintSlotTwoArea());
    EXPECT_FALSE(model->planHasFilledPreview(SourcePanel::screen)) << "no B-roll picture yet";

    model->setAssigningSlot(Slot::primary);
    const int sized = int(requested.size());
    const int listings = displayReloads;
    model->applySecondaryKind(K::region);
    waitForDisplays();
    EXPECT_EQ(model->assigningSlot(), Slot::secondary) << "the slot and the refresh still follow";
    EXPECT_GT(displayReloads.load(), listings);
    EXPECT_EQ(int(requested.size()), sized + 1) << "only the refresh's own resize";

    model->applySecondaryKind(K::none);
    EXPECT_EQ(host->storedPlan().secondaryCaptureKind, K::none);
    EXPECT_FALSE(host->storedPlan().captureSecondWindow);
    EXPECT_EQ(model->assigningSlot(), Slot::primary);
}

TEST_F(RecordBarPlanTest, TheFooterWritesQualityAndIncludeAtOnceAndShowsTheFirstCamera)
{
    model->setCaptureQuality(CaptureQuality::max);
    // Read back from the file, as a restart would.
    EXPECT_EQ(host->storedPlan().captureQuality, CaptureQuality::max);

    ShareableWindow own = editorWindow();
    own.windowID = 77;
    own.owningApplication->processID = 4242; // this program's
    {
        std::lock_guard lock(windowsMutex);
        shownWindows.append(own);
    }
    setPlan([](RecordingConfiguration& plan) { plan.includeAppInCapture = true; });
    model->setOpenPanel(SourcePanel::window); // the footer shows under an open panel
    waitForWindows();
    EXPECT_EQ(model->windowStore().items().size(), 2);
    const int reloads = windowReloads;
    model->setIncludeAppInCapture(false);
    EXPECT_FALSE(host->storedPlan().includeAppInCapture);
    waitForWindows();
    EXPECT_EQ(windowReloads.load(), reloads + 1);
    ASSERT_EQ(model->windowStore().items().size(), 1) << "without the application's own window";
    EXPECT_EQ(model->windowStore().items().first().id, 11u);

    cameras = { CameraInfo { QStringLiteral("usb-1"), QStringLiteral("Studio"), QStringLiteral("External") },
        CameraInfo { QStringLiteral("int-1"), QStringLiteral("Laptop"), QStringLiteral("Built-in") } };
    setPlan([](RecordingConfiguration& plan) { plan.webcamDeviceUniqueID.reset(); });
    model->refreshCameras();
    EXPECT_EQ(model->shownCamera(), QStringLiteral("usb-1"));
    EXPECT_FALSE(host->storedPlan().webcamDeviceUniqueID.has_value()) << "nothing written by showing it";
}

TEST_F(RecordBarPlanTest, TheIncludeFlagFromAnySourceReloadsTheWindowsOnlyWhereWindowsAreOffered)
{
    ShareableWindow own = editorWindow();
    own.windowID = 77;
    own.owningApplication->processID = 4242; // this program's
    {
        std::lock_guard lock(windowsMutex);
        shownWindows.append(own);
    }
    enum class Source { footer, menu };
    const std::optional<SourcePanel> panels[]
        = { std::nullopt, SourcePanel::screen, SourcePanel::window, SourcePanel::area, SourcePanel::device };
    for (const std::optional<SourcePanel> panel : panels)
        for (const K kind : { K::none, K::window, K::display, K::region })
            for (const Source source : { Source::footer, Source::menu }) {
                const QString name = QStringLiteral("panel %1, B-roll %2, from the %3")
                                         .arg(panel ? int(*panel) : -1)
                                         .arg(int(kind))
                                         .arg(source == Source::footer ? "footer" : "menu");
                model->setOpenPanel(std::nullopt);
                setPlan([kind](RecordingConfiguration& plan) {
                    plan.applySecondaryCaptureKind(kind);
                    plan.includeAppInCapture = false;
                });
                model->setOpenPanel(panel);
                waitForWindows();
                waitForDisplays();
                waitForDevices();
                const bool offered = panel == SourcePanel::window || kind == K::window;
                for (const bool include : { true, false }) {
                    const int reloads = windowReloads;
                    const int sized = int(requested.size());
                    if (source == Source::footer)
                        model->setIncludeAppInCapture(include);
                    else
                        host->settings.setIncludeAppInCapture(include); // the menu bar's and Settings' way
                    waitForWindows();
                    EXPECT_EQ(windowReloads.load(), reloads + (offered ? 1 : 0)) << qPrintable(name);
                    EXPECT_EQ(host->storedPlan().includeAppInCapture, include) << qPrintable(name);
                    if (!offered)
                        continue;
                    EXPECT_EQ(model->windowStore().items().size(), include ? 2 : 1)
                        << qPrintable(name) << ": the program's own window comes and goes";
                    EXPECT_GT(int(requested.size()), sized) << qPrintable(name) << ": the panel is sized again";
                }
                // The same flag again is no change.
                const int reloads = windowReloads;
                host->settings.setIncludeAppInCapture(false);
                waitForWindows();
                EXPECT_EQ(windowReloads.load(), reloads) << qPrintable(name);
            }
}

TEST_F(RecordBarPlanTest, ANewBrollRegionRefreshesTheDisplaysOnceOnlyWhileTheBrollIsAnArea)
{
    const QRectF first(100, 80, 400, 300), second(600, 200, 320, 180);
    // Drawn with the B-roll region picker: the plan's kind becomes an area with the crop.
    const auto draw = [this](const QRectF& rect) {
        model->pickRegion(true);
        ASSERT_TRUE(host->pickers->onComplete);
        host->pickers->onComplete(rect);
        // The picker's answer lands on the main thread, the phase first.
        EXPECT_TRUE(QTest::qWaitFor(
            [this] { return host->controller->phase().kind == RecordingController::Phase::Kind::idle; }, 30000));
    };
    model->applySecondaryKind(K::region);
    waitForDisplays();
    struct Case {
        const char* name;
        std::function<void()> change;
        int refreshes;
    };
    const Case cases[] = {
        { "a first crop", [&] { draw(first); }, 1 },
        { "another crop", [&] { draw(second); }, 1 },
        { "the same crop again", [&] { draw(second); }, 0 },
        { "the crop dropped, the kind kept", [&] { model->clearSecondaryCrop(); }, 1 },
        { "a display B-roll",
            [&] {
                setPlan([&](RecordingConfiguration& plan) {
                    plan.applySecondaryCaptureKind(K::display);
                    plan.secondaryRegion = CGRectCodable::fromRect(first);
                });
            },
            0 },
        { "a window B-roll",
            [&] {
                setPlan([&](RecordingConfiguration& plan) {
                    plan.applySecondaryCaptureKind(K::window);
                    plan.secondaryRegion = CGRectCodable::fromRect(second);
                });
            },
            0 },
        { "no B-roll",
            [&] {
                setPlan([&](RecordingConfiguration& plan) {
                    plan.applySecondaryCaptureKind(K::none);
                    plan.secondaryRegion = CGRectCodable::fromRect(first);
                });
            },
            0 },
    };
    for (const Case& c : cases) {
        const int listings = displayReloads;
        c.change();
        waitForDisplays();
        EXPECT_EQ(displayReloads.load(), listings + c.refreshes) << c.name;
    }
    // The window panel shows the plan column afresh: an area B-roll's crop is pictured anew.
    for (const K kind : { K::none, K::window, K::display, K::region }) {
        model->setOpenPanel(std::nullopt);
        setPlan([kind](RecordingConfiguration& plan) { plan.applySecondaryCaptureKind(kind); });
        const int listings = displayReloads;
        model->setOpenPanel(SourcePanel::window);
        waitForDisplays();
        waitForWindows();
        EXPECT_EQ(displayReloads.load(), listings + (kind == K::display || kind == K::region ? 1 : 0))
            << "window panel, B-roll " << int(kind);
    }
}
