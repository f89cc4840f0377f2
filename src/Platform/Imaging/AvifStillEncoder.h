#pragma once

#include <QByteArray>
#include <QImage>

namespace velotrine {

// Encodes one image as AVIF with libavif (see StillImageWriter.h for the settings) and
// returns the file's bytes. `quality` is 0 to 1 and becomes a fixed AV1 quantizer
// round((1 - quality) * 63). Throws VelotrineError::exportFailed "This image encoder is
// unavailable on this computer." when libavif has no AV1 encoder, and "Could not finish
// the still-image export." when encoding fails. Any thread.
QByteArray encodeAvifStill(const QImage& image, double quality);

// True when libavif has an AV1 encoder on this computer. Any thread.
bool avifEncoderAvailable();

// The quantizer a quality maps to.
int avifQuantizerForQuality(double quality);

} // namespace velotrine
