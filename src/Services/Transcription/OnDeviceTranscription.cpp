#include "Services/Transcription/OnDeviceTranscription.h"

#include "Core/Media/TranscriptCueGrouping.h"
#include "Core/Utilities/ConcurrentRun.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Speech/PocketSphinxRecognizer.h"
#include "Platform/Speech/SpeechSamples.h"
#include "Services/Transcription/TranscriptionAudio.h"

#include <algorithm>
#include <cmath>

namespace velotrine::OnDeviceTranscription {

namespace {

constexpr double kGapThreshold = 0.02;
constexpr double kDurationThreshold = 0.04;
constexpr double kShortestGapBoundedCue = 0.05;
constexpr double kDefaultWordLength = 0.28;
constexpr double kShortestFreeCue = 0.12;
constexpr double kUntimedTextCue = 2;

double nonNegative(double value) { return std::isnan(value) ? 0.0 : std::max(value, 0.0); }

} // namespace

Authorization requestAuthorization() { return Authorization::authorized; }

QList<Slice> slices(double duration)
{
    if (duration <= kSinglePassLimit)
        return { { 0, duration } };
    QList<Slice> result;
    double start = 0;
    while (start < duration - kEndTolerance) {
        const double end = std::min(start + kSliceLength, duration);
        result.append({ start, end });
        if (end >= duration)
            break;
        start = end - kSliceOverlap;
    }
    return result;
}

QList<TranscriptCue> cuesFromSnapshot(const SpeechSnapshot& snapshot, double offset)
{
    QList<TranscriptCue> cues;
    const QList<SpeechSnapshot::Segment>& segments = snapshot.segments;
    if (segments.isEmpty()) {
        const QString text = snapshot.formatted.trimmed();
        if (!text.isEmpty()) {
            TranscriptCue cue;
            cue.start = offset;
            cue.end = offset + kUntimedTextCue;
            cue.text = text;
            cues.append(cue);
        }
        return cues;
    }
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString text = segments[i].text.trimmed();
        if (text.isEmpty())
            continue;
        const double start = nonNegative(segments[i].timestamp) + offset;
        const double duration = nonNegative(segments[i].duration);
        double length = 0;
        const bool hasNext = i + 1 < segments.size();
        const double next = hasNext ? offset + nonNegative(segments[i + 1].timestamp) : 0;
        if (hasNext && next > start + kGapThreshold) {
            length = duration > kDurationThreshold ? std::min(next - start, duration) : next - start;
            length = std::max(length, kShortestGapBoundedCue);
        } else {
            length = duration > kDurationThreshold ? duration : kDefaultWordLength;
            length = std::max(length, kShortestFreeCue);
        }
        TranscriptCue cue;
        cue.start = start;
        cue.end = start + length;
        cue.text = text;
        cue.wordTimings = { { 0, length } };
        cues.append(cue);
    }
    return cues;
}

QList<TranscriptCue> mergeCues(QList<TranscriptCue> cues)
{
    std::stable_sort(
        cues.begin(), cues.end(), [](const TranscriptCue& a, const TranscriptCue& b) { return a.start < b.start; });
    QList<TranscriptCue> result;
    for (TranscriptCue& cue : cues) {
        if (!result.isEmpty()) {
            const TranscriptCue& last = result.last();
            if (cue.start < last.end - kDuplicateWindow && cue.text.compare(last.text, Qt::CaseInsensitive) == 0)
                continue;
        }
        result.append(std::move(cue));
    }
    return result;
}

QList<TranscriptCue> transcribeOnDevice(const QString& path, const SpeechLocale& locale,
    const RecognizerFactory& makeRecognizer, std::stop_token stop, const Progress& progress)
{
    // The language is checked before any audio is decoded.
    const std::unique_ptr<SpeechRecognizer> recognizer = makeRecognizer(locale);
    TranscriptionAudio::RemovedAtExit converted;
    const QString audio = TranscriptionAudio::ensureAudioFile(path);
    if (audio != path)
        converted.path = audio;
    if (stop.stop_requested())
        throw VelotrineError::cancelled();
    const double duration = TranscriptionAudio::mediaDuration(audio);
    const std::vector<std::int16_t> samples = SpeechSamples::read(audio, stop);

    const QList<Slice> parts = slices(duration);
    QList<TranscriptCue> all;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (stop.stop_requested())
            throw VelotrineError::cancelled();
        const auto first = std::size_t(std::llround(parts[i].start * SpeechSlice::kSampleRate));
        const auto last = std::size_t(std::llround(parts[i].end * SpeechSlice::kSampleRate));
        const std::size_t from = std::min(first, samples.size());
        const std::size_t to = std::clamp(last, from, samples.size());
        const SpeechSlice slice { std::span<const std::int16_t>(samples.data() + from, to - from), parts[i].start };
        all.append(cuesFromSnapshot(recognizer->recognize(slice), parts[i].start));
        if (progress)
            progress(int(i + 1), int(parts.size()));
    }
    return TranscriptCueGrouping::groupedCues(parts.size() == 1 ? all : mergeCues(all));
}

std::unique_ptr<SpeechRecognizer> makeOnDeviceRecognizer(const SpeechLocale& locale)
{
    return PocketSphinxRecognizer::create(locale);
}

QStringList supportedLocales() { return PocketSphinxRecognizer::supportedLocales(); }

bool isLocaleAvailable(const QString& identifier) { return PocketSphinxRecognizer::isAvailable(identifier); }

QFuture<QList<TranscriptCue>> transcribeOnDeviceAsync(
    const QString& path, const SpeechLocale& locale, std::stop_token stop, Progress progress)
{
    return runKeepingErrors(nullptr, [path, locale, stop, progress = std::move(progress)] {
        return transcribeOnDevice(path, locale, makeOnDeviceRecognizer, stop, progress);
    });
}

} // namespace velotrine::OnDeviceTranscription
