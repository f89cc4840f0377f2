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
#include <vector>

namespace velotrine::MacSpeechSynthesizer {

namespace {

constexpr std::int64_t kSpeechBitRate = 64000;
constexpr char kDefaultEnglishVoice[] = "flite/slt";

// The one thread that talks to the speech worker processes, one call after another.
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

    // Runs `work` on the worker; the future finishes on the main thread.
    template <typename Result, typename F> QFuture<Result> run(F work)
    {
        auto promise = std::make_shared<QPromise<Result>>();
        promise->start();
        m_pool.start([promise, work = std::move(work)]() mutable {
            std::optional<Result> result;
            std::exception_ptr failure;
            try {
                result = work();
            } catch (...) {
                failure = std::current_exception();
            }
            QMetaObject::invokeMethod(QCoreApplication::instance(), [promise, result, failure] {
                if (failure)
                    promise->setException(failure);
                else
                    promise->addResult(*result);
                promise->finish();
            });
        });
        return promise->future();
    }

    // The voices the worker listed, kept after the first listing that found any.
    SpeechWorkerProcess::VoiceList voices()
    {
        QMutexLocker lock(&m_voicesMutex);
        if (!m_voices || m_voices->voices.isEmpty()) {
            const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
            m_voices = runAndWait([language] { return SpeechWorkerProcess::listVoices(language); });
        }
        return *m_voices;
    }

    ~SpeechWorker() { m_pool.waitForDone(); }

private:
    SpeechWorker()
    {
        m_pool.setMaxThreadCount(1);
        m_pool.setExpiryTimeout(-1);
        m_pool.setObjectName(QStringLiteral("velotrine-speech"));
    }

    QThreadPool m_pool;
    QMutex m_voicesMutex;
    std::optional<SpeechWorkerProcess::VoiceList> m_voices; // guarded by m_voicesMutex
};

const QString& unavailableMessage()
{
    static const QString message = QStringLiteral("That system voice isn\u2019t available on this computer.");
    return message;
}

GeneratedSpeech speakIntoPackage(const QString& text, const QString& voiceID, const QString& packageURL)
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
        SpeechWorkerProcess::speak(text, voiceID, sink);
        if (samples == 0)
            throw VelotrineError::speechFailed(QStringLiteral("System speech produced no audio."));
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

} // namespace

QList<SystemVoice> availableVoices()
{
    QList<SystemVoice> voices = SpeechWorker::shared().voices().voices;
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

QString defaultVoiceID(const QString& storedLanguageID)
{
    const QList<SystemVoice> voices = availableVoices();
    if (voices.isEmpty())
        return SpeechWorker::shared().voices().localeVoice;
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

QFuture<GeneratedSpeech> synthesizeToPackage(const QString& text, const QString& voiceID, const QString& packageURL)
{
    const auto failed = [](const QString& message) {
        return QtFuture::makeExceptionalFuture<GeneratedSpeech>(
            std::make_exception_ptr(VelotrineError::speechFailed(message)));
    };
    const QString script = SystemSpeechScript::prepared(text);
    if (script.isEmpty())
        return failed(QStringLiteral("Enter a script first."));
    const QString voice = voiceID.trimmed();
    if (voice.isEmpty())
        return failed(QStringLiteral("Pick a system voice first."));
    const QList<SystemVoice> voices = SpeechWorker::shared().voices().voices;
    if (std::none_of(voices.begin(), voices.end(), [&](const SystemVoice& entry) { return entry.id == voice; }))
        return failed(unavailableMessage());
    return SpeechWorker::shared().run<GeneratedSpeech>(
        [script, voice, packageURL] { return speakIntoPackage(script, voice, packageURL); });
}

} // namespace velotrine::MacSpeechSynthesizer
