#include "Platform/Speech/MacSpeechSynthesizer.h"

#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/EncoderSettings.h"
#include "Platform/Media/MovieWriter.h"
#include "Platform/Speech/GeneratedSpeechFolder.h"
#include "Platform/Speech/SpeechWorkerProcess.h"
#include "Platform/Speech/SystemSpeechScript.h"

#include <QCollator>
#include <QCoreApplication>
#include <QLocale>
#include <QMutex>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

namespace velotrine::MacSpeechSynthesizer {

namespace {

constexpr std::int64_t kSpeechBitRate = 64000;
constexpr char kDefaultEnglishVoice[] = "flite/slt";

// The one thread that talks to the speech worker processes, one call after another. When the
// application object goes, every run still waiting or speaking is stopped, so the program
// ends however long a script was or however a worker hangs.
class SpeechWorker {
public:
    static SpeechWorker& shared()
    {
        static SpeechWorker worker;
        return worker;
    }

    // Runs `work` on the worker and waits for it.
    template <typename F> auto runAndWait(F work) -> decltype(work())
    {
        using Result = decltype(work());
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        m_pool.start([this, promise, work = std::move(work)]() mutable {
            try {
                promise->addResult(work());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future.result();
    }

    // Runs `work` with a token that asks it to stop when `stop` or the shutdown does; the
    // future finishes on the main thread.
    template <typename Result, typename F> QFuture<Result> run(std::stop_token stop, F work)
    {
        auto promise = std::make_shared<QPromise<Result>>();
        promise->start();
        m_pool.start([this, promise, stop, work = std::move(work)]() mutable {
            std::stop_source either;
            const std::stop_callback byCaller(stop, [&] { either.request_stop(); });
            const std::stop_callback byShutdown(m_shutdown.get_token(), [&] { either.request_stop(); });
            std::optional<Result> result;
            std::exception_ptr failure;
            try {
                result = work(either.get_token());
            } catch (...) {
                failure = std::current_exception();
            }
            if (QCoreApplication* application = QCoreApplication::instance())
                QMetaObject::invokeMethod(application, [promise, result, failure] {
                    if (failure)
                        promise->setException(failure);
                    else
                        promise->addResult(*result);
                    promise->finish();
                });
        });
        return promise->future();
    }

    // The voices the worker listed, kept after the first listing that found any, for as long
    // as the worker program is the same.
    SpeechWorkerProcess::VoiceList voices()
    {
        QMutexLocker lock(&m_voicesMutex);
        const QString worker = SpeechWorkerProcess::program();
        if (!m_voices || m_voices->voices.isEmpty() || m_voicesProgram != worker) {
            const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
            m_voices = runAndWait([language] { return SpeechWorkerProcess::listVoices(language); });
            m_voicesProgram = worker;
        }
        return *m_voices;
    }

    // The latest listing (the first one when there was none), without another.
    SpeechWorkerProcess::VoiceList latestVoices()
    {
        {
            QMutexLocker lock(&m_voicesMutex);
            if (m_voices)
                return *m_voices;
        }
        return voices();
    }

    // Stops what runs, drops what waits, and waits for the thread. Main thread.
    void shutDown()
    {
        m_shutdown.request_stop();
        m_pool.clear();
        m_pool.waitForDone();
    }

    ~SpeechWorker() { shutDown(); }

private:
    SpeechWorker()
    {
        m_pool.setMaxThreadCount(1);
        m_pool.setExpiryTimeout(-1);
        m_pool.setObjectName(QStringLiteral("velotrine-speech"));
        // From the application object's destructor, while it still exists: a speech's wait
        // is an event loop, and its end is posted to the application.
        qAddPostRoutine([] { shared().shutDown(); });
    }

    QThreadPool m_pool;
    std::stop_source m_shutdown;
    QMutex m_voicesMutex;
    std::optional<SpeechWorkerProcess::VoiceList> m_voices; // guarded by m_voicesMutex
    QString m_voicesProgram; // guarded by m_voicesMutex
};

const QString& unavailableMessage()
{
    static const QString message = QStringLiteral("That system voice isn\u2019t available on this computer.");
    return message;
}

GeneratedSpeech speakIntoPackage(
    const QString& text, const QString& voiceID, const QString& packageURL, const std::stop_token& stop)
{
    GeneratedSpeechFolder folder(packageURL, &VelotrineError::speechFailed);
    const QString name = QStringLiteral("tts-mac-") + uuidString(makeUuid()) + QStringLiteral(".m4a");
    std::unique_ptr<MovieWriter> writer;
    std::vector<float> converted;
    std::int64_t samples = 0;
    int sampleRate = 0;
    const auto sink = [&](const std::int16_t* data, qsizetype count, int rate) {
        if (!writer) {
            MovieWriterSettings settings;
            settings.container = MovieContainer::m4a;
            settings.audio = AudioEncoderSettings { rate, 1, kSpeechBitRate };
            settings.placement = OutputPlacement::temporaryThenRename;
            settings.failureKind = VelotrineError::Kind::speechFailed;
            writer = std::make_unique<MovieWriter>(folder.filePath(name), settings);
            sampleRate = rate;
        }
        converted.resize(size_t(count));
        for (qsizetype index = 0; index < count; ++index)
            converted[size_t(index)] = float(data[index]) / 32768.0f;
        writer->writeAudio(converted.data(), count);
        samples += count;
    };
    try {
        SpeechWorkerProcess::speak(text, voiceID, sink, stop);
        if (samples == 0)
            throw VelotrineError::speechFailed(SpeechWorkerProcess::noAudioText());
        writer->finish();
    } catch (...) {
        if (writer && writer->status() == MovieWriter::Status::writing)
            writer->cancel();
        throw;
    }
    folder.keep();
    const double seconds = double(samples) / double(sampleRate);
    return GeneratedSpeech { GeneratedSpeechFolder::kRelativePath + QLatin1Char('/') + name,
        std::max(seconds, GeneratedSpeech::kMinDurationSeconds) };
}

QList<SystemVoice> sortedVoices(QList<SystemVoice> voices)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(voices.begin(), voices.end(), [&](const SystemVoice& a, const SystemVoice& b) {
        const int title = collator.compare(a.languageTitle, b.languageTitle);
        if (title != 0)
            return title < 0;
        if (a.qualityRank != b.qualityRank)
            return a.qualityRank > b.qualityRank;
        return collator.compare(a.name, b.name) < 0;
    });
    return voices;
}

} // namespace

QList<SystemVoice> availableVoices() { return sortedVoices(SpeechWorker::shared().voices().voices); }

QString defaultVoiceID(const QString& storedLanguageID)
{
    // One listing: a worker that cannot answer costs its limit once.
    const SpeechWorkerProcess::VoiceList listed = SpeechWorker::shared().voices();
    const QList<SystemVoice> voices = sortedVoices(listed.voices);
    if (voices.isEmpty())
        return listed.localeVoice;
    QList<SystemVoice> pool;
    for (const SystemVoice& voice : voices)
        if (voice.matchesTranscriptLanguage(storedLanguageID))
            pool.append(voice);
    if (pool.isEmpty())
        pool = voices;
    for (const SystemVoice& voice : pool)
        if (voice.id == QLatin1StringView(kDefaultEnglishVoice))
            return voice.id;
    for (const SystemVoice& voice : pool)
        if (voice.qualityRank > 1)
            return voice.id;
    return pool.front().id;
}

QString systemSpeechProblem() { return SpeechWorker::shared().latestVoices().failure; }

QFuture<GeneratedSpeech> synthesizeToPackage(
    const QString& text, const QString& voiceID, const QString& packageURL, std::stop_token stop)
{
    const auto failed = [](const QString& message) {
        return QtFuture::makeExceptionalFuture<GeneratedSpeech>(
            std::make_exception_ptr(VelotrineError::speechFailed(message)));
    };
    const QString script = SystemSpeechScript::prepared(text);
    if (script.isEmpty())
        return failed(QStringLiteral("Enter a script first."));
    const SpeechWorkerProcess::VoiceList listed = SpeechWorker::shared().voices();
    if (!listed.failure.isEmpty())
        return failed(listed.failure);
    const QString voice = voiceID.trimmed();
    if (voice.isEmpty())
        return failed(QStringLiteral("Pick a system voice first."));
    const QList<SystemVoice>& voices = listed.voices;
    if (std::none_of(voices.begin(), voices.end(), [&](const SystemVoice& entry) { return entry.id == voice; }))
        return failed(unavailableMessage());
    return SpeechWorker::shared().run<GeneratedSpeech>(
        std::move(stop), [script, voice, packageURL](const std::stop_token& either) {
            return speakIntoPackage(script, voice, packageURL, either);
        });
}

} // namespace velotrine::MacSpeechSynthesizer
