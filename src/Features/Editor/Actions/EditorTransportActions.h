#pragma once

#include <QUuid>

#include <optional>

namespace velotrine {

class EditorController;
class PlaybackEngine;

// The editor's transport and compound-room actions: play and pause (one toggle per 0.04 s of
// host time across every path), stop at once, step the playhead, jump to the start of what
// plays, set the play area's in and out points, and open, leave and navigate compound rooms.
// They change only the editor's state and the shared playhead clock; no command, no undo.
// Main thread.
class EditorTransportActions {
public:
    // `engine` (and its clock) outlive the actions.
    EditorTransportActions(EditorController& controller, PlaybackEngine& engine);

    void togglePlayback();
    void pausePlaybackNow();
    void jumpToPlaybackStart();
    void jumpToPlaybackEnd();
    void nudgePlayhead(double seconds);
    void setPlayAreaIn();
    void setPlayAreaOut();
    // A parked playhead moves to the nearest place the snapping rules allow in the open room.
    void snapParkedPlayhead();
    void openCompound(const QUuid& groupID);
    void selectCompoundPath(const std::optional<QUuid>& groupID);
    void exitCompoundRoom();

    static constexpr double kToggleDebounce = 0.04; // seconds of host time
    static constexpr double kPlayAreaClash = 0.08;
    static constexpr double kDefaultPlayArea = 3;
    static constexpr double kReplacementPlayArea = 1;

private:
    // The timeline's duration in seconds; 0 without a project.
    double timelineDuration() const;

    EditorController& m_controller;
    PlaybackEngine& m_engine;
};

} // namespace velotrine
