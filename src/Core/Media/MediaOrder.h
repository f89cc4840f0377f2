#pragma once

#include "Core/Models/MediaReference.h"

#include <QList>
#include <QString>

namespace velotrine {

// The order of the media list wherever it is re-sorted: by relative path, natural (numbers
// inside names compared by value, so clip2 before clip10) and case-insensitive, stable.
namespace MediaOrder {

// a before b.
bool lessThan(const QString& a, const QString& b);
void sort(QList<MediaReference>& media);

} // namespace MediaOrder

} // namespace velotrine
