#pragma once

#include "Core/Media/MediaAsset.h"

#include <QFuture>
#include <QSize>
#include <QString>

#include <optional>

namespace velotrine {

// Reads a media file's duration and tracks. The FFmpeg implementation lives in
// Platform/Media (FFmpegMediaProbe); tests substitute a fake with made-up assets so code
// that lays out compositions needs no media files.
class MediaProbe {
public:
    virtual ~MediaProbe() = default;

    // Probes `path` on the calling thread and blocks until done. Must be safe to call from
    // several threads at once. Throws VelotrineError (missingMedia) when the file cannot be
    // opened or read.
    virtual MediaAsset probe(const QString& path) const = 0;

    // The pixel size of the file's first video frame as shown (turned by the display
    // matrix), scaled down to fit 4096×4096; nothing when no frame decodes. Decodes one
    // frame; same threading as probe(). The base answers nothing.
    virtual std::optional<QSize> firstFrameSize(const QString& path) const;

    // Whether the file holds a picture or a sound this program can decode (its first picture,
    // or its first sound, decodes); same threading as probe(). The base answers yes.
    virtual bool decodes(const QString& path) const;

    // The same on the global thread pool. The future carries the VelotrineError when the
    // probe fails (result() rethrows it). The probe must outlive the future.
    QFuture<MediaAsset> probeAsync(const QString& path) const;
};

} // namespace velotrine
