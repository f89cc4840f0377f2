#pragma once

#include "Features/Export/ExportRun.h"

#include <QImage>
#include <QSize>
#include <QWidget>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace velotrine {

class ExportSheetEngine;
class ExportSheetModel;

// What covers the settings while a run is busy: what is exported, the service's phase and
// status, the percentage with its bar, and the last rendered frame in a card shaped like the
// output. It only reads; it fades in and out over 0.2 s. A new preview picture is scaled to
// the card once and painted from that copy, so a GIF that sends one per frame stays cheap.
class ExportProgressOverlay : public QWidget {
    Q_OBJECT
public:
    ExportProgressOverlay(ExportSheetModel& model, ExportSheetEngine& engine, QWidget* parent = nullptr);

    // Fades in (true) or out and hides (false).
    void setActive(bool active);
    bool isActive() const { return m_active; }

    // The progress held to 0…1, with anything not finite as 0.
    static double shownProgress(double progress);
    // "0%" … "100%", rounded halves away from zero.
    static QString percentText(double progress);
    static QString title(ExportPhase phase, const QString& fileExtension);
    static QString subtitle(const QString& statusText);
    // The card at the output's ratio, at most 570 wide and 420 high.
    static QSize cardSize(QSize output);
    // The bar's fill for a bar `width` wide: at least 8.
    static qreal fillWidth(qreal width, double progress);

    // Takes the engine's newest picture and scales it to the card (the benchmark calls this).
    void takePreviewFrame();
    bool hasFrame() const { return !m_frame.isNull(); }
    QRectF cardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void paintHeader(QPainter& p, const QRectF& row);
    void paintCard(QPainter& p, const QRectF& card);
    void paintProgress(QPainter& p, const QRectF& block);
    QSize outputSize() const;
    bool isStill() const;

    ExportSheetModel& m_model;
    ExportSheetEngine& m_engine;
    QGraphicsOpacityEffect* m_opacity;
    QPropertyAnimation* m_fade;
    bool m_active = false;
    QImage m_frame; // the last picture, scaled to the card
    int m_spinner = 0;
    int m_spinnerPhase = 0;
};

} // namespace velotrine
