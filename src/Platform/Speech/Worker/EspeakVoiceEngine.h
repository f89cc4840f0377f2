#pragma once

#include "Platform/Speech/Worker/SystemVoiceEngine.h"

namespace velotrine {

// espeak-ng's voices, spoken synchronously into memory (never through its playback), at the
// engine's rate of 22,050 Hz. Ids are "espeak/" and the voice's identifier. Made, used and
// destroyed on the speech worker's thread only. Without espeak-ng's data it lists no voice.
class EspeakVoiceEngine final : public SystemVoiceEngine {
public:
    static constexpr const char* kIdPrefix = "espeak/";

    EspeakVoiceEngine();
    ~EspeakVoiceEngine() override;

    QList<Voice> voices() override;
    QString voiceForLanguage(const QString& languageTag) override;
    void speak(const QString& text, const QString& voiceID, const SampleSink& sink) override;

private:
    int m_sampleRate = 0; // 0 when the engine did not start
};

} // namespace velotrine
