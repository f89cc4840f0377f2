#pragma once

#include <QImage>
#include <QString>

#include <memory>

namespace velotrine {

// Writes an animated GIF frame by frame: libimagequant picks a palette of up to 256
// colours for each frame (dithered, one local colour table per frame), giflib writes the
// LZW data. Frames are quantised on a small pool of worker threads while the caller
// produces the next ones, and written in the order they were added, so the file does not
// depend on the number of threads. Memory stays bounded: only a few frames are in flight.
//
// Timing: frame i ends at round((i + 1) * 100 / frameRate) hundredths of a second, so each
// delay is 1/frameRate rounded to GIF's hundredths while the whole animation keeps its
// length (a fixed 3/100 s at 30 fps would play 10 % fast).
// Looping: `endless` writes the NETSCAPE2.0 application extension with the loop count 0;
// `playOnce` writes no such extension, which every decoder plays a single time (a loop
// count of 1 in the extension means "repeat once" to browsers).
// Transparency: a GIF pixel is opaque or clear; alpha below 128 becomes the clear colour.
// Every frame covers the whole canvas and is disposed to the background, so clear areas
// never show the previous frame.
//
// The file is written through a temporary file renamed into place by `finish()`; a writer
// destroyed before `finish()` leaves no file. Failures throw VelotrineError::exportFailed:
// "Could not create the GIF export." when the file cannot be opened, "Could not finish the
// GIF export." for every later failure. Use from one thread at a time.
class GifAnimationWriter {
public:
    enum class Looping { endless, playOnce };

    GifAnimationWriter(const QString& destination, Looping looping, double frameRate);
    ~GifAnimationWriter();
    GifAnimationWriter(const GifAnimationWriter&) = delete;
    GifAnimationWriter& operator=(const GifAnimationWriter&) = delete;

    // Adds the next frame. The first frame fixes the canvas size; a later frame of another
    // size is scaled to it.
    void addFrame(const QImage& frame);
    // Writes the outstanding frames and the trailer and moves the file into place.
    void finish();

    int frameCount() const;

    // The delay of frame `index` in hundredths of a second.
    static int frameDelayCentiseconds(int index, double frameRate);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace velotrine
