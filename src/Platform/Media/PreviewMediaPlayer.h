#pragma once

#include "Platform/Media/PreviewPlayerItem.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>

#include <functional>
#include <optional>

namespace velotrine {

// The editor's preview player: plays a PreviewPlayerItem (every picture track decoded, the
// sound mixed and played, the sound as the master clock) and shows the newest picture of each
// picture track. This is the interface the transport, the loader and the player views drive;
// FFmpegPreviewMediaPlayer is the real one, tests use a fake.
//
// Threads: the object lives on the main thread and every call is made there. Calls return at
// once and never wait for a worker; what the workers find arrives as signals and posted
// completions on the main thread.
//
// Rules every implementation keeps:
// - Time is composition seconds; currentTime() is NaN without an item.
// - The player never waits to minimise stalling: playImmediately() plays what it has at once.
// - At the end of the item it pauses (rate 0), reads the item's duration and emits
//   playedToEnd() once.
// - seek(): the completion runs on the main thread after the picture at the target has been
//   presented (also when paused); a newer seek cancels a running one, whose completion gets
//   finished = false; replacing the item completes pending seeks with false; a destroyed player
//   calls no completion.
class PreviewMediaPlayer : public QObject {
    Q_OBJECT

public:
    using SeekCompletion = std::function<void(bool finished)>;
    // Applied to every screen picture before it is shown, with the composition time (the
    // loader fills it from the screen clips' looks). Runs on a worker thread: it must be pure.
    using FrameFilter = std::function<QImage(const QImage& frame, double compositionSeconds)>;

    explicit PreviewMediaPlayer(QObject* parent = nullptr);
    ~PreviewMediaPlayer() override;

    // Replaces the item (none: empty player). The rate stays as it was.
    virtual void replaceCurrentItem(std::optional<PreviewPlayerItem> item) = 0;
    virtual bool hasCurrentItem() const = 0;
    // The item playing, or null. Valid until the next replaceCurrentItem().
    virtual const PreviewPlayerItem* currentItem() const = 0;

    // Plays at `rate` at once (a rate of 0 pauses).
    virtual void playImmediately(double rate) = 0;
    virtual void pause() = 0;
    virtual double rate() const = 0;
    virtual void setRate(double rate) = 0;
    // The player's time; NaN without an item.
    virtual double currentTime() const = 0;
    // The item's duration; NaN without an item.
    virtual double currentItemDuration() const = 0;
    // Seeks so that the time lands within [seconds - toleranceBefore, seconds + toleranceAfter];
    // zero tolerances give the exact frame at `seconds`.
    virtual void seek(double seconds, double toleranceBefore, double toleranceAfter, SeekCompletion completion) = 0;

    virtual bool isMuted() const = 0;
    virtual void setMuted(bool muted) = 0;
    virtual float volume() const = 0;
    virtual void setVolume(float volume) = 0;
    // How far ahead the sound is read, in seconds (pictures keep a few frames, bounded by count
    // and bytes).
    virtual double preferredForwardBufferDuration() const = 0;
    virtual void setPreferredForwardBufferDuration(double seconds) = 0;
    // Largest decode size of every picture; empty: natural size.
    virtual QSize preferredMaximumResolution() const = 0;
    virtual void setPreferredMaximumResolution(QSize size) = 0;
    // Largest decode size of single picture tracks, by composition track id, within the
    // maximum resolution (a track not listed, or an empty size: that alone). They belong to the
    // item: replacing it forgets them. Paused, the picture on screen is decoded again at the
    // new sizes at once; playing, the frames decoded from then on have them. A player that
    // cannot size its tracks keeps none (the default).
    virtual QHash<int, QSize> preferredTrackResolutions() const { return {}; }
    virtual void setPreferredTrackResolutions(QHash<int, QSize> sizes) { (void)sizes; }
    // Kept for callers that set it; local files have no bit rate to choose, so it is ignored.
    virtual double preferredPeakBitRate() const = 0;
    virtual void setPreferredPeakBitRate(double bitsPerSecond) = 0;

    // Replaces the screen-picture filter (empty: none). The item stays.
    virtual void setFrameFilter(FrameFilter filter) = 0;
    virtual bool hasFrameFilter() const = 0;

    // The newest presented picture of each picture track, by composition track id: premultiplied
    // ARGB32, at most the decode size.
    virtual QHash<int, QImage> currentFrames() const = 0;
    // While playing, presents the pictures of composition time `seconds` (a stage paced to its
    // ticks, FramePacer.h) in place of those the player's clock reached: of the pictures
    // decoded from the current ones on (the workers hand them over ahead of their time), the
    // newest at or before `seconds`, else the oldest. The choice holds until the next call, a
    // pause, a seek or a new item; paused, it does nothing. A player that keeps no pictures
    // ahead goes on with its clock's (the default).
    virtual void presentFramesAt(double seconds) { (void)seconds; }
    // The screen track's picture (null when none has been presented).
    virtual QImage currentFrame() const = 0;

signals:
    void rateChanged();
    void currentItemChanged();
    void framesChanged();
    void playedToEnd();
    // The sound server went away during playback: it goes on silent, on the monotonic clock.
    void soundOutputLost();
    void mutedChanged();
    void volumeChanged();
};

} // namespace velotrine
