#pragma once

#include "Core/UI/ColorScheme.h"
#include "Core/UI/VelotrinePalette.h"

#include <QObject>

namespace velotrine {

// The one process-wide chrome palette, for every drawing that reads colours. It starts as
// the dark palette and is replaced only by VelotrineAppearance::syncPalette, which emits
// `changed` when the palette really changes. Main thread only.
class VelotrineChromeContext : public QObject {
    Q_OBJECT

public:
    static VelotrineChromeContext& instance();

    static const VelotrinePalette& palette() { return instance().m_palette; }
    static ColorScheme scheme() { return instance().m_scheme; }
    // The primary label colour of the current scheme.
    static QColor primaryLabel() { return palette().primaryLabel; }

signals:
    void changed();

private:
    friend class VelotrineAppearance;
    VelotrineChromeContext() = default;
    void store(const VelotrinePalette& palette, ColorScheme scheme);

    VelotrinePalette m_palette = VelotrinePalette::dark();
    ColorScheme m_scheme = ColorScheme::dark;
};

} // namespace velotrine
