#pragma once

#include "Features/Timeline/Panel/TimelineToolbarButtons.h"

class QAction;
class QMenu;

namespace velotrine {

class TimelinePanelModel;

// The play area as the toolbar changes it. Each writes the session's state and the ruler's anchor
// only; none touches the project.
namespace TimelinePlayArea {

// Leaves setting mode, keeping bounds that make a play area and dropping others.
void cancelSetting(TimelinePanelModel& model);
// Drops both bounds and leaves setting mode.
void clear(TimelinePanelModel& model);
// Enters setting mode; the bounds stay until the ruler sets new ones.
void startSetting(TimelinePanelModel& model);
// Whether the button shows the play area as active: set, or being set.
bool isActive(const TimelinePanelModel& model);

} // namespace TimelinePlayArea

// The play-area button's action: cancels setting; else clears a set area, or any with Alt
// held at that moment (the model's modifier source); else loops the selected clips; else
// enters setting mode.
void togglePlayAreaFromTimeline(TimelinePanelModel& model);
// The area that covers every selected clip of the project's timeline, with looping on; no
// change without such clips.
void applyPlayAreaFromSelection(TimelinePanelModel& model);

// The dashed-square button of the play area, its tile in the brand tint while active, with
// both tooltips and a context menu of its own. Main thread.
class TimelinePlayAreaButton : public TimelineToolbarButton {
    Q_OBJECT

public:
    explicit TimelinePlayAreaButton(TimelinePanelModel& model, QWidget* parent = nullptr);

    QMenu* contextMenu() const { return m_menu; }
    // The menu's items: set or cancel, loop the selection, clear.
    QAction* settingItem() const { return m_setting; }
    QAction* loopSelectionItem() const { return m_loopSelection; }
    QAction* clearItem() const { return m_clear; }

    // Follows the play area and the selection.
    void sync();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TimelinePanelModel& m_model;
    QMenu* m_menu;
    QAction* m_setting;
    QAction* m_loopSelection;
    QAction* m_clear;
};

} // namespace velotrine
