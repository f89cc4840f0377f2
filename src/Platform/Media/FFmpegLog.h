#pragma once

namespace velotrine::ffmpeg {

// Lowers FFmpeg's console chatter (encoder banners, per-stream statistics) to errors, once
// per process; the encoders call it when they open.
void quietLogging();

} // namespace velotrine::ffmpeg
