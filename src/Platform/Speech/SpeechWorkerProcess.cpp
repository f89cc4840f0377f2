#include "Platform/Speech/SpeechWorkerProcess.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Speech/Worker/SpeechWorkerProtocol.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QStringDecoder>
#include <QTimer>

#include <csignal>
#include <exception>
#include <optional>
#include <vector>

#include <sys/prctl.h>

Q_LOGGING_CATEGORY(lcSpeechWorker, "com.quillhaven.Velotrine.Speech.Worker")

namespace velotrine::SpeechWorkerProcess {

namespace {

using SpeechWorkerProtocol::Record;
using SpeechWorkerProtocol::RecordType;

// How one run of the worker ended.
enum class RunEnd {
    answered, // the handler took the last record it wanted
    ended, // the worker exited before that
    crashed, // it died of a signal that was not ours
    malformed, // its output broke the protocol
    silent, // it said nothing for the limit and was killed
    stopped, // the caller asked for the stop and it was killed
    cannotStart, // there is no worker, or it would not start
};

// Takes the worker's records in order; false when that was the last one it wants.
using RecordHandler = std::function<bool(const Record&)>;

// Runs the worker with `arguments` and `input` on its standard input and hands its records to
// `handle` as they come, waiting in an event loop of this thread. The worker goes with the
// thread that started it, however the program ends; once the handler has its last record the
// worker is given the silence limit to exit. An exception of `handle` kills the worker and
// is passed on.
RunEnd runWorker(
    const QStringList& arguments, const QByteArray& input, const std::stop_token& stop, const RecordHandler& handle)
{
    const QString worker = program();
    if (worker.isEmpty()) {
        qCWarning(lcSpeechWorker) << "No speech worker is installed.";
        return RunEnd::cannotStart;
    }
    if (stop.stop_requested())
        return RunEnd::stopped;

    QEventLoop loop;
    QProcess process;
    QTimer silence;
    SpeechWorkerProtocol::RecordReader reader;
    std::optional<RunEnd> end;
    std::exception_ptr failure;
    const auto endWith = [&](RunEnd why) {
        if (!end)
            end = why;
        if (process.state() != QProcess::NotRunning)
            process.kill(); // finished follows, and ends the loop
    };
    const auto readAnswers = [&] {
        const QByteArray bytes = process.readAllStandardOutput();
        if (end)
            return; // what follows the last record wanted is dropped
        silence.start();
        reader.append(bytes);
        try {
            while (std::optional<Record> record = reader.next()) {
                if (!handle(*record)) {
                    end = RunEnd::answered;
                    return;
                }
            }
        } catch (...) {
            failure = std::current_exception();
            endWith(RunEnd::stopped);
            return;
        }
        if (reader.isMalformed())
            endWith(RunEnd::malformed);
    };

    silence.setSingleShot(true);
    silence.setInterval(silenceLimitMs());
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] {
        if (!end)
            qCWarning(lcSpeechWorker) << "The speech worker said nothing for" << silence.interval() << "ms.";
        endWith(RunEnd::silent);
    });
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, readAnswers);
    QObject::connect(&process, &QProcess::finished, &loop, [&](int, QProcess::ExitStatus status) {
        readAnswers();
        if (!end)
            end = status == QProcess::CrashExit ? RunEnd::crashed : RunEnd::ended;
        loop.quit();
    });
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        qCWarning(lcSpeechWorker) << "The speech worker could not start:" << process.errorString();
        end = RunEnd::cannotStart;
        loop.quit();
    });

    process.setProgram(worker);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process.start();
    if (process.state() != QProcess::NotRunning) {
        // The worker reads its whole input before it answers, so all of it goes first.
        process.write(input);
        process.closeWriteChannel();
        silence.start();
    }
    // Asked from any thread; the kill happens here.
    const std::stop_callback onStop(stop, [&] {
        QMetaObject::invokeMethod(
            &loop, [&] { endWith(RunEnd::stopped); }, Qt::QueuedConnection);
    });
    if (!end)
        loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(-1);
    }
    if (failure)
        std::rethrow_exception(failure);
    return *end;
}

