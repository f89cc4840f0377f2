// Grouping, caption clips and speech alignment of large transcripts.
#include "BenchOptions.h"
#include "Core/Audio/CaptionSpeechAligner.h"
#include "Core/Media/TranscriptCaptionClips.h"
#include "Core/Media/TranscriptCueGrouping.h"

#include <QGuiApplication>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace velotrine;

namespace {

double bestMilliseconds(const std::function<void()>& work)
{
    double best = 1e30;
    for (int run = 0, runs = bench::fullOrSmoke(3, 1); run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

const QStringList kWords { QStringLiteral("open"), QStringLiteral("the"), QStringLiteral("file"),
    QStringLiteral("menu"), QStringLiteral("and"), QStringLiteral("choose"), QStringLiteral("export.") };

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    QGuiApplication app(argc, argv);

    QList<TranscriptCue> words;
    for (int i = 0, count = bench::fullOrSmoke(20000, 20); i < count; ++i) {
        TranscriptCue cue;
        cue.start = i * 0.3;
        cue.end = cue.start + 0.25;
        cue.text = kWords[i % kWords.size()];
        words.append(cue);
    }
    QList<TranscriptCue> grouped;
    const double grouping = bestMilliseconds([&] { grouped = TranscriptCueGrouping::groupedCues(words); });
    std::printf("groupedCues of 20000 word cues: %.1f ms (%lld cues)\n", grouping, qlonglong(grouped.size()));

    const QList<TranscriptCue> twoThousand = grouped.mid(0, 2000);
    QList<TimelineClip> clips;
    const double captions
        = bestMilliseconds([&] { clips = TranscriptCaptionClips::captionClips(twoThousand, 0, 1920, 1080); });
    std::printf("captionClips of %lld cues at 1080p: %.1f ms\n", qlonglong(twoThousand.size()), captions);

    // One hour of 10 ms hops: speech bursts every 0.45 s.
    std::vector<float> energies(360000, 0.001f);
    for (std::size_t k = 0; k < energies.size(); ++k) {
        if (k % 45 < 30)
            energies[k] = 0.3f + 0.1f * float(std::sin(double(k)));
    }
    const AudioEnergyEnvelope envelope = AudioEnergyEnvelope::fromEnergies(energies, 0.01, 3600);
    QList<TranscriptCue> spoken;
    for (int i = 0, count = bench::fullOrSmoke(8000, 8); i < count; ++i) {
        TranscriptCue cue;
        cue.start = i * 0.45 + 0.1;
        cue.end = cue.start + 0.3;
        cue.text = QStringLiteral("word");
        cue.wordTimings = { { 0, 0.3 } };
        spoken.append(cue);
    }
    QList<TranscriptCue> aligned;
    const double alignment = bestMilliseconds([&] { aligned = CaptionSpeechAligner::align(spoken, envelope); });
    std::printf("align of 8000 words over a one-hour envelope: %.1f ms\n", alignment);
    return 0;
}
