#pragma once

#include <QStringView>

namespace velotrine {

// The order a file manager shows names in, without ICU or the process locale: letters
// compare case-insensitively (by case folding), and each run of digits compares by its
// value, so "clip 2" comes before "clip 10". Runs of equal value ("07" and "7") compare
// equal. Returns <0, 0 or >0.
int naturalCompare(QStringView a, QStringView b);

// naturalCompare(a, b) < 0, for sorts.
inline bool naturalLess(QStringView a, QStringView b) { return naturalCompare(a, b) < 0; }

} // namespace velotrine
