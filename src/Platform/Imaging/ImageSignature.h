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

// Where an image export is written before it is checked: a hidden file beside the
// destination, so the rename into place stays within one folder.
QString stagedImageExportPath(const QString& destination);

// Checks the written file (validateImageExport) and only then renames it over the
// destination, so a file that fails the check never replaces the user's previous one. The
// written file is gone afterwards, whatever happens. Throws validateImageExport's errors and
// exportFailed when the rename fails.
void publishImageExport(const QString& written, const QString& destination, ImageFileFormat format);

} // namespace velotrine
