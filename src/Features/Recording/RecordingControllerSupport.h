#pragma once

// Small helpers shared by the files of RecordingController; not for other callers.

#include "Platform/Capture/CaptureScreen.h"
#include "Platform/Capture/ShareableContent.h"

#include <QFuture>
#include <QLoggingCategory>
#include <QObject>
#include <QRectF>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

Q_DECLARE_LOGGING_CATEGORY(lcRecording)

class RecordingController;

// The user-facing description of an error: VelotrineError's text, SystemError's
// description, else what().
QString localizedDescription(const std::exception& error);

// The id that names the slot-1 window: the cached id, else the live window's.
std::optional<std::uint32_t> slotOneWindowID(
    const std::optional<std::uint32_t>& cachedID, const std::optional<ShareableWindow>& window);

// Removes a package folder without following symbolic links; false when something stays.
bool removePackageFolder(const QString& path);

// Runs `next` on `context`'s thread once `future` has finished (at once when it has).
template <typename T> void whenFinished(QFuture<T> future, QObject* context, std::function<void()> next)
{
    if (future.isFinished()) {
        next();
        return;
    }
    future.then(context, [next = std::move(next)](auto&&...) { next(); });
}

// The controller a weak handle still names, or null.
inline RecordingController* alive(const std::weak_ptr<RecordingController*>& self)
{
    const auto strong = self.lock();
    return strong ? *strong : nullptr;
}

// Runs `work` as a new task on the main thread, if the controller still exists then.
void postToMainThreadIfAlive(
    const std::weak_ptr<RecordingController*>& self, std::function<void(RecordingController&)> work);

} // namespace velotrine
