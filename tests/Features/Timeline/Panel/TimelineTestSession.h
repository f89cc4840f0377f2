#pragma once

#include "Core/EditorSettingsStore.h"
#include "Core/Models/MediaTime.h"
#include "Core/Utilities/UserDefaults.h"
#include "Features/EditorSession/EditorSession.h"

#include <QTemporaryDir>

#include <memory>

namespace velotrine {

// A window's session without an editor over preferences of its own, for a panel on its own.
// The setters write one value each as the editor's own writers do (the selection through its
// operations, the preferences through their store), and the session signals each at once.
class TimelineTestSession {
public:
    TimelineTestSession()
        : m_defaults(m_folder.filePath(QStringLiteral("defaults.json")))
        , m_settings(m_defaults)
        , m_session(std::make_unique<EditorSession>(m_settings))
    {
        // A panel's bare start: snapping on, every other timeline preference off.
        m_settings.setRippleEditsEnabled(false);
        m_settings.setSnapEnabled(true);
        m_settings.setMainLinkageEnabled(false);
        m_settings.setMainLinkageTracks({});
        m_settings.setShowTimelineAnimationPanel(false);
        m_settings.setShowKeyframeGhost(false);
    }

    EditorSession& session() { return *m_session; }
    operator EditorSession&() { return *m_session; }
    EditorSettingsStore& settings() { return m_settings; }
    // The file the preferences are stored in.
    const UserDefaults& defaults() const { return m_defaults; }
    const EditorSelection& selection() const { return m_session->selection(); }
    const EditorState& state() const { return m_session->state(); }

    MediaTime playhead() const { return MediaTime(m_session->playhead()); }
    void setPlayhead(MediaTime value) { m_session->setPlayhead(value.seconds); }
    double pixelsPerSecond() const { return state().timelineZoom; }
    void setPixelsPerSecond(double value) { m_session->setTimelineZoom(value); }

    const QSet<QUuid>& selectedClipIDs() const { return selection().clipIDs(); }
    void setSelectedClipIDs(QSet<QUuid> ids)
    {
        select([&](EditorSelection& s) { s.selectClips(ids); });
    }
    std::optional<QUuid> focusedClipID() const { return selection().focusedClipID(); }
    void setFocusedClipID(std::optional<QUuid> id)
    {
        select([&](EditorSelection& s) { s.focusClip(id); });
    }
    const QSet<QUuid>& selectedKeyframeIDs() const { return selection().keyframeIDs(); }
    void setSelectedKeyframeIDs(QSet<QUuid> ids)
    {
        select([&](EditorSelection& s) { s.selectKeyframes(ids); });
    }
    const QSet<QUuid>& selectedZoomIDs() const { return selection().zoomIDs(); }
    void setSelectedZoomIDs(QSet<QUuid> ids)
    {
        select([&](EditorSelection& s) { s.selectZooms(ids); });
    }
    std::optional<QUuid> focusedZoomID() const { return selection().focusedZoomID(); }
    void setFocusedZoomID(std::optional<QUuid> id)
    {
        select([&](EditorSelection& s) { s.focusZoom(id); });
    }
    const QSet<QUuid>& selectedMarkerIDs() const { return selection().markerIDs(); }
    void setSelectedMarkerIDs(QSet<QUuid> ids)
    {
        select([&](EditorSelection& s) { s.selectMarkers(ids); });
    }
    std::optional<QUuid> focusedMarkerID() const { return selection().focusedMarkerID(); }
    void setFocusedMarkerID(std::optional<QUuid> id)
    {
        select([&](EditorSelection& s) { s.focusMarker(id); });
    }
    const QSet<QUuid>& selectedKeyEventIDs() const { return selection().keyEventIDs(); }
    void setSelectedKeyEventIDs(QSet<QUuid> ids)
    {
        select([&](EditorSelection& s) { s.selectKeyEvents(ids); });
    }
    std::optional<QUuid> focusedKeyEventID() const { return selection().focusedKeyEventID(); }
    void setFocusedKeyEventID(std::optional<QUuid> id)
    {
        select([&](EditorSelection& s) { s.focusKeyEvent(id); });
    }
    bool keyDisplaySelected() const { return selection().keyDisplaySelected(); }
    void setKeyDisplaySelected(bool on)
    {
        select([&](EditorSelection& s) { s.selectKeyDisplay(on); });
    }
    std::optional<QUuid> selectedTransitionID() const { return selection().transitionID(); }
    void setSelectedTransitionID(std::optional<QUuid> id)
    {
        select([&](EditorSelection& s) { s.selectTransition(id); });
    }

    bool addingZoom() const { return state().addingZoom; }
    void setAddingZoom(bool on)
    {
        write([&](EditorState& s) { s.addingZoom = on; });
    }
    bool playbackLoop() const { return state().playbackLoop; }
    void setPlaybackLoop(bool on)
    {
        write([&](EditorState& s) { s.playbackLoop = on; });
    }
    std::optional<double> playRangeStart() const { return state().playRangeStart; }
    void setPlayRangeStart(std::optional<double> value)
    {
        write([&](EditorState& s) { s.playRangeStart = value; });
    }
    std::optional<double> playRangeEnd() const { return state().playRangeEnd; }
    void setPlayRangeEnd(std::optional<double> value)
    {
        write([&](EditorState& s) { s.playRangeEnd = value; });
    }
    bool isSettingPlayArea() const { return state().isSettingPlayArea; }
    void setIsSettingPlayArea(bool on)
    {
        write([&](EditorState& s) { s.isSettingPlayArea = on; });
    }

    bool rippleEditsEnabled() const { return m_settings.rippleEditsEnabled(); }
    void setRippleEditsEnabled(bool on) { m_settings.setRippleEditsEnabled(on); }
    bool snapEnabled() const { return m_settings.snapEnabled(); }
    void setSnapEnabled(bool on) { m_settings.setSnapEnabled(on); }
    bool mainLinkageEnabled() const { return m_settings.mainLinkageEnabled(); }
    void setMainLinkageEnabled(bool on) { m_settings.setMainLinkageEnabled(on); }
    const std::set<TrackKind>& mainLinkageTracks() const { return m_settings.mainLinkageTracks(); }
    void setMainLinkageTracks(const std::set<TrackKind>& tracks) { m_settings.setMainLinkageTracks(tracks); }
    bool showAnimationPanel() const { return m_settings.showTimelineAnimationPanel(); }
    void setShowAnimationPanel(bool on) { m_settings.setShowTimelineAnimationPanel(on); }
    bool showKeyframeGhost() const { return m_settings.showKeyframeGhost(); }
    void setShowKeyframeGhost(bool on) { m_settings.setShowKeyframeGhost(on); }
    int keyframeGhostCount() const { return m_settings.keyframeGhostCount(); }
    void setKeyframeGhostCount(int count) { m_settings.setKeyframeGhostCount(count); }

private:
    void select(const std::function<void(EditorSelection&)>& change) { m_session->changeSelection(change); }
    void write(const std::function<void(EditorState&)>& change) { m_session->mutate(change); }

    QTemporaryDir m_folder;
    UserDefaults m_defaults;
    EditorSettingsStore m_settings;
    std::unique_ptr<EditorSession> m_session;
};

} // namespace velotrine
