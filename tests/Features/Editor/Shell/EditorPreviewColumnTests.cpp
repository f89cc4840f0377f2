#include "Core/EditorSettingsStore.h"
#include "Core/Timeline/CompositionTestClips.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"
#include "Features/Editor/Preview/PreviewSessionEdits.h"
#include "Features/Editor/Shell/EditorPreviewColumn.h"
#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Features/Editor/Shell/PlaybackBar.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackEngine.h"
#include "Features/EditorSession/PlayheadClock.h"
#include "Features/Export/ExportSourceResolver.h"
#include "Support/FakeMediaProbe.h"
#include "Support/FakePreviewMediaPlayer.h"
#include "Support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace velotrine::test {
namespace {

TEST(EditorPreviewColumn, sharesTheEditorsPlayheadAndTools_andHandsTheStageTheSelection)
{
    EditorProjectIDs ids;
    EditorFixture editor(editorProject(ids), false);
    EditorPreviewColumn* column = nullptr;
    editor.view.reset();
    EditorView::Options options;
    options.center = [&](EditorController& controller, QWidget* parent) -> QWidget* {
        PreviewLoader::Environment environment { [] { return std::make_unique<FakePreviewMediaPlayer>(); },
            std::make_shared<FakeMediaProbe>(), [](std::function<std::function<void()>()>) {} };
        column = new EditorPreviewColumn(controller, std::move(environment), parent);
        return column;
    };
    editor.view = std::make_unique<EditorView>(editor.app(), std::move(options));
    editor.view->resize(1480, 920);
    editor.view->show();
    QApplication::processEvents();
    ASSERT_TRUE(column);
    EditorController& controller = editor.view->controller();

    // The stage reads and writes the editor's own session.
    EditorSession& session = column->stage()->session();
    EXPECT_EQ(&session, &controller.session());
    EXPECT_TRUE(column->stage()->viewTransform().isIdentity()) << "a new editor's stage is neither zoomed nor panned";
    const std::uint64_t refreshes = column->stage()->refreshCount();
    controller.setPlayhead(4.5);
    EXPECT_GT(column->stage()->refreshCount(), refreshes) << "a playhead moved by the editor reaches the stage";
    session.setPlayhead(2.25);
    EXPECT_EQ(controller.state().playhead, 2.25);
    PreviewSessionEdits::setView(session, 1.5, QSizeF(0, 0));
    EXPECT_EQ(controller.state().previewViewScale, 1.5);
    EXPECT_DOUBLE_EQ(column->stage()->viewTransform().m11(), 1.5);
    controller.mutate([](EditorState& s) { s.addingZoom = true; });
    EXPECT_TRUE(column->stage()->showsZoomTargetPicker());

    ASSERT_TRUE(column->stage()->inputs().project);
    EXPECT_EQ(column->stage()->inputs().project->id, editor.app().currentProject()->id);
    controller.mutate([&](EditorState& s) {
        s.selection.selectClips({ ids.screen });
        s.compoundEditStack = { ids.group };
    });
    EXPECT_EQ(column->stage()->inputs().selectedClipIDs, QSet<QUuid> { ids.screen });
    ASSERT_TRUE(column->stage()->inputs().scopeCompoundClip);
    EXPECT_EQ(column->stage()->inputs().scopeCompoundClip->id, ids.group);
    // A click on a layer of the open room selects through the editor.
    column->stage()->inputs().onSelectClip(ids.child);
    EXPECT_EQ(controller.state().selection.clipIDs(), QSet<QUuid> { ids.child });
    EXPECT_EQ(controller.state().editSurface, EditorEditSurface::canvas);
    EXPECT_EQ(column->stage()->inputs().editSurface, EditorEditSurface::canvas);

    // Playing, the bar's time follows the clock; the editor's playhead is not told every frame.
    QLabel* time = column->playbackBar()->timeLabel();
    controller.setPlayhead(1);
    PlayheadClock& clock = controller.session().clock();
    clock.startPlaying(3, 1);
    controller.mutate([](EditorState& s) { s.isPlaying = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return time->text().startsWith(QStringLiteral("00:03.")); }, 30000))
        << time->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return time->text().mid(3).toDouble() >= 3.3; }, 30000))
        << time->text().toStdString();
    clock.stopPlaying(std::nullopt);
    controller.mutate([](EditorState& s) { s.isPlaying = false; });
    controller.setPlayhead(5);
    EXPECT_EQ(time->text(), QStringLiteral("00:05.0"));

    const QByteArray folder = qgetenv("VELOTRINE_SHOTS");
    if (!folder.isEmpty())
        editor.view->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/editor-with-stage.png"));
}

} // namespace
} // namespace velotrine::test

