#include "tools/CaptionsGalleryCommand.h"

#include "App/AppState.h"
#include "App/DesignSystem/ThinScrollbars.h"
#include "App/DesignSystem/VelotrineAppearance.h"
#include "Core/Media/TranscriptStore.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/Editor/Captions/TranscriptCaptionsPanel.h"
#include "Features/Editor/Captions/TranscriptCaptionsPanelModel.h"
#include "Features/Editor/Captions/TranscriptionRun.h"
#include "Features/Editor/Shell/EditorController.h"
#include "tools/WidgetPng.h"

#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

namespace velotrine::tool {

namespace {

TimelineClip galleryCaption(double start, const QString& text)
{
    TimelineClip clip;
    clip.id = QUuid::createUuid();
    clip.track = TrackKind::captions;
    clip.kind = ClipKind::caption;
    clip.start = MediaTime(start);
    clip.duration = MediaTime(1.8);
    clip.textStyle = TextClipStyle::subtitleDefault(text);
    clip.label = text;
    return clip;
}

// A project with a microphone recording, optionally five captions and a 20-line transcript.
QString writeGalleryPackage(const QString& folder, const QString& name, bool withContent)
{
    VelotrineProject project;
    project.id = QUuid::createUuid();
    project.metadata.title = name;
    const QString package = QDir(folder).filePath(name + QStringLiteral(".zephyrcut"));
    QDir().mkpath(package + QStringLiteral("/Audio"));
    if (withContent) {
        MediaReference mic;
        mic.id = QUuid::createUuid();
        mic.relativePath = QStringLiteral("Audio/microphone.m4a");
        project.media.append(mic);
        QFile file(QDir(package).filePath(mic.relativePath));
        if (file.open(QIODevice::WriteOnly))
            file.write("x");
        TimelineClip clip;
        clip.id = QUuid::createUuid();
        clip.track = TrackKind::microphone;
        clip.kind = ClipKind::microphoneAudio;
        clip.duration = MediaTime(60);
        clip.mediaID = mic.id;
        project.timeline.clips.append(clip);
        const QStringList captions { QStringLiteral("Open the file menu"), QStringLiteral("and choose Export."),
            QStringLiteral("Pick a folder for the movie, then press Save to write it"), QStringLiteral("Done."),
            QStringLiteral("Thanks for watching!") };
        for (qsizetype index = 0; index < captions.size(); ++index)
            project.timeline.clips.append(galleryCaption(double(index) * 2.5, captions[index]));
        ProjectTranscript transcript { {}, QStringLiteral("Microphone"), QStringLiteral("en_US") };
        for (int index = 0; index < 20; ++index) {
            TranscriptCue cue;
            cue.id = QUuid::createUuid();
            cue.start = index * 3.1;
            cue.end = cue.start + 2.5;
            cue.text = index % 4 == 1 ? QStringLiteral("open the file menu and choose export then pick a folder")
                                      : QStringLiteral("line %1 of the spoken text").arg(index + 1);
            transcript.cues.append(cue);
        }
        TranscriptStore::save(transcript, package, project.timeline.duration().seconds);
        project.transcriptRelativePath = QString::fromLatin1(TranscriptStore::kRelativePath);
    }
    ProjectPackageStore::writeProjectAtomically(project, package);
    return package;
}

} // namespace

int runCaptionsGallery(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    PictureFolder folder = openPictureFolder(arguments, "captions-gallery", err);
    if (folder.exitCode != 0)
        return folder.exitCode;
    ThinScrollbars::install();
    QTemporaryDir scratch;
    UserDefaults defaults(scratch.filePath(QStringLiteral("defaults.json")));
    const QString projects = scratch.filePath(QStringLiteral("Projects"));
    QDir().mkpath(projects);
    const QString full = writeGalleryPackage(projects, QStringLiteral("Spoken"), true);
    const QString empty = writeGalleryPackage(projects, QStringLiteral("Silent"), false);
    ProjectPackageStore::Services storeServices;
    storeServices.projectsDirectory = [projects] { return projects; };
    AppState::Services services;
    services.defaults = &defaults;
    services.packageStore = std::make_shared<ProjectPackageStore>(std::move(storeServices));
    AppState state(std::move(services));

    int failures = 0;
    const auto shoot = [&](QWidget& widget, const QString& name) {
        failures += saveWidgetPng(widget, folder.dir.filePath(name + QStringLiteral(".png")), out, err, 30) ? 0 : 1;
    };
    using Mode = TranscriptCaptionsPanelModel::Mode;
    for (const AppearanceMode appearance : { AppearanceMode::light, AppearanceMode::dark }) {
        const ColorScheme scheme = appearance == AppearanceMode::light ? ColorScheme::light : ColorScheme::dark;
        VelotrineAppearance::syncPalette(VelotrineAppearance::palette(appearance, scheme), scheme);
        const QString look = appearance == AppearanceMode::light ? QStringLiteral("light") : QStringLiteral("dark");
        for (const QString& package : { full, empty }) {
            QCoro::waitFor(state.openProject(package));
            if (!state.currentProject()) {
                err << "captions-gallery: the generated project did not open\n";
                return 1;
            }
            EditorController::Services editorServices;
            editorServices.defaults = &defaults;
            EditorController controller(state, std::move(editorServices));
            controller.setPlayhead(5.6);
            const QString kind = package == full ? QStringLiteral("content") : QStringLiteral("empty");
            for (const int width : { 220, 240, 480 }) {
                auto* model = new TranscriptCaptionsPanelModel(state, controller, controller.transcriptionRun());
                TranscriptCaptionsPanel panel(model);
                panel.resize(width, 420);
                const QString suffix = QStringLiteral("-%1-%2").arg(width).arg(look);
                shoot(panel, QStringLiteral("captions-") + kind + suffix);
                model->setMode(Mode::transcript);
                shoot(panel, QStringLiteral("transcript-") + kind + suffix);
                if (package == full) {
                    model->runStarted(QStringLiteral("Transcribing…"));
                    shoot(panel, QStringLiteral("transcript-running") + suffix);
                    model->runFinished();
                }
            }
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace velotrine::tool
