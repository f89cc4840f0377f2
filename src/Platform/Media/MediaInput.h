#pragma once

#include "Platform/Media/FFmpeg.h"

#include <QString>

namespace velotrine::ffmpeg {

// Opens a media file for reading as a plain local file only: the file protocol alone and
// a whitelist of container formats (mov/mp4/m4a, matroska/webm, mp3, wav, caf, aac, flac,
// ogg and still images). A crafted playlist or reference file cannot make FFmpeg read
// other files or the network. Reads the stream info too. Throws VelotrineError
// (missingMedia) with FFmpeg's reason on failure.
InputContext openMediaInput(const QString& path);

// The comma-separated container whitelist used by openMediaInput.
const char* mediaFormatWhitelist();

} // namespace velotrine::ffmpeg
