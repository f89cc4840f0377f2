#include "Platform/Speech/SpeechWorkerProcess.h"

#include "Core/Utilities/VelotrineError.h"
#include "Platform/Speech/Worker/SpeechWorkerProtocol.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QStringDecoder>

#include <csignal>
#include <optional>
#include <vector>

#include <sys/prctl.h>

Q_LOGGING_CATEGORY(lcSpeechWorker, "com.quillhaven.Velotrine.Speech.Worker")

namespace velotrine::SpeechWorkerProcess {

namespace {

using SpeechWorkerProtocol::RecordType;

// The worker goes with the thread that started it, however the program ends.
void startWorker(QProcess& process, const QStringList& arguments)
{
    process.setProgram(program());
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    if (!process.program().isEmpty())
        process.start();
}

void stopWorker(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.kill();
    process.waitForFinished(-1);
}

VelotrineError noAudio() { return VelotrineError::speechFailed(QStringLiteral("System speech produced no audio.")); }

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

// Reads the worker's records as they come until `handle` returns false or the worker ends.
// False when the output was malformed.
template <typename Handle> bool readRecords(QProcess& process, Handle handle, int timeoutMs = -1)
{
    SpeechWorkerProtocol::RecordReader reader;
    for (;;) {
        reader.append(process.readAllStandardOutput());
        while (std::optional<SpeechWorkerProtocol::Record> record = reader.next())
            if (!handle(*record))
                return true;
        if (reader.isMalformed())
            return false;
        if (!process.waitForReadyRead(timeoutMs)) {
            reader.append(process.readAllStandardOutput());
            while (std::optional<SpeechWorkerProtocol::Record> record = reader.next())
                if (!handle(*record))
                    return true;
            return !reader.isMalformed();
        }
    }
}

} // namespace

QString program()
{
    const QString beside
        = QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(SpeechWorkerProtocol::kProgramName);
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString built = QStringLiteral(VELOTRINE_SPEECH_WORKER_BUILT);
    if (QFileInfo(built).isExecutable())
        return built;
    return {};
}

VoiceList listVoices(const QString& language)
{
    QProcess process;
    startWorker(process, { QStringLiteral("voices"), language });
    if (!process.waitForStarted(kListTimeoutMs)) {
        qCWarning(lcSpeechWorker) << "The speech worker could not start:" << process.errorString();
        return {};
    }
    process.closeWriteChannel();
    std::optional<QByteArray> reply;
    readRecords(
        process,
        [&](const SpeechWorkerProtocol::Record& record) {
            if (record.type == RecordType::voices)
                reply = record.payload;
            return !reply;
        },
        kListTimeoutMs);
    stopWorker(process);
    const QJsonDocument document = reply ? QJsonDocument::fromJson(*reply) : QJsonDocument();
    if (!document.isObject()) {
        qCWarning(lcSpeechWorker) << "The speech worker listed no voices.";
        return {};
    }
    VoiceList list;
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

void speak(const QString& text, const QString& voiceID, const SampleSink& sink)
{
    QProcess process;
    startWorker(process, { QStringLiteral("speak"), voiceID });
    if (!process.waitForStarted(-1)) {
        qCWarning(lcSpeechWorker) << "The speech worker could not start:" << process.errorString();
        throw VelotrineError::speechFailed(QStringLiteral("System speech could not start."));
    }
    // The worker reads the whole script before it answers, so writing it all first is safe.
    process.write(text.toUtf8());
    while (process.bytesToWrite() > 0)
        if (!process.waitForBytesWritten(-1))
            break;
    process.closeWriteChannel();

    bool done = false;
    std::optional<QString> failure;
    std::vector<std::int16_t> samples;
    try {
        const bool wellFormed = readRecords(process, [&](const SpeechWorkerProtocol::Record& record) {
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
        if (!wellFormed)
            qCWarning(lcSpeechWorker) << "The speech worker's answer was malformed.";
    } catch (...) {
        stopWorker(process);
        throw;
    }
    // Done is the worker's last word; one that then lingers is stopped.
    if (done)
        process.waitForFinished(kListTimeoutMs);
    stopWorker(process);
    if (!done && process.exitStatus() == QProcess::CrashExit)
        qCWarning(lcSpeechWorker) << "The speech worker crashed:" << voiceID;
    if (failure)
        throw VelotrineError::speechFailed(*failure);
    if (!done)
        throw noAudio();
}

} // namespace velotrine::SpeechWorkerProcess
