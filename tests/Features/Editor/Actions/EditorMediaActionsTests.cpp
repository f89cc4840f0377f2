#include "Core/Commands/CommandStack.h"
#include "Features/Editor/Actions/EditorMediaActions.h"

#include "Features/Editor/Shell/EditorShellFixture.h"
#include "Support/EventLoopWait.h"
#include "Support/FakeMediaProbe.h"

#include <QFileInfo>

#include <condition_variable>
#include <mutex>

namespace velotrine::test {

namespace {

// A probe whose answers wait until the test opens the gate.
class GatedMediaProbe final : public MediaProbe {
public:
    FakeMediaProbe answers;

    MediaAsset probe(const QString& path) const override
    {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_open; });
        return answers.probe(path);
    }
    std::optional<QSize> firstFrameSize(const QString& path) const override { return answers.firstFrameSize(path); }

    void open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool someoneWaits() const
    {
        std::lock_guard lock(m_mutex);
        return m_waiting > 0;
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    mutable int m_waiting = 0;
    bool m_open = false;
};

// A project with a portrait recording whose size and length are not yet known, and two images
// of known size; its file lies in the package so the probe can be asked.
struct MediaFixture {
    QUuid tall = QUuid::createUuid();
    QUuid imageA = QUuid::createUuid();
    QUuid imageB = QUuid::createUuid();
    std::shared_ptr<GatedMediaProbe> probe = std::make_shared<GatedMediaProbe>();
    AppStateHarness harness;
    QTemporaryDir scratch;
    UserDefaults defaults { scratch.filePath(QStringLiteral("editor-defaults.json")) };
    FakeEditorPlaybackHooks* hooks = nullptr;
    QStringList calls;
    // No editor window: its previews would decode the stand-in file.
    std::unique_ptr<EditorController> controller;
    std::unique_ptr<EditorMediaActions> media;

    MediaFixture()
    {
        VelotrineProject project = titledProject(QStringLiteral("Media"));
        project.canvas.width = 1920;
        project.canvas.height = 1080;
        MediaReference video;
        video.id = tall;
        video.relativePath = QStringLiteral("Media/Imported/tall.mov");
        MediaReference a;
        a.id = imageA;
        a.relativePath = QStringLiteral("Media/Imported/a.png");
        a.width = 400;
        a.height = 400;
        a.duration = MediaTime(3);
        MediaReference b = a;
        b.id = imageB;
        b.relativePath = QStringLiteral("Media/Imported/b.png");
        project.media = { video, a, b };
        harness.openWith(QStringLiteral("Media.zephyrcut"), project);
        EditorController::Services services;
        auto fakeHooks = std::make_unique<FakeEditorPlaybackHooks>();
        hooks = fakeHooks.get();
        services.playbackHooks = std::move(fakeHooks);
        services.defaults = &defaults;
        services.makeActions = [this](EditorController&) { return std::make_unique<RecordingEditorActions>(&calls); };
        controller = std::make_unique<EditorController>(*harness.state, std::move(services));
        const QString file
            = QDir(*harness.state->currentPackageURL()).filePath(QStringLiteral("Media/Imported/tall.mov"));
        QDir().mkpath(QFileInfo(file).path());
        writeFileBytes(file, "not really a movie");
        MediaAsset asset;
        asset.path = QFileInfo(file).canonicalFilePath();
        asset.durationSeconds = 4;
        MediaTrack track;
        track.kind = MediaTrackKind::video;
        track.durationSeconds = 4;
        track.naturalSize = QSize(1080, 1920);
        asset.tracks.push_back(track);
        probe->answers.add(asset);
        media = std::make_unique<EditorMediaActions>(*controller, probe);
    }

    AppState& app() { return *harness.state; }
    const EditorState& state() { return controller->state(); }
    QStringList steps()
    {
        QStringList names;
        for (const auto& command : app().commandStack().undoStack())
            names.append(command->name());
        return names;
    }
};

} // namespace

TEST(EditorMediaActions, aVideoOfUnknownSize_isProbedFirst_thenReshapesTheCanvas_thenIsPlaced_eachItsOwnStep)
{
    MediaFixture f;
    f.probe->open();
    f.media->placeMediaOnTimeline({ f.tall }, std::nullopt, std::nullopt, 0);
    ASSERT_TRUE(waitUntil([&] { return f.steps().size() == 3; })) << f.steps().join(u' ').toStdString();
    EXPECT_EQ(f.steps(),
        (QStringList {
            QStringLiteral("UpdateMediaMetadata"), QStringLiteral("SetCanvas"), QStringLiteral("AddClipsFromMedia") }));
    const VelotrineProject& project = *f.app().currentProject();
    EXPECT_EQ(project.canvas.width, 1080);
    EXPECT_EQ(project.canvas.height, 1920);
    ASSERT_EQ(project.timeline.clips.size(), 1);
    const TimelineClip& clip = project.timeline.clips.first();
    EXPECT_EQ(clip.track, TrackKind::screen);
    EXPECT_EQ(clip.layerIndex, 0);
    EXPECT_NEAR(clip.duration.seconds, 4, 1e-9);
    EXPECT_EQ(f.state().selectedClipIDs, QSet<QUuid> { clip.id });
    EXPECT_EQ(f.state().focusedClipID, clip.id);
    f.app().undo();
    EXPECT_TRUE(f.app().currentProject()->timeline.clips.isEmpty());
    EXPECT_EQ(f.app().currentProject()->canvas.height, 1920) << "the resize undoes on its own";
    f.app().undo();
    EXPECT_EQ(f.app().currentProject()->canvas.height, 1080);
}

TEST(EditorMediaActions, mediaPlacedTogether_lieEndToEnd_allSelected_andOneUndoRemovesThem)
{
    MediaFixture f;
    (*f.controller).setPlayhead(30);
    const double end = f.app().currentProject()->timeline.duration().seconds;
    f.media->placeMediaOnCanvas({ f.imageA, QUuid::createUuid(), f.imageB }, 0.25, 0.75);
    ASSERT_TRUE(waitUntil([&] { return !f.steps().isEmpty(); }));
    EXPECT_EQ(f.steps(), QStringList { QStringLiteral("AddClipsFromMedia") }) << "known sizes need no probe";
    const QList<TimelineClip>& clips = f.app().currentProject()->timeline.clips;
    ASSERT_EQ(clips.size(), 2);
    EXPECT_NEAR(clips[1].start.seconds, clips[0].start.seconds + clips[0].duration.seconds, 1e-9);
    for (const TimelineClip& clip : clips) {
        EXPECT_DOUBLE_EQ(clip.transform.x, 0.25);
        EXPECT_DOUBLE_EQ(clip.transform.y, 0.75);
    }
    EXPECT_EQ(f.state().selectedClipIDs.size(), 2);
    EXPECT_EQ(f.state().focusedClipID, clips[0].id);
    // The magnet holds the start at the timeline's end, and the playhead comes back inside
    // the new end.
    EXPECT_NEAR(clips[0].start.seconds, end, 1e-9);
    EXPECT_NEAR(f.state().playhead, end + 6 - 1.0 / 15, 1e-9);
    EXPECT_FALSE(f.hooks->reanchors.isEmpty());
    f.app().undo();
    EXPECT_TRUE(f.app().currentProject()->timeline.clips.isEmpty());
}

} // namespace velotrine::test
