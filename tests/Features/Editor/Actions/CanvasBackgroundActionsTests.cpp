#include "Features/Editor/Actions/CanvasBackgroundActions.h"

#include "App/AppStateTestHarness.h"
#include "Core/Commands/CommandStack.h"
#include "Core/Commands/SetCanvasCommand.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Services/FakeDesktopActions.h"
#include "Support/EventLoopWait.h"
#include "Support/GatedMediaProbe.h"

#include <QDirIterator>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

// An open project whose canvas shows the wallpaper, the background actions over a probe the
// test holds at its gate, and a desktop whose wallpaper the test sets.
struct BackgroundFixture {
    BackgroundFixture()
    {
        VelotrineProject project = titledProject(QStringLiteral("Backdrop"));
        project.canvas.width = 1920;
        project.canvas.height = 1080;
        project.canvas.backgroundKind = CanvasSettings::BackgroundKind::wallpaper;
        project.canvas.backgroundVideoLoop = false;
        harness.openWith(QStringLiteral("Backdrop.zephyrcut"), project);
        EditorController::Services services;
        auto fakeHooks = std::make_unique<FakeEditorPlaybackHooks>();
        services.playbackHooks = std::move(fakeHooks);
        services.defaults = &defaults;
        controller = std::make_unique<EditorController>(*harness.state, std::move(services));
        background = std::make_unique<CanvasBackgroundActions>(*controller, probe, [this] { return wallpaper; });
    }

    AppState& app() { return *harness.state; }
    const CanvasSettings& canvas() { return app().currentProject()->canvas; }
    QString package() { return *app().currentPackageURL(); }
    bool importDone() { return !controller->state().isImportingMedia; }
    QString outside(const QString& name, bool picture = true)
    {
        const QString path = scratch.filePath(QStringLiteral("picked/") + name);
        QDir().mkpath(QFileInfo(path).path());
        if (picture) {
            QImage image(QSize(64, 36), QImage::Format_RGB32);
            image.fill(Qt::darkMagenta);
            EXPECT_TRUE(image.save(path, "PNG"));
        } else {
            writeFileBytes(path, QByteArray(300, 'v'));
        }
        return path;
    }
    QStringList steps()
    {
        QStringList names;
        for (const auto& command : app().commandStack().undoStack())
            names.append(command->name());
        return names;
    }
    // The files below the package's media folders, relative to the package.
    static QStringList mediaFiles(const QString& package)
    {
        QStringList found;
        for (const char* folder : { "Media", "Audio" }) {
            QDirIterator it(QDir(package).filePath(QLatin1String(folder)), QDir::Files | QDir::Hidden,
                QDirIterator::Subdirectories);
            while (it.hasNext())
                found.append(QDir(package).relativeFilePath(it.next()));
        }
        found.sort();
        return found;
    }
    const MediaReference* media(const std::optional<QUuid>& id)
    {
        for (const MediaReference& entry : app().currentProject()->media)
            if (id && entry.id == *id)
                return &entry;
        return nullptr;
    }

    std::shared_ptr<GatedMediaProbe> probe = std::make_shared<GatedMediaProbe>();
    std::optional<QString> wallpaper;
    AppStateHarness harness;
    QTemporaryDir scratch;
    UserDefaults defaults { scratch.filePath(QStringLiteral("editor-defaults.json")) };
    std::unique_ptr<EditorController> controller;
    std::unique_ptr<CanvasBackgroundActions> background;
};

