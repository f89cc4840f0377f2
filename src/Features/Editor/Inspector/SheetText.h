#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace velotrine {

enum class SheetTextStyle { headline, subheadline, secondary };

// A plain-text label of an editor sheet: the headline (15 semibold), a subheadline (12,
// secondary colour) or secondary body text, following the palette when it changes.
QLabel* sheetLabel(const QString& text, SheetTextStyle style, QWidget* parent);

} // namespace velotrine
