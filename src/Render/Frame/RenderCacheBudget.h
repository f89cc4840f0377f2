#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace velotrine::ExportFrameRenderer {

class FrameCacheSet;

// The one number that bounds every picture the renderer keeps in the process: the sets alive
// (the editor's, each export's, the application's) share it by their needs, so their caches
// together never pass it. Thread-safe; sets register themselves.
class RenderCacheBudget {
public:
    // 3 GiB until set: an editor, the application and a 1080p export each get all they ask.
    static std::int64_t totalBytes();
    // A new total (tests, a machine's memory); every set is shared out again.
    static void setTotalBytes(std::int64_t bytes);
    // What the sets alive ask for together.
    static std::int64_t neededBytes();
    // What the caches of every set alive keep now.
    static std::size_t keptBytes();
    // Runs `visit` on every set alive, the sets held from going meanwhile.
    static void forEachSet(const std::function<void(FrameCacheSet&)>& visit);

private:
    friend class FrameCacheSet;
    static void join(FrameCacheSet* caches);
    static void leave(FrameCacheSet* caches);
    // After a set's need changed.
    static void shareOut();
    static RenderCacheBudget& instance();
    void shareOutLocked(); // the caller holds m_mutex

    std::mutex m_mutex;
    std::int64_t m_totalBytes; // guarded by m_mutex
    std::vector<FrameCacheSet*> m_sets; // guarded by m_mutex
    RenderCacheBudget();
};

} // namespace velotrine::ExportFrameRenderer