TEST(CanvasBackgroundActions, aVideoLoopsAsTheVideoKind_andAnImageKeepsAWallpaperKindAndTheLoopFlag)
{
    using Kind = CanvasSettings::BackgroundKind;
    struct Case {
        Kind before;
        bool loopBefore;
        MediaImportService::Kind media;
        Kind after;
        bool loopAfter;
    };
    const Case cases[] = {
        { Kind::wallpaper, false, MediaImportService::Kind::image, Kind::wallpaper, false },
        { Kind::solid, false, MediaImportService::Kind::image, Kind::image, false },
        { Kind::video, true, MediaImportService::Kind::image, Kind::image, true },
        { Kind::gradient, false, MediaImportService::Kind::video, Kind::video, true },
        { Kind::wallpaper, false, MediaImportService::Kind::video, Kind::video, true },
    };
    const QUuid id = QUuid::createUuid();
    for (const Case& c : cases) {
        CanvasSettings canvas;
        canvas.backgroundKind = c.before;
        canvas.backgroundVideoLoop = c.loopBefore;
        canvas.backgroundColorHex = QStringLiteral("#102030");
        const CanvasSettings made = CanvasBackgroundActions::withBackgroundMedia(canvas, id, c.media);
        EXPECT_EQ(made.backgroundKind, c.after) << enumName(c.before).toStdString();
        EXPECT_EQ(made.backgroundVideoLoop, c.loopAfter) << enumName(c.before).toStdString();
        EXPECT_EQ(made.backgroundMediaID, id);
        CanvasSettings rest = made;
        rest.backgroundKind = canvas.backgroundKind;
        rest.backgroundVideoLoop = canvas.backgroundVideoLoop;
        rest.backgroundMediaID = canvas.backgroundMediaID;
        EXPECT_EQ(rest, canvas) << "nothing else changes";
    }
}

TEST(CanvasBackgroundActions, aPictureOverTheWallpaper_isImportedThenSet_inTwoUndoSteps)
{
    BackgroundFixture f;
    const CanvasSettings before = f.canvas();
    const quint64 revision = f.app().previewRevision();
    f.background->importCanvasBackground(f.outside(QStringLiteral("Sea.png")), MediaImportService::Kind::image);
    EXPECT_FALSE(f.importDone()) << "busy while the file copies";
    ASSERT_TRUE(waitUntil([&] { return f.importDone(); }));
    EXPECT_EQ(f.steps(), (QStringList { QStringLiteral("ImportMedia"), QStringLiteral("SetCanvas") }));
    EXPECT_EQ(f.canvas().backgroundKind, CanvasSettings::BackgroundKind::wallpaper);
    EXPECT_FALSE(f.canvas().backgroundVideoLoop);
    const MediaReference* picture = f.media(f.canvas().backgroundMediaID);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->relativePath.startsWith(QStringLiteral("Media/Imported/Sea")))
        << picture->relativePath.toStdString();
    EXPECT_EQ(picture->width, 64);
    EXPECT_TRUE(QFileInfo::exists(QDir(f.package()).filePath(picture->relativePath)));
    EXPECT_GT(f.app().previewRevision(), revision);
    EXPECT_TRUE(f.app().currentProject()->timeline.clips.isEmpty()) << "no clip is placed";

    f.app().undo();
    EXPECT_EQ(f.canvas(), before);
    EXPECT_EQ(f.app().currentProject()->media.size(), 1);
    f.app().undo();
    EXPECT_TRUE(f.app().currentProject()->media.isEmpty());
}

TEST(CanvasBackgroundActions, aCanvasEditMadeWhileTheVideoCopies_survivesIt)
{
    BackgroundFixture f;
    f.background->importCanvasBackground(
        f.outside(QStringLiteral("Waves.mov"), false), MediaImportService::Kind::video);
    // The video's measuring waits at the gate, with the file copied.
    ASSERT_TRUE(waitUntil([&] { return f.probe->someoneWaits(); }));
    CanvasSettings edited = f.canvas();
    edited.backgroundColorHex = QStringLiteral("#FF8800");
    edited.width = 1080;
    edited.height = 1920;
    ASSERT_TRUE(f.app().perform(std::make_shared<SetCanvasCommand>(edited)));
    f.probe->open();
    ASSERT_TRUE(waitUntil([&] { return f.importDone(); }));
    EXPECT_EQ(f.steps(),
        (QStringList { QStringLiteral("SetCanvas"), QStringLiteral("ImportMedia"), QStringLiteral("SetCanvas") }));
    EXPECT_EQ(f.canvas().backgroundColorHex, QStringLiteral("#FF8800"));
    EXPECT_EQ(f.canvas().width, 1080);
    EXPECT_EQ(f.canvas().height, 1920);
    EXPECT_EQ(f.canvas().backgroundKind, CanvasSettings::BackgroundKind::video);
    EXPECT_TRUE(f.canvas().backgroundVideoLoop);
    ASSERT_NE(f.media(f.canvas().backgroundMediaID), nullptr);
}