// The worker's message when it reads as one: one line of UTF-8 of a sensible length.
std::optional<QString> failureMessage(const QByteArray& payload)
{
    if (payload.isEmpty() || payload.size() > SpeechWorkerProtocol::kMaxFailureBytes || payload.contains('\n'))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(payload);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QString program()
{
    if (const QString named = qEnvironmentVariable("VELOTRINE_SPEECH_WORKER"); !named.isEmpty())
        return named;
    const QString beside
        = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(SpeechWorkerProtocol::kProgramName);
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString built = QStringLiteral(VELOTRINE_SPEECH_WORKER_BUILT);
    if (QFileInfo(built).isExecutable())
        return built;
    return {};
}

int silenceLimitMs()
{
    bool ok = false;
    const int chosen = qEnvironmentVariableIntValue("VELOTRINE_SPEECH_SILENCE_MS", &ok);
    return ok && chosen > 0 ? chosen : kSilenceLimitMs;
}

QString cannotStartText()
{
    return QStringLiteral("System speech can\u2019t start: its speech program is missing or won\u2019t run. "
                          "Reinstalling Zephyrcut brings it back.");
}

QString noAnswerText() { return QStringLiteral("System speech did not answer."); }
QString failedOnScriptText() { return QStringLiteral("System speech failed on this script."); }
QString noAudioText() { return QStringLiteral("System speech produced no audio."); }

VoiceList listVoices(const QString& language)
{
    std::optional<QByteArray> reply;
    const RunEnd end = runWorker({ QStringLiteral("voices"), language }, {}, {}, [&](const Record& record) {
        if (record.type == RecordType::voices)
            reply = record.payload;
        return !reply;
    });
    const QJsonDocument document = reply ? QJsonDocument::fromJson(*reply) : QJsonDocument();
    VoiceList list;
    if (!document.isObject()) {
        qCWarning(lcSpeechWorker) << "The speech worker listed no voices.";
        list.failure = end == RunEnd::silent ? noAnswerText() : cannotStartText();
        return list;
    }
    for (const QJsonValue& value : document.object().value(QStringLiteral("voices")).toArray()) {
        const QJsonObject entry = value.toObject();
        SystemVoice voice;
        voice.id = entry.value(QStringLiteral("id")).toString();
        voice.name = entry.value(QStringLiteral("name")).toString();
        voice.languageCode = entry.value(QStringLiteral("languageCode")).toString();
        voice.languageTitle = SystemVoice::titleForLanguageTag(voice.languageCode);
        if (!voice.id.isEmpty())
            list.voices.append(voice);
    }
    list.localeVoice = document.object().value(QStringLiteral("localeVoice")).toString();
    return list;
}

void speak(const QString& text, const QString& voiceID, const SampleSink& sink, std::stop_token stop)
{
    bool done = false;
    std::optional<QString> failure;
    std::vector<std::int16_t> samples;
    const RunEnd end = runWorker({ QStringLiteral("speak"), voiceID }, text.toUtf8(), stop, [&](const Record& record) {
        switch (record.type) {
        case RecordType::samples: {
            if (record.payload.size() < 4 || record.payload.size() % 2 != 0)
                return false;
            const qsizetype count = (record.payload.size() - 4) / 2;
            const int rate = qFromLittleEndian<std::int32_t>(record.payload.constData());
            if (rate <= 0)
                return false;
            samples.resize(size_t(count));
            qFromLittleEndian<std::int16_t>(record.payload.constData() + 4, count, samples.data());
            sink(samples.data(), count, rate);
            return true;
        }
        case RecordType::failure:
            failure = failureMessage(record.payload);
            return false;
        case RecordType::done:
            done = true;
            return false;
        case RecordType::voices:
            return false;
        }
        return false;
    });
    if (done)
        return;
    switch (end) {
    case RunEnd::stopped:
        throw VelotrineError::cancelled();
    case RunEnd::silent:
        throw VelotrineError::speechFailed(noAnswerText());
    case RunEnd::cannotStart:
        throw VelotrineError::speechFailed(cannotStartText());
    case RunEnd::crashed:
        qCWarning(lcSpeechWorker) << "The speech worker crashed:" << voiceID;
        throw VelotrineError::speechFailed(failedOnScriptText());
    case RunEnd::malformed:
        qCWarning(lcSpeechWorker) << "The speech worker's answer was malformed.";
        break;
    case RunEnd::answered:
    case RunEnd::ended:
        break;
    }
    if (failure)
        throw VelotrineError::speechFailed(*failure);
    throw VelotrineError::speechFailed(noAudioText());
}

} // namespace velotrine::SpeechWorkerProcess
