#pragma once

#include "Features/Export/ExportInstruction.h"
#include "Render/Frame/FrameRequest.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

namespace velotrine {

// The frame contract of a video export: our stand-in for the platform's custom video
// compositing.
//
// The export loop reads the composition (one decoder per video track), and for every output
// time hands the compositor a FrameRequest (Render/Frame/FrameRequest.h) with the frames of
// the composition's tracks and the export's snapshot. It keeps several requests in flight on
// a thread pool and reorders the results before encoding, so ExportCompositor::render is
// thread-safe and may run for many frames at once.
//
// Frames, in and out, are QImage Format_ARGB32_Premultiplied, upright (oriented by the
// stream's display matrix) and sRGB (ARCHITECTURE.md "Frames").

// Draws export frames. One compositor serves one export; it is created by the export loop
// and lives as long as the export. It reuses the frame remembered while a freeze frame stands
// still (guarded by its lock) and otherwise has the frame renderer draw it.
class ExportCompositor {
public:
    ExportCompositor() = default;
    ExportCompositor(const ExportCompositor&) = delete;
    ExportCompositor& operator=(const ExportCompositor&) = delete;

    // Draws (or copies) the frame of the request and returns the destination. Throws
    // VelotrineError::exportFailed with "Export compositor could not allocate frame" when the
    // request has no snapshot or no destination comes, or with the render path's message.
    // Any thread, any number at once; blocks only for the short static-frame lock.
    QImage render(const FrameRequest& request);

    // Forgets the remembered static frame, so the next static frame is drawn afresh. Any thread.
    void cancelAllPendingRequests();

    // Frames drawn and frames copied from the remembered static frame since creation.
    struct Statistics {
        long long drawn = 0;
        long long reused = 0;
    };
    Statistics statistics() const { return { m_drawn.load(), m_reused.load() }; }

private:
    std::mutex m_staticFrameLock;
    std::optional<QString> m_staticFrameKey; // guarded by m_staticFrameLock
    QImage m_staticFrame; // guarded by m_staticFrameLock; a private copy, never written again
    std::atomic<long long> m_drawn { 0 };
    std::atomic<long long> m_reused { 0 };
};

} // namespace velotrine
