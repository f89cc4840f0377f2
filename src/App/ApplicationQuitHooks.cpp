#include "App/ApplicationQuitHooks.h"

#include "App/DesignSystem/InstantTooltipPanel.h"
#include "App/EditorCommandHub.h"
#include "App/QuitWithoutSavingPrompt.h"
#include "Features/Editor/Fullscreen/FullscreenPreviewController.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/EditorWindowActions.h"

#include <QApplication>

namespace velotrine::ApplicationQuitHooks {

void pauseEveryEditor(const EditorCommandHub& hub)
{
    for (EditorSession* session : hub.sessions())
        session->actions().run(EditorActionID::stopPlayback, {});
}

VelotrineAppDelegate::Hooks make(const EditorCommandHub& hub)
{
    VelotrineAppDelegate::Hooks hooks;
    hooks.pausePlayback = [&hub] { pauseEveryEditor(hub); };
    hooks.hideTooltipPanel = [] {
        if (InstantTooltipPanel* tooltip = InstantTooltipPanel::existing())
            tooltip->hide();
    };
    hooks.confirmQuitWithoutSaving
        = [](const QString& package) { return confirmQuitWithoutSaving(QApplication::activeWindow(), package); };
    hooks.teardownFullscreenPreview = [] { FullscreenPreviewController::shared().teardown(); };
    return hooks;
}

} // namespace velotrine::ApplicationQuitHooks
