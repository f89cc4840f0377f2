#pragma once

#include "App/AppStateTestHarness.h"
#include "Features/Editor/MediaBin/MediaBinController.h"
#include "Features/Editor/MediaBin/MediaBinPanel.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/Editor/Shell/EditorShellFakes.h"
#include "Services/FakeDesktopActions.h"
#include "Support/EventLoopWait.h"

#include <QDir>

namespace velotrine::test {

inline MediaReference binMedia(const QString& path, std::optional<double> duration = std::nullopt)
{
    MediaReference made;
    made.id = QUuid::createUuid();
    made.relativePath = path;
    if (duration)
        made.duration = MediaTime(*duration);
    return made;
}

// An editor over an open package whose media files exist on disk (the crafted entry's does
// not), with recorded actions and a recording desktop.
class MediaBinFixture {
public:
    static constexpr const char* kCrafted = "Media/Imported/../../../../home/u/x/a.mov";

    explicit MediaBinFixture(const QStringList& paths, bool open = true)
    {
        desktop = &FakeDesktopActions::install();
        if (open) {
            VelotrineProject project = titledProject(QStringLiteral("Bin"));
            for (const QString& path : paths)
                project.media.append(binMedia(path, path.endsWith(u".mov") ? std::optional(2.5) : std::nullopt));
            const QString package = harness.packageURL(QStringLiteral("Bin.zephyrcut"));
            for (const QString& path : paths) {
                if (!path.contains(QStringLiteral("..")))
                    writeFileBytes(package + u'/' + path, "x");
            }
            harness.openWith(QStringLiteral("Bin.zephyrcut"), project);
        } else {
            harness.start();
        }
        EditorController::Services services;
        services.playbackHooks = std::make_unique<FakeEditorPlaybackHooks>();
        services.defaults = &defaults;
        controller = std::make_unique<EditorController>(*harness.state, std::move(services));
    }
    ~MediaBinFixture()
    {
        controller.reset();
        DesktopActions::install(nullptr);
    }

    AppState& app() { return *harness.state; }
    MediaBinController& bin() { return controller->mediaBin(); }
    const EditorState& state() { return controller->state(); }
    QString package() const { return harness.packageURL(QStringLiteral("Bin.zephyrcut")); }
    std::optional<MediaReference> media(const QString& path)
    {
        for (const MediaReference& item : app().currentProject()->media) {
            if (item.relativePath == path)
                return item;
        }
        return std::nullopt;
    }
    // The media of the timeline's clips, in timeline order.
    QList<QUuid> placedMedia()
    {
        QList<QUuid> out;
        for (const TimelineClip& clip : app().currentProject()->timeline.clips)
            if (clip.mediaID)
                out.append(*clip.mediaID);
        return out;
    }
    // Runs `start` and waits for the media task it begins (an import, an extraction) to end;
    // false when none began or it did not end.
    bool runsMediaTask(const std::function<void()>& start)
    {
        bool began = false;
        QObject context;
        QObject::connect(controller.get(), &EditorController::stateChanged, &context,
            [&] { began = began || state().isImportingMedia; });
        start();
        return test::waitUntil([&] { return began && !state().isImportingMedia; });
    }
    QStringList listedNames()
    {
        QStringList out;
        for (const MediaReference& item : bin().browse().files)
            out.append(item.relativePath.section(u'/', -1));
        return out;
    }

    AppStateHarness harness;
    QTemporaryDir scratch;
    UserDefaults defaults { scratch.filePath(QStringLiteral("editor-defaults.json")) };
    FakeDesktopActions::State* desktop = nullptr;
    std::unique_ptr<EditorController> controller;
};

} // namespace velotrine::test
