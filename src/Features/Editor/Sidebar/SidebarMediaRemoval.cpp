#include "Features/Editor/Sidebar/SidebarMediaRemoval.h"

#include "Features/Editor/MediaBin/MediaBinBrowsing.h"

namespace velotrine::SidebarMediaRemoval {

QList<QUuid> targets(const MediaReference& pending, const QSet<QUuid>& selected, const QList<MediaReference>& listed)
{
    // The same rule as every other action started on a bin item.
    return MediaBinBrowsing::actionSet(pending.id, selected, listed);
}

QString message(const MediaReference& pending, qsizetype targetCount)
{
    if (targetCount < 2) {
        const QString name = pending.relativePath.section(u'/', -1);
        return QStringLiteral("\u201C") + name
            + QStringLiteral("\u201D will be removed from this project. Timeline clips using it are deleted too.");
    }
    return QString::number(targetCount)
        + QStringLiteral(" files will be removed from this project. Timeline clips using them are deleted too.");
}

} // namespace velotrine::SidebarMediaRemoval
