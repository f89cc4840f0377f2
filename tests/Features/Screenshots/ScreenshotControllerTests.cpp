#include "Core/EditorSettingsStore.h"
#include "Core/RecordingSettingsStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Recording/WindowPreviewStore.h"
#include "Features/Screenshots/ScreenshotTestFakes.h"
#include "Support/EventLoopWait.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <unistd.h>

namespace velotrine {
namespace screenshot_controller_tests {

template <typename T> void runToEnd(QCoro::Task<T> task) { QCoro::waitFor(std::move(task)); }

WindowPreviewStore::Services windowServices()
{
    WindowPreviewStore::Services services;
    services.content = [] { return test::screenshotFakeDesktop(); };
    return services;
}

TEST(ScreenshotController, capturesDisplaysAndWindowsWithTheirStatusTexts)
{
    test::FakeScreenshotServices fakes;
    ScreenshotController controller(fakes.make());
    int capturingChanges = 0;
    QObject::connect(&controller, &ScreenshotController::isCapturingChanged, [&] { ++capturingChanges; });

    runToEnd(controller.captureDisplay(7));
    ASSERT_EQ(controller.lastImage().size(), QSize(1280, 720));
    EXPECT_EQ(controller.lastImage().devicePixelRatio(), 1);
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("Captured Studio Display"));
    EXPECT_FALSE(controller.isCapturing());
    EXPECT_EQ(capturingChanges, 2);
    ASSERT_EQ(fakes.grabs->options.size(), 1);
    EXPECT_TRUE(fakes.grabs->options[0].showsCursor);
    EXPECT_TRUE(fakes.grabs->options[0].awaitUnmapped.isEmpty()) << "a display shot hides nothing";

    const qint64 held = controller.lastImage().cacheKey();
    runToEnd(controller.captureDisplay(8));
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("That display isn’t available"));
    EXPECT_EQ(controller.lastImage().cacheKey(), held) << "a failure keeps the last picture";

    WindowPreviewStore windows(windowServices());
    runToEnd(controller.captureWindow(42, windows));
    EXPECT_EQ(controller.lastImage().size(), QSize(300, 200)) << "301 points become 300 even pixels";
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("Captured Notes App"));
    runToEnd(controller.captureWindow(43, windows));
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("That window isn’t available"));
    EXPECT_FALSE(controller.isCapturing());
}

TEST(ScreenshotController, aWindowThatVanishedBeforeTheGrabIsUnavailable)
{
    test::FakeScreenshotServices fakes;
    ScreenshotController::Services services = fakes.make();
    services.makeGrabber = [grabs = fakes.grabs] {
        return std::make_unique<test::ScreenshotFakeGrabber>(grabs, QHash<std::uint32_t, QSize>());
    };
    ScreenshotController controller(std::move(services));
    WindowPreviewStore windows(windowServices());
    runToEnd(controller.captureWindow(42, windows));
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("That window isn’t available"));
    EXPECT_TRUE(controller.lastImage().isNull());
}

TEST(ScreenshotController, regionsHideTheOwnWindowsUnlessThePlanIncludesThem)
{
    QTemporaryDir scratch;
    UserDefaults defaults(scratch.filePath(QStringLiteral("prefs.json")));
    RecordingSettingsStore settings(defaults);
    for (const bool include : { false, true }) {
        SCOPED_TRACE(include);
        RecordingConfiguration plan = settings.configuration();
        plan.includeAppInCapture = include;
        settings.setConfiguration(plan);
        test::FakeScreenshotServices fakes;
        ScreenshotController::Services services = fakes.make();
        QList<bool> hideRequests;
        int restored = 0;
        services.ownWindows = [&](bool hideVisible) {
            hideRequests.append(hideVisible);
            return ScreenshotController::HiddenWindows { { 555 }, [&] { ++restored; } };
        };
        ScreenshotController controller(std::move(services));
        controller.setRecordingSettings(&settings);
        runToEnd(controller.captureRegion(QRectF(10, 20, 101.7, 50)));
        EXPECT_EQ(controller.statusMessage(), QStringLiteral("Captured 100×50 crop"));
        EXPECT_EQ(controller.lastImage().size(), QSize(100, 50));
        EXPECT_EQ(hideRequests, QList<bool> { !include });
        EXPECT_EQ(restored, 1);
        ASSERT_EQ(fakes.grabs->areas.size(), 1);
        EXPECT_EQ(fakes.grabs->areas[0], QRect(10, 20, 100, 50));
        EXPECT_EQ(fakes.grabs->options[0].awaitUnmapped, QList<std::uint32_t> { 555 })
            << "hidden windows are awaited in every case";

        runToEnd(controller.captureRegion(QRectF(1279, 20, 30, 50)));
        EXPECT_EQ(controller.statusMessage(), QStringLiteral("Crop area is too small"));
        EXPECT_FALSE(controller.isCapturing());
    }
}

