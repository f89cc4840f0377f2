#pragma once

#include "Core/UI/Lucide.h"

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

namespace velotrine {

class VelotrineProminentButton;
class VelotrineSecondaryButton;

// The screenshot page's labelled buttons: a line icon at `iconSize` and the title, 6 apart,
// inside the design system's buttons (the label takes no clicks; the button is named by
// the title).
namespace ScreenshotButtons {

// How long the pointer rests on a toolbar control before its tooltip shows.
inline constexpr double kTooltipDelaySeconds = 0.08;

VelotrineSecondaryButton* secondary(const QString& title, std::optional<Lucide::Icon> icon, QWidget* parent);
// White icon and title on the brand gradient, or on `tint`.
VelotrineProminentButton* prominent(
    const QString& title, Lucide::Icon icon, std::optional<QColor> tint, QWidget* parent);

} // namespace ScreenshotButtons

} // namespace velotrine
