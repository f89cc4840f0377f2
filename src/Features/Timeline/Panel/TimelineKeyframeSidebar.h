#pragma once

#include "Features/Timeline/Panel/TimelineKeyframeSidebarModel.h"

#include <QMetaObject>
#include <QUuid>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStackedWidget;

namespace velotrine {

class KeyframeBulkList;
class MotionEasingEditor;
class TimelinePanelModel;

// The column beside the lanes for the keys of the animated clip: the header with the ghost
// controls, then a note without a clip, a note and "Add at playhead" for a clip without keys,
// or the key list with the auto-animate switch and the easing of the transition being worked
// on. A row click puts the playhead exactly on the key and makes its clip the only selected
// one. Every clip edit leaves through onUpdateAnimatedClip. Main thread.
class TimelineKeyframeSidebar : public QWidget {
public:
    explicit TimelineKeyframeSidebar(TimelinePanelModel& model, QWidget* parent = nullptr);

    static constexpr int kWidth = 280;

    TimelineKeyframeSidebarModel::Case shownCase() const { return m_view.kind; }
    const TimelineKeyframeSidebarModel::View& view() const { return m_view; }
    QCheckBox* ghostToggle() const { return m_ghost; }
    QSpinBox* ghostCount() const { return m_ghostCount; }
    QLabel* note() const { return m_note; }
    QPushButton* addButton() const { return m_add; }
    KeyframeBulkList* keyList() const { return m_list; }
    QCheckBox* autoAnimateToggle() const { return m_autoAnimate; }
    QLabel* easingNote() const { return m_easingNote; }
    QLabel* easingHeading() const { return m_heading; }
    MotionEasingEditor* easingEditor() const { return m_editor; }
    QScrollArea* keyScroll() const { return m_scroll; }
    // The scroll value the running scroll animation ends at; none when none ran.
    std::optional<int> scrollTarget() const { return m_scrollTarget; }

    // Centres the row of `keyID` in the key section; nothing for a key without a row.
    void scrollToKey(const QUuid& keyID);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void selectionChanged();
    void jumpTo(const QUuid& keyID);
    void setAutoAnimate(bool on);
    void editEasing(const EasingChange& change);

    TimelinePanelModel& m_model;
    TimelineKeyframeSidebarModel::View m_view;
    std::optional<TimelineClip> m_clip;
    QCheckBox* m_ghost;
    QSpinBox* m_ghostCount;
    QStackedWidget* m_pages;
    QLabel* m_note;
    QPushButton* m_add;
    QScrollArea* m_scroll;
    KeyframeBulkList* m_list;
    QCheckBox* m_autoAnimate;
    QLabel* m_easingNote;
    QLabel* m_heading;
    MotionEasingEditor* m_editor;
    QMetaObject::Connection m_notification;
    std::optional<int> m_scrollTarget;
    bool m_keysShown = false;
    // The keyframe selection last heard: only its change scrolls to a key.
    QSet<QUuid> m_heardKeyframeIDs;
};

} // namespace velotrine
