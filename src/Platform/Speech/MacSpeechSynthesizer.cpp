#include "Platform/Speech/MacSpeechSynthesizer.h"

#include "Core/Utilities/Uuid.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/EncoderSettings.h"
#include "Platform/Media/MovieWriter.h"
#include "Platform/Speech/EspeakVoiceEngine.h"
#include "Platform/Speech/FliteVoiceEngine.h"
#include "Platform/Speech/GeneratedSpeechFolder.h"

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

// The one thread that owns the engines.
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

    // Worker thread only.
    std::vector<std::unique_ptr<SystemVoiceEngine>>& engines()
    {
        if (m_engines.empty()) {
            m_engines.push_back(std::make_unique<FliteVoiceEngine>());
            m_engines.push_back(std::make_unique<EspeakVoiceEngine>());
        }
        return m_engines;
    }

    // The voices as the engines listed them, cached after the first listing.
    QList<SystemVoice> voices()
    {
        QMutexLocker lock(&m_voicesMutex);
        if (!m_voices) {
            m_voices = runAndWait([this] {
                QList<SystemVoice> all;
                for (auto& engine : engines())
                    all.append(engine->voices());
                return all;
            });
        }
        return *m_voices;
    }

    ~SpeechWorker()
    {
        // The engines go on the thread that made them.
        m_pool.start([this] { m_engines.clear(); });
        m_pool.waitForDone();
    }

private:
    SpeechWorker()
    {
        m_pool.setMaxThreadCount(1);
        m_pool.setExpiryTimeout(-1);
        m_pool.setObjectName(QStringLiteral("velotrine-speech"));
    }

    QThreadPool m_pool;
    std::vector<std::unique_ptr<SystemVoiceEngine>> m_engines; // worker thread only
    QMutex m_voicesMutex;
    std::optional<QList<SystemVoice>> m_voices; // guarded by m_voicesMutex
};

const QString& unavailableMessage()
{
    static const QString message = QStringLiteral("That system voice isn\u2019t available on this computer.");
    return message;
}

GeneratedSpeech speakIntoPackage(
    SystemVoiceEngine& engine, const QString& text, const QString& voiceID, const QString& packageURL)
{
    GeneratedSpeechFolder folder(packageURL, &VelotrineError::recordingFailed);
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
            settings.failureKind = VelotrineError::Kind::recordingFailed;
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
        engine.speak(text, voiceID, sink);
        if (samples == 0)
            throw VelotrineError::recordingFailed(QStringLiteral("System speech produced no audio."));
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
    QList<SystemVoice> voices = SpeechWorker::shared().voices();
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
    if (voices.isEmpty()) {
        const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
        return SpeechWorker::shared().runAndWait([language] {
            for (auto& engine : SpeechWorker::shared().engines())
                if (const QString id = engine->voiceForLanguage(language); !id.isEmpty())
                    return id;
            return QString();
        });
    }
    QList<SystemVoice> pool;
    for (const SystemVoice& voice : voices)
        if (voice.matchesTranscriptLanguage(storedLanguageID))
            pool.append(voice);
    if (pool.isEmpty())
        pool = voices;
    for (const SystemVoice& voice : pool)
        if (voice.id == QLatin1StringView(FliteVoiceEngine::kDefaultEnglishVoice))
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
            std::make_exception_ptr(VelotrineError::recordingFailed(message)));
    };
    const QString script = text.trimmed();
    if (script.isEmpty())
        return failed(QStringLiteral("Enter a script first."));
    const QString voice = voiceID.trimmed();
    if (voice.isEmpty())
        return failed(QStringLiteral("Pick a system voice first."));
    const QList<SystemVoice> voices = SpeechWorker::shared().voices();
    if (std::none_of(voices.begin(), voices.end(), [&](const SystemVoice& entry) { return entry.id == voice; }))
        return failed(unavailableMessage());
    return SpeechWorker::shared().run<GeneratedSpeech>([script, voice, packageURL] {
        for (auto& engine : SpeechWorker::shared().engines()) {
            const QList<SystemVoice> own = engine->voices();
            if (std::any_of(own.begin(), own.end(), [&](const SystemVoice& entry) { return entry.id == voice; }))
                return speakIntoPackage(*engine, script, voice, packageURL);
        }
        throw VelotrineError::recordingFailed(unavailableMessage());
    });
}

} // namespace velotrine::MacSpeechSynthesizer
