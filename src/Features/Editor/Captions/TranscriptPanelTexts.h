#pragma once

#include "AI/Providers/TranscriptEnginePreference.h"
#include "Core/Commands/CaptionApplyMode.h"
#include "Core/Media/TranscriptStore.h"
#include "Core/Models/ProjectTranscript.h"

#include <QString>

namespace velotrine {

// The words and time rules of the transcript and captions panel. Pure; any thread.
namespace TranscriptPanelTexts {

// A row is lit from kActiveLead before its start until its end, and for at least
// kShortestActive after its start.
inline constexpr double kActiveLead = 0.02;
inline constexpr double kShortestActive = 0.05;
bool isActive(double start, double end, double seconds);

// "m:ss.s" of a time rounded to tenths first (59.96 reads "1:00.0"); a negative time reads
// "0:00.0"; minutes are not carried into hours.
QString timecode(double seconds);

// The source menu's item ("Mic"), and the text after the long label in its tooltip.
QString shortLabel(TranscriptSource source);
QString sourceTooltip(TranscriptSource source);
// "Which audio to caption. Microphone: Only the microphone recording."
QString sourceMenuHelp(TranscriptSource source);
QString languageMenuHelp(TranscriptEnginePreference engine);

// "Transcribe · On-device", "Re-run · ElevenLabs", ...
QString transcribeButtonTitle(bool hasTranscript, TranscriptEnginePreference engine);
QString transcribeEngineHelp(TranscriptEnginePreference engine, bool hasAPIKey);
// "On-device speech for <name> is not available on this system. ..."
QString unavailableLanguageMessage(const QString& languageName);

// The placement group by mode: the menu item, the button, its tooltip and the status after
// placing `count` captions.
QString placementMenuTitle(CaptionApplyMode mode);
QString placementButtonTitle(CaptionApplyMode mode);
QString placementHelp(CaptionApplyMode mode);
QString placementResult(CaptionApplyMode mode, qsizetype count);

// In the cue list when the recorded transcript file is damaged: "The transcript file could not
// be read: <reason>. Transcribe again to replace it." and, when the next save keeps it aside,
// "; the damaged file is kept beside it." (a folder: "; the folder is kept beside it.").
QString damagedTranscript(const QString& reason, TranscriptStore::SetAside setAside);

// A run's result: "3 lines from Edited timeline." and its two empty cases.
QString linesResult(qsizetype count, TranscriptSource source, bool timelineHasSpeechAudio);

} // namespace TranscriptPanelTexts

} // namespace velotrine
