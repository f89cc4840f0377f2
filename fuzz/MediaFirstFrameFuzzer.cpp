// A mutated small movie, probed and its first frame decoded as import does: no crash, and no
// picture beyond the decoder's size cap whatever the display matrix or the stream sizes say.
#include "Core/Utilities/VelotrineError.h"
#include "FuzzSupport.h"
#include "Platform/Media/FFmpegMediaProbe.h"
#include "Platform/Media/VideoFrameDecoder.h"

#include <QFile>

#include <cmath>

using namespace velotrine;

namespace {

constexpr int kMediaFuzzEdgeCap = 4096; // the cap firstFrameSize sets

QString mediaFuzzFile()
{
    static const QString folder = fuzz::emptyFolder(QStringLiteral("media"));
    return folder + QStringLiteral("/input.mp4");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = mediaFuzzFile();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const FFmpegMediaProbe probe;
    try {
        const MediaAsset asset = probe.probe(path);
        if (const MediaTrack* video = asset.firstTrack(MediaTrackKind::video)) {
            const QTransform& turn = video->preferredTransform;
            fuzz::check(std::abs(turn.m11()) + std::abs(turn.m12()) <= 1.0
                    && std::abs(turn.m21()) + std::abs(turn.m22()) <= 1.0,
                "a display matrix beyond the eight turns and flips was kept");
        }
    } catch (const VelotrineError&) {
        return 0;
    }
    if (const std::optional<QSize> first = probe.firstFrameSize(path)) {
        fuzz::check(first->width() <= kMediaFuzzEdgeCap && first->height() <= kMediaFuzzEdgeCap,
            "a first frame exceeds the size cap");
    }
    return 0;
}
