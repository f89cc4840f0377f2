#include "App/DesignSystem/ActivitySpinner.h"
#include "App/DesignSystem/LibraryCenteredGrid.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/UI/VelotrineTheme.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Screenshots/ScreenshotCanvas.h"
#include "Features/Screenshots/ScreenshotEditorFooter.h"
#include "Features/Screenshots/ScreenshotElidedLine.h"
#include "Features/Screenshots/ScreenshotFormatChips.h"
#include "Features/Screenshots/ScreenshotHubView.h"
#include "Features/Screenshots/ScreenshotSourceCard.h"
#include "Features/Screenshots/ScreenshotTestFakes.h"
#include "Support/EventLoopWait.h"
#include "Support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace velotrine {
namespace screenshot_hub_view_tests {

constexpr std::int64_t kOwnProcess = 4242;

ShareableContentSnapshot displaysOnly(int count)
{
    ShareableContentSnapshot content;
    for (int i = 0; i < count; ++i)
        content.displays.append({ std::uint32_t(i + 1), QRectF(i * 1920, 0, 1920, 1080), 1920, 1080 });
    return content;
}

QList<CaptureScreen> screensOf(int count)
{
    QList<CaptureScreen> screens;
    for (int i = 0; i < count; ++i)
        screens.append({ std::uint32_t(i + 1), QRectF(i * 1920, 0, 1920, 1080), 1, i == 0,
            QStringLiteral("Screen %1").arg(i + 1) });
    return screens;
}

ShareableWindow windowOf(std::uint32_t id, std::int64_t pid, const QString& title)
{
    ShareableWindow window;
    window.windowID = id;
    window.title = title;
    window.owningApplication = ShareableApplication { pid, QStringLiteral("App %1").arg(id), QString() };
    window.frame = QRectF(10, 10, 400, 300);
    window.isOnScreen = true;
    window.windowType = ShareableWindowType::normal;
    return window;
}

// A page over fakes: what the stores list is set per test, and listing can be held back.
struct HubFixture {
    QTemporaryDir scratch;
    UserDefaults defaults { scratch.filePath(QStringLiteral("prefs.json")) };
    RecordingSettingsStore recording { defaults };
    test::FakeScreenshotServices fakes;
    std::shared_ptr<QMutex> lock = std::make_shared<QMutex>();
    std::shared_ptr<ShareableContentSnapshot> displayContent
        = std::make_shared<ShareableContentSnapshot>(displaysOnly(1));
    std::shared_ptr<std::optional<QString>> displayError = std::make_shared<std::optional<QString>>();
    std::shared_ptr<QList<ShareableWindow>> windows = std::make_shared<QList<ShareableWindow>>();
    std::shared_ptr<std::atomic<bool>> held = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<QStringList> order = std::make_shared<QStringList>();
    int screenCount = 1;
    std::unique_ptr<ScreenshotHubView> hub;

