#pragma once

#include "Core/Models/MediaReference.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

namespace velotrine {

// What the "Remove from project?" dialog removes and says. The targets are computed once and
// serve both the message and the command, so the count the user reads is what goes.
namespace SidebarMediaRemoval {

// The pending item alone, unless it is selected with at least one other: then the selected
// items among `listed` (the media bin's open folder after its search and filter), in listed
// order, or the pending item alone when none of those is selected.
QList<QUuid> targets(const MediaReference& pending, const QSet<QUuid>& selected, const QList<MediaReference>& listed);

// "“clip.mov” will be removed from this project. Timeline clips using it are deleted too." for
// fewer than two targets, else "N files will be removed from this project. Timeline clips using
// them are deleted too."
QString message(const MediaReference& pending, qsizetype targetCount);

} // namespace SidebarMediaRemoval

} // namespace velotrine
