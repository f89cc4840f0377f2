#include "Render/Backgrounds/BackgroundVideoLength.h"

#include "Platform/Media/FFmpegMediaProbe.h"
#include "Render/Frame/FrameCaches.h"

#include <QHash>

#include <cmath>
#include <mutex>

namespace velotrine {

namespace {

using ExportFrameRenderer::FileState;
using ExportFrameRenderer::fileState;

// A canvas has one background: a few entries cover switching between some.
constexpr qsizetype kMaxEntries = 16;

struct Entry {
    FileState state;
    double seconds = 0;
};

struct Lengths {
    std::mutex mutex;
    QHash<QString, Entry> entries; // guarded by mutex
};

Lengths& lengths()
{
    static Lengths shared;
    return shared;
}

double probedSeconds(const QString& path)
{
    try {
        const double seconds = FFmpegMediaProbe().probe(path).durationSeconds;
        return std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    } catch (const std::exception&) {
        return 0; // unreadable: the stored length stands
    }
}

} // namespace

double backgroundVideoSeconds(const QString& absolutePath, double storedSeconds)
{
    const FileState state = fileState(absolutePath);
    Lengths& shared = lengths();
    double seconds = -1;
    {
        const std::lock_guard lock(shared.mutex);
        const auto found = shared.entries.constFind(absolutePath);
        if (found != shared.entries.constEnd() && found->state == state)
            seconds = found->seconds;
    }
    if (seconds < 0) {
        seconds = probedSeconds(absolutePath);
        const std::lock_guard lock(shared.mutex);
        if (shared.entries.size() >= kMaxEntries)
            shared.entries.clear();
        shared.entries.insert(absolutePath, { state, seconds });
    }
    return seconds > 0 ? seconds : storedSeconds;
}

} // namespace velotrine
