#include "Features/Recording/RecordBar/IdleRecordBarHost.h"

namespace velotrine {

IdleRecordBarHost::IdleRecordBarHost(RecordingMode mode)
    : m_defaults(m_folder.filePath(QStringLiteral("defaults.json")))
    , m_settings(m_defaults)
    , m_editorSettings(m_defaults)
    , m_controller(m_settings, m_editorSettings, RecordingServices {})
{
    RecordingConfiguration plan = m_settings.configuration();
    plan.mode = mode;
    plan.captureWebcam = false;
    plan.captureMicrophone = true;
    m_settings.setConfiguration(plan);
}

} // namespace velotrine
