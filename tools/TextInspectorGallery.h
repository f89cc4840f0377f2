#pragma once

#include "tools/InspectorGalleryFixture.h"

#include <QList>

namespace velotrine::tool {

// The text inspector's gallery pages, every section open: the default title, a caption with
// three keyframes (one selected), a long title that wraps, a caption with a plate, an
// outline and karaoke, a title with a shadow and warp, and a title on a path, offered and
// missing.
QList<InspectorGalleryFixture> textInspectorGalleryFixtures();

} // namespace velotrine::tool