namespace velotrine::test {
namespace {

// The sound server going away while a preview plays shows the editor's notice, in words,
// each time it happens; the player goes on by itself.
TEST(EditorPreviewColumn, aLostSoundOutputShowsTheNotice)
{
    EditorFixture editor(editorProject(EditorProjectIDs()), false);
    AppState& app = editor.app();
    QList<QPointer<FakePreviewMediaPlayer>> made;
    PreviewLoader::Environment environment { [&made] {
                                                auto player = std::make_unique<FakePreviewMediaPlayer>();
                                                made.append(player.get());
                                                return player;
                                            },
        std::make_shared<FakeMediaProbe>(), [](std::function<std::function<void()>()>) {} };
    const PreviewLoader::Environment noticing = EditorPreviewColumn::withSoundLossNotice(std::move(environment), app);
    std::unique_ptr<PreviewMediaPlayer> player = noticing.makePlayer();
    ASSERT_EQ(made.size(), 1);
    EXPECT_FALSE(app.transientNotice().has_value());
    emit made[0]->soundOutputLost();
    ASSERT_TRUE(app.transientNotice().has_value());
    EXPECT_EQ(*app.transientNotice(), QString::fromLatin1(EditorPreviewColumn::kSoundLostNotice));
    app.setTransientNotice(std::nullopt);
    player.reset();
    std::unique_ptr<PreviewMediaPlayer> next = noticing.makePlayer();
    emit made[1]->soundOutputLost();
    EXPECT_TRUE(app.transientNotice().has_value()) << "every player the stage makes";
}

// The preview settings reach the stage when they change, with no other input: the
// Proxy/Original switch loads the other file at once.
TEST(EditorPreviewColumn, thePreviewSettingsReachTheStageWhenTheyChange)
{
    EditorFixture editor(editorProject(EditorProjectIDs()), false);
    AppState& app = editor.app();
    EditorSettingsStore& settings = app.editorSettings();
    settings.setPreviewUsesOriginal(false);
    const QString package = app.currentPackageURL().value_or(QString());
    ASSERT_FALSE(package.isEmpty());
    const QString original = QDir(package).filePath(QStringLiteral("Media/screen.mov"));
    const QString proxy = ExportSourceResolver::screenProxyPath(package, settings.proxyMaxEdge());
    auto probe = std::make_shared<FakeMediaProbe>();
    for (const QString& path : { original, proxy }) {
        writeFileBytes(path, "x");
        probe->addMovie(path, 10);
    }
    EditorPreviewColumn* column = nullptr;
    editor.view.reset();
    EditorView::Options options;
    options.center = [&](EditorController& controller, QWidget* parent) -> QWidget* {
        // Loads end at once.
        PreviewLoader::Environment environment { [] { return std::make_unique<FakePreviewMediaPlayer>(); }, probe,
            [](std::function<std::function<void()>()> work) { work()(); } };
        column = new EditorPreviewColumn(controller, std::move(environment), parent);
        return column;
    };
    editor.view = std::make_unique<EditorView>(app, std::move(options));
    editor.view->show();
    QApplication::processEvents();
    ASSERT_TRUE(column);
    PreviewPlayer& stage = *column->stage();
    const auto playing = [&]() -> QString {
        const PreviewMediaPlayer* player = stage.state().player.get();
        if (!player || !player->currentItem())
            return {};
        const PreviewPlayerItem& item = *player->currentItem();
        const auto segments = mediaSegments(*item.composition.track(item.screenVideoTrackId));
        return segments.empty() ? QString() : QFileInfo(segments.front().filePath).absoluteFilePath();
    };
    ASSERT_EQ(playing(), QFileInfo(proxy).absoluteFilePath());

    settings.setPreviewUsesOriginal(true);
    EXPECT_EQ(playing(), QFileInfo(original).absoluteFilePath());
    settings.setPreviewUsesOriginal(false);
    EXPECT_EQ(playing(), QFileInfo(proxy).absoluteFilePath());

    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<bool(const PreviewPlayerInputs&)> reached;
    };
    const Case cases[] = {
        { "the proxy size", [&] { settings.setProxyMaxEdge(settings.proxyMaxEdge() == 1280 ? 960 : 1280); },
            [&](const PreviewPlayerInputs& in) { return in.proxyMaxEdge == settings.proxyMaxEdge(); } },
        { "the keyframe ghosts", [&] { settings.setShowKeyframeGhost(!settings.showKeyframeGhost()); },
            [&](const PreviewPlayerInputs& in) { return in.showKeyframeGhost == settings.showKeyframeGhost(); } },
        { "the ghost count", [&] { settings.setKeyframeGhostCount(settings.keyframeGhostCount() == 3 ? 5 : 3); },
            [&](const PreviewPlayerInputs& in) { return in.keyframeGhostCount == settings.keyframeGhostCount(); } },
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_TRUE(c.reached(stage.inputs())) << c.name;
    }
}

TEST(EditorPreviewColumn, theRotateKnobLendsTheRotateToolOnlyToTheSelectTool)
{
    EditorProjectIDs ids;
    EditorFixture editor(editorProject(ids), false);
    EditorPreviewColumn* column = nullptr;
    editor.view.reset();
    EditorView::Options options;
    options.center = [&](EditorController& controller, QWidget* parent) -> QWidget* {
        PreviewLoader::Environment environment { [] { return std::make_unique<FakePreviewMediaPlayer>(); },
            std::make_shared<FakeMediaProbe>(), [](std::function<std::function<void()>()>) {} };
        column = new EditorPreviewColumn(controller, std::move(environment), parent);
        return column;
    };
    editor.view = std::make_unique<EditorView>(editor.app(), std::move(options));
    editor.view->show();
    QApplication::processEvents();
    ASSERT_TRUE(column);
    EditorController& controller = editor.view->controller();
    struct Case {
        const char* name;
        CanvasEditTool tool;
        QList<int> reports; // 1 hover in, 0 hover out, -1 the rotation's end
        CanvasEditTool expected;
    };
    const Case cases[] = {
        { "hovering with select lends rotate", CanvasEditTool::select, { 1 }, CanvasEditTool::rotate },
        { "leaving gives select back", CanvasEditTool::select, { 1, 0 }, CanvasEditTool::select },
        { "a rotation's end gives select back", CanvasEditTool::select, { 1, -1 }, CanvasEditTool::select },
        { "the pen tool stays", CanvasEditTool::pen, { 1, 0 }, CanvasEditTool::pen },
        { "a rotate tool the user chose stays", CanvasEditTool::rotate, { 1, 0, -1 }, CanvasEditTool::rotate },
    };
    for (const Case& c : cases) {
        controller.mutate([&](EditorState& s) {
            s.canvasTool = c.tool;
            s.rotateAutoEngaged = false;
        });
        for (const int report : c.reports) {
            const std::optional<CanvasRotateAutoEngageHandlers> handlers = column->stage()->inputs().rotateAutoEngage;
            ASSERT_TRUE(handlers) << c.name;
            if (report < 0)
                handlers->onDragEnd();
            else
                handlers->onHover(report == 1);
        }
        EXPECT_EQ(controller.state().canvasTool, c.expected) << c.name;
    }
}

} // namespace
} // namespace velotrine::test
