#pragma once

#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

namespace velotrine {

// Upper case, 36 characters, no braces: the form every stored id takes.
QString uuidString(const QUuid& id);

// Reads the 36-character form in any letter case; braces or other forms give nothing.
std::optional<QUuid> uuidFromString(QStringView text);

QUuid makeUuid();

} // namespace velotrine
