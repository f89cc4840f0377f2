#include "RecordBarTestHost.h"

#include "App/DesignSystem/VelotrineAppearance.h"
#include "Features/Recording/RecordBar/RecordBarBrollRegionPanel.h"
#include "Features/Recording/RecordBar/RecordBarDisplayList.h"
#include "Features/Recording/RecordBar/RecordBarSidePanel.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"
#include "Features/Recording/RecordBar/RecordBarWindowGrid.h"
#include "Features/Recording/RecordBar/RecordBarWindowOptions.h"
#include "Features/Recording/RecordBar/RecordBarWindowPicker.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTimer>

using namespace velotrine;
using namespace velotrine::test;

namespace {

using Slot = RecordBarModel::AssignSlot;
using Kind = SecondaryCaptureKind;

ShareableWindow desktopWindow(std::uint32_t id, const QString& title)
{
    ShareableWindow window = editorWindow();
    window.windowID = id;
    window.title = title;
    window.owningApplication = ShareableApplication { 100 + id, QStringLiteral("app%1").arg(id), {} };
    window.frame = window.outerFrame = QRectF(40.0 * id, 30, 500, 300);
    return window;
}

class RecordBarWindowChoiceTest : public RecordBarModelTest {
protected:
    void listWindows(int count)
    {
        {
            std::lock_guard lock(windowsMutex);
            shownWindows.clear();
            for (int i = 0; i < count; ++i)
                shownWindows.append(desktopWindow(11 + i, QStringLiteral("Window %1").arg(11 + i)));
        }
        model->refreshWindows();
        waitForWindows();
    }
    ShareableWindow window(std::uint32_t id) const { return desktopWindow(id, QStringLiteral("Window %1").arg(id)); }
    std::optional<std::uint32_t> slotOne() const { return host->controller->selectedWindowCachedID(); }
    std::optional<std::uint32_t> slotTwo() const { return host->controller->selectedWindow2CachedID(); }
};

} // namespace

