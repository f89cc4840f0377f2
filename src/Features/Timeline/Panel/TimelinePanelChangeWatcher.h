#pragma once

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace velotrine {

class TimelinePanelModel;
class TimelinePanelUpkeep;

// Runs the panel's change handlers after every input push and every playhead or play-area change: it
// compares the playhead, the length, the project id, the time origin, both signatures and
// whether a play area exists with their last values and runs the handler of each that
// changed, in that order, never for a first value. A value changed by a handler is seen after
// that handler, never recursively. The zoom level's handler is the model's own. Main thread.
class TimelinePanelChangeWatcher : public QObject {
    Q_OBJECT

public:
    TimelinePanelChangeWatcher(TimelinePanelModel& model, TimelinePanelUpkeep& upkeep, QObject* parent = nullptr);

    // The appearance handler: on each showing of the panel.
    void appeared();
    // Compares and runs what changed; inputChanged rebuilds the signatures first.
    void check(bool inputChanged);

private:
    struct Watched {
        double playhead = 0;
        double duration = 0;
        std::optional<QUuid> projectID;
        double timeOrigin = 0;
        QString mutationSignature;
        QString waveformSignature;
        bool hasPlayRange = false;
    };
    Watched read() const;
    void projectChanged();
    void releaseSkipNextTurn();

    TimelinePanelModel& m_model;
    TimelinePanelUpkeep& m_upkeep;
    std::optional<Watched> m_last;
    QString m_mutationSignature;
    QString m_waveformSignature;
    bool m_running = false;
    bool m_again = false;
    bool m_againInput = false;
};

} // namespace velotrine
