#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <utility>

class QAbstractScrollArea;

namespace velotrine {

class PlaybackEngine;
class PlayheadClock;

// What the timeline panel hands the playhead line on every update. Points and seconds.
struct PlayheadScrubInputs {
    double playheadSeconds = 0; // used while the clock is idle
    double labelWidth = 148; // the track-label column at the pane's left
    double trackOriginWidth = 160; // document x of timeOrigin
    double paneWidth = 0; // 1 or less: the overlay's own width
    double pixelsPerSecond = 60;
    double scrollOriginX = 0; // the negated scroll offset, used only without a scroll area
    double timeOrigin = 0;
    double expectedDocumentWidth = 0; // stands in when the scroll area has no document widget
    double duration = 1;
    bool snapEnabled = false;
    QList<std::pair<double, double>> playableRanges;
};

// The playhead of the timeline: a red line with a downward cap, laid over the timeline's
// lanes. It never takes clicks or the focus, never shows over the label column, and moves
// at display rate from the shared clock by moving one small child widget (the timeline is
// not repainted). While playing it scrolls the timeline's scroll area so the playhead stays
// in view: past 62 % of the usable width it jumps back to that line, and when a loop lands
// it at the left edge the timeline scrolls back to it.
//
// While shown it owns the playback engine's freezePlayhead and renderPlayhead hooks and
// follows PlayheadClock::playingDidChange; hidden, the hooks are empty. Main thread only.
class PlayheadScrubOverlay final : public QWidget {
    Q_OBJECT

public:
    PlayheadScrubOverlay(PlayheadClock& clock, PlaybackEngine& engine, QWidget* parent = nullptr);
    ~PlayheadScrubOverlay() override;

    // Takes the panel's values; while the clock is neither playing nor scrubbing, parks it at
    // playheadSeconds and draws the line there.
    void apply(const PlayheadScrubInputs& inputs);
    const PlayheadScrubInputs& inputs() const { return m_inputs; }
    // The timeline's scroll area, whose horizontal scroll bar the line follows; none:
    // scrollOriginX places the line and nothing scrolls.
    void setScrollArea(QAbstractScrollArea* area);

    // Redraws the line at the clock's time now.
    void freezeNow();
    // The per-tick drawing: the scrub position while scrubbing, the clock while playing.
    void renderFrame();

    // The line's centre in pane coordinates.
    double lineX() const;
    QWidget* line() const { return m_line; }

    // Usable band of the pane: lower = labelWidth + 10, upper = max(lower + 8, width - 14).
    double lower() const;
    double upper() const;
    // The line that playback follows: 62 % of the way from lower to upper.
    double followLine() const;

    static constexpr double kLineWidth = 14; // the cap's width; the line is 2 wide in its middle

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double paneWidth() const;
    double contentX(double time) const;
    double scrollOffset() const;
    double compensation() const;
    void placeAt(double paneX);
    void paint(double time);
    void paintFromClock();
    void followScrollIfNeeded(double time);
    void updateMask();

    PlayheadClock& m_clock;
    PlaybackEngine& m_engine;
    PlayheadScrubInputs m_inputs;
    QPointer<QAbstractScrollArea> m_scrollArea;
    QWidget* m_line;
    QMetaObject::Connection m_playObserver;
    std::uint64_t m_frameCounter = 0; // wraps
};

} // namespace velotrine
