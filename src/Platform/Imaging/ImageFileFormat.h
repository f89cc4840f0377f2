#pragma once

#include <QString>

namespace velotrine {

// The image formats the export writes. The platform layer keeps its own list so it does
// not depend on the project model; the export maps its container onto it.
enum class ImageFileFormat { png, jpg, avif, webp, gif };

// The file extension without a dot ("jpg", "webp", ...), as the export names its files.
QString imageFileExtension(ImageFileFormat format);

} // namespace velotrine
