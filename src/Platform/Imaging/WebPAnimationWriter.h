#pragma once

#include <QImage>
#include <QString>

#include <memory>

namespace velotrine {

// Writes an animated WebP frame by frame as the frames come: each is encoded alone (lossy,
// quality 82, method 4; libwebp's defaults otherwise) over the rectangle where it differs
// from the frame before (the whole first frame), replacing what it covers, and a frame that
// repeats the one before only makes that one last longer. Frame i starts at
// i * frameDurationMs; the animation ends at frameCount * frameDurationMs. Pixels go to
// libwebp unpremultiplied (WebP stores straight alpha).
//
// The file is written through the atomic writer as it is made: each frame reaches the disk
// once the next one shows it is done, so the first write that fails (a full disk throws
// VelotrineError::diskFull) ends the export, and an unfinished animation leaves nothing.
// Failures throw VelotrineError::exportFailed with the messages of the export ("Could not
// create the WebP encoder.", "Could not encode a WebP frame.", ...). One thread at a time.
class WebPAnimationWriter {
public:
    enum class Looping { endless, playOnce };

    WebPAnimationWriter(const QString& destination, Looping looping, int frameDurationMs);
    ~WebPAnimationWriter();
    WebPAnimationWriter(const WebPAnimationWriter&) = delete;
    WebPAnimationWriter& operator=(const WebPAnimationWriter&) = delete;

    // Adds the next frame; the first one creates the encoder at its pixel size, and a later
    // frame of another size fails with "Could not encode a WebP frame.".
    void addFrame(const QImage& frame);
    // Closes the animation at frameCount() * frameDurationMs, assembles and writes it.
    void finish();

    int frameCount() const { return m_frameCount; }

private:
    struct Encoder;
    std::unique_ptr<Encoder> m_encoder;
    QString m_destination;
    Looping m_looping;
    int m_frameDurationMs;
    int m_frameCount = 0;
};

} // namespace velotrine