    ScreenshotHubView& make(ScreenshotController::Services controller)
    {
        ScreenshotHubView::Services services;
        services.controller = std::move(controller);
        // The controller captures what the page lists.
        services.controller.content = [this] { return *displayContent; };
        services.controller.screens = [count = screenCount] { return screensOf(count); };
        services.displays.content = [this] {
            while (held->load())
                QThread::yieldCurrentThread();
            const QMutexLocker guard(lock.get());
            order->append(QStringLiteral("displays"));
            if (*displayError)
                throw SystemError(QStringLiteral("Test"), 1, **displayError);
            return *displayContent;
        };
        services.displays.screens = [count = screenCount] { return screensOf(count); };
        services.displays.makeGrabber = [grabs = fakes.grabs] {
            return std::make_unique<test::ScreenshotFakeGrabber>(grabs, QHash<std::uint32_t, QSize>());
        };
        services.windows.content = [this] {
            const QMutexLocker guard(lock.get());
            order->append(QStringLiteral("windows"));
            ShareableContentSnapshot content;
            content.windows = *windows;
            return content;
        };
        services.windows.processID = kOwnProcess;
        services.editorDefaults = &defaults;
        hub = std::make_unique<ScreenshotHubView>(std::move(services), &recording);
        hub->resize(1100, 760);
        return *hub;
    }
    ScreenshotHubView& make() { return make(fakes.make()); }
    void settle(ScreenshotHubView& page)
    {
        ASSERT_TRUE(
            test::waitUntil([&] { return !page.displayStore().isLoading() && !page.windowStore().isLoading(); }));
    }
};

TEST(ScreenshotHubView, theListsShowLoadingErrorsAndEmptyTexts)
{
    HubFixture fixture;
    fixture.held->store(true);
    ScreenshotHubView& page = fixture.make();
    page.show();
    ASSERT_TRUE(test::waitUntil([&] { return page.displayStore().isLoading(); }));
    EXPECT_EQ(page.displayList()->currentIndex(), 0);
    EXPECT_EQ(page.displayLoadingLabel()->text(), QStringLiteral("Looking for displays…"));
    EXPECT_EQ(page.windowList()->currentIndex(), 1) << "the window refresh waits for the displays";
    fixture.held->store(false);
    fixture.settle(page);
    EXPECT_EQ(*fixture.order, (QStringList { QStringLiteral("displays"), QStringLiteral("windows") }));
    EXPECT_EQ(page.windowMessage()->text(), QStringLiteral("No windows found. Open an app, then refresh."));
    EXPECT_EQ(
        page.windowMessage()->palette().color(QPalette::WindowText), VelotrineChromeContext::palette().secondaryLabel);

    struct Case {
        const char* name;
        std::optional<QString> error;
        int screens;
        QString shown;
    };
    const Case cases[] = {
        { "an error", QStringLiteral("The display server refused."), 0, QStringLiteral("The display server refused.") },
        { "no error", std::nullopt, 0,
            QStringLiteral("No displays found. Check that Zephyrcut can capture the X11 display.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HubFixture empty;
        *empty.displayError = c.error;
        empty.screenCount = c.screens;
        *empty.displayContent = {};
        ScreenshotHubView& emptyPage = empty.make();
        emptyPage.show();
        empty.settle(emptyPage);
        EXPECT_EQ(emptyPage.displayList()->currentIndex(), 1);
        EXPECT_EQ(emptyPage.displayMessage()->text(), c.shown);
        EXPECT_EQ(emptyPage.displayMessage()->palette().color(QPalette::WindowText),
            VelotrineTheme::systemColor(VelotrineTheme::SystemColor::orange));
    }
}

TEST(ScreenshotHubView, displayCardsReadTheirSizeAndStandInARowUpToThree)
{
    EXPECT_EQ(ScreenshotHubView::displaySubtitle({ 1, QStringLiteral("A"), 1920, 1080, true }),
        QStringLiteral("1920×1080 · Main"));
    EXPECT_EQ(
        ScreenshotHubView::displaySubtitle({ 2, QStringLiteral("B"), 1280, 720, false }), QStringLiteral("1280×720"));
    for (const int count : { 3, 4 }) {
        SCOPED_TRACE(count);
        HubFixture fixture;
        fixture.screenCount = count;
        *fixture.displayContent = displaysOnly(count);
        ScreenshotHubView& page = fixture.make();
        page.show();
        fixture.settle(page);
        ASSERT_EQ(page.displayGrid()->itemCount(), count);
        const LibraryCenteredGridLayout layout = page.displayGrid()->currentLayout();
        if (count == 3) {
            EXPECT_FALSE(layout.isGrid);
            EXPECT_EQ(layout.cardWidth, 320);
        } else {
            EXPECT_TRUE(layout.isGrid);
        }
        auto* first = qobject_cast<ScreenshotSourceCard*>(page.displayGrid()->liveCards().at(0));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->subtitle(), QStringLiteral("1920×1080 · Main"));
        EXPECT_EQ(first->height(), ScreenshotSourceCard::cardHeight());
    }
}

TEST(ScreenshotHubView, whileCapturingTheCardsAndTakeAreDisabledButRefreshIsNot)
{
    HubFixture fixture;
    ScreenshotController::Services services = fixture.fakes.make();
    bool released = false;
    bool checked = false;
    ScreenshotHubView* pagePointer = nullptr;
    services.ensurePermission = [&] {
        QTimer::singleShot(0, [&] {
            ScreenshotHubView& page = *pagePointer;
            EXPECT_TRUE(page.controller().isCapturing());
            EXPECT_FALSE(page.takeButton()->isEnabled());
            EXPECT_TRUE(page.refreshButton()->isEnabled());
            EXPECT_TRUE(page.headerSpinner()->isVisible());
            EXPECT_FALSE(page.displayGrid()->liveCards().at(0)->isEnabled());
            checked = true;
            released = true;
        });
        ASSERT_TRUE(test::waitUntil([&] { return released; }));
    };
    ScreenshotHubView& page = fixture.make(std::move(services));
    pagePointer = &page;
    page.show();
    fixture.settle(page);
    QTest::mouseClick(page.displayGrid()->liveCards().at(0), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return page.editor() != nullptr; }));
    EXPECT_TRUE(checked);
    EXPECT_FALSE(page.takeButton()->isVisible()) << "no take button while a picture is held";
    EXPECT_EQ(page.editor()->footer()->statusLine()->text(), QStringLiteral("Captured Screen 1"));
}