TEST(ScreenshotController, aSecondStartWhileThePermissionCheckWaitsOpensNoSecondPicker)
{
    test::FakeScreenshotServices fakes;
    ScreenshotController::Services services = fakes.make();
    bool released = false;
    ScreenshotController* controllerPointer = nullptr;
    bool secondTried = false;
    int checks = 0;
    services.ensurePermission = [&] {
        if (++checks == 1) {
            // The check spins the event loop; a click arrives meanwhile.
            QTimer::singleShot(0, [&] {
                EXPECT_TRUE(controllerPointer->isPicking());
                controllerPointer->captureRegionInteractive();
                secondTried = true;
                released = true;
            });
            ASSERT_TRUE(test::waitUntil([&] { return released; }));
        }
    };
    ScreenshotController controller(std::move(services));
    controllerPointer = &controller;
    controller.captureRegionInteractive();
    EXPECT_TRUE(secondTried);
    EXPECT_EQ(fakes.picker->begun, 1);
    EXPECT_EQ(checks, 1) << "the second start did not even check";
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("Draw a crop area, then Confirm"));

    fakes.picker->cancel();
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("Cancelled"));
    EXPECT_FALSE(controller.isPicking());
    controller.captureRegionInteractive();
    EXPECT_EQ(fakes.picker->begun, 2) << "a new pick starts at once";

    fakes.picker->complete(QRectF(100, 100, 64, 40));
    ASSERT_TRUE(test::waitUntil([&] { return !controller.lastImage().isNull(); }));
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("Captured 64×40 crop"));
    EXPECT_FALSE(controller.isPicking());
    EXPECT_FALSE(controller.isCapturing());
}

TEST(ScreenshotController, aRefusedPermissionEndsThePickWithItsMessage)
{
    test::FakeScreenshotServices fakes;
    ScreenshotController::Services services = fakes.make();
    services.ensurePermission
        = [] { throw VelotrineError::permissionDenied(VelotrineError::PermissionKind::screenRecording); };
    ScreenshotController controller(std::move(services));
    controller.captureRegionInteractive();
    EXPECT_EQ(fakes.picker->begun, 0);
    EXPECT_FALSE(controller.isPicking());
    EXPECT_EQ(controller.statusMessage(),
        VelotrineError::permissionDenied(VelotrineError::PermissionKind::screenRecording).errorDescription());
    runToEnd(controller.captureDisplay(7));
    EXPECT_FALSE(controller.isCapturing());
    EXPECT_TRUE(controller.lastImage().isNull());
}

TEST(ScreenshotController, copyPutsThePictureOnTheClipboardOnlyWhenThereIsOne)
{
    test::FakeScreenshotServices fakes;
    ScreenshotController controller(fakes.make());
    controller.copyToPasteboard();
    EXPECT_FALSE(controller.statusMessage());
    EXPECT_TRUE(fakes.clipboard->isNull());

    QImage picture(20, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::green);
    controller.setLastImage(picture);
    controller.copyToPasteboard();
    EXPECT_EQ(*fakes.clipboard, picture);
    EXPECT_EQ(controller.statusMessage(), QStringLiteral("Copied"));
}

// A controller whose folder memory is a real settings store.
struct SaveFixture {
    QTemporaryDir scratch;
    UserDefaults defaults { scratch.filePath(QStringLiteral("prefs.json")) };
    EditorSettingsStore settings { defaults };
    test::FakeScreenshotServices fakes;
    std::unique_ptr<ScreenshotController> controller;
    bool avifAvailable = true;

    SaveFixture()
    {
        ScreenshotController::Services services = fakes.make();
        services.rememberedFolder = [this] { return settings.exportFolderPath(); };
        services.rememberFolder = [this](const QString& folder) { settings.rememberExportFolderPath(folder); };
        services.avifAvailable = [this] { return avifAvailable; };
        controller = std::make_unique<ScreenshotController>(std::move(services));
        QImage picture(64, 48, QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(10, 120, 200));
        controller->setLastImage(picture);
    }
    QString folder(const QString& name)
    {
        QDir(scratch.path()).mkpath(name);
        return scratch.filePath(name);
    }
};

