#include "Features/Editor/Shell/EditorTimelineBindings.h"

#include "App/AppState.h"
#include "Core/EditorSettingsStore.h"
#include "Features/Editor/Shell/EditorController.h"

namespace velotrine {

EditorTimelineBindings::EditorTimelineBindings(EditorController& controller, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
{
    push();
    connect(&m_bindings, &TimelineBindings::changed, this, &EditorTimelineBindings::pull);
    connect(&controller, &EditorController::stateChanged, this, &EditorTimelineBindings::push);
    connect(&controller, &EditorController::playheadChanged, this, &EditorTimelineBindings::pushPlayhead);
    EditorSettingsStore* settings = &controller.app().editorSettings();
    for (auto signal : { &EditorSettingsStore::rippleEditsEnabledChanged, &EditorSettingsStore::snapEnabledChanged,
             &EditorSettingsStore::mainLinkageEnabledChanged, &EditorSettingsStore::mainLinkageTracksChanged,
             &EditorSettingsStore::showTimelineAnimationPanelChanged, &EditorSettingsStore::showKeyframeGhostChanged,
             &EditorSettingsStore::keyframeGhostCountChanged })
        connect(settings, signal, this, &EditorTimelineBindings::push);
}

void EditorTimelineBindings::push()
{
    if (m_pushing || m_pulling)
        return;
    m_pushing = true;
    const EditorState& s = m_controller.state();
    const EditorSettingsStore& settings = m_controller.app().editorSettings();
    {
        TimelineBindings::Batch batch(m_bindings);
        TimelineBindings& b = m_bindings;
        b.setPlayhead(MediaTime(s.playhead));
        b.setSelectedClipIDs(s.selection.clipIDs());
        b.setSelectedKeyframeIDs(s.selection.keyframeIDs());
        b.setSelectedZoomIDs(s.selection.zoomIDs());
        b.setSelectedMarkerIDs(s.selection.markerIDs());
        b.setSelectedKeyEventIDs(s.selection.keyEventIDs());
        b.setFocusedClipID(s.selection.focusedClipID());
        b.setFocusedZoomID(s.selection.focusedZoomID());
        b.setFocusedMarkerID(s.selection.focusedMarkerID());
        b.setFocusedKeyEventID(s.selection.focusedKeyEventID());
        b.setAddingZoom(s.addingZoom);
        b.setPixelsPerSecond(s.timelineZoom);
        b.setRippleEditsEnabled(settings.rippleEditsEnabled());
        b.setSnapEnabled(settings.snapEnabled());
        b.setMainLinkageEnabled(settings.mainLinkageEnabled());
        b.setMainLinkageTracks(settings.mainLinkageTracks());
        b.setShowAnimationPanel(settings.showTimelineAnimationPanel());
        b.setShowKeyframeGhost(settings.showKeyframeGhost());
        b.setKeyframeGhostCount(settings.keyframeGhostCount());
        b.setSelectedTransitionID(s.selection.transitionID());
        b.setKeyDisplaySelected(s.selection.keyDisplaySelected());
        b.setPlaybackLoop(s.playbackLoop);
        b.setPlayRangeStart(s.playRangeStart);
        b.setPlayRangeEnd(s.playRangeEnd);
        b.setIsSettingPlayArea(s.isSettingPlayArea);
    } // the panel hears its signals here, still inside the push

    m_pushing = false;
}

void EditorTimelineBindings::pushPlayhead()
{
    if (!m_pushing && !m_pulling)
        m_bindings.setPlayhead(MediaTime(m_controller.state().playhead));
}

void EditorTimelineBindings::pull()
{
    if (m_pushing || m_pulling)
        return;
    // A batch of the panel signals each of its values after all are written: the first signal
    // takes them all, so no half-taken batch is pushed back over the panel's newer values.
    m_pulling = true;
    const TimelineBindings& b = m_bindings;
    EditorController& c = m_controller;
    const EditorState& s = c.state();
    c.setPlayhead(b.playhead().seconds);
    if (s.selection.clipIDs() != b.selectedClipIDs() || s.selection.keyframeIDs() != b.selectedKeyframeIDs()
        || s.selection.zoomIDs() != b.selectedZoomIDs() || s.selection.markerIDs() != b.selectedMarkerIDs()
        || s.selection.keyEventIDs() != b.selectedKeyEventIDs() || s.selection.focusedClipID() != b.focusedClipID()
        || s.selection.focusedZoomID() != b.focusedZoomID() || s.selection.focusedMarkerID() != b.focusedMarkerID()
        || s.selection.focusedKeyEventID() != b.focusedKeyEventID() || s.addingZoom != b.addingZoom()
        || s.selection.transitionID() != b.selectedTransitionID()
        || s.selection.keyDisplaySelected() != b.keyDisplaySelected() || s.playbackLoop != b.playbackLoop()
        || s.playRangeStart != b.playRangeStart() || s.playRangeEnd != b.playRangeEnd()
        || s.isSettingPlayArea != b.isSettingPlayArea())
        c.mutate([&b](EditorState& state) {
            EditorSelection& selection = state.selection;
            selection.selectClips(b.selectedClipIDs(), b.focusedClipID());
            selection.selectKeyframes(b.selectedKeyframeIDs());
            selection.selectZooms(b.selectedZoomIDs(), b.focusedZoomID());
            selection.selectMarkers(b.selectedMarkerIDs(), b.focusedMarkerID());
            selection.selectKeyEvents(b.selectedKeyEventIDs(), b.focusedKeyEventID(), b.keyDisplaySelected());
            selection.selectTransition(b.selectedTransitionID());
            state.addingZoom = b.addingZoom();
            state.playbackLoop = b.playbackLoop();
            state.playRangeStart = b.playRangeStart();
            state.playRangeEnd = b.playRangeEnd();
            state.isSettingPlayArea = b.isSettingPlayArea();
        });
    c.setTimelineZoom(b.pixelsPerSecond());
    EditorSettingsStore& settings = c.app().editorSettings();
    if (settings.rippleEditsEnabled() != b.rippleEditsEnabled())
        settings.setRippleEditsEnabled(b.rippleEditsEnabled());
    if (settings.mainLinkageEnabled() != b.mainLinkageEnabled())
        settings.setMainLinkageEnabled(b.mainLinkageEnabled());
    if (settings.mainLinkageTracks() != b.mainLinkageTracks())
        settings.setMainLinkageTracks(b.mainLinkageTracks());
    if (settings.showTimelineAnimationPanel() != b.showAnimationPanel())
        settings.setShowTimelineAnimationPanel(b.showAnimationPanel());
    if (settings.showKeyframeGhost() != b.showKeyframeGhost())
        settings.setShowKeyframeGhost(b.showKeyframeGhost());
    if (settings.keyframeGhostCount() != b.keyframeGhostCount())
        settings.setKeyframeGhostCount(b.keyframeGhostCount());
    // Snapping last: turning it on snaps the playhead the panel may just have moved.
    if (settings.snapEnabled() != b.snapEnabled())
        c.setSnapEnabled(b.snapEnabled());
    m_pulling = false;
    // What the editor kept (a clamped ghost count, a snapped playhead) goes back to the panel.
    push();
}

} // namespace velotrine

#include "moc_EditorTimelineBindings.cpp"
