#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace velotrine {

// A flat push button that reads as a link: its 11-px title in the palette's control accent
// as the appearance changes, a pointing hand over it, never the dialog's default button.
QPushButton* accentLinkButton(const QString& title, QWidget* parent);

} // namespace velotrine
