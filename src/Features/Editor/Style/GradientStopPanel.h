#pragma once

#include "Core/Models/CanvasGradientSpec.h"

#include <QWidget>

class QAbstractButton;

namespace velotrine {

class InAppColorSelector;
class InspectorSlider;

// The controls of the selected stop: "Stop color", "Position" and the "Remove stop" /
// "Add stop" row. Built once; showStop retargets it to another stop's values. Each control
// emits the user's edit; the editor applies it to the stop it has selected. The colour's
// hue drag and the slider's drag are forwarded as this panel's dragStarted/dragFinished.
class GradientStopPanel : public QWidget {
    Q_OBJECT

public:
    explicit GradientStopPanel(QWidget* parent = nullptr);

    void showStop(const CanvasGradientStop& stop, bool canRemove);

    InAppColorSelector* colorSelector() const { return m_color; }
    InspectorSlider* positionSlider() const { return m_position; }
    QAbstractButton* removeButton() const { return m_remove; }
    QAbstractButton* addButton() const { return m_add; }

signals:
    void colorEdited(const QString& hex);
    void positionEdited(double location);
    void removeRequested();
    void addRequested();
    void dragStarted();
    void dragFinished();

private:
    InAppColorSelector* m_color;
    InspectorSlider* m_position;
    QAbstractButton* m_remove;
    QAbstractButton* m_add;
};

} // namespace velotrine
