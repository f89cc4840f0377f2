#pragma once

#include "Core/Audio/AudioSampleSource.h"

namespace velotrine {

// The media engine's audio opener for the analysis in Core/Audio: the first audio track of
// a file, decoded and resampled to 48 kHz float by AudioFileReader. Null when the file has
// no audio track; throws VelotrineError (missingMedia) when it cannot be opened.
std::unique_ptr<AudioSampleSource> openAudioSampleSource(const QString& path, AudioSampleChannels channels);

} // namespace velotrine