TEST(CanvasBackgroundActions, aCopyThatEndsAfterAnotherProjectOpened_changesNeither_andLeavesNoFile)
{
    BackgroundFixture f;
    const QString oldPackage = f.package();
    f.background->importCanvasBackground(f.outside(QStringLiteral("Late.mp4"), false), MediaImportService::Kind::video);
    ASSERT_TRUE(waitUntil([&] { return f.probe->someoneWaits(); }));
    EXPECT_EQ(BackgroundFixture::mediaFiles(oldPackage).size(), 1) << "copied, then held at the gate";
    f.harness.openWith(QStringLiteral("Other.zephyrcut"), titledProject(QStringLiteral("Other")));
    const VelotrineProject other = *f.app().currentProject();
    f.probe->open();
    ASSERT_TRUE(waitUntil([&] { return f.importDone(); }));
    EXPECT_EQ(*f.app().currentProject(), other);
    EXPECT_TRUE(f.steps().isEmpty());
    EXPECT_TRUE(BackgroundFixture::mediaFiles(oldPackage).isEmpty());
    EXPECT_TRUE(BackgroundFixture::mediaFiles(f.package()).isEmpty());
    EXPECT_TRUE(f.harness.readPackage(oldPackage).media.isEmpty());
}

TEST(CanvasBackgroundActions, aFileOfTheWrongKind_saysWhich_recordsNothing_andCopiesNothing)
{
    struct Case {
        const char* file;
        bool picture;
        MediaImportService::Kind expected;
        const char* message;
    };
    const Case cases[] = {
        { "Clip.mov", false, MediaImportService::Kind::image, "Pick an image file for the canvas background." },
        { "Notes.txt", false, MediaImportService::Kind::image, "Pick an image file for the canvas background." },
        { "Still.png", true, MediaImportService::Kind::video, "Pick a video file for the canvas background." },
    };
    for (const Case& c : cases) {
        BackgroundFixture f;
        f.background->importCanvasBackground(f.outside(QLatin1String(c.file), c.picture), c.expected);
        EXPECT_TRUE(f.importDone()) << c.file;
        EXPECT_EQ(f.app().errorMessage(), QString::fromLatin1(c.message)) << c.file;
        EXPECT_TRUE(f.steps().isEmpty()) << c.file;
        EXPECT_TRUE(BackgroundFixture::mediaFiles(f.package()).isEmpty()) << c.file;
    }
}

TEST(CanvasBackgroundActions, theWallpaperBecomesAnImageBackground_orSaysItIsNotAvailable)
{
    BackgroundFixture f;
    f.wallpaper = std::nullopt;
    f.background->useCurrentDesktopWallpaper();
    ASSERT_TRUE(waitUntil([&] { return f.app().errorMessage().has_value(); }));
    EXPECT_EQ(
        f.app().errorMessage(), QStringLiteral("The current desktop wallpaper is not available as an image file."));
    f.app().setErrorMessage(std::nullopt);

    // A slideshow's description is no picture.
    f.wallpaper = f.outside(QStringLiteral("adwaita-timed.xml"), false);
    f.background->useCurrentDesktopWallpaper();
    ASSERT_TRUE(waitUntil([&] { return f.app().errorMessage().has_value(); }));
    EXPECT_EQ(
        f.app().errorMessage(), QStringLiteral("The current desktop wallpaper is not available as an image file."));
    f.app().setErrorMessage(std::nullopt);
    EXPECT_TRUE(f.steps().isEmpty());

    f.wallpaper = f.outside(QStringLiteral("Desktop.png"));
    f.background->useCurrentDesktopWallpaper();
    ASSERT_TRUE(waitUntil([&] { return f.steps().size() == 2 && f.importDone(); }));
    EXPECT_EQ(f.canvas().backgroundKind, CanvasSettings::BackgroundKind::wallpaper);
    const MediaReference* picture = f.media(f.canvas().backgroundMediaID);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->relativePath.contains(QStringLiteral("Desktop"))) << picture->relativePath.toStdString();
    EXPECT_FALSE(f.app().errorMessage().has_value());
}

