#pragma once

#include <QList>
#include <QUuid>

namespace velotrine {

// The new ids one command gives what it makes (clips, groups, link groups, keyframes, media
// entries, guides). The first execution draws fresh ones; every later execution (a redo) is
// handed the same ids in the same order, so that what the redo makes again carries the ids the
// first run gave it and a later command that names one of them can be redone too. A redo runs
// on the project as the undo left it, which is the project the first execution saw, so it asks
// for its ids in the same order. Main thread, as the command that holds it.
class CreatedIds {
public:
    // One execution's ids, asked for in the order the execution makes its items; it refers to
    // the CreatedIds it came from, which must outlive it.
    class Run {
    public:
        // The id an earlier execution drew at this place, else a new one kept for the next.
        QUuid next();

    private:
        friend class CreatedIds;
        explicit Run(QList<QUuid>& ids)
            : m_ids(ids)
        {
        }

        QList<QUuid>& m_ids;
        qsizetype m_used = 0;
    };

    // Starts an execution's ids at the first one drawn.
    Run run() { return Run(m_ids); }

private:
    QList<QUuid> m_ids; // in the order they were first drawn
};

} // namespace velotrine
