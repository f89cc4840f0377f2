#pragma once

#include "Features/Editor/Playback/PlaybackHotkeys.h"

#include <QObject>

class QWidget;

namespace velotrine {

class EditorController;

// The editor's playback hot keys (PlaybackHotkeys): Space toggles playback, K stops, Escape
// runs the editor's Escape, Ctrl+C, Ctrl+V and Ctrl+D copy, paste and duplicate, each going
// to the controller, on the keys of the action table's entries. Installed for the life of the
// view.
class EditorHotkeyFilter : public QObject {
    Q_OBJECT

public:
    EditorHotkeyFilter(EditorController& controller, QWidget* view);

    // Sets the five keys of `actions` to those of the action table's entries.
    static void assignTableKeys(PlaybackHotkeys::Actions& actions);

private:
    PlaybackHotkeyCatcher* m_catcher;
};

} // namespace velotrine
