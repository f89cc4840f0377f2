#include "Features/Editor/Voiceover/VoiceoverGeneration.h"

#include "AI/Providers/ElevenLabsSettingsStore.h"
#include "App/AppState.h"
#include "App/UserErrorText.h"
#include "Core/Commands/ImportMediaCommand.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/PackagePath.h"
#include "Core/Utilities/VelotrineError.h"
#include "Features/Editor/Actions/LateResultGuard.h"
#include "Features/Editor/EditorLogging.h"
#include "Features/Editor/Voiceover/GenerateVoiceoverSheetModel.h"
#include "Features/Editor/Voiceover/VoiceoverSpeech.h"
#include "Platform/Capture/VoiceoverPlacement.h"

#include <QFile>
#include <QFileInfo>

namespace velotrine {

namespace {

// Through the resolver's write mode, so a link put in the take's place is never followed.
void removeTake(const QString& package, const QString& relativePath)
{
    if (const std::optional<QString> file = resolvePackagePath(package, relativePath, PackagePathUse::write))
        QFile::remove(*file);
}

// The synthesizers' own failures carry the user's text.
QString synthesisErrorText(const std::exception& error)
{
    if (const auto* failure = dynamic_cast<const VelotrineError*>(&error);
        failure && failure->kind() == VelotrineError::Kind::speechFailed)
        return failure->payload();
    return speechServiceErrorText(error);
}

} // namespace

QString VoiceoverGeneration::placedStatus(double durationSeconds)
{
    return QStringLiteral("Placed ") + fixedQText(durationSeconds, 1) + QStringLiteral("s on the Mic track.");
}

void VoiceoverGeneration::start() const
{
    const bool system = engine == VoiceoverEngine::mac;
    QFuture<GeneratedSpeech> speaking = system ? speech->speakWithSystemVoice(script, voiceID, packageURL, stop)
                                               : speech->speakWithElevenLabs(script, voiceID, apiKey, packageURL);
    const VoiceoverGeneration run = *this;
    speaking.then(app, [run, system](QFuture<GeneratedSpeech> done) {
        GeneratedSpeech take;
        try {
            take = done.result();
        } catch (const std::exception& error) {
            if (run.model) {
                run.model->setStatus(synthesisErrorText(error));
                run.model->setGenerating(false);
            }
            return;
        }
        AppState& app = *run.app;
        if (system)
            app.elevenLabsSettings().setPreferredMacVoiceID(run.voiceID);
        else
            app.elevenLabsSettings().setPreferredVoiceID(run.voiceID);

        if (!LateResultGuard::isStillOpen(app, run.packageURL, run.openProjectGeneration)) {
            removeTake(run.packageURL, take.relativePath);
            qCInfo(lcEditor) << "A voiceover finished after its project closed; its take was removed:"
                             << QFileInfo(take.relativePath).fileName();
            if (run.model)
                run.model->setGenerating(false);
            return;
        }
        if (system && run.stop.stop_requested()) {
            // Done just as its sheet went: the user has left it.
            removeTake(run.packageURL, take.relativePath);
            return;
        }
        const double duration = VoiceoverPlacement::sanitizedDuration({ take.durationSeconds });
        const VoiceoverPlacement::Take placed
            = VoiceoverPlacement::take(take.relativePath, duration, run.playheadSeconds, run.editingCompoundID,
                app.currentProject()->timeline.clipsInScope(run.editingCompoundID));
        const auto command = std::make_shared<ImportMediaCommand>(
            run.packageURL, QList<MediaReference> { placed.media }, QList<TimelineClip> { placed.clip });
        const bool applied = run.perform ? run.perform(command) : app.perform(command);
        if (!applied) {
            // perform has shown why; the sheet stays open for another try.
            removeTake(run.packageURL, take.relativePath);
            if (run.model) {
                run.model->setStatus(std::nullopt);
                run.model->setGenerating(false);
            }
            return;
        }
        if (run.onPlaced)
            run.onPlaced(placed.clip.id);
        if (run.model) {
            run.model->setStatus(placedStatus(duration));
            run.model->setGenerating(false);
            run.model->dismiss();
        }
    });
}

} // namespace velotrine
