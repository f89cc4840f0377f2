#pragma once

#include "Core/Models/MediaTime.h"
#include "Core/Models/TrackKind.h"

#include <QObject>
#include <QSet>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <set>

namespace velotrine {

// The editor values the timeline panel reads and writes, in the order their change signals
// are sent at the end of a batch.
enum class TimelineBinding {
    playhead,
    selectedClipIDs,
    selectedKeyframeIDs,
    selectedZoomIDs,
    selectedMarkerIDs,
    selectedKeyEventIDs,
    focusedClipID,
    focusedZoomID,
    focusedMarkerID,
    focusedKeyEventID,
    addingZoom,
    pixelsPerSecond,
    rippleEditsEnabled,
    snapEnabled,
    mainLinkageEnabled,
    mainLinkageTracks,
    showAnimationPanel,
    showKeyframeGhost,
    keyframeGhostCount,
    selectedTransitionID,
    keyDisplaySelected,
    playbackLoop,
    playRangeStart,
    playRangeEnd,
    isSettingPlayArea,
};
inline constexpr int kTimelineBindingCount = int(TimelineBinding::isSettingPlayArea) + 1;

// The two-way values shared by the editor and its timeline panel. Owned by the editor's
// controller; the panel points to it. A write is visible at once; changed() fires only when the
// value really changes, synchronously, except inside a Batch, which holds the signals until it
// ends and then sends one per changed field in field order. Main thread only.
class TimelineBindings : public QObject {
    Q_OBJECT

public:
    // Holds change signals until the outermost batch ends. Batches nest.
    class Batch {
    public:
        explicit Batch(TimelineBindings& bindings);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        TimelineBindings& m_bindings;
    };

    explicit TimelineBindings(QObject* parent = nullptr);

    // Timeline seconds on the panel's scale (inside a compound, the parent timeline's).
    MediaTime playhead() const { return m_playhead; }
    void setPlayhead(MediaTime value);
    const QSet<QUuid>& selectedClipIDs() const { return m_selectedClipIDs; }
    void setSelectedClipIDs(QSet<QUuid> value);
    const QSet<QUuid>& selectedKeyframeIDs() const { return m_selectedKeyframeIDs; }
    void setSelectedKeyframeIDs(QSet<QUuid> value);
    const QSet<QUuid>& selectedZoomIDs() const { return m_selectedZoomIDs; }
    void setSelectedZoomIDs(QSet<QUuid> value);
    const QSet<QUuid>& selectedMarkerIDs() const { return m_selectedMarkerIDs; }
    void setSelectedMarkerIDs(QSet<QUuid> value);
    // Recorded key presses shown as chips.
    const QSet<QUuid>& selectedKeyEventIDs() const { return m_selectedKeyEventIDs; }
    void setSelectedKeyEventIDs(QSet<QUuid> value);
    // The last clicked clip; it wins over the selection when the keyframe sidebar picks a clip.
    std::optional<QUuid> focusedClipID() const { return m_focusedClipID; }
    void setFocusedClipID(std::optional<QUuid> value);
    std::optional<QUuid> focusedZoomID() const { return m_focusedZoomID; }
    void setFocusedZoomID(std::optional<QUuid> value);
    std::optional<QUuid> focusedMarkerID() const { return m_focusedMarkerID; }
    void setFocusedMarkerID(std::optional<QUuid> value);
    std::optional<QUuid> focusedKeyEventID() const { return m_focusedKeyEventID; }
    void setFocusedKeyEventID(std::optional<QUuid> value);
    // The mode that adds a zoom block.
    bool addingZoom() const { return m_addingZoom; }
    void setAddingZoom(bool value);
    // Points per second; the panel keeps it within its zoom range, the binding does not clamp.
    double pixelsPerSecond() const { return m_pixelsPerSecond; }
    void setPixelsPerSecond(double value);
    bool rippleEditsEnabled() const { return m_rippleEditsEnabled; }
    void setRippleEditsEnabled(bool value);
    bool snapEnabled() const { return m_snapEnabled; }
    void setSnapEnabled(bool value);
    // Moves of the main picture carry the linked tracks along.
    bool mainLinkageEnabled() const { return m_mainLinkageEnabled; }
    void setMainLinkageEnabled(bool value);
    const std::set<TrackKind>& mainLinkageTracks() const { return m_mainLinkageTracks; }
    void setMainLinkageTracks(std::set<TrackKind> value);
    // The keyframe sidebar beside the lanes.
    bool showAnimationPanel() const { return m_showAnimationPanel; }
    void setShowAnimationPanel(bool value);
    bool showKeyframeGhost() const { return m_showKeyframeGhost; }
    void setShowKeyframeGhost(bool value);
    int keyframeGhostCount() const { return m_keyframeGhostCount; }
    void setKeyframeGhostCount(int value);
    std::optional<QUuid> selectedTransitionID() const { return m_selectedTransitionID; }
    void setSelectedTransitionID(std::optional<QUuid> value);
    // The key-display lane as a whole.
    bool keyDisplaySelected() const { return m_keyDisplaySelected; }
    void setKeyDisplaySelected(bool value);
    bool playbackLoop() const { return m_playbackLoop; }
    void setPlaybackLoop(bool value);
    // The play area in seconds; none when there is none.
    std::optional<double> playRangeStart() const { return m_playRangeStart; }
    void setPlayRangeStart(std::optional<double> value);
    std::optional<double> playRangeEnd() const { return m_playRangeEnd; }
    void setPlayRangeEnd(std::optional<double> value);
    // The user is drawing a play area on the ruler.
    bool isSettingPlayArea() const { return m_isSettingPlayArea; }
    void setIsSettingPlayArea(bool value);

    // The binding's name as the editor knows it ("selectedClipIDs").
    static const char* name(TimelineBinding binding);

signals:
    void changed(velotrine::TimelineBinding binding);

private:
    template <typename T> void assign(T& field, T value, TimelineBinding binding);
    void endBatch();

    MediaTime m_playhead;
    QSet<QUuid> m_selectedClipIDs;
    QSet<QUuid> m_selectedKeyframeIDs;
    QSet<QUuid> m_selectedZoomIDs;
    QSet<QUuid> m_selectedMarkerIDs;
    QSet<QUuid> m_selectedKeyEventIDs;
    std::optional<QUuid> m_focusedClipID;
    std::optional<QUuid> m_focusedZoomID;
    std::optional<QUuid> m_focusedMarkerID;
    std::optional<QUuid> m_focusedKeyEventID;
    bool m_addingZoom = false;
    double m_pixelsPerSecond = 60;
    bool m_rippleEditsEnabled = false;
    bool m_snapEnabled = true;
    bool m_mainLinkageEnabled = false;
    std::set<TrackKind> m_mainLinkageTracks;
    bool m_showAnimationPanel = false;
    bool m_showKeyframeGhost = false;
    int m_keyframeGhostCount = 0;
    std::optional<QUuid> m_selectedTransitionID;
    bool m_keyDisplaySelected = false;
    bool m_playbackLoop = false;
    std::optional<double> m_playRangeStart;
    std::optional<double> m_playRangeEnd;
    bool m_isSettingPlayArea = false;

    int m_batchDepth = 0;
    std::uint32_t m_pending = 0; // bit per TimelineBinding changed inside the batch
};

} // namespace velotrine
