#pragma once

#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMenu;

namespace velotrine {

class EditorController;
class PlaybackBarHints;
class TimelineToolbarButton;

// The play area as the bar's button and menu change it: each writes the editor's state only.
namespace PlaybackBarPlayArea {

// The button: leaves the setting state (dropping a half-set area); else clears an area that is
// on, or any with Alt held in the click; else loops the selected clips; else starts setting.
void toggle(EditorController& controller, Qt::KeyboardModifiers clickModifiers);
// "Drag Ruler to Set Loop" / "Cancel Set Loop".
void toggleSetting(EditorController& controller);
// The area over every selected clip with looping on; nothing without such a clip.
void loopSelectedClips(EditorController& controller);
// Drops both ends and leaves the setting state; looping stays.
void clear(EditorController& controller);

} // namespace PlaybackBarPlayArea

// The transport row under the canvas: jump to start, play and pause, loop, the play area with
// its menu, the time over the duration, the play area's bounds, the zoom-placement hint and
// the shortcut hints. It owns no state: it reads the editor's and calls its actions. Its time
// reads a clock the column hands it while playing, so the editor is not told every frame.
// Main thread.
class PlaybackBar : public QWidget {
    Q_OBJECT

public:
    explicit PlaybackBar(EditorController& controller, QWidget* parent = nullptr);

    // "mm:ss.t", minutes never wrapped into hours; negative and NaN read as 0.
    static QString timecode(double seconds);

    // Follows the editor's state (and the project's duration).
    void sync();
    // Shows `seconds` as the current time (the display-rate tick while playing).
    void showTime(double seconds);

    QLabel* timeLabel() const { return m_time; }
    QLabel* durationLabel() const { return m_duration; }
    QLabel* boundsLabel() const { return m_bounds; }
    QWidget* zoomHint() const { return m_zoomHint; }
    TimelineToolbarButton* playButton() const { return m_play; }
    TimelineToolbarButton* loopButton() const { return m_loop; }
    TimelineToolbarButton* playAreaButton() const { return m_playArea; }
    QMenu* playAreaMenu() const { return m_menu; }
    QAction* settingItem() const { return m_setting; }
    QAction* loopSelectionItem() const { return m_loopSelection; }
    QAction* clearItem() const { return m_clear; }

    static constexpr int kMinimumHeight = 44;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    EditorController& m_controller;
    TimelineToolbarButton* m_start;
    TimelineToolbarButton* m_play;
    TimelineToolbarButton* m_loop;
    TimelineToolbarButton* m_playArea;
    QMenu* m_menu;
    QAction* m_setting;
    QAction* m_loopSelection;
    QAction* m_clear;
    QLabel* m_time;
    QLabel* m_separator;
    QLabel* m_duration;
    QLabel* m_bounds;
    QWidget* m_zoomHint;
    PlaybackBarHints* m_hints;
    QString m_shownTime;
    Qt::KeyboardModifiers m_clickModifiers;
};

} // namespace velotrine
