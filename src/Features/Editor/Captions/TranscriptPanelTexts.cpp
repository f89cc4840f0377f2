#include "Features/Editor/Captions/TranscriptPanelTexts.h"

#include "Services/Transcription/TranscriptSources.h"

#include <algorithm>
#include <cmath>

namespace velotrine::TranscriptPanelTexts {

bool isActive(double start, double end, double seconds)
{
    return seconds >= start - kActiveLead && seconds < std::max(end, start + kShortestActive);
}

QString timecode(double seconds)
{
    const double tenths = std::round((std::isfinite(seconds) && seconds > 0 ? seconds : 0) * 10);
    const auto whole = static_cast<long long>(tenths);
    const long long minutes = whole / 600;
    const long long rest = whole % 600; // tenths of the seconds within the minute
    return QStringLiteral("%1:%2.%3").arg(minutes).arg(rest / 10, 2, 10, QLatin1Char('0')).arg(rest % 10);
}

QString shortLabel(TranscriptSource source)
{
    switch (source) {
    case TranscriptSource::timeline:
        return QStringLiteral("Timeline");
    case TranscriptSource::microphone:
        return QStringLiteral("Mic");
    case TranscriptSource::system:
        return QStringLiteral("Screen");
    case TranscriptSource::screen:
        return QStringLiteral("Picture");
    case TranscriptSource::voiceover:
        return QStringLiteral("Voiceover");
    }
    return {};
}

QString sourceTooltip(TranscriptSource source)
{
    switch (source) {
    case TranscriptSource::timeline:
        return QStringLiteral("Mix after cuts — usually the best match for captions.");
    case TranscriptSource::microphone:
        return QStringLiteral("Only the microphone recording.");
    case TranscriptSource::system:
        return QStringLiteral("Computer / system audio from the capture.");
    case TranscriptSource::screen:
        return QStringLiteral("Soundtrack on the picture track.");
    case TranscriptSource::voiceover:
        return QStringLiteral("In-editor voiceover / TTS takes.");
    }
    return {};
}

QString sourceMenuHelp(TranscriptSource source)
{
    return QStringLiteral("Which audio to caption. ") + TranscriptSources::sourceLabel(source) + QStringLiteral(": ")
        + sourceTooltip(source);
}

QString languageMenuHelp(TranscriptEnginePreference engine)
{
    return engine == TranscriptEnginePreference::elevenLabs
        ? QStringLiteral("Speech language for ElevenLabs Scribe. Auto uses the system language.")
        : QStringLiteral("Speech language for on-device recognition. Auto uses the system language.");
}

QString transcribeButtonTitle(bool hasTranscript, TranscriptEnginePreference engine)
{
    return (hasTranscript ? QStringLiteral("Re-run") : QStringLiteral("Transcribe")) + QStringLiteral(" · ")
        + (engine == TranscriptEnginePreference::elevenLabs ? QStringLiteral("ElevenLabs")
                                                            : QStringLiteral("On-device"));
}

QString transcribeEngineHelp(TranscriptEnginePreference engine, bool hasAPIKey)
{
    if (engine != TranscriptEnginePreference::elevenLabs)
        return QStringLiteral("On-device speech (free).");
    return hasAPIKey ? QStringLiteral("ElevenLabs Scribe (uses credits).")
                     : QStringLiteral("No API key — add one in Settings.");
}

QString unavailableLanguageMessage(const QString& languageName)
{
    return QStringLiteral("On-device speech for ") + languageName
        + QStringLiteral(" is not available on this system. Install a speech model for that language, or add an "
                         "ElevenLabs key in Settings.");
}

QString placementMenuTitle(CaptionApplyMode mode)
{
    return mode == CaptionApplyMode::addAbove ? QStringLiteral("Add above") : QStringLiteral("Replace");
}

QString placementButtonTitle(CaptionApplyMode mode)
{
    return mode == CaptionApplyMode::addAbove ? QStringLiteral("Add") : QStringLiteral("Place");
}

QString placementHelp(CaptionApplyMode mode)
{
    return mode == CaptionApplyMode::addAbove
        ? QStringLiteral("Keep existing captions on lower layers; new set stacks above.")
        : QStringLiteral("Remove existing captions and place the new set.");
}

QString placementResult(CaptionApplyMode mode, qsizetype count)
{
    const QString captions
        = QString::number(count) + (count == 1 ? QStringLiteral(" caption") : QStringLiteral(" captions"));
    return mode == CaptionApplyMode::addAbove
        ? QStringLiteral("Added ") + captions + QStringLiteral(" above existing.")
        : QStringLiteral("Placed ") + captions + QStringLiteral(" on the timeline.");
}

QString linesResult(qsizetype count, TranscriptSource source, bool timelineHasSpeechAudio)
{
    if (count > 0)
        return QString::number(count) + (count == 1 ? QStringLiteral(" line") : QStringLiteral(" lines"))
            + QStringLiteral(" from ") + TranscriptSources::sourceLabel(source) + QStringLiteral(".");
    if (source == TranscriptSource::timeline && !timelineHasSpeechAudio)
        return QStringLiteral("No speech on the timeline (music and SFX cannot be transcribed).");
    return QStringLiteral("No speech was recognized.");
}

QString damagedTranscript(const QString& reason, TranscriptStore::SetAside setAside)
{
    const QString text = QStringLiteral("The transcript file could not be read: ") + reason
        + QStringLiteral(". Transcribe again to replace it");
    switch (setAside) {
    case TranscriptStore::SetAside::nothing:
        break;
    case TranscriptStore::SetAside::file:
        return text + QStringLiteral("; the damaged file is kept beside it.");
    case TranscriptStore::SetAside::folder:
        return text + QStringLiteral("; the folder is kept beside it.");
    }
    return text + u'.';
}

} // namespace velotrine::TranscriptPanelTexts
