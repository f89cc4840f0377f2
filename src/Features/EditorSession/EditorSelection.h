#pragma once

#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

namespace velotrine {

// What the editor has selected on its timeline and canvas: clips, keyframes, zoom blocks,
// bookmarks, recorded key presses (with the key-display lane as a whole), and one transition.
// Each lane keeps its own set and the member the user touched last (its focus). The values
// change only through the operations below, so every writer states what it means (select,
// extend, toggle, clear) and the editor's session can tell its observers when it changed.
// A value: copies are cheap (the sets are implicitly shared) and compare with ==.
class EditorSelection {
public:
    const QSet<QUuid>& clipIDs() const { return m_clipIDs; }
    // The last clicked clip; it wins over the set where one clip is asked for.
    std::optional<QUuid> focusedClipID() const { return m_focusedClipID; }
    const QSet<QUuid>& keyframeIDs() const { return m_keyframeIDs; }
    // Where a shift-click range of keyframes starts.
    std::optional<QUuid> keyframeAnchor() const { return m_keyframeAnchor; }
    const QSet<QUuid>& zoomIDs() const { return m_zoomIDs; }
    std::optional<QUuid> focusedZoomID() const { return m_focusedZoomID; }
    const QSet<QUuid>& markerIDs() const { return m_markerIDs; }
    std::optional<QUuid> focusedMarkerID() const { return m_focusedMarkerID; }
    const QSet<QUuid>& keyEventIDs() const { return m_keyEventIDs; }
    std::optional<QUuid> focusedKeyEventID() const { return m_focusedKeyEventID; }
    bool keyDisplaySelected() const { return m_keyDisplaySelected; }
    std::optional<QUuid> transitionID() const { return m_transitionID; }

    // Each lane is set with its focus, or (the overload without one) the set alone while the
    // focus stays; `focus...` moves the focus alone.
    void selectClips(QSet<QUuid> ids, std::optional<QUuid> focus);
    void selectClips(QSet<QUuid> ids) { m_clipIDs = std::move(ids); }
    void focusClip(std::optional<QUuid> id) { m_focusedClipID = id; }
    // The clip alone and focused in the clip, zoom and keyframe lanes, no transition and not
    // the key-display lane; bookmarks and key chips stay (a new clip takes the selection).
    void selectOnlyClip(const QUuid& id);
    // Adds the clips; the focus moves to `focus` when one is given.
    void extendClips(const QSet<QUuid>& ids, std::optional<QUuid> focus = std::nullopt);
    // Adds the clip (and focuses it) or takes it out (a focus on it moves to a remaining clip).
    void toggleClip(const QUuid& id);
    // Takes the clips out; a focus among them moves to a remaining clip.
    void deselectClips(const QSet<QUuid>& ids);
    // Keeps the clips `keep` accepts; a focus it refuses moves to a remaining clip.
    void retainClips(const std::function<bool(const QUuid&)>& keep);

    // Keyframes: the set and the anchor a shift-click range extends from.
    void selectKeyframes(QSet<QUuid> ids, std::optional<QUuid> anchor);
    void selectKeyframes(QSet<QUuid> ids) { m_keyframeIDs = std::move(ids); }
    void setKeyframeAnchor(std::optional<QUuid> id) { m_keyframeAnchor = id; }
    // Plain: that key alone; additive: the key joins or leaves. The anchor moves to it.
    void clickKeyframe(const QUuid& id, bool additive);

    void selectZooms(QSet<QUuid> ids, std::optional<QUuid> focus);
    void selectZooms(QSet<QUuid> ids) { m_zoomIDs = std::move(ids); }
    void focusZoom(std::optional<QUuid> id) { m_focusedZoomID = id; }
    void selectMarkers(QSet<QUuid> ids, std::optional<QUuid> focus);
    void selectMarkers(QSet<QUuid> ids) { m_markerIDs = std::move(ids); }
    void focusMarker(std::optional<QUuid> id) { m_focusedMarkerID = id; }
    // The key-display lane: `lane` selects the lane as a whole beside its chips.
    void selectKeyEvents(QSet<QUuid> ids, std::optional<QUuid> focus, bool lane);
    void selectKeyEvents(QSet<QUuid> ids) { m_keyEventIDs = std::move(ids); }
    void focusKeyEvent(std::optional<QUuid> id) { m_focusedKeyEventID = id; }
    void selectKeyDisplay(bool lane) { m_keyDisplaySelected = lane; }
    // Takes the key events out; the focus moves to a remaining one, the lane is let go.
    void deselectKeyEvents(const QSet<QUuid>& ids);
    void selectTransition(std::optional<QUuid> id) { m_transitionID = id; }
    // Lets the transition go when it is `id`.
    void deselectTransition(const QUuid& id);

    void clearClips();
    void clearKeyframes();
    void clearZooms();
    void clearMarkers();
    void clearKeyEvents();
    // Every lane, the transition, the key display and the keyframes.
    void clear();

    // No clip, zoom block, bookmark, key event or keyframe is selected.
    bool nothingSelectedForDelete() const;
    // Anything is selected: clips, zooms, bookmarks, key events, keyframes, a transition or
    // the key display (what Escape clears first).
    bool hasTimelineSelection() const;
    // The members of every set, the transition, and the key display when no chip stands for it.
    int count() const;

    bool operator==(const EditorSelection&) const = default;

private:
    QSet<QUuid> m_clipIDs;
    std::optional<QUuid> m_focusedClipID;
    QSet<QUuid> m_keyframeIDs;
    std::optional<QUuid> m_keyframeAnchor;
    QSet<QUuid> m_zoomIDs;
    std::optional<QUuid> m_focusedZoomID;
    QSet<QUuid> m_markerIDs;
    std::optional<QUuid> m_focusedMarkerID;
    QSet<QUuid> m_keyEventIDs;
    std::optional<QUuid> m_focusedKeyEventID;
    bool m_keyDisplaySelected = false;
    std::optional<QUuid> m_transitionID;
};

} // namespace velotrine
