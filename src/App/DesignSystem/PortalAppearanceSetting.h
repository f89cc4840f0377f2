#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QString>

#include <optional>

namespace velotrine {

// One number of the desktop portal's org.freedesktop.appearance settings (color-scheme,
// contrast…), read once over a bus and followed through the portal's SettingChanged signal.
// None without a portal answer (Xvfb, no session bus). Main thread only.
class PortalAppearanceSetting final : public QObject {
    Q_OBJECT

public:
    PortalAppearanceSetting(QString key, QDBusConnection bus, QObject* parent = nullptr);

    const std::optional<uint>& value() const { return m_value; }

public slots:
    // The receiver of the portal's SettingChanged (QtDBus connects public slots only).
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

signals:
    // The portal announced a new number for the key.
    void valueChanged(uint value);

private:
    void read(QDBusConnection& bus);

    QString m_key;
    std::optional<uint> m_value;
};

} // namespace velotrine
