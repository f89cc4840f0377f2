#pragma once

#include "Core/Timeline/CropInteraction.h"

#include <QImage>
#include <QWidget>

class QVariantAnimation;

namespace velotrine {

// The crop sheets' one painted stage: on a dark ground, the picture fitted into the stage
// inset by 24 px, the darkening mask outside the crop, the accent frame with its thirds and
// corner handles, and the loupe while creating or resizing. Presses are taken within the
// picture grown by 28 px and normalised by its size. The exact still shows the loupe; a
// quick frame only stands in until it comes; with neither a spinner turns. Main thread.
class CropStage : public QWidget {
    Q_OBJECT

public:
    explicit CropStage(QWidget* parent = nullptr);

    CropInteraction& interaction() { return m_interaction; }
    const CropInteraction& interaction() const { return m_interaction; }
    void setMediaSize(QSizeF size);

    // The still the user crops (the loupe magnifies it), and optionally a smaller copy of it
    // made off the main thread that the stage scales its picture from.
    void setStill(const QImage& still, const QImage& displaySource = {});
    // A copy of `still` at most `longEdge` pixels long, for setStill. Any thread.
    static QImage displaySourceFor(const QImage& still, int longEdge = kDisplaySourceEdge);
    // A smaller frame shown until the still comes; no loupe.
    void setQuickFrame(const QImage& frame);
    bool hasStill() const { return !m_still.isNull(); }
    const QImage& still() const { return m_still; }
    const QImage& quickFrame() const { return m_quickFrame; }
    bool showsPicture() const { return !m_still.isNull() || !m_quickFrame.isNull(); }
    // True while waiting for any picture (the spinner turns).
    bool showsProgress() const { return !showsPicture(); }

    // The picture's rectangle in the stage.
    QRectF pictureRect() const;
    // Where the loupe is drawn, while it is shown (also while it fades out).
    std::optional<QPointF> loupeCentre() const;
    double loupeOpacity() const { return m_loupeProgress; }
    // Ends the running animations at their end values (tests, and a stage being grabbed).
    void finishAnimations();

    static constexpr int kDisplaySourceEdge = 1600;

signals:
    // The crop rectangle changed (drag steps included).
    void cropChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF normalised(QPointF position) const;
    void syncLoupeAnimation();
    void paintProgress(QPainter& painter, const QRectF& picture);
    // The picture scaled once to the size it is drawn at (a drag repaints it many times).
    const QImage& displayImage(QSize devicePixels);

    CropInteraction m_interaction;
    QImage m_still;
    QImage m_quickFrame;
    QImage m_displaySource;
    QImage m_displayCache;
    bool m_dragging = false;
    bool m_loupeWanted = false;
    std::optional<QPointF> m_loupeFocus; // the last focus, kept while the loupe fades
    double m_loupeProgress = 0;
    QVariantAnimation* m_loupeAnimation;
    QVariantAnimation* m_spinner;
    double m_spinnerAngle = 0;
};

} // namespace velotrine
