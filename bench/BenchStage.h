#pragma once

#include "Core/Utilities/HostClock.h"
#include "Features/Editor/Preview/PreviewPlayer.h"
#include "Features/Editor/Preview/PreviewPlayerState.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cmath>

namespace velotrine::bench {

// Runs the event loop for `seconds` of host time.
inline void runStageEventsFor(double seconds)
{
    const double until = HostClock::now() + seconds;
    while (HostClock::now() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

// Runs the event loop asleep until `hostTime`, as the ticker's timer waits, so the process's
// processor time holds no spinning: the wait is rounded up to the timer's whole millisecond,
// and the ticks' times stay absolute, so none drifts. A tick that is already late still runs the
// events posted since the last one, as the application's loop does between two paints: a stage
// whose ticks all run late would otherwise never hear that its player's seek landed.
inline void sleepUntilStageTick(double hostTime)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double waitMs = (hostTime - HostClock::now()) * 1000;
    if (waitMs > 0) {
        QEventLoop loop;
        QTimer wake;
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
        wake.start(int(std::ceil(waitMs)));
        loop.exec();
    }
}

// Shows `stage` at `size` over `inputs` and waits (30 s at most) for its player to load.
inline void showLoadedStage(PreviewPlayer& stage, const PreviewPlayerInputs& inputs, QSize size)
{
    stage.resize(size);
    stage.setInputs(inputs);
    stage.show();
    const double deadline = HostClock::now() + 30;
    while ((!stage.state().player || stage.state().isLoadingPlayer) && HostClock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

} // namespace velotrine::bench
