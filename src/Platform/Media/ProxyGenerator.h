#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

class MediaProbe;

// Makes the package's edit proxies: small H.264 copies of its videos in Proxies/, read by the
// preview, scrubbing, freeze frames and (when asked) the export. The screen recording's proxy
// is Proxies/screen_proxy_<540|720|1080>.mov, an imported video's lies under
// Proxies/Imported/ (EditProxyPaths). Our own transcoder: frames are decoded straight into the
// quality's box (turned for portrait pictures, never enlarged) and come out upright, so the
// proxy carries the identity matrix; H.264 in MOV with fast start and a key frame every 15
// frames (MPEG-4 Part 2 where libx264 is not installed), and AAC sound whenever the source has
// sound.
//
// A proxy is fresh when its modification time is not earlier than the source's. A source with
// alpha (ProRes 4444, 'ap4h' or 'ap4x') or one whose longer side is at most the quality's edge
// plus 8 gets no proxy. The proxy is written to a temporary file in its folder and renamed
// into place on success; a failed transcode removes it, so no partial proxy is ever kept.
//
// Threads: the ensure calls block the calling thread for the whole transcode; callers run them
// on the thread pool one after another. Calls for one proxy file are serialised by a lock per
// path, so two generators never write one file. Stateless otherwise.
class ProxyGenerator {
public:
    // Whether FFmpeg has the encoder of that name ("libx264", "mpeg4").
    using EncoderAvailable = std::function<bool(const char* name)>;

    // The probe reads the source's tracks (FFmpegMediaProbe when none is given); `available`
    // answers which encoders are installed (FFmpeg's own list when none is given).
    explicit ProxyGenerator(std::shared_ptr<const MediaProbe> probe = {}, EncoderAvailable available = {});

    // The screen proxy for the edge's quality from the package-relative source. True when a
    // fresh proxy exists afterwards; false without a source, for a source with alpha (an older
    // proxy of that quality is removed) or a small one. Throws SystemError when the folder
    // cannot be made or the old proxy removed, and VelotrineError::exportFailed when the
    // transcode fails ("Could not create proxy export session" with neither libx264 nor mpeg4).
    bool ensureScreenProxy(const QString& packageURL, const QString& sourceRelativePath, int maxEdge) const;
    // The same for an imported video; the proxy's absolute path, or nothing in the three cases
    // above (an older proxy is then kept).
    std::optional<QString> ensureMediaProxy(
        const QString& packageURL, const QString& sourceRelativePath, int maxEdge) const;

    // The screen proxy to read for an edge (may not exist).
    static QString resolvedProxyURL(const QString& packageURL, int maxEdge);
    // A file is there and has an audio track.
    static bool assetHasAudio(const QString& path);

private:
    enum class Variant { screen, imported };
    std::optional<QString> ensure(
        const QString& packageURL, const QString& sourceRelativePath, int maxEdge, Variant variant) const;

    std::shared_ptr<const MediaProbe> m_probe;
    EncoderAvailable m_encoderAvailable;
};

} // namespace velotrine
