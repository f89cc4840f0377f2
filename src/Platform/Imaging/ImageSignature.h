#pragma once

#include "Platform/Imaging/ImageFileFormat.h"

#include <QByteArrayView>
#include <QString>

namespace velotrine {

// Whether `bytes` begin like a file of the format (GIF8, the PNG signature, FF D8 FF,
// "ftypavif" at byte 4, RIFF....WEBP).
bool hasImageSignature(QByteArrayView bytes, ImageFileFormat format);

// Checks the signature of a written export. On a mismatch the file is deleted and
// VelotrineError::exportFailed "The encoded file did not match the selected JPG format."
// (the format's extension in upper case) is thrown; a file that cannot be read throws
// exportFailed naming it. Any thread.
void validateImageExport(const QString& path, ImageFileFormat format);

} // namespace velotrine
