#include "Platform/Speech/Worker/FliteVoiceEngine.h"

#include "Core/Utilities/VelotrineError.h"

extern "C" {
#include <flite/flite.h>

cst_voice* register_cmu_us_slt(const char* voxdir);
cst_voice* register_cmu_us_rms(const char* voxdir);
cst_voice* register_cmu_us_awb(const char* voxdir);
cst_voice* register_cmu_us_kal16(const char* voxdir);
}

#include <exception>

namespace velotrine {

namespace {

struct FliteVoiceInfo {
    const char* shortName;
    const char* displayName;
    const char* languageCode;
    cst_voice* (*registerVoice)(const char*);
};

const FliteVoiceInfo kVoices[] = {
    { "slt", "Flite slt", "en-us", &register_cmu_us_slt },
    { "rms", "Flite rms", "en-us", &register_cmu_us_rms },
    { "awb", "Flite awb", "en-gb-scotland", &register_cmu_us_awb },
    { "kal16", "Flite kal16", "en-us", &register_cmu_us_kal16 },
};

struct StreamContext {
    const SystemVoiceEngine::SampleSink* sink;
    std::exception_ptr failure;
};

// flite's C callback: never lets an exception out.
int receiveSamples(const cst_wave* wave, int start, int size, int, cst_audio_streaming_info* info) noexcept
{
    auto* context = static_cast<StreamContext*>(info->userdata);
    if (context->failure)
        return CST_AUDIO_STREAM_STOP;
    if (size <= 0)
        return CST_AUDIO_STREAM_CONT;
    try {
        (*context->sink)(wave->samples + start, size, wave->sample_rate);
    } catch (...) {
        context->failure = std::current_exception();
        return CST_AUDIO_STREAM_STOP;
    }
    return CST_AUDIO_STREAM_CONT;
}

} // namespace

FliteVoiceEngine::FliteVoiceEngine() { flite_init(); }

FliteVoiceEngine::~FliteVoiceEngine() = default;

QList<SystemVoiceEngine::Voice> FliteVoiceEngine::voices()
{
    QList<Voice> list;
    for (const FliteVoiceInfo& info : kVoices)
        list.append(Voice { QString::fromLatin1(kIdPrefix) + QString::fromLatin1(info.shortName),
            QString::fromLatin1(info.displayName), QString::fromLatin1(info.languageCode) });
    return list;
}

QString FliteVoiceEngine::voiceForLanguage(const QString& languageTag)
{
    return languageTag.toLower().startsWith(QStringLiteral("en")) ? QString::fromLatin1(kDefaultEnglishVoice)
                                                                  : QString();
}

void FliteVoiceEngine::speak(const QString& text, const QString& voiceID, const SampleSink& sink)
{
    cst_voice* voice = m_voices.value(voiceID);
    if (!voice) {
        for (const FliteVoiceInfo& info : kVoices)
            if (voiceID == QString::fromLatin1(kIdPrefix) + QString::fromLatin1(info.shortName))
                voice = info.registerVoice(nullptr);
        if (!voice)
            throw VelotrineError::speechFailed(
                QStringLiteral("That system voice isn\u2019t available on this computer."));
        m_voices.insert(voiceID, voice);
    }
    StreamContext context { &sink, nullptr };
    cst_audio_streaming_info* info = new_audio_streaming_info();
    info->asc = &receiveSamples;
    info->userdata = &context;
    // The voice's features own the streaming record from here on.
    feat_set(voice->features, "streaming_info", audio_streaming_info_val(info));
    const QByteArray utf8 = text.toUtf8();
    // A token stream splits the script into utterances at sentence ends.
    cst_tokenstream* tokens
        = ts_open_string(utf8.constData(), get_param_string(voice->features, "text_whitespace", nullptr),
            get_param_string(voice->features, "text_singlecharsymbols", nullptr),
            get_param_string(voice->features, "text_prepunctuation", nullptr),
            get_param_string(voice->features, "text_postpunctuation", nullptr));
    // flite_ts_to_speech closes the stream itself.
    if (tokens)
        flite_ts_to_speech(tokens, voice, "none");
    feat_remove(voice->features, "streaming_info");
    if (context.failure)
        std::rethrow_exception(context.failure);
    if (!tokens)
        throw VelotrineError::speechFailed(QStringLiteral("Could not convert system speech audio."));
}

} // namespace velotrine
