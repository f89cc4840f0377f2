#pragma once

#include <QList>
#include <QSet>
#include <QUuid>

#include <memory>

namespace velotrine {

class DeleteClipsCommand;
class EditorController;

// Split, delete, ripple delete, close gaps and the trims at the playhead. Clips on locked
// lanes are never cut, trimmed or deleted, not even as companions of a selected clip.
// Main thread.
class CutActions {
public:
    explicit CutActions(EditorController& controller);

    void splitSelected();
    // Run on the next turn, on the state of that moment.
    void deleteSelected();
    void rippleDeleteSelected();
    void deleteSelectedImmediate();
    void rippleDeleteSelectedImmediate();
    void deleteSelectedKeyframes();
    void closeGapsNow();
    void deleteBeforePlayhead();
    void deleteAfterPlayhead();
    // A playhead past the end of the recording goes back inside it, stopped.
    void clampPlayheadToPictureIfNeeded();

    // The one builder of clip deletions: the delete, the ripple delete and the lane delete.
    std::shared_ptr<DeleteClipsCommand> deleteClipsCommand(const QList<QUuid>& clipIDs, bool ripple) const;
    // The clips a trim at the playhead applies to (the selection, else those at the playhead).
    QSet<QUuid> trimTargetClipIDs(bool cuttingBefore) const;

    static constexpr double kTrimBeforeMinimum = 0.05; // seconds
    static constexpr double kTrimReach = 0.15;
    static constexpr double kPictureEndMargin = 1.0 / 15.0;

private:
    void focusAndStop();
    void trimAtPlayhead(bool before);

    EditorController& m_controller;
};

} // namespace velotrine
