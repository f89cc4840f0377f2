#pragma once

#include <QObject>

namespace velotrine {

// The desktop's contrast preference: the portal's org.freedesktop.appearance contrast
// (1 higher contrast, 0 none), read once over the session bus and followed through its
// SettingChanged signal; off without a portal answer. It is the nearest the Linux desktops
// come to Reduce Transparency, so chrome that fades or shows through stays opaque under it.
// Main thread only.
class SystemContrast : public QObject {
    Q_OBJECT

public:
    static SystemContrast& instance();

    bool prefersHigherContrast() const { return m_higher; }
    // A portal contrast value: 1 asks for higher contrast, anything else does not.
    static bool isHigherContrast(uint portalValue) { return portalValue == 1; }

    // Takes the preference; emits `changed` when it differs. Called by the portal reader, and
    // by tests in its place.
    void setHigherContrast(bool higher);

signals:
    void changed();

private:
    SystemContrast();

    bool m_higher = false;
};

} // namespace velotrine
