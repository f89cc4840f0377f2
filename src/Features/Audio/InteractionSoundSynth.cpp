#include "Features/Audio/InteractionSoundSynth.h"
#include "Core/Utilities/AtomicFileWrite.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace velotrine {

namespace {

struct Strike {
    double noiseGain; // share of the broadband snap
    double toneHz; // body resonance
    double toneGain;
    double decaySeconds; // time constant of the body
    double snapDecaySeconds; // time constant of the snap
};

// Adds one strike at `startSeconds`.
void addStrike(
    std::vector<float>& samples, int sampleRate, double startSeconds, const Strike& strike, std::minstd_rand& random)
{
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const auto first = qsizetype(startSeconds * sampleRate);
    const auto length = qsizetype(std::max(strike.decaySeconds, strike.snapDecaySeconds) * 7 * sampleRate);
    double lowPassed = 0;
    for (qsizetype i = 0; i < length && first + i < qsizetype(samples.size()); ++i) {
        const double t = double(i) / sampleRate;
        // A 0.3 ms attack keeps the onset from being a single-sample step.
        const double attack = std::min(1.0, t / 0.0003);
        lowPassed += 0.55 * (noise(random) - lowPassed);
        const double snap = strike.noiseGain * lowPassed * std::exp(-t / strike.snapDecaySeconds);
        const double body
            = strike.toneGain * std::sin(2 * std::numbers::pi * strike.toneHz * t) * std::exp(-t / strike.decaySeconds);
        samples[size_t(first + i)] += float(attack * (snap + body));
    }
}

} // namespace

QString interactionSoundResourceName(InteractionSoundAsset asset)
{
    switch (asset) {
    case InteractionSoundAsset::cursorClick:
        return QStringLiteral("cursor_click");
    case InteractionSoundAsset::cursorSoft:
        return QStringLiteral("cursor_soft");
    case InteractionSoundAsset::cinematicCursor:
        return QStringLiteral("cinematic_cursor");
    case InteractionSoundAsset::mobileTap:
        return QStringLiteral("mobile_tap");
    case InteractionSoundAsset::normalTyping:
        return QStringLiteral("normal_typing");
    case InteractionSoundAsset::mechanicalTyping:
        return QStringLiteral("mechanical_typing");
    case InteractionSoundAsset::smartphoneType:
        return QStringLiteral("smartphone_type");
    }
    return {};
}

std::vector<float> synthesiseInteractionSound(InteractionSoundAsset asset, int sampleRate)
{
    std::minstd_rand random(0x5eed + unsigned(asset));
    const auto clickOnly = [&](const Strike& strike) {
        std::vector<float> samples(size_t(0.3 * sampleRate), 0.0f);
        addStrike(samples, sampleRate, 0.02, strike, random);
        return samples;
    };
    const auto typing = [&](const Strike& base, int strikes, double spacingSeconds) {
        std::vector<float> samples(size_t((0.05 + strikes * spacingSeconds + 0.1) * sampleRate), 0.0f);
        std::uniform_real_distribution<double> vary(0.85, 1.15);
        std::uniform_real_distribution<double> jitter(-0.015, 0.015);
        for (int k = 0; k < strikes; ++k) {
            Strike strike = base;
            strike.toneHz *= vary(random);
            strike.toneGain *= vary(random);
            strike.noiseGain *= vary(random);
            addStrike(samples, sampleRate, 0.05 + k * spacingSeconds + jitter(random), strike, random);
        }
        return samples;
    };

    std::vector<float> samples;
    switch (asset) {
    case InteractionSoundAsset::cursorClick:
        samples = clickOnly({ 0.6, 2400, 0.35, 0.006, 0.002 });
        break;
    case InteractionSoundAsset::cursorSoft:
        samples = clickOnly({ 0.25, 900, 0.45, 0.012, 0.003 });
        break;
    case InteractionSoundAsset::cinematicCursor:
        samples = clickOnly({ 0.5, 180, 0.6, 0.035, 0.004 });
        break;
    case InteractionSoundAsset::mobileTap:
        samples = clickOnly({ 0.15, 1500, 0.5, 0.008, 0.0015 });
        break;
    case InteractionSoundAsset::normalTyping:
        samples = typing({ 0.5, 700, 0.3, 0.01, 0.003 }, 8, 0.16);
        break;
    case InteractionSoundAsset::mechanicalTyping:
        samples = typing({ 0.7, 450, 0.45, 0.015, 0.004 }, 8, 0.14);
        break;
    case InteractionSoundAsset::smartphoneType:
        samples = typing({ 0.2, 1800, 0.35, 0.006, 0.0015 }, 8, 0.18);
        break;
    }
    // Normalise to a peak of 0.8 so every style sits at a similar level.
    float peak = 0;
    for (const float value : samples)
        peak = std::max(peak, std::abs(value));
    if (peak > 0) {
        for (float& value : samples)
            value *= 0.8f / peak;
    }
    return samples;
}

bool writeMonoWav(const QString& path, const std::vector<float>& samples, int sampleRate)
{
    const auto dataBytes = quint32(samples.size() * 2);
    QByteArray bytes;
    bytes.reserve(qsizetype(44 + dataBytes));
    const auto put32 = [&](quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((value >> (8 * i)) & 0xff));
    };
    const auto put16 = [&](quint16 value) {
        bytes.append(char(value & 0xff));
        bytes.append(char(value >> 8));
    };
    bytes.append("RIFF", 4);
    put32(36 + dataBytes);
    bytes.append("WAVEfmt ", 8);
    put32(16);
    put16(1); // integer PCM
    put16(1); // mono
    put32(quint32(sampleRate));
    put32(quint32(sampleRate) * 2);
    put16(2);
    put16(16);
    bytes.append("data", 4);
    put32(dataBytes);
    for (const float value : samples)
        put16(quint16(qint16(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f))));

    return !writeFileAtomicallyReportingError(path, bytes.constData(), bytes.size());
}

} // namespace velotrine
