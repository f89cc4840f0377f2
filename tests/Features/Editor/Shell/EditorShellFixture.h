#pragma once

#include "Features/Editor/Shell/EditorSheetHost.h"
#include "Features/Editor/Shell/EditorShellFakes.h"
#include "Features/Editor/Shell/EditorView.h"
#include "Features/Timeline/Panel/TimelineViewPanel.h"

#include <QApplication>
#include <QDir>
#include <QImage>

#include <memory>

namespace velotrine::test {

// A small project made in code: a screen recording on screen#0 (0–10 s) and screen#1, a
// microphone clip, a group 'Intro' holding a title and an unlabelled group, two
// transitions, two bookmarks, an automatic and a manual zoom
// block, and a click in the interactions.
struct EditorProjectIDs {
    QUuid media = QUuid::createUuid();
    QUuid screen = QUuid::createUuid();
    QUuid overlay = QUuid::createUuid();
    QUuid mic = QUuid::createUuid();
    QUuid group = QUuid::createUuid();
    QUuid child = QUuid::createUuid();
    QUuid innerGroup = QUuid::createUuid();
    QUuid transitionA = QUuid::createUuid();
    QUuid transitionB = QUuid::createUuid();
    QUuid markerA = QUuid::createUuid();
    QUuid markerB = QUuid::createUuid();
    QUuid autoZoom = QUuid::createUuid();
    QUuid manualZoom = QUuid::createUuid();
};

inline TimelineClip makeClip(const QUuid& id, TrackKind track, ClipKind kind, double start, double duration,
    std::int64_t layer = 0, std::optional<QUuid> media = std::nullopt)
{
    TimelineClip clip;
    clip.id = id;
    clip.track = track;
    clip.kind = kind;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(duration);
    clip.layerIndex = layer;
    clip.mediaID = media;
    return clip;
}

inline VelotrineProject editorProject(const EditorProjectIDs& ids)
{
    VelotrineProject project = titledProject(QStringLiteral("Product Tour"));
    MediaReference screen;
    screen.id = ids.media;
    screen.relativePath = QStringLiteral("Media/screen.mov");
    screen.width = 1920;
    screen.height = 1080;
    project.media.append(screen);
    project.timeline.clips.append(makeClip(ids.screen, TrackKind::screen, ClipKind::screenVideo, 0, 10, 0, ids.media));
    project.timeline.clips.append(
        makeClip(ids.overlay, TrackKind::screen, ClipKind::screenVideo, 2, 3, 1, QUuid::createUuid()));
    project.timeline.clips.append(makeClip(ids.mic, TrackKind::microphone, ClipKind::microphoneAudio, 0, 10));
    TimelineClip group = makeClip(ids.group, TrackKind::overlays, ClipKind::group, 4, 5);
    group.label = QStringLiteral("Intro");
    project.timeline.clips.append(group);
    TimelineClip child = makeClip(ids.child, TrackKind::overlays, ClipKind::title, 4, 2);
    child.parentID = ids.group;
    project.timeline.clips.append(child);
    TimelineClip inner = makeClip(ids.innerGroup, TrackKind::overlays, ClipKind::group, 6, 2, 1);
    inner.parentID = ids.group;
    project.timeline.clips.append(inner);
    for (const QUuid& id : { ids.transitionA, ids.transitionB }) {
        TransitionRef transition;
        transition.id = id;
        transition.betweenClipA = ids.screen;
        transition.betweenClipB = ids.overlay;
        project.timeline.transitions.append(transition);
    }
    TimelineMarker a;
    a.id = ids.markerA;
    a.time = MediaTime(1);
    a.label = QStringLiteral("Start");
    TimelineMarker b;
    b.id = ids.markerB;
    b.time = MediaTime(6);
    b.label = QStringLiteral("Demo");
    project.timeline.markers = { a, b };
    ZoomBlock automatic;
    automatic.id = ids.autoZoom;
    automatic.range = { MediaTime(1), MediaTime(3) };
    ZoomBlock manual;
    manual.id = ids.manualZoom;
    manual.range = { MediaTime(6), MediaTime(8) };
    manual.isManual = true;
    project.timeline.zooms = { automatic, manual };
    InteractionEvent click;
    click.id = QUuid::createUuid();
    click.time = MediaTime(4.5);
    click.kind = InteractionEventKind::click;
    click.x = 0.3;
    click.y = 0.4;
    project.interactions.events.append(click);
    return project;
}

// A picture the project names without its size (8 × 6 pixels once written), which the
// editor's backfill reads.
inline MediaReference unmeasuredPicture()
{
    MediaReference picture;
    picture.id = QUuid::createUuid();
    picture.relativePath = QStringLiteral("Media/picture.png");
    return picture;
}

inline void writePicture(const QString& package, const MediaReference& picture)
{
    const QDir folder(package);
    folder.mkpath(QFileInfo(folder.filePath(picture.relativePath)).path());
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(image.save(folder.filePath(picture.relativePath)));
}

// The editor over an opened project (or none), with its entry runs recorded and steered hooks,
// shown at 1480 × 920 offscreen.
class EditorFixture {
public:
    explicit EditorFixture(std::optional<VelotrineProject> project = std::nullopt, bool show = true)
    {
        if (project)
            harness.openWith(QStringLiteral("Tour.zephyrcut"), *project);
        else
            harness.start();
        makeView(show);
    }

