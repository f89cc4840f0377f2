#pragma once

#include "Features/Editor/Fullscreen/FullscreenPreviewRequest.h"

class QWidget;

namespace velotrine {

class EditorSession;

// What the editor asks of the playback engine and the canvas: the typing flag, the editor's
// playhead clock's anchor, bringing a window forward, the full-screen preview's teardown and
// whether the pointer is over the preview canvas. Main thread.
class EditorPlaybackHooks {
public:
    virtual ~EditorPlaybackHooks() = default;

    // A text field of the editor is being edited.
    virtual bool isTyping() const = 0;
    // Moves the editor's clock's anchor to `seconds` now, leaving play state and rate alone.
    virtual void reanchorPlayheadClock(double seconds) = 0;
    virtual void activateWindow(QWidget* window) = 0;
    virtual bool isFullscreenPreviewTearingDown() const = 0;
    virtual void teardownFullscreenPreview() = 0;
    // A full-screen preview can be shown; a stand-in answers no (the toolbar then hides its
    // button) and presents nothing.
    virtual bool canPresentFullscreenPreview() const { return false; }
    virtual void presentFullscreenPreview(FullscreenPreviewRequest) { }
    // The pointer lies over the preview canvas that takes keyboard zoom.
    virtual bool isPointerOverCanvas() const = 0;
    // Zooms that canvas by `factor` (above 1 in) about its centre, as its own keys do.
    virtual void zoomCanvasFromKeyboard(double factor) = 0;
};

// The running program's: the editor window's session (its typing gate, its playhead clock and
// the canvas of its bridge, which takes keyboard zoom) and the application's full-screen
// preview (FullscreenPreviewController).
class DefaultEditorPlaybackHooks final : public EditorPlaybackHooks {
public:
    // The session outlives the hooks.
    explicit DefaultEditorPlaybackHooks(EditorSession& session)
        : m_session(session)
    {
    }
    bool isTyping() const override;
    void reanchorPlayheadClock(double seconds) override;
    void activateWindow(QWidget* window) override;
    bool isFullscreenPreviewTearingDown() const override;
    void teardownFullscreenPreview() override;
    bool canPresentFullscreenPreview() const override { return true; }
    void presentFullscreenPreview(FullscreenPreviewRequest request) override;
    bool isPointerOverCanvas() const override;
    // The bridge's stage's zoomFromKeyboard.
    void zoomCanvasFromKeyboard(double factor) override;

private:
    EditorSession& m_session;
};

} // namespace velotrine
