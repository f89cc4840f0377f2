#pragma once

#include "Features/Editor/Fullscreen/FullscreenPreviewRequest.h"
#include "Features/Editor/Fullscreen/FullscreenPreviewWindow.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

namespace velotrine {

// Shows the project alone in a borderless black window over a whole screen: the editor
// window's screen, else the primary one, else 1280 x 800 at the origin. While it is up an
// application event filter takes plain Escape (closes) and plain Space (plays or pauses);
// with Shift, Ctrl, Alt or Meta they pass on. On X11 the window manager's full-screen state
// hides the panels, so the saved presentation options are kept only as the order of the steps.
//
// Presenting tears down what is presented first (its close handler runs). Teardown removes
// the filter, closes the window and then runs the close handler once; a teardown inside a
// teardown returns at once. The window goes with its session, also while it waits for its
// deferred deletion: when the session ends the window is torn down without the close handler
// (its editor is going) and deleted at once. One for the application. Main thread only.
class FullscreenPreviewController final : public QObject {
    Q_OBJECT

public:
    static FullscreenPreviewController& shared();

    void present(FullscreenPreviewRequest request);
    void teardown();

    bool isPresented() const { return m_window != nullptr; }
    bool isTearingDown() const { return m_tearingDown; }
    FullscreenPreviewWindow* window() const { return m_window; }

    // The frame the window covers for an editor window (none: the primary screen).
    static QRect screenFrame(const QWidget* editorWindow);
    static constexpr int kFallbackWidth = 1280;
    static constexpr int kFallbackHeight = 800;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FullscreenPreviewController() = default;
    void togglePlay();
    void sessionEnding(FullscreenPreviewWindow* window);

    QPointer<FullscreenPreviewWindow> m_window;
    std::function<void()> m_closeHandler;
    std::function<void()> m_spaceHandler;
    bool m_filterInstalled = false;
    // The platform keeps no presentation options of its own (see the class comment).
    int m_savedPresentation = 0;
    bool m_tearingDown = false;
};

} // namespace velotrine
