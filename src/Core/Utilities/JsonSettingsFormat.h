#pragma once

#include <QIODevice>
#include <QSettings>

namespace velotrine {

// The preferences file: one JSON object, pretty-printed with sorted keys, a key per setting.
// Values keep their type: bools, integers (unsigned past the signed range saturate), doubles,
// strings, lists and maps; bytes are stored as {"@bytes": Base64}. An empty file reads as no
// settings; text that is not a JSON object fails the read (QSettings then keeps nothing).
bool readJsonSettings(QIODevice& device, QSettings::SettingsMap& map);
bool writeJsonSettings(QIODevice& device, const QSettings::SettingsMap& map);

} // namespace velotrine
