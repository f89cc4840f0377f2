#pragma once

#include <QByteArray>

namespace velotrine {

// The frame layout of an MPEG audio stream (MP3), read from its bytes alone.
namespace Mp3Frames {

// True when `bytes` are an optional ID3v2 tag, then one MPEG audio frame or more, each
// starting right where the one before ends, and the last ending at the end of the bytes (or
// where an ID3v1 tag of the last 128 bytes starts). A stream cut inside a frame, bytes that are
// no MPEG audio, a free-format frame (its length is not in its header) and an empty stream
// give false. Pure; any thread.
bool endsOnWholeFrame(const QByteArray& bytes);

} // namespace Mp3Frames

} // namespace velotrine
