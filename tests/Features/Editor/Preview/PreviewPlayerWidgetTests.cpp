#include "Features/Editor/Preview/PreviewPlayer.h"

#include "Features/Editor/Playback/PlaybackEngine.h"
#include "Features/Editor/Playback/PlayheadClock.h"
#include "Features/Editor/Preview/PreviewBindings.h"
#include "Features/Editor/Preview/PreviewStatusMessage.h"
#include "Render/Frame/ExportTestClips.h"
#include "Support/FakeMediaProbe.h"
#include "Support/FakePreviewMediaPlayer.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

PreviewLoader::Environment fakeEnvironment()
{
    return { [] { return std::make_unique<FakePreviewMediaPlayer>(); }, std::make_shared<FakeMediaProbe>(),
        [](std::function<std::function<void()>()>) {} };
}

VelotrineProject recordedProject(const QString& screenPath)
{
    VelotrineProject project;
    project.canvas = CanvasSettings::polishedDefault();
    project.canvas.width = 1920;
    project.canvas.height = 1080;
    MediaReference screen = exportMedia(screenPath, QSize(1920, 1080), 10);
    project.media = { screen };
    project.timeline.clips = { exportClip(ClipKind::screenVideo, TrackKind::screen, 0, 10, screen.id) };
    return project;
}

TEST(PreviewStatusMessageTest, reasonSaysWhatIsMissing)
{
    QTemporaryDir package;
    QDir(package.path()).mkpath(QStringLiteral("Media"));
    QFile present(QDir(package.path()).filePath(QStringLiteral("Media/screen.mov")));
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.close();
    PreviewPlayerInputs inputs;
    inputs.project = recordedProject(QStringLiteral("Media/screen.mov"));
    struct Case {
        QString package;
        std::optional<QString> path;
        QString reason;
    };
    for (const Case& c :
        { Case { QString(), QStringLiteral("Media/screen.mov"), QStringLiteral("No project package open") },
            Case { package.path(), QStringLiteral("Media/gone.mov"), QStringLiteral("Missing file:\nMedia/gone.mov") },
            Case { package.path(), QStringLiteral("../outside.mov"), QStringLiteral("Missing file:\n../outside.mov") },
            Case { package.path(), QStringLiteral("Media/screen.mov"), QStringLiteral("No preview") } }) {
        inputs.packagePath = c.package;
        EXPECT_EQ(PreviewStatusMessage::missingPreviewReason(inputs, c.path), c.reason);
    }
    EXPECT_TRUE(PreviewStatusMessage::isShown(inputs, false));
    EXPECT_FALSE(PreviewStatusMessage::isShown(inputs, true)) << "a player hides it, even while loading";
    inputs.project->timeline.clips.clear();
    inputs.project->media = { exportMedia(QStringLiteral("Media/picture.png"), QSize(40, 30)) };
    EXPECT_FALSE(PreviewStatusMessage::isShown(inputs, false)) << "no screen media, no message";
}

TEST(PreviewPlayerWidget, fitsTheCanvasAndShowsWhyThereIsNoPreview)
{
    QTemporaryDir package;
    PreviewBindings bindings;
    PlayheadClock clock;
    PlaybackEngine engine(clock);
    PreviewPlayer stage(bindings, clock, engine, fakeEnvironment());
    stage.resize(1000, 700);
    PreviewPlayerInputs inputs;
    inputs.packagePath = package.path();
    inputs.project = recordedProject(QStringLiteral("Media/screen.mov"));
    stage.setInputs(inputs);
    EXPECT_EQ(stage.geometry().fitted, QRectF(38, 94.9375, 946, 532.125));
    EXPECT_FALSE(stage.layerStack().trackOrder().isEmpty());

    const QImage shot = stage.grab().toImage();
    const QString out = qEnvironmentVariable("VELOTRINE_SHOTS");
    if (!out.isEmpty())
        shot.save(QDir(out).filePath(QStringLiteral("preview-stage.png")));
    ASSERT_FALSE(stage.canvasImage().isNull()) << "the renderer drew the canvas";
    // The surround is the gutter colour; the canvas shows the project's background.
    EXPECT_NE(shot.pixel(5, 5), shot.pixel(500, 130));
}

} // namespace
} // namespace velotrine::test
