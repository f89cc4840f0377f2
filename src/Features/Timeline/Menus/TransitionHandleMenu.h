#pragma once

#include "Features/Timeline/Blocks/TransitionCutHandles.h"

#include <QPoint>
#include <QUuid>

#include <functional>
#include <memory>

class QMenu;

namespace velotrine {

class TimelinePanelModel;

// The transition entries of a cut between two main clips: a section per style group with one
// entry per style (a fresh 0.4 s transition from `clipA` to `clipB`), then "Remove Transition"
// when the project holds one in that direction. No entry changes the selection. Main thread.
namespace TransitionHandleMenu {

inline constexpr double kMenuTransitionSeconds = 0.4;

void addTransitionEntries(QMenu& menu, TimelinePanelModel& model, const QUuid& clipA, const QUuid& clipB);

// The menu of a cut handle. Empty: a section per style group of "Add <style>" entries, each
// adding a fresh transition and selecting it. Holding a transition: the styles by title, each
// restyling it (same id and duration), then "Remove".
std::unique_ptr<QMenu> build(TimelinePanelModel& model, const TransitionCutPair& pair);
// Builds and presents the menu at a screen position.
void show(TimelinePanelModel& model, const TransitionCutPair& pair, QPoint globalPosition);
// Runs a built menu; tests replace it. The default runs it modally.
using Presenter = std::function<void(QMenu&, QPoint globalPosition)>;
void setPresenter(Presenter presenter);

} // namespace TransitionHandleMenu

} // namespace velotrine
