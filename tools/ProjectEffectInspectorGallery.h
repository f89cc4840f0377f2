#pragma once

#include "tools/InspectorGalleryFixture.h"

#include <QList>

namespace velotrine::tool {

// The canvas and cursor inspectors' gallery pages: the canvas inspector for each background
// kind with and without a screen recording, the cursor inspector with "Pointer", "System"
// and "Custom" (with and without an image), and the "Library" menus, open.
QList<InspectorGalleryFixture> projectEffectInspectorGalleryFixtures();

} // namespace velotrine::tool
