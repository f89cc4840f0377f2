#pragma once

#include <QWidget>

namespace velotrine {

class VelotrineProminentButton;
class VelotrineSecondaryButton;

// The bar under a drafted crop rectangle: "Cancel" (small secondary) and "Apply crop"
// (small prominent in controlAccent), 8 apart, inset 10 × 8, on the elevated colour at 0.9
// in a radius-10 box with a soft shadow. The widget has room around the box for the shadow;
// `boxCentre()` is the box's centre in widget coordinates. It reports clicks only.
class ScreenshotCropBar final : public QWidget {
    Q_OBJECT

public:
    explicit ScreenshotCropBar(QWidget* parent = nullptr);

    QPointF boxCentre() const;
    // Places the widget so that the box's centre is at `centre` (parent coordinates).
    void centreOn(QPointF centre);

    VelotrineSecondaryButton* cancelButton() const { return m_cancel; }
    VelotrineProminentButton* applyButton() const { return m_apply; }

signals:
    void cancelClicked();
    void applyClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF box() const;

    VelotrineSecondaryButton* m_cancel;
    VelotrineProminentButton* m_apply;
};

} // namespace velotrine
