#pragma once

#include "Core/UI/Lucide.h"
#include "Core/UI/VelotrinePalette.h"

#include <QString>

#include <optional>

class QWidget;

namespace velotrine {

class VelotrineProminentButton;
class VelotrineSecondaryButton;

// Labelled buttons of the pages: a line icon at 14 px and the title, 6 apart, drawn by the
// design system's buttons in their title's colour and state.
namespace IconTitleButtons {

// The title's size: 13 px regular, or 11 px for a small control.
enum class ControlSize { regular, small };

// The title in the secondary button, after `icon` when there is one.
VelotrineSecondaryButton* secondary(
    const QString& title, std::optional<Lucide::Icon> icon, QWidget* parent, ControlSize size = ControlSize::regular);
// White icon and title on the brand gradient, or on the `tint` role of the chrome palette as
// the appearance changes.
VelotrineProminentButton* prominent(const QString& title, Lucide::Icon icon, PaletteRole tint, QWidget* parent);

} // namespace IconTitleButtons

} // namespace velotrine