TEST(ScreenshotHubView, ownWindowsAreOfferedOnlyWhenThePlanIncludesThem)
{
    for (const bool include : { false, true }) {
        SCOPED_TRACE(include);
        HubFixture fixture;
        RecordingConfiguration plan = fixture.recording.configuration();
        plan.includeAppInCapture = include;
        fixture.recording.setConfiguration(plan);
        *fixture.windows
            = { windowOf(10, 77, QStringLiteral("Browser")), windowOf(11, kOwnProcess, QStringLiteral("Own")) };
        ScreenshotHubView& page = fixture.make();
        page.show();
        fixture.settle(page);
        EXPECT_EQ(page.windowStore().items().size(), include ? 2 : 1);
        EXPECT_EQ(page.windowGrid()->itemCount(), include ? 2 : 1);
    }
}

TEST(ScreenshotHubView, newCaptureReturnsWithoutAStatusAndReloadsBothLists)
{
    HubFixture fixture;
    ScreenshotHubView& page = fixture.make();
    page.show();
    fixture.settle(page);
    QCoro::waitFor(page.controller().captureDisplay(1));
    ASSERT_TRUE(page.editor());
    fixture.order->clear();
    QTest::mouseClick(page.editor()->footer()->newCaptureButton(), Qt::LeftButton);
    EXPECT_TRUE(page.controller().lastImage().isNull());
    EXPECT_FALSE(page.controller().statusMessage());
    EXPECT_FALSE(page.statusLine()->isVisible());
    EXPECT_TRUE(page.takeButton()->isVisible());
    fixture.settle(page);
    ASSERT_TRUE(test::waitUntil([&] { return fixture.order->size() == 2; }));
    EXPECT_EQ(*fixture.order, (QStringList { QStringLiteral("displays"), QStringLiteral("windows") }));
}

QAbstractButton* buttonOfRole(QMessageBox& box, QMessageBox::ButtonRole role)
{
    for (QAbstractButton* button : box.buttons())
        if (box.buttonRole(button) == role)
            return button;
    return nullptr;
}

// New capture on a marked-up or cropped picture asks before it throws the work away, unless a
// Save or Copy kept it; Cancel keeps the picture and its marks.
TEST(ScreenshotHubView, newCaptureAsksFirstWhenMarksOrACropWereNotKept)
{
    enum class Step { mark, undo, save, cancelledSave, copy, crop };
    struct Case {
        const char* what;
        QList<Step> steps;
        bool asks;
    };
    const Case cases[] = {
        { "no marks", {}, false },
        { "an arrow", { Step::mark }, true },
        { "an arrow, saved", { Step::mark, Step::save }, false },
        { "an arrow, copied", { Step::mark, Step::copy }, false },
        { "saved, then one more mark", { Step::mark, Step::save, Step::mark }, true },
        { "an arrow, its save cancelled", { Step::mark, Step::cancelledSave }, true },
        { "an arrow taken back", { Step::mark, Step::undo }, false },
        { "cropped", { Step::crop }, true },
        { "cropped, then copied", { Step::crop, Step::copy }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HubFixture fixture;
        ScreenshotHubView& page = fixture.make();
        page.show();
        fixture.settle(page);
        QCoro::waitFor(page.controller().captureDisplay(1));
        ScreenshotEditorView* editor = page.editor();
        ASSERT_TRUE(editor);
        for (const Step step : c.steps) {
            switch (step) {
            case Step::mark:
                editor->edit([](ScreenshotEditorState& state) {
                    ScreenshotEditorModel::Annotation arrow;
                    arrow.id = QUuid::createUuid();
                    arrow.start = QPointF(0.2, 0.2);
                    arrow.end = QPointF(0.6, 0.5);
                    state.shapes.append(arrow);
                });
                break;
            case Step::undo:
                editor->edit([](ScreenshotEditorState& state) { ScreenshotEditorModel::undoLast(state); });
                break;
            case Step::save:
            case Step::cancelledSave:
                *fixture.fakes.savePath = step == Step::save
                    ? std::optional(fixture.scratch.filePath(QStringLiteral("shot.png")))
                    : std::nullopt;
                QCoro::waitFor(editor->save());
                break;
            case Step::copy:
                editor->copy();
                break;
            case Step::crop:
                editor->edit([](ScreenshotEditorState& state) {
                    state.tool = ScreenshotEditorModel::Tool::crop;
                    state.cropDraft = ScreenshotEditorModel::CropDraft { QRectF(10, 10, 200, 100), QSizeF(960, 540) };
                });
                editor->applyCrop();
                ASSERT_EQ(page.controller().lastImage().width(), 400);
                break;
            }
        }
        const QList<ScreenshotEditorModel::Annotation> marks = editor->state().shapes;
        const QImage picture = page.controller().lastImage();
        QTest::mouseClick(editor->footer()->newCaptureButton(), Qt::LeftButton);
        auto* box = page.findChild<QMessageBox*>(QStringLiteral("discardScreenshotConfirmation"));
        if (!c.asks) {
            EXPECT_FALSE(box);
            EXPECT_TRUE(page.controller().lastImage().isNull());
            continue;
        }
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->text(), QStringLiteral("Discard this screenshot?"));
        EXPECT_FALSE(page.controller().lastImage().isNull()) << "nothing goes before the answer";
        QAbstractButton* cancel = buttonOfRole(*box, QMessageBox::RejectRole);
        ASSERT_TRUE(cancel);
        EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
        const QPointer<QMessageBox> asked(box);
        cancel->click();
        ASSERT_TRUE(test::waitUntil([&] { return !asked; })) << "the answered box goes";
        ASSERT_EQ(page.editor(), editor);
        EXPECT_EQ(editor->state().shapes, marks);
        EXPECT_EQ(page.controller().lastImage(), picture);

        QTest::mouseClick(editor->footer()->newCaptureButton(), Qt::LeftButton);
        box = page.findChild<QMessageBox*>(QStringLiteral("discardScreenshotConfirmation"));
        ASSERT_TRUE(box);
        QAbstractButton* discard = buttonOfRole(*box, QMessageBox::DestructiveRole);
        ASSERT_TRUE(discard);
        EXPECT_EQ(discard->text(), QStringLiteral("Discard"));
        discard->click();
        EXPECT_TRUE(page.controller().lastImage().isNull());
        EXPECT_TRUE(page.takeButton()->isVisible());
    }
}

