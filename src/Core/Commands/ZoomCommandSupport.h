#pragma once

#include "Core/Models/ZoomBlock.h"

#include <QList>
#include <QUuid>

namespace velotrine {

struct VelotrineProject;

// Lookups shared by the zoom commands.
namespace ZoomCommandSupport {

// The shortest range a zoom command accepts.
inline constexpr double kShortestRange = 0.05;

bool isTooShort(const ZoomBlock& zoom);
// The first block with the id, or null.
const ZoomBlock* findZoom(const QList<ZoomBlock>& zooms, const QUuid& id);

} // namespace ZoomCommandSupport

} // namespace velotrine
