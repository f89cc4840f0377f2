#pragma once

#include "tools/InspectorGalleryFixture.h"

#include <QList>

namespace velotrine::tool {

// The zoom inspector's gallery pages, every section open, over a still of a generated
// recording: following the cursor and not, and with three blocks selected; and the column's
// placement preview with its chrome for 16:9, 4:5 and 9:16 recordings, with and without a
// still, and during a drag.
QList<InspectorGalleryFixture> zoomInspectorGalleryFixtures();

} // namespace velotrine::tool
