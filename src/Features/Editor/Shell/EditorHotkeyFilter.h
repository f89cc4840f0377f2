#pragma once

#include <QObject>

class QWidget;

namespace velotrine {

class EditorController;
class PlaybackHotkeyCatcher;

// The editor's playback hot keys (PlaybackHotkeys): Space toggles playback, K stops, Escape
// runs the editor's Escape, Ctrl+C, Ctrl+V and Ctrl+D copy, paste and duplicate, each going
// to the controller. Installed for the life of the view.
class EditorHotkeyFilter : public QObject {
    Q_OBJECT

public:
    EditorHotkeyFilter(EditorController& controller, QWidget* view);

private:
    PlaybackHotkeyCatcher* m_catcher;
};

} // namespace velotrine
