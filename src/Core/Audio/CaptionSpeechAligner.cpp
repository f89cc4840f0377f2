#include "Core/Audio/CaptionSpeechAligner.h"

#include "Core/Models/TextClipStyle.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <exception>

namespace velotrine::CaptionSpeechAligner {

namespace {

constexpr double kHopSeconds = 0.01;
constexpr double kMostEarlier = 0.28; // how far before its recognised start a word may move
constexpr double kLeastGap = 0.045; // between the aligned starts of consecutive words
constexpr double kTogether = 0.04; // starts this close start together; also the window past the start
constexpr double kTogetherReach = 0.45;
constexpr double kAfterEarliest = 0.02;
constexpr double kBeforeNext = 0.03;
constexpr double kLoudStartMove = 0.08;
constexpr float kLoudShare = 0.14f;
constexpr float kLoudFloor = 0.02f;
constexpr double kMinimumDuration = 0.05;

struct Word {
    qsizetype cueIndex = 0;
    qsizetype wordIndex = 0;
    double start = 0; // absolute, in the audio's clock
    double end = 0;
};

struct AlignedWord {
    qsizetype wordIndex = 0;
    double start = 0;
    double end = 0;
};

QList<Word> wordsOf(const QList<TranscriptCue>& cues)
{
    QList<Word> words;
    for (qsizetype n = 0; n < cues.size(); ++n) {
        const TranscriptCue& cue = cues[n];
        const QList<CaptionWordTiming> timings = cue.wordTimings.isEmpty()
            ? QList<CaptionWordTiming> { { 0, std::max(cue.end - cue.start, kMinimumDuration) } }
            : cue.wordTimings;
        for (qsizetype i = 0; i < timings.size(); ++i) {
            const CaptionWordTiming& timing = timings[i];
            words.append({ n, i, cue.start + std::max(timing.start, 0.0),
                cue.start + std::max(timing.end, timing.start + kMinimumDuration) });
        }
    }
    std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.start < b.start; });
    return words;
}

} // namespace

QList<TranscriptCue> align(const QList<TranscriptCue>& cues, const AudioEnergyEnvelope& envelope)
{
    if (cues.isEmpty() || envelope.energies.empty())
        return cues;
    const QList<Word> words = wordsOf(cues);
    const float loud = std::max(kLoudShare * envelope.peakEnergy, kLoudFloor);

    std::vector<double> starts(std::size_t(words.size()));
    for (qsizetype j = 0; j < words.size(); ++j) {
        const double b = words[j].start;
        const double c = words[j].end;
        const double next = j + 1 < words.size() ? words[j + 1].start : envelope.duration;
        const double floor = j == 0 ? 0.0 : starts[std::size_t(j - 1)] + kLeastGap;
        const double earliest = std::max(floor, b - kMostEarlier);
        const bool together = j > 0 && std::fabs(b - words[j - 1].start) < kTogether;
        const double limit = together
            ? std::min(std::max(next, floor + kTogetherReach), std::max(c, next))
            : std::min(std::max(earliest + kAfterEarliest, next - kBeforeNext), b + kTogether);
        const double latest = std::max(earliest, limit);
        double candidate = b;
        if (const auto onset = envelope.lastOnset(std::min(latest, b), earliest, latest))
            candidate = *onset;
        else if (envelope.energies[std::size_t(envelope.bin(b))] >= loud)
            candidate = std::max(earliest, b - kLoudStartMove);
        starts[std::size_t(j)] = std::min(std::max(candidate, earliest), latest);
    }

    QHash<qsizetype, QList<AlignedWord>> byCue;
    for (qsizetype j = 0; j < words.size(); ++j) {
        const double start = starts[std::size_t(j)];
        const double end = j + 1 < words.size()
            ? std::max(std::min(starts[std::size_t(j + 1)], words[j].end), start + kMinimumDuration)
            : std::max(words[j].end, start + kMinimumDuration);
        byCue[words[j].cueIndex].append({ words[j].wordIndex, start, end });
    }

    QList<TranscriptCue> result = cues;
    for (auto it = byCue.begin(); it != byCue.end(); ++it) {
        QList<AlignedWord>& aligned = it.value();
        std::stable_sort(aligned.begin(), aligned.end(),
            [](const AlignedWord& a, const AlignedWord& b) { return a.wordIndex < b.wordIndex; });
        TranscriptCue& cue = result[it.key()];
        cue.start = aligned.front().start;
        cue.end = std::max(aligned.back().end, cue.start + kMinimumDuration);
        QList<CaptionWordTiming> timings;
        timings.reserve(aligned.size());
        for (const AlignedWord& word : aligned)
            timings.append({ std::max(word.start - cue.start, 0.0), std::max(word.end - cue.start, kMinimumDuration) });
        cue.wordTimings = TextClipStyle::bridgeWordTimings(timings, std::max(cue.end - cue.start, kMinimumDuration));
    }
    return result;
}

QList<TranscriptCue> align(const QList<TranscriptCue>& cues, const QString& path, const AudioSampleSourceOpener& open)
{
    if (cues.isEmpty())
        return cues;
    try {
        const AudioEnergyEnvelope envelope = AudioEnergyEnvelope::load(path, kHopSeconds, open);
        return align(cues, envelope);
    } catch (const std::exception&) {
        return cues;
    }
}

} // namespace velotrine::CaptionSpeechAligner
