#include "Core/Media/TranscriptCueGrouping.h"

#include "Core/Models/TextClipStyle.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

namespace velotrine::TranscriptCueGrouping {

namespace {

constexpr double kMinimumDuration = 0.05;

QList<CaptionWordTiming> timingsOrEvenSplit(const TranscriptCue& cue)
{
    if (!cue.wordTimings.isEmpty())
        return cue.wordTimings;
    return TextClipStyle::evenWordTimings(cue.text, std::max(cue.end - cue.start, kMinimumDuration));
}

bool endsSentence(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar last = text.back();
    return last == u'.' || last == u'!' || last == u'?';
}

} // namespace

qsizetype userPerceivedLength(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QList<CaptionWordTiming> mergedWordTimings(const TranscriptCue& base, const TranscriptCue& incoming)
{
    QList<CaptionWordTiming> merged = timingsOrEvenSplit(base);
    const double shift = incoming.start - base.start;
    for (CaptionWordTiming timing : timingsOrEvenSplit(incoming)) {
        timing.start += shift;
        timing.end += shift;
        merged.append(timing);
    }
    return merged;
}

QList<TranscriptCue> groupedCues(QList<TranscriptCue> cues)
{
    std::stable_sort(
        cues.begin(), cues.end(), [](const TranscriptCue& a, const TranscriptCue& b) { return a.start < b.start; });
    QList<TranscriptCue> result;
    std::optional<TranscriptCue> current;
    const auto begin = [&](TranscriptCue cue) {
        cue.wordTimings = timingsOrEvenSplit(cue);
        current = std::move(cue);
    };
    for (TranscriptCue& cue : cues) {
        if (cue.text.isEmpty())
            continue;
        if (!current) {
            begin(std::move(cue));
            continue;
        }
        QString joined = current->text + u' ' + cue.text;
        if (endsSentence(current->text) || cue.end - current->start > kMaximumSpanSeconds
            || userPerceivedLength(joined) > kMaximumCharacters) {
            result.append(std::move(*current));
            begin(std::move(cue));
            continue;
        }
        current->end = std::max(current->end, cue.end);
        current->text = std::move(joined);
        current->wordTimings = mergedWordTimings(*current, cue);
    }
    if (current)
        result.append(std::move(*current));
    return result;
}

} // namespace velotrine::TranscriptCueGrouping
