#pragma once

#include "Platform/Speech/Worker/SystemVoiceEngine.h"

#include <QHash>

struct cst_voice_struct;

namespace velotrine {

// flite's US English voices (slt, rms, awb, kal16), linked in and rendering into memory
// sentence by sentence. Ids are "flite/" and the voice's short name; "flite/slt" is the
// default English voice. Made, used and destroyed on the speech worker's thread only.
class FliteVoiceEngine final : public SystemVoiceEngine {
public:
    static constexpr const char* kIdPrefix = "flite/";
    static constexpr const char* kDefaultEnglishVoice = "flite/slt";

    FliteVoiceEngine();
    ~FliteVoiceEngine() override;

    QList<Voice> voices() override;
    // slt for English, else nothing.
    QString voiceForLanguage(const QString& languageTag) override;
    void speak(const QString& text, const QString& voiceID, const SampleSink& sink) override;

private:
    QHash<QString, cst_voice_struct*> m_voices; // registered on first use; flite owns them
};

} // namespace velotrine