TEST(ScreenshotController, theSavePanelProposesTheFormatInTheRememberedFolderOrInPictures)
{
    SaveFixture fixture;
    const QString remembered = fixture.folder(QStringLiteral("Shots"));
    fixture.settings.rememberExportFolderPath(remembered);
    SavePanelRequest request = fixture.controller->saveRequest(ScreenshotExportFormat::jpeg);
    EXPECT_EQ(request.title, QStringLiteral("Save JPEG Screenshot"));
    EXPECT_EQ(
        SystemSavePanel::suggestedFileName(request.suggestedName, request.fileType), QStringLiteral("Screenshot.jpeg"));
    EXPECT_EQ(request.rememberedFolder, remembered);
    EXPECT_EQ(SystemSavePanel::startDirectory(request), remembered);

    fixture.settings.rememberExportFolderPath(fixture.scratch.filePath(QStringLiteral("gone")));
    request = fixture.controller->saveRequest(ScreenshotExportFormat::jpeg);
    EXPECT_EQ(request.rememberedFolder, std::nullopt);
    EXPECT_EQ(request.standardFolder, QStandardPaths::PicturesLocation);
}

TEST(ScreenshotController, savingReplacesAFileWholeAndACancelChangesNothing)
{
    SaveFixture fixture;
    const QString target = fixture.folder(QStringLiteral("Out")) + QStringLiteral("/Screenshot.jpeg");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(200000, 'x'));
    }
    *fixture.fakes.savePath = std::nullopt;
    runToEnd(fixture.controller->saveToFile({}, ScreenshotExportFormat::jpeg, 0.85));
    EXPECT_FALSE(fixture.controller->statusMessage());
    EXPECT_EQ(fixture.settings.exportFolderPath(), std::nullopt);
    EXPECT_EQ(QFileInfo(target).size(), 200000);

    *fixture.fakes.savePath = target;
    runToEnd(fixture.controller->saveToFile({}, ScreenshotExportFormat::jpeg, 0.85));
    EXPECT_EQ(fixture.controller->statusMessage(), QStringLiteral("Saved JPEG"));
    QImage written;
    ASSERT_TRUE(written.load(target, "JPEG"));
    EXPECT_EQ(written.size(), QSize(64, 48));
    EXPECT_LT(QFileInfo(target).size(), 200000);
    EXPECT_EQ(fixture.settings.exportFolderPath(), QFileInfo(target).absolutePath());
}

TEST(ScreenshotController, aFailedSaveSaysWhyAndStillRemembersTheFolder)
{
    SaveFixture fixture;
    const QString folder = fixture.folder(QStringLiteral("Avif"));
    QSignalSpy shown(&fixture.settings, &EditorSettingsStore::exportFolderDisplayPathChanged);
    fixture.avifAvailable = false;
    *fixture.fakes.savePath = folder + QStringLiteral("/Screenshot.avif");
    runToEnd(fixture.controller->saveToFile({}, ScreenshotExportFormat::avif, 0.85));
    EXPECT_EQ(fixture.controller->statusMessage(),
        QStringLiteral("Export failed: AVIF encoding is unavailable on this computer."));
    EXPECT_FALSE(QFileInfo::exists(**fixture.fakes.savePath));
    EXPECT_EQ(fixture.settings.exportFolderDisplayPath(), folder);
    EXPECT_EQ(shown.count(), 1);

    // A folder that is a file: the file system's own message.
    const QString notAFolder = fixture.scratch.filePath(QStringLiteral("plain"));
    QFile(notAFolder).open(QIODevice::WriteOnly);
    *fixture.fakes.savePath = notAFolder + QStringLiteral("/Screenshot.png");
    runToEnd(fixture.controller->saveToFile({}, ScreenshotExportFormat::png, 0.85));
    ASSERT_TRUE(fixture.controller->statusMessage());
    EXPECT_FALSE(fixture.controller->statusMessage()->startsWith(QStringLiteral("Saved")));
    EXPECT_FALSE(fixture.controller->statusMessage()->isEmpty());
}

TEST(ScreenshotController, aReadOnlyFolderLeavesTheOldFileIntact)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    SaveFixture fixture;
    const QString folder = fixture.folder(QStringLiteral("Locked"));
    const QString target = folder + QStringLiteral("/Screenshot.png");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    *fixture.fakes.savePath = target;
    runToEnd(fixture.controller->saveToFile({}, ScreenshotExportFormat::png, 0.85));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(fixture.controller->statusMessage());
    EXPECT_FALSE(fixture.controller->statusMessage()->startsWith(QStringLiteral("Saved")));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}

} // namespace screenshot_controller_tests
} // namespace velotrine
