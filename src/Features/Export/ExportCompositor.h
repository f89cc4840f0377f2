#pragma once

#include "Features/Export/ExportInstruction.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace velotrine {

// The frame contract of a video export: our stand-in for the platform's custom video
// compositing.
//
// The export loop reads the composition (one decoder per video track), and for every output
// time hands the compositor a FrameRequest with the frames of the composition's tracks. It
// keeps several requests in flight on a thread pool and reorders the results before
// encoding, so ExportCompositor::render is thread-safe and may run for many frames at once.
//
// Frames, in and out, are QImage Format_ARGB32_Premultiplied, upright (oriented by the
// stream's display matrix) and sRGB (ARCHITECTURE.md "Frames").
struct FrameRequest {
    // The composition time of the output frame, seconds; a time that is not finite draws 0.
    double compositionTimeSeconds = 0;
    // The frames of the composition's video tracks at this time, by track id (ascending, the
    // composition's order). A track without a picture at this time is simply absent.
    std::map<int, QImage> sourceFrames;
    // The instruction of the export; a request without one fails.
    std::shared_ptr<const ExportInstruction> instruction;
    // Makes the destination frame (the caller may hand out pooled images). It must give a
    // Format_ARGB32_Premultiplied image, whose size is the size drawn; a null image fails the
    // request. Unset: a new image of the snapshot's render size. The frame is drawn into the
    // image given and returned; a pool that still holds a reference to it makes the drawing
    // detach a copy (QImage sharing), so hand out images no one else references.
    std::function<QImage()> allocateDestination;
};

// Draws export frames. One compositor serves one export; it is created by the export loop
// and lives as long as the export. It reuses the frame remembered while a freeze frame stands
// still (guarded by its lock) and otherwise draws the frame on the fast plate path, or on the
// general CPU path when the fast path declines.
class ExportCompositor {
public:
    ExportCompositor() = default;
    ExportCompositor(const ExportCompositor&) = delete;
    ExportCompositor& operator=(const ExportCompositor&) = delete;

    // Draws (or copies) the frame of the request and returns the destination. Throws
    // VelotrineError::exportFailed with "Export compositor could not allocate frame" when the
    // request has no instruction or no destination comes, or with the render path's message.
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
