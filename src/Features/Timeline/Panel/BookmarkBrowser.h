#pragma once

#include "Core/Models/TimelineMarker.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace velotrine {

class TimelinePanelModel;

// The bookmark list the toolbar opens under its bookmark button: a search field (its text kept
// in the panel's state across openings), one row per bookmark that jumps there (a right click
// opens the bookmark's menu), "Add at playhead" and "Done". It selects nothing itself; outside
// text is shown as plain text. Main thread.
class BookmarkBrowser : public QWidget {
public:
    explicit BookmarkBrowser(TimelinePanelModel& model, QWidget* parent = nullptr);

    // Rebuilds the rows from the project and the query.
    void refresh();

    // For tests: the labels of the rows shown, or the text shown in their place.
    QStringList rowLabels() const;
    QString emptyText() const;
    QLineEdit* searchField() const { return m_search; }
    // The row widget of a bookmark; null when it is not shown.
    QWidget* row(const QUuid& markerID) const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeRow(const TimelineMarker& marker);
    void closeBrowser();

    TimelinePanelModel& m_model;
    QLineEdit* m_search = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QLabel* m_empty = nullptr;
};

} // namespace velotrine
