#include "Platform/Speech/Worker/EspeakVoiceEngine.h"

#include "Core/Utilities/VelotrineError.h"

#include <espeak-ng/speak_lib.h>

#include <exception>

namespace velotrine {

namespace {

struct SynthContext {
    const SystemVoiceEngine::SampleSink* sink;
    int sampleRate;
    std::exception_ptr failure;
};

// The engine's C callback: never lets an exception out; 1 stops the synthesis.
int receiveSamples(short* samples, int count, espeak_EVENT* events) noexcept
{
    auto* context = events ? static_cast<SynthContext*>(events->user_data) : nullptr;
    if (!context || context->failure)
        return 1;
    if (!samples || count <= 0)
        return 0;
    try {
        (*context->sink)(samples, count, context->sampleRate);
    } catch (...) {
        context->failure = std::current_exception();
        return 1;
    }
    return 0;
}

// The first language of a voice: a priority byte, then the tag.
QString firstLanguage(const espeak_VOICE& voice)
{
    if (!voice.languages || !voice.languages[0])
        return {};
    return QString::fromUtf8(voice.languages + 1);
}

} // namespace

EspeakVoiceEngine::EspeakVoiceEngine()
{
    const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0)
        return;
    m_sampleRate = rate;
    espeak_SetSynthCallback(&receiveSamples);
}

EspeakVoiceEngine::~EspeakVoiceEngine()
{
    if (m_sampleRate > 0)
        espeak_Terminate();
}

QList<SystemVoiceEngine::Voice> EspeakVoiceEngine::voices()
{
    QList<Voice> list;
    if (m_sampleRate <= 0)
        return list;
    for (const espeak_VOICE** voice = espeak_ListVoices(nullptr); voice && *voice; ++voice) {
        list.append(Voice { QString::fromLatin1(kIdPrefix) + QString::fromUtf8((*voice)->identifier),
            QString::fromUtf8((*voice)->name), firstLanguage(**voice) });
    }
    return list;
}

QString EspeakVoiceEngine::voiceForLanguage(const QString& languageTag)
{
    if (m_sampleRate <= 0 || languageTag.isEmpty())
        return {};
    const QByteArray language = languageTag.toLower().replace(QLatin1Char('_'), QLatin1Char('-')).toUtf8();
    espeak_VOICE wanted {};
    wanted.languages = language.constData();
    // Listed by how well they match the language, best first.
    const espeak_VOICE** matches = espeak_ListVoices(&wanted);
    if (!matches || !matches[0] || !matches[0]->identifier)
        return {};
    return QString::fromLatin1(kIdPrefix) + QString::fromUtf8(matches[0]->identifier);
}

void EspeakVoiceEngine::speak(const QString& text, const QString& voiceID, const SampleSink& sink)
{
    if (m_sampleRate <= 0 || !voiceID.startsWith(QLatin1StringView(kIdPrefix)))
        throw VelotrineError::speechFailed(QStringLiteral("That system voice isn\u2019t available on this computer."));
    const QByteArray identifier = voiceID.mid(qsizetype(qstrlen(kIdPrefix))).toUtf8();
    if (espeak_SetVoiceByName(identifier.constData()) != EE_OK)
        throw VelotrineError::speechFailed(QStringLiteral("That system voice isn\u2019t available on this computer."));
    const QByteArray utf8 = text.toUtf8();
    SynthContext context { &sink, m_sampleRate, nullptr };
    // Plain text only: neither SSML nor phoneme input, so "<" and "[[" are spoken as written.
    const espeak_ERROR result = espeak_Synth(
        utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &context);
    if (context.failure)
        std::rethrow_exception(context.failure);
    if (result != EE_OK)
        throw VelotrineError::speechFailed(QStringLiteral("Could not convert system speech audio."));
}

} // namespace velotrine
