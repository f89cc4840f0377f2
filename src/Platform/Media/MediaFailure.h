#pragma once

#include "Core/Utilities/VelotrineError.h"

#include <QString>

namespace velotrine {

// The error an encoder or writer throws: `kind` is recordingFailed, speechFailed or
// exportFailed (any other kind falls back to exportFailed). An FFmpeg code of "no space left"
// becomes diskFull.
VelotrineError mediaFailure(VelotrineError::Kind kind, const QString& message);
VelotrineError mediaFailure(VelotrineError::Kind kind, const QString& what, int ffmpegCode);

} // namespace velotrine
