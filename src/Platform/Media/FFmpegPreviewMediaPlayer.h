#pragma once

#include "Platform/Media/PreviewMediaPlayer.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace velotrine {

class PreviewPlaybackPipeline;

// The real preview player: a front on the main thread over the workers of its current item
// (PreviewPlaybackPipeline.h: an audio thread playing through the sound server, whose heard
// samples are the clock, and a video thread presenting every picture track by that clock).
// Replacing the item retires the old workers without waiting for them; the destructor joins
// every worker, so no notice outlives the player.
//
// Threads: main thread only. What the workers find arrives as queued calls on this object.
class FFmpegPreviewMediaPlayer final : public PreviewMediaPlayer {
    Q_OBJECT

public:
    explicit FFmpegPreviewMediaPlayer(QObject* parent = nullptr);
    // Items' clocks run on `hostSeconds` (monotonic seconds; tests give their own) while no
    // sound plays.
    explicit FFmpegPreviewMediaPlayer(std::function<double()> hostSeconds, QObject* parent = nullptr);
    ~FFmpegPreviewMediaPlayer() override;

    void replaceCurrentItem(std::optional<PreviewPlayerItem> item) override;
    bool hasCurrentItem() const override { return m_item.has_value(); }
    const PreviewPlayerItem* currentItem() const override { return m_item ? &*m_item : nullptr; }

    void playImmediately(double rate) override;
    void pause() override;
    double rate() const override { return m_rate; }
    void setRate(double rate) override;
    double currentTime() const override;
    double currentItemDuration() const override;
    void seek(double seconds, double toleranceBefore, double toleranceAfter, SeekCompletion completion) override;

    bool isMuted() const override { return m_muted; }
    void setMuted(bool muted) override;
    float volume() const override { return m_volume; }
    void setVolume(float volume) override;
    double preferredForwardBufferDuration() const override { return m_forwardBuffer; }
    void setPreferredForwardBufferDuration(double seconds) override;
    QSize preferredMaximumResolution() const override { return m_maximumResolution; }
    void setPreferredMaximumResolution(QSize size) override;
    QHash<int, QSize> preferredTrackResolutions() const override { return m_trackResolutions; }
    void setPreferredTrackResolutions(QHash<int, QSize> sizes) override;
    double preferredPeakBitRate() const override { return m_peakBitRate; }
    void setPreferredPeakBitRate(double bitsPerSecond) override { m_peakBitRate = bitsPerSecond; }

    void setFrameFilter(FrameFilter filter) override;
    bool hasFrameFilter() const override { return bool(m_filter); }

    QHash<int, QImage> currentFrames() const override { return m_frames; }
    void presentFramesAt(double seconds) override;
    QImage currentFrame() const override;

    // Counts of the current item, for the tool and benchmarks.
    std::uint64_t framesPresented() const { return m_presented; }
    std::uint64_t framesDropped() const;
    // Seeks that had to decode (those within the tolerance of the frame on screen do not).
    std::uint64_t decodingSeeks() const { return m_seekCounter; }
    // Of the current item: the times its sound was skipped or held to come back in step with
    // the clock, and the sound heard less the clock at the last measurement (seconds).
    std::uint64_t soundResyncs() const;
    double soundAheadSeconds() const;
    // Of the current item: the times its sound stream ran dry while playing, and the times
    // of those the feed had not read the sound yet.
    std::uint64_t soundUnderruns() const;
    std::uint64_t soundShortfalls() const;
    // Of the current item: the time of the newest picture set decoded, and of the newest
    // handed over by the workers (-1: none).
    double newestDecodedSeconds() const;
    double newestHandedSeconds() const;
    // The time of the newest set kept for presentFramesAt (-1: none).
    double newestKeptSeconds() const { return m_kept.empty() ? -1.0 : m_kept.back().seconds; }
    // True when the current item's sound plays through the sound server.
    bool playsThroughSoundServer() const;

private:
    void takeFrames(std::uint64_t serial);
    void seekPresented(std::uint64_t serial, std::uint64_t seekId);
    void reachedEnd(std::uint64_t serial);
    void cancelPendingSeek();
    // Shows the current time again with the new filter or size (no completion).
    void refreshPicture();
    float gain() const { return m_muted ? 0.0f : m_volume; }
    void reapRetired();
    // Shows the pictures of a set as the current ones.
    void show(const QHash<int, QImage>& frames, double seconds);
    bool isShown(const QHash<int, QImage>& frames) const;
    // Keeps a set handed over, in time order (one per time), and forgets those before the one
    // shown.
    void keep(double seconds, QHash<int, QImage> frames);

    std::function<double()> m_hostSeconds; // empty: the host's monotonic clock
    std::optional<PreviewPlayerItem> m_item;
    std::unique_ptr<PreviewPlaybackPipeline> m_pipeline;
    std::uint64_t m_serial = 0; // of m_pipeline; notices of older ones are ignored
    std::vector<std::unique_ptr<PreviewPlaybackPipeline>> m_retired;

    double m_rate = 0;
    bool m_muted = false;
    float m_volume = 1;
    double m_forwardBuffer = 1.0;
    QSize m_maximumResolution;
    QHash<int, QSize> m_trackResolutions; // of the current item
    double m_peakBitRate = 0;
    FrameFilter m_filter;

    QHash<int, QImage> m_frames;
    double m_frameSeconds = 0;
    bool m_hasFrame = false;
    // The sets handed over from the one shown on, for presentFramesAt; a seek or a new item
    // empties it.
    struct KeptFrames {
        double seconds = 0;
        QHash<int, QImage> frames;
    };
    std::deque<KeptFrames> m_kept;
    // True from a presentFramesAt until a pause, a seek or a new item: the clock's sets are
    // then kept, not shown.
    bool m_presentsPaced = false;
    std::uint64_t m_presented = 0;
    std::uint64_t m_droppedBefore = 0;

    struct PendingSeek {
        std::uint64_t id = 0;
        SeekCompletion completion;
    };
    std::uint64_t m_seekCounter = 0;
    std::optional<PendingSeek> m_pendingSeek;
};

} // namespace velotrine
