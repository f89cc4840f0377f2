#include "Features/Editor/Captions/TranscriptSaving.h"

#include "App/AppState.h"
#include "App/UserErrorText.h"
#include "Core/Commands/SetTranscriptPathCommand.h"
#include "Core/Media/TranscriptStore.h"
#include "Features/Editor/Actions/LateResultGuard.h"

#include <QFileInfo>

namespace velotrine::TranscriptSaving {

SaveOutcome save(const ProjectTranscript& transcript, const QString& package, double projectSeconds)
{
    if (!QFileInfo(package).isDir())
        return { {}, QStringLiteral("The transcript could not be saved inside the project.") };
    try {
        return { TranscriptStore::save(transcript, package, projectSeconds), std::nullopt };
    } catch (const std::exception& error) {
        return { {}, userErrorText(error) };
    }
}

void record(AppState& app, const QString& relativePath, const QString& package, std::uint64_t generation)
{
    if (!LateResultGuard::isStillOpen(app, package, generation) || !app.currentProject())
        return;
    if (app.currentProject()->transcriptRelativePath == relativePath)
        app.scheduleAutosave();
    else
        app.perform(std::make_shared<SetTranscriptPathCommand>(relativePath));
}

} // namespace velotrine::TranscriptSaving
