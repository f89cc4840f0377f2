#pragma once

#include <QWidget>

#include <functional>

class QGridLayout;
class QSlider;

namespace velotrine {

class EditorController;
class VelotrineSecondaryButton;

// Stands in for the timeline panel: it takes the same inputs, callbacks and bindings the
// panel will (the controller's), shows the inputs and offers the callbacks as buttons.
// The zoom slider writes the timeline's scale binding.
class TimelinePanelPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit TimelinePanelPlaceholder(EditorController& controller, QWidget* parent = nullptr);

    // The button offering a callback, by its title.
    VelotrineSecondaryButton* button(const QString& title) const;
    QSlider* zoomSlider() const { return m_zoom; }
    // The summary line of the inputs, as shown.
    QString summaryText() const;
    QString breadcrumbText() const;

    // The slider runs over log2 of the scale, in hundredths.
    static int sliderValue(double pointsPerSecond);
    static double pointsPerSecond(int sliderValue);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void addButton(const QString& title, std::function<void()> call);
    void syncZoom();

    EditorController& m_controller;
    QGridLayout* m_grid;
    QSlider* m_zoom;
    QList<VelotrineSecondaryButton*> m_buttons;
};

} // namespace velotrine
