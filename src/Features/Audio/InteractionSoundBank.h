#pragma once

#include "Features/Audio/InteractionSoundSynth.h"

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>
#include <vector>

namespace velotrine {

// The click and key-strike samples of the interaction soundtrack: decodes the recordings in
// the sounds folder, trims clicks to one transient and cuts typing into single strikes, and
// keeps the results for the life of the process. A recording missing from the folder is
// generated there first. Thread-safe; decoding happens outside the lock, so two threads that
// miss together both decode and the later store wins.
class InteractionSoundBank {
public:
    // One channel of 32-bit float samples.
    using Buffer = std::vector<float>;

    explicit InteractionSoundBank(QString soundsFolder);

    // Made on first use over defaultSoundsFolder().
    static InteractionSoundBank& shared();
    // The installed "Sounds" folder beside the program (../share/velotrine/Sounds) when it
    // holds the recordings, otherwise Velotrine/Sounds in the user's data folder.
    static QString defaultSoundsFolder();

    QString soundsFolder() const { return m_soundsFolder; }

    // The trimmed, peak-aligned click sample; none when the recording cannot be read.
    std::optional<Buffer> oneShot(InteractionSoundAsset asset, int sampleRate);
    // Single key strikes in the order they sound in the recording; empty when unreadable.
    std::vector<Buffer> keySlices(InteractionSoundAsset asset, int sampleRate);

    // The cutting steps, times in seconds (truncated to frames at `sampleRate`).
    static std::optional<Buffer> trimToTransient(
        const Buffer& buffer, int sampleRate, double preRoll, double postRoll, double maxDuration);
    static std::optional<Buffer> peakAlign(const std::optional<Buffer>& buffer, int sampleRate, double preRoll);
    static std::vector<Buffer> extractKeySlices(const Buffer& buffer, int sampleRate);
    static std::optional<Buffer> copySlice(const Buffer& buffer, qsizetype start, qsizetype count);

private:
    std::optional<Buffer> loadMono(InteractionSoundAsset asset, int sampleRate);
    // Only 48 kHz is offered: the media engine's reader delivers that rate.
    static std::optional<Buffer> readMonoPCM(const QString& path, int sampleRate);

    QString m_soundsFolder;
    std::mutex m_lock;
    QHash<QString, Buffer> m_oneShotCache; // guarded by m_lock
    QHash<QString, std::vector<Buffer>> m_sliceCache; // guarded by m_lock
};

} // namespace velotrine
