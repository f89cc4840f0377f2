#include "Features/Editor/Sidebar/SidebarMediaRemoval.h"

namespace velotrine::SidebarMediaRemoval {

QList<QUuid> targets(const MediaReference& pending, const QSet<QUuid>& selected, const QList<MediaReference>& listed)
{
    if (!selected.contains(pending.id) || selected.size() < 2)
        return { pending.id };
    QList<QUuid> ids;
    for (const MediaReference& media : listed) {
        if (selected.contains(media.id) && !ids.contains(media.id))
            ids.append(media.id);
    }
    if (ids.isEmpty())
        return { pending.id };
    return ids;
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
