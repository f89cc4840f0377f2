#pragma once

#include <QImage>
#include <QString>

#include <memory>

namespace velotrine {

// Writes an animated WebP with libwebpmux's animation encoder: default preset, lossy,
// quality 82, method 4; every other option keeps libwebp's defaults. Frame i starts at
// i * frameDurationMs; the animation ends at frameCount * frameDurationMs. Pixels go to
// libwebp unpremultiplied (WebP stores straight alpha), each frame in its own zeroed
// buffer.
//
// The assembled file is written atomically by `finish()`; before that, the first frame
// checks that the destination's folder has room for at least its own bytes (a full disk
// throws VelotrineError::diskFull then), and nothing stays of that check.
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
