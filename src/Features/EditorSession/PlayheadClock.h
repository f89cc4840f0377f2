#pragma once

#include <QObject>

#include <optional>

namespace velotrine {

// The one clock of the playhead. It does not tick: it keeps an anchor (a timeline time and
// the host time at which it was current, HostClock.h) and a rate, and answers the timeline
// time at any host time. The transport starts, stops and corrects it; every view that moves
// at display rate reads it instead of waiting for a published playhead.
//
// States: stopped <-> playing; startPlaying() and stopPlaying() are the only transitions and
// each emits playingDidChange(), also when the state stays the same. `isScrubbing` is an
// independent flag set by the timeline while the playhead is dragged: the clock then reports
// its anchor, and reconcile() always re-anchors.
//
// Threads: main thread only (asserted). Each editor window's session owns one; code that uses
// the clock takes a PlayheadClock&, so two windows never share a playhead.
class PlayheadClock final : public QObject {
    Q_OBJECT

public:
    PlayheadClock();

    // The timeline time at host time `hostTime`: the anchor plus the host time since it times
    // the rate while playing and not scrubbing, else the anchor. Not clamped.
    double currentSeconds(double hostTime) const;
    // currentSeconds() for the current host time.
    double seconds() const;

    // Anchors at `media` now and plays at max(rate, 0.05).
    void startPlaying(double media, double rate);
    // Anchors and stops at `media`, or at the time predicted for now when none is given.
    void stopPlaying(std::optional<double> media);
    // Corrects the anchor from an authoritative time: stopped or scrubbing it takes `media`;
    // playing, it re-anchors only when |media - prediction| >= hardThreshold (a NaN
    // difference changes nothing). The soft threshold takes no part.
    void reconcile(double media, double hardThreshold, double softThreshold);
    // Moves the anchor to `media` now without starting, stopping or notifying.
    void park(double media);

    bool isPlaying() const { return m_isPlaying; }
    double rate() const { return m_rate; }
    double mediaAtAnchor() const { return m_mediaAtAnchor; }
    double hostAtAnchor() const { return m_hostAtAnchor; }

    bool isScrubbing() const { return m_isScrubbing; }
    void setScrubbing(bool scrubbing);
    // The playhead's x in the timeline pane while it is dragged.
    std::optional<double> scrubPaneX() const { return m_scrubPaneX; }
    void setScrubPaneX(std::optional<double> x);

    static constexpr double kMinimumRate = 0.05;

signals:
    void playingDidChange();

private:
    std::optional<double> m_scrubPaneX;
    bool m_isScrubbing = false;
    bool m_isPlaying = false;
    double m_mediaAtAnchor = 0;
    double m_hostAtAnchor = 0;
    double m_rate = 1.0;
};

} // namespace velotrine
