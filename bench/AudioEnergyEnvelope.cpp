// Decode throughput of the audio energy envelope on a generated 10-minute stereo file.
#include "Core/Audio/AudioEnergyEnvelope.h"
#include "BenchOptions.h"
#include "Core/Audio/WaveformGenerator.h"
#include "Platform/Media/AudioFileSampleSource.h"
#include "Platform/Media/TestPatternWriter.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>

using namespace velotrine;

namespace {

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void measure(const QString& path, const char* label, double minutes)
{
    AudioEnergyEnvelope envelope;
    double best = 1e30;
    for (int run = 0, runs = bench::fullOrSmoke(3, 1); run < runs; ++run)
        best = std::min(
            best, secondsOf([&] { envelope = AudioEnergyEnvelope::load(path, 0.01, openAudioSampleSource); }));
    const double audioSeconds = minutes * 60;
    std::printf("envelope %s: %.3f s for %.0f s of audio\n", label, best, audioSeconds);
    std::printf("envelope %s throughput: %.0f x real time\n", label, audioSeconds / best);
    std::printf("envelope %s throughput: %.1f M frames/s (48 kHz output)\n", label, audioSeconds * 48000 / best / 1e6);
    std::printf("envelope %s hops: %zu\n", label, envelope.energies.size());
}

} // namespace

int main(int argc, char** argv)
{
    bench::readOptions(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const double minutes = bench::fullOrSmoke(10.0, 0.05);
    TestPatternOptions options;
    options.hasVideo = false;
    options.channelCount = 2;
    options.durationSeconds = minutes * 60;
    options.toneEnvelope = [](double t) { return 0.5 + 0.5 * std::sin(t * 3.0); };

    options.audio = TestPatternAudio::aac;
    options.sampleRate = 48000;
    const QString aac = dir.filePath(QStringLiteral("ten-minutes.m4a"));
    writeTestPattern(aac, options);
    measure(aac, "AAC 48 kHz stereo", minutes);

    options.audio = TestPatternAudio::pcm;
    options.sampleRate = 44100;
    const QString wav = dir.filePath(QStringLiteral("ten-minutes.wav"));
    writeTestPattern(wav, options);
    measure(wav, "PCM 44.1 kHz stereo (resampled)", minutes);

    WaveformGenerator generator(openAudioSampleSource);
    const double waveformSeconds = secondsOf([&] { generator.generateNow(aac, 256); });
    std::printf("waveform AAC 48 kHz stereo, 256 bins: %.3f s\n", waveformSeconds);
    return 0;
}
