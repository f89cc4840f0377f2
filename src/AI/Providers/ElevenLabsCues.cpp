#include "AI/Providers/ElevenLabsCues.h"

#include "Core/Media/TranscriptCueGrouping.h"

#include <cmath>

namespace velotrine::ElevenLabsCues {

namespace {

constexpr double kMinimumWordSeconds = 0.05;
constexpr double kTextOnlyCueSeconds = 2.0;

} // namespace

QList<TranscriptCue> cues(const ElevenLabsTranscriptResult& result)
{
    QList<TranscriptCue> words;
    for (const ElevenLabsTranscriptResult::Word& word : result.words) {
        const QString text = word.text.trimmed();
        if (text.isEmpty())
            continue;
        TranscriptCue cue;
        cue.start = (std::isnan(word.start) || word.start < 0) ? 0 : word.start;
        cue.end = word.end >= cue.start + kMinimumWordSeconds ? word.end : cue.start + kMinimumWordSeconds;
        cue.text = text;
        cue.wordTimings = { CaptionWordTiming { 0, cue.end - cue.start } };
        words.append(cue);
    }
    for (qsizetype index = 0; index + 1 < words.size(); ++index) {
        TranscriptCue& cue = words[index];
        const double next = words[index + 1].start;
        if (next > cue.end) {
            cue.end = next;
            cue.wordTimings = { CaptionWordTiming { 0, cue.end - cue.start } };
        }
    }
    if (!words.isEmpty())
        return TranscriptCueGrouping::groupedCues(words);
    const QString text = result.text.trimmed();
    if (text.isEmpty())
        return {};
    TranscriptCue only;
    only.start = 0;
    only.end = kTextOnlyCueSeconds;
    only.text = text;
    return { only };
}

} // namespace velotrine::ElevenLabsCues
