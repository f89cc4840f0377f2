#include "tools/SpeakCommand.h"

#include "App/UserErrorText.h"
#include "Core/Utilities/NumberText.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Speech/MacSpeechSynthesizer.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QFutureWatcher>

namespace velotrine::tool {

int runSpeak(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const auto usage = [&err] {
        err << "usage: velotrine-tool speak PACKAGE TEXT [--voice ID]\n";
        return 2;
    };
    if (arguments.size() != 2 && !(arguments.size() == 4 && arguments.at(2) == QStringLiteral("--voice")))
        return usage();
    const QString package = arguments.at(0);
    if (!QFileInfo(package).isDir()) {
        err << "not a package folder: " << package << "\n";
        return 1;
    }
    const QString voice
        = arguments.size() == 4 ? arguments.at(3) : MacSpeechSynthesizer::defaultVoiceID(QStringLiteral("en_US"));
    QFuture<GeneratedSpeech> speaking = MacSpeechSynthesizer::synthesizeToPackage(arguments.at(1), voice, package);
    // Asleep until the speech ends, however long the worker takes.
    QEventLoop loop;
    QFutureWatcher<GeneratedSpeech> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(speaking);
    if (!speaking.isFinished())
        loop.exec();
    try {
        const GeneratedSpeech speech = speaking.result();
        out << speech.relativePath << "\t" << shortestQText(speech.durationSeconds) << "\n";
        return 0;
    } catch (const VelotrineError& error) {
        err << error.errorDescription() << "\n";
    } catch (const std::exception& error) {
        err << userErrorText(error) << "\n";
    }
    return 1;
}

} // namespace velotrine::tool