TEST(CanvasBackgroundActions, theSameWallpaperAskedForAgain_reusesItsCopy_andANewPictureIsImported)
{
    BackgroundFixture f;
    f.wallpaper = f.outside(QStringLiteral("Desktop.png"));
    f.background->useCurrentDesktopWallpaper();
    ASSERT_TRUE(waitUntil([&] { return f.steps().size() == 2 && f.importDone(); }));
    const std::optional<QUuid> first = f.canvas().backgroundMediaID;
    const QStringList files = BackgroundFixture::mediaFiles(f.package());
    const qsizetype entries = f.app().currentProject()->media.size();

    CanvasSettings cleared = f.canvas();
    cleared.backgroundMediaID.reset();
    ASSERT_TRUE(f.app().perform(std::make_shared<SetCanvasCommand>(cleared)));
    f.background->useCurrentDesktopWallpaper();
    ASSERT_TRUE(waitUntil([&] { return f.steps().size() == 4 && f.importDone(); }));
    EXPECT_EQ(f.steps().last(), QStringLiteral("SetCanvas"));
    EXPECT_EQ(f.canvas().backgroundMediaID, first);
    EXPECT_EQ(f.app().currentProject()->media.size(), entries) << "no second entry";
    EXPECT_EQ(BackgroundFixture::mediaFiles(f.package()), files) << "no second copy";

    // The desktop's picture changed in place: its new content is imported.
    QImage changed(QSize(64, 36), QImage::Format_RGB32);
    changed.fill(Qt::darkCyan);
    ASSERT_TRUE(changed.save(*f.wallpaper, "PNG"));
    f.background->useCurrentDesktopWallpaper();
    ASSERT_TRUE(waitUntil([&] { return f.steps().size() == 6 && f.importDone(); }));
    EXPECT_NE(f.canvas().backgroundMediaID, first);
    EXPECT_EQ(f.app().currentProject()->media.size(), entries + 1);
}

TEST(CanvasBackgroundActions, thePickStartsInTheBackgroundsFolder_andImportsWhatWasChosen)
{
    QTemporaryDir home;
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("share")).toUtf8());
    FakeDesktopActions::State& desktop = FakeDesktopActions::install();
    {
        BackgroundFixture f;
        f.background->pickCanvasBackgroundMedia(CanvasSettings::BackgroundKind::image);
        ASSERT_EQ(desktop.fileRequests.size(), 1);
        const DesktopActions::FileRequest& asked = desktop.fileRequests.first();
        EXPECT_EQ(asked.title, QStringLiteral("Choose Background Image"));
        EXPECT_EQ(asked.prompt, QStringLiteral("Choose"));
        EXPECT_EQ(asked.startDirectory, home.filePath(QStringLiteral("share/Velotrine/Library/Backgrounds")));
        EXPECT_TRUE(QFileInfo(asked.startDirectory).isDir()) << "made when missing";
        EXPECT_TRUE(f.steps().isEmpty()) << "cancelled";

        desktop.chosenFile = f.outside(QStringLiteral("Chosen.png"));
        f.background->pickCanvasBackgroundMedia(CanvasSettings::BackgroundKind::image);
        ASSERT_TRUE(waitUntil([&] { return f.steps().size() == 2 && f.importDone(); }));
        EXPECT_NE(f.media(f.canvas().backgroundMediaID), nullptr);

        // Picked for a video background, a picture is refused.
        f.background->pickCanvasBackgroundMedia(CanvasSettings::BackgroundKind::video);
        EXPECT_EQ(desktop.fileRequests.last().title, QStringLiteral("Choose Background Video"));
        EXPECT_EQ(f.app().errorMessage(), QStringLiteral("Pick a video file for the canvas background."));
        EXPECT_EQ(f.steps().size(), 2);
    }
    DesktopActions::install(nullptr);
    if (oldDataHome.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldDataHome);
}

} // namespace
} // namespace velotrine::test
