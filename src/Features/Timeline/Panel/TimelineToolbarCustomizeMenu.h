#pragma once

#include "Core/SavedPresets.h"

#include <QMenu>

#include <array>

namespace velotrine {

class TimelinePanelModel;

// The toolbar's customise menu: under "Timeline toolbar" one checkable item per section,
// checked while the section shows, and "Show all toolbar icons". It writes the editor
// preferences the inputs name; without them it changes nothing. Main thread.
class TimelineToolbarCustomizeMenu : public QMenu {
    Q_OBJECT

public:
    static const std::array<TimelineToolbarSection, 7>& sections();
    static QString label(TimelineToolbarSection section);

    explicit TimelineToolbarCustomizeMenu(TimelinePanelModel& model, QWidget* parent = nullptr);

    QAction* sectionItem(TimelineToolbarSection section) const { return m_items.at(int(section)); }
    QAction* showAllItem() const { return m_showAll; }

    // Checks the items by the hidden set.
    void sync();

private:
    TimelinePanelModel& m_model;
    QList<QAction*> m_items; // in the order of the sections
    QAction* m_showAll;
};

} // namespace velotrine