TEST(ScreenshotHubView, theFooterShowsTheStoredFormatAndSavesWithIt)
{
    HubFixture fixture;
    fixture.defaults.setValue(QStringLiteral("zephyrcut.screenshot.exportFormat"), QStringLiteral("PNG"));
    fixture.defaults.setValue(QStringLiteral("zephyrcut.screenshot.exportQuality"), 0.85);
    ScreenshotHubView& page = fixture.make();
    page.show();
    fixture.settle(page);
    QCoro::waitFor(page.controller().captureDisplay(1));
    ScreenshotEditorView* editor = page.editor();
    ASSERT_TRUE(editor);
    ScreenshotEditorFooter* footer = editor->footer();
    EXPECT_EQ(footer->formatChips()->current(), ScreenshotExportFormat::png) << "a stored PNG acts as png";
    EXPECT_TRUE(footer->losslessLabel()->isVisible());
    EXPECT_FALSE(footer->qualityRow()->isVisible());

    // Ctrl+S through the page's own road ends in the panel: the fake records the request.
    page.activateWindow();
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(fixture.fakes.requests->size(), 1);
    EXPECT_EQ(fixture.fakes.requests->at(0).fileType.preferredSuffix, QStringLiteral("png"));
    EXPECT_EQ(editor->state().exportQuality, 0.85);

    const QRectF jpeg = footer->formatChips()->chipRect(ScreenshotExportFormat::jpeg);
    QTest::mouseClick(footer->formatChips(), Qt::LeftButton, {}, jpeg.center().toPoint());
    EXPECT_EQ(
        fixture.defaults.stringValue(QStringLiteral("zephyrcut.screenshot.exportFormat")), QStringLiteral("jpeg"));
    EXPECT_TRUE(footer->qualityRow()->isVisible());
    EXPECT_EQ(footer->qualityValue()->text(), QStringLiteral("85"));
    footer->qualitySlider()->setValue(40);
    EXPECT_EQ(fixture.defaults.doubleValue(QStringLiteral("zephyrcut.screenshot.exportQuality")), 0.4);
    EXPECT_EQ(footer->qualityValue()->text(), QStringLiteral("40"));
}

