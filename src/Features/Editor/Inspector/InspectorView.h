#pragma once

#include <QList>
#include <QWidget>

namespace velotrine {

class InspectorAccordion;

// The contract between the inspector column and every inspector it holds.
//
// - One instance per route key (the inspector type and its form) while that key stays
//   chosen, even when the subject changes to another clip of the same kind: the column then
//   hands the new subject over through setInputs.
// - setInputs is called on every change of the project, the selection, the canvas size and
//   the playhead, also while playing, and in the same turn as the echo of an onLive call
//   (onLive → the live road → the project changed → setInputs, inside the control's own
//   signal). An inspector must therefore never destroy the control whose signal is running,
//   and must not move a control the user is dragging: it keeps the dragged value until the
//   drag ends and takes the inputs' value after.
// - prepareForRemoval() comes before the column deletes the inspector or hides: finish or
//   drop what is pending (a live drag ends through its onCommit, a text waiting out a delay
//   commits) so nothing arrives after the inspector is gone.
// - accordions() lists the sections the column connects to its expand/collapse-all and
//   scroll requests (InspectorColumnHost::connectAccordion). When the title changes the
//   column opens every section again and shows the top; an inspector that closes its
//   sections on appearing does so after that, on its first setInputs.
// - Pointers in the inputs (the project) are valid during the call only; copy what is kept.
// - Callbacks run on the main thread; each is one undoable edit (a live step is none, its
//   commit one).
class InspectorView : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void prepareForRemoval() { }
    virtual QList<InspectorAccordion*> accordions() const { return {}; }
};

template <typename Inputs> class InspectorViewOf : public InspectorView {
public:
    using InspectorView::InspectorView;
    virtual void setInputs(const Inputs& inputs) = 0;
};

} // namespace velotrine
