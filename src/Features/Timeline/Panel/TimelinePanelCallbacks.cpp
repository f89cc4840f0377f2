#include "Features/Timeline/Panel/TimelinePanelCallbacks.h"

#include "Features/Timeline/TimelineLogging.h"

#include <QSet>
#include <QString>

namespace velotrine {

void TimelinePanelCallbacks::reportAbsent(const char* name)
{
    bool optional = false;
    forEach([&](const char* candidate, auto, Need need) {
        if (qstrcmp(candidate, name) == 0)
            optional = need == Need::optional;
    });
    if (optional)
        return;
    // Main thread only, like every caller.
    static QSet<QString> reported;
    const QString key = QString::fromLatin1(name);
    if (reported.contains(key))
        return;
    reported.insert(key);
    qCWarning(lcTimeline) << "timeline callback" << name << "is not connected";
}

} // namespace velotrine
