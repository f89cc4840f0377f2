#include "Features/Recording/RecordBar/RecordBarModel.h"

#include "Core/RecordingSettingsStore.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

namespace velotrine {

qint64 RecordBarModel::now() const
{
    return m_services.clockMs ? m_services.clockMs() : QDateTime::currentMSecsSinceEpoch();
}

void RecordBarModel::refreshDevices()
{
    const int generation = ++m_deviceGeneration;
    ++m_runningDeviceRefreshes;
    emit changed();
    pollDevices(generation, now());
}

void RecordBarModel::pollDevices(int generation, qint64 startedMs)
{
    const std::shared_ptr<DeviceCaptureBackend>& backend = m_services.devices;
    // A backend that can never list a device answers at once.
    if (!backend || backend->unavailableReason()) {
        finishDeviceRefresh(generation, {});
        return;
    }
    const QList<DeviceInfo> devices = backend->devices();
    if (!devices.isEmpty() || now() - startedMs >= kDeviceWaitMs || generation != m_deviceGeneration) {
        finishDeviceRefresh(generation, devices);
        return;
    }
    QTimer::singleShot(
        m_services.devicePollMs, this, [this, generation, startedMs] { pollDevices(generation, startedMs); });
}

void RecordBarModel::finishDeviceRefresh(int generation, const QList<DeviceInfo>& devices)
{
    // An older refresh ending after a newer one started must not overwrite its result.
    if (generation == m_deviceGeneration) {
        m_deviceList = devices;
        const std::optional<QString> saved = settings().configuration().deviceUniqueID;
        const bool listed = saved
            && std::any_of(devices.begin(), devices.end(), [&](const DeviceInfo& d) { return d.uniqueID == *saved; });
        const std::optional<QString> first
            = devices.isEmpty() ? std::nullopt : std::optional<QString>(devices.front().uniqueID);
        if (!listed && saved != first)
            editPlan([&first](RecordingConfiguration& plan) { plan.deviceUniqueID = first; });
        syncPanelSize();
    }
    --m_runningDeviceRefreshes;
    emit changed();
    if (m_runningDeviceRefreshes == 0)
        emit deviceRefreshEnded();
}

} // namespace velotrine
