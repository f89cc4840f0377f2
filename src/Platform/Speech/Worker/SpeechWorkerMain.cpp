// velotrine-speech: the speech libraries (flite, espeak-ng) in a process of their own, so that
// a script that breaks them ends this process and never the program. SpeechWorkerProtocol.h
// says what it is asked and how it answers.
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Speech/Worker/EspeakVoiceEngine.h"
#include "Platform/Speech/Worker/FliteVoiceEngine.h"
#include "Platform/Speech/Worker/SpeechWorkerProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

using namespace velotrine;

namespace {

// The longest script read; the program never sends more.
constexpr qsizetype kMaxScriptBytes = qsizetype(64) << 20;

// The answer channel: standard output as it was when the worker started. Standard output
// itself then goes to standard error, so nothing a library prints reaches the program as a
// record.
int g_answers = -1;

void answer(SpeechWorkerProtocol::RecordType type, const QByteArray& payload = {})
{
    const QByteArray bytes = SpeechWorkerProtocol::encode(type, payload);
    for (qsizetype written = 0; written < bytes.size();) {
        const ssize_t result = ::write(g_answers, bytes.constData() + written, size_t(bytes.size() - written));
        if (result < 0 && errno == EINTR)
            continue;
        // The program has gone: nothing is left to do.
        if (result <= 0)
            std::_Exit(1);
        written += result;
    }
}

QByteArray readScript()
{
    QByteArray script;
    char buffer[65536];
    for (;;) {
        const ssize_t result = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return script;
        script.append(buffer, qsizetype(result));
        if (script.size() > kMaxScriptBytes)
            return {};
    }
}

std::vector<std::unique_ptr<SystemVoiceEngine>> makeEngines()
{
    std::vector<std::unique_ptr<SystemVoiceEngine>> engines;
    engines.push_back(std::make_unique<FliteVoiceEngine>());
    engines.push_back(std::make_unique<EspeakVoiceEngine>());
    return engines;
}

int listVoices(const QString& language)
{
    QJsonArray voices;
    QString localeVoice;
    for (const auto& engine : makeEngines()) {
        for (const SystemVoiceEngine::Voice& voice : engine->voices())
            voices.append(QJsonObject { { QStringLiteral("id"), voice.id }, { QStringLiteral("name"), voice.name },
                { QStringLiteral("languageCode"), voice.languageCode } });
        if (localeVoice.isEmpty())
            localeVoice = engine->voiceForLanguage(language);
    }
    const QJsonObject reply { { QStringLiteral("voices"), voices }, { QStringLiteral("localeVoice"), localeVoice } };
    answer(SpeechWorkerProtocol::RecordType::voices, QJsonDocument(reply).toJson(QJsonDocument::Compact));
    return 0;
}

int speak(const QString& voiceID)
{
    const QString script = QString::fromUtf8(readScript());
    if (script.isEmpty()) {
        answer(SpeechWorkerProtocol::RecordType::failure, QByteArrayLiteral("Enter a script first."));
        return 1;
    }
    const auto sink = [](const std::int16_t* samples, qsizetype count, int sampleRate) {
        answer(SpeechWorkerProtocol::RecordType::samples,
            SpeechWorkerProtocol::samplesPayload(samples, count, sampleRate));
    };
    try {
        for (const auto& engine : makeEngines()) {
            const QList<SystemVoiceEngine::Voice> own = engine->voices();
            if (std::any_of(own.begin(), own.end(), [&](const auto& voice) { return voice.id == voiceID; })) {
                engine->speak(script, voiceID, sink);
                answer(SpeechWorkerProtocol::RecordType::done);
                return 0;
            }
        }
        throw VelotrineError::speechFailed(QStringLiteral("That system voice isn\u2019t available on this computer."));
    } catch (const VelotrineError& error) {
        answer(SpeechWorkerProtocol::RecordType::failure, error.payload().toUtf8());
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    g_answers = ::dup(STDOUT_FILENO);
    if (g_answers < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 1;
    const QString command = argc > 1 ? QString::fromUtf8(argv[1]) : QString();
    if (argc == 3 && command == QStringLiteral("voices"))
        return listVoices(QString::fromUtf8(argv[2]));
    if (argc == 3 && command == QStringLiteral("speak"))
        return speak(QString::fromUtf8(argv[2]));
    std::fprintf(stderr, "usage: %s voices LANGUAGE | speak VOICE (the script on standard input)\n",
        SpeechWorkerProtocol::kProgramName);
    return 2;
}
