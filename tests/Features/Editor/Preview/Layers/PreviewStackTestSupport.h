#pragma once

#include "Core/Models/VelotrineProject.h"
#include "Core/Timeline/CanvasPresentationLayout.h"
#include "Features/Editor/Preview/Layers/PreviewVisualStack.h"
#include "Features/Editor/Preview/PreviewLiveEdits.h"
#include "Features/Editor/Preview/PreviewPlayerInputs.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Preview/PreviewStageQueries.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Timeline/Panel/TimelineTestSession.h"
#include "Render/Frame/ExportTestClips.h"
#include "Render/Frame/FrameRenderer.h"
#include "Support/FakePreviewMediaPlayer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace velotrine::test {

// A stage's stack without its widget: inputs, a session of its own (and its clock), state, the
// live edits, the queries and an optional fake player, on a small canvas in a temporary package.
class PreviewStackTest : public ::testing::Test {
protected:
    PreviewStackTest()
    {
        inputs.packageURL = folder.path();
        VelotrineProject project;
        project.canvas = CanvasSettings::polishedDefault();
        project.canvas.width = 1920;
        project.canvas.height = 1080;
        screenMedia = exportMedia(QStringLiteral("Media/screen.mov"), QSize(1920, 1080), 10);
        project.media = { screenMedia };
        project.interactions.captureWidth = 1920;
        project.interactions.captureHeight = 1080;
        project.cursor.visible = false;
        inputs.project = project;
    }

    // A test that reaches the project gives the stage new inputs, as setInputs does.
    VelotrineProject& project()
    {
        queries.inputsChanged();
        return *inputs.project;
    }
    TimelineClip& addClip(const TimelineClip& clip)
    {
        project().timeline.clips.append(clip);
        return project().timeline.clips.last();
    }
    TimelineClip& addScreen(double start = 0, double duration = 10)
    {
        return addClip(exportClip(ClipKind::screenVideo, TrackKind::screen, start, duration, screenMedia.id));
    }
    MediaReference addMedia(const QString& path, QSize size = QSize(400, 300), std::optional<double> duration = {})
    {
        const MediaReference media = exportMedia(path, size, duration);
        project().media.append(media);
        return media;
    }
    void givePlayer()
    {
        player = std::make_unique<FakePreviewMediaPlayer>();
        PreviewPlayerItem item;
        item.screenVideoTrackId = 1;
        player->replaceCurrentItem(item);
    }

    PreviewStackParameters parameters(QSizeF canvas = QSizeF(480, 270))
    {
        PreviewStackParameters stack;
        stack.player = player.get();
        stack.fitted = QRectF(QPointF(0, 0), canvas);
        stack.exportCanvasSize = QSizeF(1920, 1080);
        stack.canvas = inputs.project ? project().canvas : CanvasSettings {};
        stack.layout = CanvasPresentationLayout::make(stack.canvas, stack.fitted, QSizeF(1920, 1080));
        stack.screenRect = stack.layout.screenRect;
        stack.polished = stack.canvas.isPolished;
        stack.showFootage = frame().hasScreenAtPlayhead;
        return stack;
    }
    PreviewFrameContext frame() { return queries.evaluate(); }
    CanvasStackReport refresh(const QString& identity = QStringLiteral("zoom--0"))
    {
        return visual.refresh(frame(), parameters(), identity);
    }
    // The renderer's draw log of the stack at the sample time.
    QList<FrameDrawEntry> drawLog()
    {
        refresh();
        QList<FrameDrawEntry> log;
        std::optional<FrameRequest> request = visual.frameRequest(frame(), parameters(), QSize(96, 54));
        EXPECT_TRUE(request.has_value());
        if (!request)
            return log;
        request->drawLog = &log;
        FrameRenderer::render(*request);
        return log;
    }

    QTemporaryDir folder;
    MediaReference screenMedia;
    TimelineTestSession testSession;
    EditorSession& session = testSession.session();
    PlayheadClock& clock = session.clock();
    PreviewPlayerState state;
    PreviewPlayerInputs inputs;
    std::unique_ptr<FakePreviewMediaPlayer> player;
    PreviewLiveEdits liveEdits { inputs, session, state, clock };
    PreviewStageQueries queries { inputs, session, state, liveEdits, clock };
    PreviewVisualStack visual { inputs, session, liveEdits, queries, clock };
};

} // namespace velotrine::test
