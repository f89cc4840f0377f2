// The recording side of the application state: the record bar, the windows put away while
// a recording runs, and the finished recording opened as the project.
#include "App/AppState.h"

#include "App/Services/RecordPanelController.h"

#include <QWidget>

namespace velotrine {

void AppState::presentRecordingBar()
{
    setRecordingBarVisible(true);
    if (!m_services.recordPanel)
        return; // no record bar in this build: Record shows nothing
    m_services.recordPanel->show(*this);
    if (QWidget* panel = m_services.recordPanel->panel(); panel && m_services.recordPanel->wantsVisible()) {
        panel->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        panel->show();
        panel->raise();
    }
}

void AppState::stopActiveRecording()
{
    // Nothing records before the record bar made a session.
}

} // namespace velotrine
