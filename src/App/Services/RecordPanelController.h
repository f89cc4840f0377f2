#pragma once

#include <QPoint>

class QWidget;

namespace velotrine {

class AppState;
class UserDefaults;

// The floating record panel that hosts the record bar (its window is named
// "velotrine-recording-panel"). Main thread.
class RecordPanelController {
public:
    static constexpr const char* windowName = "velotrine-recording-panel";
    static constexpr const char* originKey = "velotrine.recording.panelOrigin";

    virtual ~RecordPanelController() = default;

    // Creates the panel on first use, hosts the record bar for the state in it, places it
    // (its remembered origin, or near the top of the screen), shows it and sets wantsVisible.
    virtual void show(AppState& state) = 0;
    // The panel window; none before the first show.
    virtual QWidget* panel() const = 0;
    // Whether the panel is meant to be on screen.
    virtual bool wantsVisible() const = 0;
    virtual void setWantsVisible(bool wanted) = 0;
    // Remembers the panel's origin (screen coordinates) for the next show.
    virtual void saveOrigin(QPoint origin) = 0;

    // The stored form of a remembered origin: {"x": x, "y": y} under originKey.
    static void writeOrigin(UserDefaults& defaults, QPoint origin);
};

} // namespace velotrine
