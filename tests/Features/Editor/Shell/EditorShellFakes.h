#pragma once

#include "App/AppStateTestHarness.h"
#include "Features/Editor/Shell/EditorPlaybackHooks.h"
#include "Features/EditorSession/EditorWindowActions.h"

#include <QObject>

namespace velotrine::test {

// The entries of the action table that ran on one window's actions, in order, whoever
// delivered them (a menu item, a key, a toolbar, a panel's request).
class EntryRunLog {
public:
    explicit EntryRunLog(EditorWindowActions& actions)
    {
        QObject::connect(&actions, &EditorWindowActions::entryRan, &m_context,
            [this](EditorActionID id, EditorActionTrigger::Source) { ran.append(id); });
    }

    QList<EditorActionID> ran;

private:
    QObject m_context;
};

// The playback hooks a test steers.
class FakeEditorPlaybackHooks final : public EditorPlaybackHooks {
public:
    bool typing = false;
    bool pointerOverCanvas = false;
    bool tearingDown = false;
    QList<double> reanchors;
    int teardowns = 0;

    bool isTyping() const override { return typing; }
    void reanchorPlayheadClock(double seconds) override { reanchors.append(seconds); }
    void activateWindow(QWidget*) override { }
    bool isFullscreenPreviewTearingDown() const override { return tearingDown; }
    void teardownFullscreenPreview() override { ++teardowns; }
    bool isPointerOverCanvas() const override { return pointerOverCanvas; }
    void zoomCanvasFromKeyboard(double factor) override { canvasZooms.append(factor); }
    QList<double> canvasZooms;
    // A fake full-screen controller behind the hook: it keeps the last request.
    bool canPresent = false;
    std::optional<FullscreenPreviewRequest> presented;
    bool canPresentFullscreenPreview() const override { return canPresent; }
    void presentFullscreenPreview(FullscreenPreviewRequest request) override { presented = std::move(request); }
};

} // namespace velotrine::test
