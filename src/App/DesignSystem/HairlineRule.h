#pragma once

class QFrame;
class QWidget;

namespace velotrine {

// A 1-px rule across its column in the palette's hairline colour, as sheets, sidebars and
// pages divide their parts.
QFrame* hairlineRule(QWidget* parent = nullptr);
// The same rule upright, 1 px wide and as tall as its row, between side-by-side parts.
QFrame* uprightHairlineRule(QWidget* parent = nullptr);

} // namespace velotrine
