#pragma once

#include <QUuid>

class QMenu;

namespace velotrine {

class TimelinePanelModel;

// The transition entries of a cut between two main clips: a section per style group with one
// entry per style (a fresh 0.4 s transition from `clipA` to `clipB`), then "Remove Transition"
// when the project holds one in that direction. No entry changes the selection. Main thread.
namespace TransitionHandleMenu {

inline constexpr double kMenuTransitionSeconds = 0.4;

void addTransitionEntries(QMenu& menu, TimelinePanelModel& model, const QUuid& clipA, const QUuid& clipB);

} // namespace TransitionHandleMenu

} // namespace velotrine
