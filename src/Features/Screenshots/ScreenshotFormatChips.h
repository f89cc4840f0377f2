#pragma once

#include "Features/Screenshots/ScreenshotExportFormat.h"

#include <QWidget>

namespace velotrine {

// The format chooser of the screenshot footer: one painted chip per format (PNG, JPEG,
// WebP, AVIF), the current one filled with controlAccent, on a toolbarInactiveFill box.
// A click on a chip emits `picked`; the caller owns the choice.
class ScreenshotFormatChips final : public QWidget {
    Q_OBJECT

public:
    explicit ScreenshotFormatChips(QWidget* parent = nullptr);

    void setCurrent(ScreenshotExportFormat format);
    ScreenshotExportFormat current() const { return m_current; }
    // The chip of a format, in widget coordinates.
    QRectF chipRect(ScreenshotExportFormat format) const;
    QSize sizeHint() const override;

signals:
    void picked(ScreenshotExportFormat format);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::optional<ScreenshotExportFormat> formatAt(QPointF point) const;

    ScreenshotExportFormat m_current = ScreenshotExportFormat::png;
};

} // namespace velotrine
