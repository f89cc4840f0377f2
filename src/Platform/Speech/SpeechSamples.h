#pragma once

#include <QString>

#include <cstdint>
#include <stop_token>
#include <vector>

namespace velotrine {

// The sound of a file as the recognisers hear it: mono, 16 kHz, 16-bit.
namespace SpeechSamples {

// Decodes the first audio track (through the media engine's plain-file opener) and
// resamples it with libswresample. A file without sound gives no samples; `stop` is checked
// between chunks (VelotrineError::cancelled); the opener's errors pass through. Blocking.
std::vector<std::int16_t> read(const QString& path, std::stop_token stop = {});

} // namespace SpeechSamples

} // namespace velotrine