TEST(ScreenshotHubView, aNoteBeingEditedAtSaveIsCommittedIntoTheSavedPicture)
{
    test::PinnedTestFonts fonts;
    QImage source(400, 300, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::black);
    QList<std::pair<QImage, ScreenshotExportFormat>> saved;
    ScreenshotEditorView::Actions actions;
    actions.onSave = [&](const QImage& image, ScreenshotExportFormat format, double) -> QCoro::Task<bool> {
        saved.append({ image, format });
        co_return true;
    };
    ScreenshotEditorView editor(source, actions, nullptr);
    editor.resize(800, 600);
    ScreenshotEditorModel::Annotation note;
    note.id = QUuid::createUuid();
    note.tool = ScreenshotEditorModel::Tool::text;
    note.start = note.end = QPointF(0.1, 0.1);
    note.colorHex = QStringLiteral("#FFFFFF");
    editor.edit([&](ScreenshotEditorState& state) {
        state.shapes.append(note);
        ScreenshotEditorModel::beginEditing(state, note.id);
        state.draftText = QStringLiteral("  WWWWWWWWWW ");
    });
    editor.save();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(editor.state().shapes[0].text, QStringLiteral("WWWWWWWWWW"));
    EXPECT_FALSE(editor.state().editingID);
    // Ten wide letters reach far past where the four letters of "Note" end.
    const QImage& picture = saved[0].first;
    int lit = 0;
    for (int x = 180; x < 400; ++x)
        for (int y = 30; y < 80; ++y)
            lit += qGray(picture.pixel(x, y)) > 128;
    EXPECT_GT(lit, 50);
}

// The page in each state and both palettes; VELOTRINE_SHOTS_DIR keeps the pictures.
TEST(ScreenshotHubViewLook, everyStateInBothPalettes)
{
    test::PinnedTestFonts fonts;
    const QString dir = qEnvironmentVariable("VELOTRINE_SHOTS_DIR");
    const auto keep = [&](QWidget& widget, const QString& name) {
        const QImage shot = widget.grab().toImage();
        EXPECT_FALSE(shot.isNull()) << name.toStdString();
        if (!dir.isEmpty())
            shot.save(QDir(dir).filePath(name + QStringLiteral(".png")));
        return shot;
    };
    for (const ColorScheme scheme : { ColorScheme::light, ColorScheme::dark }) {
        VelotrineAppearance::syncPalette(VelotrinePalette::forScheme(scheme), scheme);
        const QString suffix = scheme == ColorScheme::light ? QStringLiteral("-light") : QStringLiteral("-dark");
        struct State {
            const char* name;
            int displays;
            std::optional<QString> error;
            bool held;
            bool windows;
        };
        const State states[] = {
            { "screenshots-loading", 0, std::nullopt, true, false },
            { "screenshots-error", 0, QStringLiteral("The display server refused the listing."), false, false },
            { "screenshots-empty", 0, std::nullopt, false, false },
            { "screenshots-three-displays", 3, std::nullopt, false, false },
            { "screenshots-four-displays", 4, std::nullopt, false, false },
            { "screenshots-windows", 1, std::nullopt, false, true },
        };
        for (const State& state : states) {
            HubFixture fixture;
            fixture.screenCount = state.displays;
            *fixture.displayContent = displaysOnly(state.displays);
            *fixture.displayError = state.error;
            fixture.held->store(state.held);
            for (std::uint32_t id = 1; id <= 5; ++id)
                fixture.windows->append(
                    windowOf(id, 77, QStringLiteral("Document %1 — a long window title that runs on").arg(id)));
            ScreenshotHubView& page = fixture.make();
            page.show();
            if (state.held)
                ASSERT_TRUE(test::waitUntil([&] { return page.displayStore().isLoading(); }));
            else
                fixture.settle(page);
            if (state.windows)
                page.setSource(ScreenshotHubView::Source::windows);
            keep(page, QString::fromLatin1(state.name) + suffix);
            fixture.held->store(false);
            fixture.settle(page);
        }
        HubFixture fixture;
        ScreenshotHubView& page = fixture.make();
        page.show();
        fixture.settle(page);
        QCoro::waitFor(page.controller().captureDisplay(1));
        ASSERT_TRUE(page.editor());
        QApplication::processEvents();
        const QImage editor = keep(page, QStringLiteral("screenshots-editor") + suffix);
        const QWidget* canvas = page.editor()->canvas();
        const QPoint centre = canvas->mapTo(&page, canvas->rect().center());
        EXPECT_EQ(QColor(editor.pixel(centre)), QColor(40, 80, 120)) << "the captured picture fills the canvas";
    }
    VelotrineAppearance::syncPalette(VelotrinePalette::dark(), ColorScheme::dark);
}

} // namespace screenshot_hub_view_tests
} // namespace velotrine
