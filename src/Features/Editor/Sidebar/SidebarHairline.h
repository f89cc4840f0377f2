#pragma once

#include <QWidget>

namespace velotrine {

// A 1-px line across the column in the palette's hairline colour, as the sidebar and its
// panels divide their parts.
QWidget* makeSidebarHairline(QWidget* parent);

} // namespace velotrine