    void makeView(bool show = true)
    {
        view.reset();
        EditorView::Options options;
        auto fakeHooks = std::make_unique<FakeEditorPlaybackHooks>();
        hooks = fakeHooks.get();
        options.controller.playbackHooks = std::move(fakeHooks);
        options.controller.defaults = &defaults;
        if (makeSheets)
            options.sheets = makeSheets();
        options.right = makeRight;
        options.controller.post = [this](std::function<void()> task) {
            if (holdPosts)
                posted.push_back(std::move(task));
            else
                QMetaObject::invokeMethod(qApp, std::move(task), Qt::QueuedConnection);
        };
        view = std::make_unique<EditorView>(app(), std::move(options));
        runs = std::make_unique<EntryRunLog>(view->controller().session().actions());
        view->resize(1480, 920);
        if (show) {
            view->show();
            view->activateWindow();
            view->setFocus();
            QApplication::processEvents();
        }
    }

    AppState& app() { return *harness.state; }
    EditorController& controller() { return view->controller(); }
    const EditorState& state() { return view->controller().state(); }
    // The open project's clip, if any.
    const TimelineClip* clip(const QUuid& id)
    {
        for (const TimelineClip& candidate : app().currentProject()->timeline.clips)
            if (candidate.id == id)
                return &candidate;
        return nullptr;
    }
    // The width the project records for the media; 0: none.
    std::int64_t mediaWidth(const QUuid& id)
    {
        for (const MediaReference& media : app().currentProject()->media)
            if (media.id == id)
                return media.width.value_or(0);
        return 0;
    }
    // What the view's timeline panel reports, as its gestures report it.
    TimelinePanelEvents& timelineEvents()
    {
        auto* panel = view->findChild<TimelineViewPanel*>();
        EXPECT_TRUE(panel) << "the editor shows its timeline panel";
        return panel->events();
    }
    // The entries that ran since the view was made or clearRuns().
    const QList<EditorActionID>& ran() const { return runs->ran; }
    void clearRuns() { runs->ran.clear(); }

    // Runs the tasks the editor posted and held.
    void runPosted()
    {
        auto tasks = std::move(posted);
        posted.clear();
        for (auto& task : tasks)
            task();
    }

    // While set, the editor's posted tasks wait for runPosted().
    bool holdPosts = false;
    std::vector<std::function<void()>> posted;
    // Set before makeView to give the view other sheets.
    std::function<std::unique_ptr<EditorSheetFactory>()> makeSheets;
    // The right column the next makeView() puts in the editor; none leaves it empty.
    EditorView::PaneFactory makeRight;
    AppStateHarness harness;
    QTemporaryDir scratch;
    UserDefaults defaults { scratch.filePath(QStringLiteral("editor-defaults.json")) };
    std::unique_ptr<EntryRunLog> runs;
    FakeEditorPlaybackHooks* hooks = nullptr;
    std::unique_ptr<EditorView> view;
};

} // namespace velotrine::test
