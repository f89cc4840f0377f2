#pragma once

#include <QString>
#include <QUuid>

namespace velotrine::test {

// A fixed id told apart by its number, readable in a failure's output.
inline QUuid idOf(int n)
{
    return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

} // namespace velotrine::test
