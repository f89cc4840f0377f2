#pragma once

#include <QWidget>

namespace velotrine {

class InspectorRowLabel;
class InspectorStepper;

// A count row: the word and the shown number ("Sides 6"), and at the trailing edge the
// up-and-down stepper over the range. The stored count shows clamped into the range; a
// step emits the stepped value. A held stepper is one dragStarted/dragFinished pair. The
// caller owns the value. Main thread.
class InspectorStepperRow : public QWidget {
    Q_OBJECT

public:
    InspectorStepperRow(const QString& word, qint64 lower, qint64 upper, QWidget* parent = nullptr);

    void setValue(qint64 stored);
    qint64 shownValue() const { return m_shown; }
    QString text() const;
    InspectorStepper* stepper() const { return m_stepper; }

signals:
    void valueEdited(qint64 value);
    void dragStarted();
    void dragFinished();

private:
    QString m_word;
    qint64 m_lower;
    qint64 m_upper;
    qint64 m_shown;
    InspectorRowLabel* m_label;
    InspectorStepper* m_stepper;
};

} // namespace velotrine
