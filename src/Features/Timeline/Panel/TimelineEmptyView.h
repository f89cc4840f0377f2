#pragma once

#include <QWidget>

class QLabel;

namespace velotrine {

class LucideIcon;
class TimelinePanelModel;

// What the timeline shows while the project has no clips: the film icon, "No clips on the
// timeline" and how to add some. Files and media-bin items dropped on it go to the editor at
// the playhead, with no lane; it is tinted while something is dragged over it.
class TimelineEmptyView : public QWidget {
    Q_OBJECT

public:
    explicit TimelineEmptyView(TimelinePanelModel& model, QWidget* parent = nullptr);

    QLabel* title() const { return m_title; }
    QLabel* message() const { return m_message; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void applyPalette();
    void setTargeted(bool targeted);

    TimelinePanelModel& m_model;
    LucideIcon* m_icon;
    QLabel* m_title;
    QLabel* m_message;
};

} // namespace velotrine
