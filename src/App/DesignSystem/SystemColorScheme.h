#pragma once

#include "Core/UI/ColorScheme.h"

#include <QObject>

#include <optional>

namespace velotrine {

// The desktop's light or dark preference: the portal's org.freedesktop.appearance
// color-scheme (1 dark, 2 light), read once over the session bus and followed through
// its SettingChanged signal. Without a portal answer or preference (Xvfb, no session
// bus), the lightness of the style's standard window colour decides. Main thread only.
class SystemColorScheme : public QObject {
    Q_OBJECT

public:
    static SystemColorScheme& instance();

    ColorScheme scheme() const;

    // The scheme of a portal color-scheme value: 1 dark, 2 light, anything else none.
    static std::optional<ColorScheme> fromPortalValue(uint value);
    // The scheme the current style's standard window colour suggests.
    static ColorScheme fallbackScheme();

    // Takes the portal's preference (none: no preference); emits `schemeChanged` when the
    // resolved scheme changes. Called by the portal reader, and by tests in its place.
    void setPortalScheme(std::optional<ColorScheme> scheme);

signals:
    void schemeChanged();

private:
    SystemColorScheme();

    std::optional<ColorScheme> m_portalScheme;
};

} // namespace velotrine
