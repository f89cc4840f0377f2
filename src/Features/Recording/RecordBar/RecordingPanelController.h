#pragma once

#include "App/Services/RecordPanelController.h"
#include "Features/Recording/RecordBar/RecordPanelScreens.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

namespace velotrine {

class RecordPanelWindow;

// Owns the record panel window: creates it once, hosts a new bar in it at every show, sizes
// it to what the bar asks, places it and remembers its top-left. Main thread.
class RecordingPanelController final : public QObject, public RecordPanelController {
    Q_OBJECT

public:
    struct Services {
        UserDefaults* defaults = nullptr; // required
        // The screens to place the panel on (none: the application's).
        std::function<RecordPanelScreens()> screens;
        // Builds the bar for a show (none: an empty bar).
        std::function<QWidget*(AppState&, RecordingPanelController&)> makeBar;
    };

    // The application's controller, on the standard preferences; never destroyed.
    static const std::shared_ptr<RecordingPanelController>& shared();

    explicit RecordingPanelController(Services services);
    ~RecordingPanelController() override;

    void show(AppState& state) override;
    QWidget* panel() const override;
    bool wantsVisible() const override { return m_wantsVisible; }
    void setWantsVisible(bool wanted) override { m_wantsVisible = wanted; }
    void saveOrigin(QPoint origin) override;

    // Shows `bar` (owned from now on) in the panel: the body of show().
    void showBar(QWidget* bar);
    // Saves the origin and takes the panel off the screen; it stays for the next show.
    void hide();
    // Puts a visible panel back above other windows, without taking the focus.
    void bringToFront();
    // Lets other windows cover the panel (the region picker); bringToFront() undoes it.
    void parkBehindOtherWindows();
    // Sizes the panel for what the bar shows, keeping its top edge; the bar's only call.
    void resizeToFit(double width, double height);
    // Moves the panel beside a captured rectangle in X root-window pixels.
    void positionBesideCaptureTarget(const QRectF& rootPixels);
    // The remembered origin; none when missing or malformed.
    std::optional<QPointF> loadSavedOrigin() const;

    // How many times the controller changed the window's geometry.
    int geometryWrites() const { return m_geometryWrites; }

private:
    RecordPanelScreens screens() const;
    QSizeF fittingSize() const;
    void applySize(QSizeF target);
    void applyFrame(QPointF topLeft, QSizeF size);
    void panelMoved(QPoint topLeft);

    Services m_services;
    QPointer<RecordPanelWindow> m_panel;
    bool m_wantsVisible = false;
    bool m_mapped = false;
    QPoint m_lastSetTopLeft;
    int m_geometryWrites = 0;
};

} // namespace velotrine
