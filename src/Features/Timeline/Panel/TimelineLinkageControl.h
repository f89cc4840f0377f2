#pragma once

#include "Core/Models/TrackKind.h"

#include <QWidget>

#include <array>

class QAction;
class QMenu;

namespace velotrine {

class FastTooltip;
class TimelineToolbarButton;
class TimelineToolbarMenuButton;
class TimelinePanelModel;

// The main linkage tile: a link button that turns linkage on or off and a pull-down of the
// lanes that follow Main 1, on one tile in the active or inactive fill. Main thread.
class TimelineLinkageControl : public QWidget {
    Q_OBJECT

public:
    // The follower kinds the menu offers, in its order.
    static const std::array<TrackKind, 11>& followerKinds();

    explicit TimelineLinkageControl(TimelinePanelModel& model, QWidget* parent = nullptr);

    TimelineToolbarButton* linkButton() const { return m_link; }
    TimelineToolbarMenuButton* menuButton() const { return m_menuButton; }
    QMenu* menu() const { return m_menu; }
    QString help() const;

    QSize sizeHint() const override { return QSize(48, 28); }

    // Follows the linkage preferences.
    void sync();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TimelinePanelModel& m_model;
    TimelineToolbarButton* m_link;
    QMenu* m_menu;
    TimelineToolbarMenuButton* m_menuButton;
    QAction* m_linkage;
    QList<QAction*> m_followers;
    FastTooltip* m_tooltip;
};

} // namespace velotrine
