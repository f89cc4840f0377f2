#pragma once

#include "tools/InspectorGalleryFixture.h"

#include <QList>

namespace velotrine::tool {

// The gallery pages of the webcam, key display and interaction sounds inspectors: the
// webcam with defaults, with zoom sync on and "Grow", and with both motions off; the key
// display; the sounds with both kinds on, with typing off, and with both off.
QList<InspectorGalleryFixture> projectSettingsInspectorGalleryFixtures();

} // namespace velotrine::tool
