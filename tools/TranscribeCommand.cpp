#include "tools/TranscribeCommand.h"

#include "App/UserErrorText.h"
#include "Core/Media/TranscriptStore.h"
#include "Core/Persistence/ProjectPackageStore.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/VelotrineError.h"
#include "Services/ProjectPackageStoreServices.h"
#include "Services/Transcription/ProjectTranscription.h"

namespace velotrine::tool {

int runTranscribe(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const char* usage = "usage: velotrine-tool transcribe PACKAGE [--language ID] [--source NAME]\n";
    if (arguments.isEmpty()) {
        err << usage;
        return 2;
    }
    QString language = QStringLiteral("auto");
    std::optional<TranscriptSource> source;
    for (qsizetype i = 1; i < arguments.size(); i += 2) {
        if (i + 1 >= arguments.size()) {
            err << "missing value for " << arguments[i] << "\n" << usage;
            return 2;
        }
        if (arguments[i] == u"--language") {
            language = arguments[i + 1];
        } else if (arguments[i] == u"--source") {
            source = enumFromName<TranscriptSource>(arguments[i + 1]);
            if (!source) {
                err << "bad source: " << arguments[i + 1]
                    << " (expected timeline, microphone, system, screen or voiceover)\n";
                return 2;
            }
        } else {
            err << "bad option: " << arguments[i] << "\n" << usage;
            return 2;
        }
    }
    const QString package = arguments.first();
    try {
        ProjectPackageStore::Services services;
        services.media = defaultProjectPackageStoreServices().media;
        ProjectPackageStore store(std::move(services));
        VelotrineProject project = store.load(package).result();
        const ProjectTranscript transcript
            = ProjectTranscription::transcribeOnDevice(project, package, source, language);
        if (transcript.cues.isEmpty()) {
            out << "No speech was recognised.\n";
            return 1;
        }
        // As the application records it, so the transcript shows when the package is opened.
        const QString relativePath = TranscriptStore::save(transcript, package, project.timeline.duration().seconds);
        if (project.transcriptRelativePath != relativePath) {
            project.transcriptRelativePath = relativePath;
            store.save(project, package).waitForFinished();
        }
        for (const TranscriptCue& cue : transcript.cues)
            out << fixedQText(cue.start, 2) << "\t" << fixedQText(cue.end, 2) << "\t" << cue.text << "\n";
    } catch (const VelotrineError& error) {
        err << error.errorDescription() << "\n";
        return 1;
    } catch (const std::exception& error) {
        err << userErrorText(error) << "\n";
        return 1;
    }
    return 0;
}

} // namespace velotrine::tool
