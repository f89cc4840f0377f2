#include "Features/Recording/RecordingControllerSupport.h"

#include "Core/Utilities/MainThread.h"
#include "Core/Utilities/SystemError.h"
#include "Core/Utilities/VelotrineError.h"

#include <filesystem>

namespace velotrine {

QString localizedDescription(const std::exception& error)
{
    if (const auto* ours = dynamic_cast<const VelotrineError*>(&error))
        return ours->errorDescription();
    if (const auto* system = dynamic_cast<const SystemError*>(&error))
        return system->description();
    return QString::fromUtf8(error.what());
}

std::optional<std::uint32_t> slotOneWindowID(
    const std::optional<std::uint32_t>& cachedID, const std::optional<ShareableWindow>& window)
{
    if (cachedID)
        return cachedID;
    if (window)
        return window->windowID;
    return std::nullopt;
}

bool removePackageFolder(const QString& path)
{
    std::error_code error;
    // remove_all removes links as links and never descends through them.
    std::filesystem::remove_all(std::filesystem::path(path.toStdString()), error);
    return !error;
}

void postToMainThreadIfAlive(
    const std::weak_ptr<RecordingController*>& self, std::function<void(RecordingController&)> work)
{
    postToMainThread([self, work = std::move(work)] {
        if (RecordingController* controller = alive(self))
            work(*controller);
    });
}

} // namespace velotrine
