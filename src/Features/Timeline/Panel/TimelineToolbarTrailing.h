#pragma once

#include <QWidget>

class QMenu;
class QSlider;

namespace velotrine {

class TimelinePanelModel;
class TimelineToolbarButton;
class TimelineToolbarMenuButton;

// The toolbar's trailing controls, which never scroll: the customise menu button, zoom out,
// the zoom slider, zoom in, fit, and the toggle of the animation key list; 22 x 22 buttons
// with the platform's tooltip. Main thread.
class TimelineToolbarTrailing : public QWidget {
    Q_OBJECT

public:
    TimelineToolbarTrailing(TimelinePanelModel& model, QMenu* customizeMenu, QWidget* parent = nullptr);

    TimelineToolbarMenuButton* menuButton() const { return m_menuButton; }
    QSlider* zoomSlider() const { return m_zoom; }
    TimelineToolbarButton* zoomOutButton() const { return m_zoomOut; }
    TimelineToolbarButton* zoomInButton() const { return m_zoomIn; }
    TimelineToolbarButton* fitButton() const { return m_fit; }
    TimelineToolbarButton* listToggle() const { return m_list; }

    // The slider runs linearly over the zoom levels, in hundredths.
    static int sliderValue(double pixelsPerSecond);
    static double pixelsPerSecond(int sliderValue);

    // Follows the zoom level, the animation panel's preference and the inputs.
    void sync();

private:
    TimelinePanelModel& m_model;
    TimelineToolbarMenuButton* m_menuButton;
    TimelineToolbarButton* m_zoomOut;
    QSlider* m_zoom;
    TimelineToolbarButton* m_zoomIn;
    TimelineToolbarButton* m_fit;
    TimelineToolbarButton* m_list;
};

} // namespace velotrine
