#pragma once

#include "Platform/Media/PreviewMediaPlayer.h"

#include <cmath>
#include <deque>
#include <limits>
#include <vector>

namespace velotrine::test {

// A preview player whose time moves only when the test says so. Seeks wait until the test
// releases them with completeSeeksNow(), in order, and their completions run then; replacing
// the item completes the pending ones with false. Calls are counted.
class FakePreviewMediaPlayer final : public PreviewMediaPlayer {
public:
    struct Seek {
        double seconds = 0;
        double toleranceBefore = 0;
        double toleranceAfter = 0;
        SeekCompletion completion;
    };

    // Seconds of player time; the player's own time moves only through advance().
    void advance(double seconds)
    {
        if (!m_item || m_rate == 0)
            return;
        m_time = std::min(m_time + seconds * m_rate, duration());
        if (m_time >= duration()) {
            m_rate = 0;
            emit rateChanged();
            emit playedToEnd();
        }
    }
    void setCurrentTimeForTest(double seconds) { m_time = seconds; }

    // Completes the oldest `count` seeks with `finished`, moving the time to each target.
    void completeSeeksNow(int count = 1, bool finished = true)
    {
        for (int i = 0; i < count && !m_seeks.empty(); ++i) {
            Seek seek = std::move(m_seeks.front());
            m_seeks.pop_front();
            if (finished)
                m_time = seek.seconds;
            if (seek.completion)
                seek.completion(finished);
        }
    }
    const std::deque<Seek>& pendingSeeks() const { return m_seeks; }

    int replaceCount = 0;
    int playCount = 0;
    int pauseCount = 0;
    int seekCount = 0;
    int filterCount = 0;

    void replaceCurrentItem(std::optional<PreviewPlayerItem> item) override
    {
        ++replaceCount;
        completeSeeksNow(int(m_seeks.size()), false);
        m_item = std::move(item);
        m_trackResolutions.clear();
        m_time = 0;
        emit currentItemChanged();
    }
    bool hasCurrentItem() const override { return m_item.has_value(); }
    const PreviewPlayerItem* currentItem() const override { return m_item ? &*m_item : nullptr; }

    void playImmediately(double rate) override
    {
        ++playCount;
        if (m_rate != rate) {
            m_rate = rate;
            emit rateChanged();
        }
    }
    void pause() override
    {
        ++pauseCount;
        if (m_rate != 0) {
            m_rate = 0;
            emit rateChanged();
        }
    }
    double rate() const override { return m_rate; }
    void setRate(double rate) override
    {
        if (m_rate != rate) {
            m_rate = rate;
            emit rateChanged();
        }
    }
    double currentTime() const override { return m_item ? m_time : std::numeric_limits<double>::quiet_NaN(); }
    double currentItemDuration() const override
    {
        return m_item ? duration() : std::numeric_limits<double>::quiet_NaN();
    }
    void seek(double seconds, double toleranceBefore, double toleranceAfter, SeekCompletion completion) override
    {
        ++seekCount;
        m_seeks.push_back({ seconds, toleranceBefore, toleranceAfter, std::move(completion) });
    }

    bool isMuted() const override { return m_muted; }
    void setMuted(bool muted) override
    {
        m_muted = muted;
        emit mutedChanged();
    }
    float volume() const override { return m_volume; }
    void setVolume(float volume) override
    {
        m_volume = volume;
        emit volumeChanged();
    }
    double preferredForwardBufferDuration() const override { return m_forward; }
    void setPreferredForwardBufferDuration(double seconds) override { m_forward = seconds; }
    QSize preferredMaximumResolution() const override { return m_maximum; }
    void setPreferredMaximumResolution(QSize size) override { m_maximum = size; }
    QHash<int, QSize> preferredTrackResolutions() const override { return m_trackResolutions; }
    void setPreferredTrackResolutions(QHash<int, QSize> sizes) override { m_trackResolutions = std::move(sizes); }
    double preferredPeakBitRate() const override { return m_peak; }
    void setPreferredPeakBitRate(double bits) override { m_peak = bits; }

    void setFrameFilter(FrameFilter filter) override
    {
        ++filterCount;
        m_filter = std::move(filter);
    }
    bool hasFrameFilter() const override { return bool(m_filter); }
    const FrameFilter& frameFilter() const { return m_filter; }

    QHash<int, QImage> currentFrames() const override { return m_frames; }
    void presentFramesAt(double seconds) override { presentedAt.push_back(seconds); }
    // The times presentFramesAt was asked for, in order.
    std::vector<double> presentedAt;
    QImage currentFrame() const override { return m_item ? m_frames.value(m_item->screenVideoTrackId) : QImage(); }
    void setFrames(QHash<int, QImage> frames)
    {
        m_frames = std::move(frames);
        emit framesChanged();
    }

private:
    double duration() const { return m_item ? m_item->durationSeconds() : 0; }

    std::optional<PreviewPlayerItem> m_item;
    double m_time = 0;
    double m_rate = 0;
    bool m_muted = false;
    float m_volume = 1;
    double m_forward = 0;
    QSize m_maximum;
    QHash<int, QSize> m_trackResolutions;
    double m_peak = 0;
    FrameFilter m_filter;
    QHash<int, QImage> m_frames;
    std::deque<Seek> m_seeks;
};

} // namespace velotrine::test
