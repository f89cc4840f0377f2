#pragma once

#include "Core/UI/AppearanceMode.h"
#include "Core/UI/ColorScheme.h"
#include "Core/UI/VelotrinePalette.h"

#include <QPalette>

#include <functional>

namespace velotrine {

// Switches the whole application between light and dark: the process-wide chrome
// palette and a matching QPalette on the Fusion style, so that menus, dialogs and stock
// controls follow. Never animated. Main thread only; needs the QApplication.
class VelotrineAppearance {
public:
    // `system` follows `systemScheme`; `light` and `dark` are themselves.
    static ColorScheme resolvedScheme(AppearanceMode mode, ColorScheme systemScheme);
    static const VelotrinePalette& palette(AppearanceMode mode, ColorScheme systemScheme);

    // The Qt palette of a scheme, built from the chrome palette.
    static QPalette qtPalette(ColorScheme scheme);

    // Stores `palette` as VelotrineChromeContext::palette() and, when `scheme` differs
    // from the last one applied, sets the matching QPalette on the application (which
    // repaints every widget, so it is skipped when nothing changes).
    static void syncPalette(const VelotrinePalette& palette, ColorScheme scheme);

    // Resolves `mode` against the desktop's scheme and syncs. Remembers the mode: while it
    // is `system`, a change of the desktop's scheme syncs again.
    static void applyMode(AppearanceMode mode);
    // applyMode as the preferences store's hook.
    static std::function<void(AppearanceMode)> syncAppearanceHook();

    // How many times a QPalette has been set on the application.
    static int qtPaletteApplications();
};

} // namespace velotrine