TEST_F(RecordBarWindowChoiceTest, ATappedCardFillsTheSlotItsPanelAndKindSay)
{
    struct Case {
        const char* name;
        SourcePanel panel;
        RecordingMode mode;
        Kind kind;
        Slot assigning;
        std::optional<std::uint32_t> one, two;
        std::uint32_t tap;
        // Expected.
        std::optional<std::uint32_t> wantOne, wantTwo;
        RecordingMode wantMode;
        Kind wantKind;
        Slot wantSlot;
        std::optional<QString> banner;
    };
    const QString differ = RecordBarStrings::brollWindowMustDiffer();
    const std::vector<Case> cases {
        { "device panel: the window beside the phone", SourcePanel::device, RecordingMode::iPhoneiPad, Kind::none,
            Slot::primary, {}, {}, 12, 12, {}, RecordingMode::iPhoneiPad, Kind::window, Slot::secondary, {} },
        { "screen panel, window B-roll: slot 2", SourcePanel::screen, RecordingMode::display, Kind::window,
            Slot::secondary, {}, {}, 12, {}, 12, RecordingMode::display, Kind::window, Slot::secondary, {} },
        { "screen panel, no B-roll: slot 1 and window mode", SourcePanel::screen, RecordingMode::display, Kind::none,
            Slot::primary, {}, {}, 12, 12, {}, RecordingMode::window, Kind::none, Slot::primary, {} },
        { "screen panel, display B-roll: slot 1", SourcePanel::screen, RecordingMode::display, Kind::display,
            Slot::secondary, {}, {}, 13, 13, {}, RecordingMode::window, Kind::display, Slot::primary, {} },
        { "screen panel: the slot-1 window refused as B-roll", SourcePanel::screen, RecordingMode::display,
            Kind::window, Slot::secondary, 11, {}, 11, 11, {}, RecordingMode::display, Kind::window, Slot::secondary,
            differ },
        { "window panel, slot 2: the slot-1 card refused", SourcePanel::window, RecordingMode::window, Kind::window,
            Slot::secondary, 11, 12, 11, 11, 12, RecordingMode::window, Kind::window, Slot::secondary, differ },
        { "window panel, slot 2: another window", SourcePanel::window, RecordingMode::window, Kind::window,
            Slot::secondary, 11, 12, 13, 11, 13, RecordingMode::window, Kind::window, Slot::secondary, {} },
        { "window panel, slot 1: the slot-2 card moves to slot 1", SourcePanel::window, RecordingMode::window,
            Kind::window, Slot::primary, 11, 12, 12, 12, {}, RecordingMode::window, Kind::none, Slot::primary, {} },
        { "area panel, slot 1: a window recording", SourcePanel::area, RecordingMode::customArea, Kind::none,
            Slot::primary, {}, {}, 13, 13, {}, RecordingMode::window, Kind::none, Slot::primary, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listWindows(3);
        host->controller->clearWindow2Selection();
        host->controller->clearWindowSelection(true);
        if (c.one)
            host->controller->selectWindow(window(*c.one));
        if (c.two)
            host->controller->selectWindow2(window(*c.two));
        setPlan([&c](RecordingConfiguration& plan) {
            plan.mode = c.mode;
            plan.applySecondaryCaptureKind(c.kind);
        });
        model->setOpenPanel(c.panel);
        model->setAssigningSlot(c.assigning);
        model->setBanner(QStringLiteral("old message"));
        focus->raised.clear();
        host->calls.clear();

        model->selectWindowPreview(c.tap);
        EXPECT_EQ(slotOne(), c.wantOne);
        EXPECT_EQ(slotTwo(), c.wantTwo);
        EXPECT_EQ(model->plan().mode, c.wantMode);
        EXPECT_EQ(model->plan().secondaryCaptureKind, c.wantKind);
        EXPECT_EQ(model->assigningSlot(), c.wantSlot);
        EXPECT_EQ(model->banner(), c.banner) << "the old message is cleared first";
        EXPECT_EQ(host->storedPlan().mode, c.wantMode) << "persisted";
        if (c.banner) {
            EXPECT_TRUE(focus->raised.isEmpty());
        } else {
            EXPECT_EQ(focus->raised, QList<std::uint32_t> { c.tap });
            EXPECT_FALSE(host->calls.contains(QStringLiteral("front"))) << "not before the wait";
            EXPECT_TRUE(QTest::qWaitFor([this] { return host->calls.contains(QStringLiteral("front")); }, 30000));
        }
        model->setOpenPanel(std::nullopt);
    }
}

TEST_F(RecordBarWindowChoiceTest, TheDevicePanelShowsItsWindowAsSlotTwo)
{
    listWindows(3);
    setPlan([](RecordingConfiguration& plan) { plan.mode = RecordingMode::iPhoneiPad; });
    model->setOpenPanel(SourcePanel::device);
    model->selectWindowPreview(12);
    EXPECT_EQ(model->windowCardFlags(12), (RecordBarModel::WindowCardFlags { false, true, true }));
    EXPECT_EQ(model->windowCardFlags(11), RecordBarModel::WindowCardFlags {});
    model->setOpenPanel(SourcePanel::window);
    EXPECT_EQ(model->windowCardFlags(12), (RecordBarModel::WindowCardFlags { true, false, true }))
        << "elsewhere the same window is slot 1";
}

TEST_F(RecordBarWindowChoiceTest, AWindowGoneSinceTheListingIsRefusedAndOfTwoQuickTapsTheLastWins)
{
    listWindows(3);
    setPlan([](RecordingConfiguration& plan) { plan.mode = RecordingMode::window; });
    model->setOpenPanel(SourcePanel::window);
    waitForWindows();
    // A refresh without window 13 lands while its card is still under the pointer.
    {
        std::lock_guard lock(windowsMutex);
        shownWindows.removeLast();
    }
    model->refreshWindows();
    waitForWindows();
    const RecordingConfiguration before = model->plan();
    model->selectWindowPreview(13);
    EXPECT_EQ(model->banner(), RecordBarStrings::windowUnavailable());
    EXPECT_FALSE(slotOne().has_value());
    EXPECT_EQ(model->plan(), before);
    EXPECT_TRUE(focus->raised.isEmpty());

    host->calls.clear();
    model->selectWindowPreview(11);
    model->selectWindowPreview(12);
    EXPECT_EQ(slotOne(), 12u);
    EXPECT_EQ(model->banner(), std::nullopt) << "a good tap clears the banner";
    // One wait runs, the latest tap's; the timer's own end is waited for, not the clock.
    QTimer* settle = model->findChild<QTimer*>(QStringLiteral("velotrine-raise-settle"));
    ASSERT_TRUE(settle);
    EXPECT_TRUE(settle->isActive());
    QSignalSpy settled(settle, &QTimer::timeout);
    ASSERT_TRUE(settled.wait(30000));
    QApplication::processEvents();
    EXPECT_EQ(settled.count(), 1);
    EXPECT_EQ(host->calls.count(QStringLiteral("front")), 1) << "only the latest tap brings the panel back";
}

TEST_F(RecordBarWindowChoiceTest, TheHeaderAndWhatTheWindowPanelShows)
{
    struct Case {
        const char* name;
        int windows;
        std::optional<std::uint32_t> one;
        Kind kind;
        Slot assigning;
        QString header;
        bool grid, displays, region;
    };
    const std::vector<Case> cases {
        { "slot 1 chosen", 12, 11, Kind::none, Slot::primary, QStringLiteral("Windows (12) \u2014 tap to fill slot 1."),
            true, false, false },
        { "nothing chosen, no B-roll", 12, {}, Kind::none, Slot::primary,
            QStringLiteral("Windows (12) \u2014 tap to select."), true, false, false },
        { "nothing listed", 0, {}, Kind::none, Slot::primary, QStringLiteral("Windows \u2014 tap to select."), true,
            false, false },
        { "window B-roll, slot 2", 12, 11, Kind::window, Slot::secondary,
            QStringLiteral("Windows (12) \u2014 tap to fill slot 2."), true, false, false },
        { "display B-roll, slot 2", 12, 11, Kind::display, Slot::secondary,
            QStringLiteral("Displays \u2014 tap to fill slot 2."), false, true, false },
        { "display B-roll, slot 1", 12, 11, Kind::display, Slot::primary,
            QStringLiteral("Windows (12) \u2014 tap to fill slot 1."), true, true, false },
        { "area B-roll, slot 2", 12, 11, Kind::region, Slot::secondary,
            QStringLiteral("B-roll area \u2014 pick a screen and draw a crop."), false, false, true },
        { "area B-roll, slot 1: the grid under the crop panel", 12, 11, Kind::region, Slot::primary,
            QStringLiteral("Windows (12) \u2014 tap to fill slot 1."), true, false, true },
    };
    RecordBarSidePanel side(*model, SourcePanel::window);
    QObject::connect(model.get(), &RecordBarModel::changed, &side, &RecordBarSidePanel::refresh);
    side.resize(side.width(), 600);
    side.show();
    RecordBarWindowOptions* options = side.windowOptions();
    ASSERT_NE(options, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->controller->clearWindowSelection(true);
        listWindows(c.windows);
        if (c.one)
            host->controller->selectWindow(window(*c.one));
        setPlan([&c](RecordingConfiguration& plan) {
            plan.mode = RecordingMode::window;
            plan.applySecondaryCaptureKind(c.kind);
        });
        model->setAssigningSlot(c.assigning);
        side.refresh();
        EXPECT_EQ(options->header()->text(), c.header);
        EXPECT_EQ(options->picker()->isVisibleTo(&side), c.grid);
        EXPECT_EQ(options->brollDisplays()->isVisibleTo(&side), c.displays);
        EXPECT_EQ(options->regionPanel()->isVisibleTo(&side), c.region);
    }
    // The display rows of a display B-roll.
    setPlan([](RecordingConfiguration& plan) { plan.applySecondaryCaptureKind(Kind::display); });
    model->setAssigningSlot(Slot::secondary);
    model->refreshDisplays();
    waitForDisplays();
    EXPECT_EQ(options->displayList()->rows().size(), 2);
}

TEST_F(RecordBarWindowChoiceTest, ThePickerShowsTheSpinnerAndTheErrorOnlyWhileNothingIsListed)
{
    RecordBarWindowPicker picker(*model);
    QObject::connect(model.get(), &RecordBarModel::changed, &picker, &RecordBarWindowPicker::refresh);
    picker.resize(320, 400);
    picker.show();
    {
        std::lock_guard lock(windowsMutex);
        shownWindows.clear();
    }
    model->refreshWindows();
    EXPECT_TRUE(picker.loadingRow()->isVisibleTo(&picker)) << "the first load";
    waitForWindows();
    EXPECT_FALSE(picker.loadingRow()->isVisibleTo(&picker));
    EXPECT_TRUE(picker.emptyText()->isVisibleTo(&picker));
    EXPECT_EQ(picker.emptyText()->text(), QStringLiteral("No windows found. Open an app, then refresh."));

    listWindows(5);
    EXPECT_TRUE(picker.scrollArea()->isVisibleTo(&picker));
    EXPECT_EQ(picker.grid()->cards().size(), 5u);
    model->refreshWindows();
    EXPECT_FALSE(picker.loadingRow()->isVisibleTo(&picker)) << "a refresh keeps the cards";
    EXPECT_TRUE(picker.scrollArea()->isVisibleTo(&picker));
    waitForWindows();
}

TEST_F(RecordBarWindowChoiceTest, TheGridLaysOutTwoColumnsScalesOnceAndTapsByIndex)
{
    listWindows(30);
    RecordBarWindowPicker picker(*model);
    QObject::connect(model.get(), &RecordBarModel::changed, &picker, &RecordBarWindowPicker::refresh);
    picker.resize(360, 400);
    picker.show();
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            for (const WindowPreviewItem& item : model->windowStore().items())
                if (item.thumbnail.isNull())
                    return false;
            return true;
        },
        30000));
    picker.refresh();
    RecordBarWindowGrid* grid = picker.grid();
    EXPECT_EQ(picker.scrollArea()->height(), RecordBarWindowPicker::kMaximumHeight) << "30 cards scroll";
    EXPECT_EQ(grid->cardRect(1).left(), grid->cardRect(0).right() + RecordBarWindowGrid::kGap);
    EXPECT_GE(grid->cardRect(0).width(), RecordBarWindowGrid::kMinimumColumnWidth);
    EXPECT_NEAR(grid->pictureRect(0).width() / grid->pictureRect(0).height(), 1.6, 0.01);
    EXPECT_EQ(grid->cardRect(2).top(), grid->cardRect(0).bottom() + RecordBarWindowGrid::kGap);
    EXPECT_FALSE(grid->isAnimating()) << "every card has its picture";

    const int scaled = grid->scaledPictures();
    picker.refresh(); // the same pictures again
    grid->repaint();
    EXPECT_EQ(grid->scaledPictures(), scaled) << "no rescaling without a new picture or tile size";

    const QPoint second = grid->cardRect(3).center().toPoint();
    QTest::mouseClick(grid, Qt::LeftButton, {}, second);
    EXPECT_EQ(host->controller->selectedWindowCachedID(), model->windowStore().items()[3].id);
}
