#pragma once

#include "Core/Media/MediaProbe.h"
#include "Core/Utilities/VelotrineError.h"
#include "Platform/Media/PreviewMediaPlayer.h"

#include <QHash>
#include <QImage>

#include <optional>

namespace velotrine::bench {

// A player that never moves: it shows one picture on its screen track, or none, so the stage's
// own layers and chrome are what a benchmark measures. Seeks complete at once.
class StillPlayer final : public PreviewMediaPlayer {
public:
    StillPlayer() = default;
    explicit StillPlayer(QImage picture)
    {
        PreviewPlayerItem item;
        item.screenVideoTrackId = 1;
        m_item = item;
        m_frames.insert(1, std::move(picture));
    }
    void replaceCurrentItem(std::optional<PreviewPlayerItem> item) override { m_item = std::move(item); }
    bool hasCurrentItem() const override { return m_item.has_value(); }
    const PreviewPlayerItem* currentItem() const override { return m_item ? &*m_item : nullptr; }
    void playImmediately(double) override { }
    void pause() override { }
    double rate() const override { return 0; }
    void setRate(double) override { }
    double currentTime() const override { return 0; }
    double currentItemDuration() const override { return 60; }
    void seek(double, double, double, SeekCompletion completion) override
    {
        if (completion)
            completion(true);
    }
    bool isMuted() const override { return true; }
    void setMuted(bool) override { }
    float volume() const override { return 1; }
    void setVolume(float) override { }
    double preferredForwardBufferDuration() const override { return 1; }
    void setPreferredForwardBufferDuration(double) override { }
    QSize preferredMaximumResolution() const override { return {}; }
    void setPreferredMaximumResolution(QSize) override { }
    double preferredPeakBitRate() const override { return 0; }
    void setPreferredPeakBitRate(double) override { }
    void setFrameFilter(FrameFilter) override { }
    bool hasFrameFilter() const override { return false; }
    QHash<int, QImage> currentFrames() const override { return m_frames; }
    QImage currentFrame() const override { return m_frames.value(1); }

private:
    std::optional<PreviewPlayerItem> m_item;
    QHash<int, QImage> m_frames;
};

// A probe for projects whose media the benchmark never opens.
class NoProbe final : public MediaProbe {
public:
    MediaAsset probe(const QString& path) const override { throw VelotrineError::missingMedia(path); }
};

} // namespace velotrine::bench
