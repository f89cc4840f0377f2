#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

namespace velotrine {

class EditorController;

// One showing of the editor from its controller's side: appearing (the zoom, the healed
// overlaps, the animation panel and the media sizes read once), a new project (which clears
// what named the old one) or a changed one (whose gone rooms close), going to the background
// (a save) and disappearing (playback stops), and the window whose menus show the editor's
// session. Main thread.
class EditorLifecycle {
public:
    // `controller` outlives the lifecycle.
    explicit EditorLifecycle(EditorController& controller);
    // Withdraws the session from the window's menus.
    ~EditorLifecycle();
    EditorLifecycle(const EditorLifecycle&) = delete;
    EditorLifecycle& operator=(const EditorLifecycle&) = delete;

    // The workspace window the menus see this editor in.
    void setWindow(QWidget* window);
    QWidget* window() const { return m_window; }

    void appear();
    void disappear();
    void applicationStateChanged(Qt::ApplicationState state);
    // After the controller took the project's new revision.
    void projectChanged();
    // The animation panel shows for a keyframed project or one without video.
    void syncAnimationPanelForProject();

private:
    void projectIdentityChanged();
    void closeRoomsWhoseGroupIsGone();
    void startBackfill();

    EditorController& m_controller;
    QPointer<QWidget> m_window;
    std::optional<QUuid> m_projectID;
    bool m_hadProject = false;
};

} // namespace velotrine
