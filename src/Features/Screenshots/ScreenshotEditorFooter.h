#pragma once

#include "Features/Screenshots/ScreenshotExportFormat.h"

#include <QWidget>

#include <optional>

class QLabel;
class QSlider;

namespace velotrine {

class ScreenshotElidedLine;
class ScreenshotFormatChips;
class VelotrineProminentButton;
class VelotrineSecondaryButton;

// The row under the screenshot canvas: Copy, the format chips, the quality (or "Lossless"),
// Save…, the status line and New capture. It shows what it is told and reports clicks;
// the editor owns the format and quality.
class ScreenshotEditorFooter final : public QWidget {
    Q_OBJECT

public:
    struct Shown {
        bool copy = true;
        bool save = true;
        bool newCapture = true;
    };

    explicit ScreenshotEditorFooter(Shown shown, QWidget* parent = nullptr);

    // A raw value naming no format shows as png.
    void setFormatRaw(const QString& raw);
    void setQuality(double quality);
    void setStatusMessage(const std::optional<QString>& message);

    // round(q × 100), halves away from zero; "" for a quality that is not finite.
    static QString qualityLabel(double quality);

    ScreenshotFormatChips* formatChips() const { return m_chips; }
    QSlider* qualitySlider() const { return m_slider; }
    QLabel* qualityValue() const { return m_qualityValue; }
    QWidget* qualityRow() const { return m_qualityRow; }
    QLabel* losslessLabel() const { return m_lossless; }
    ScreenshotElidedLine* statusLine() const { return m_status; }
    VelotrineSecondaryButton* copyButton() const { return m_copy; }
    VelotrineProminentButton* saveButton() const { return m_save; }
    VelotrineSecondaryButton* newCaptureButton() const { return m_newCapture; }

signals:
    void copyClicked();
    void saveClicked();
    void newCaptureClicked();
    void formatPicked(ScreenshotExportFormat format);
    void qualityPicked(double quality);

private:
    ScreenshotFormatChips* m_chips = nullptr;
    QWidget* m_qualityRow = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_qualityValue = nullptr;
    QLabel* m_lossless = nullptr;
    ScreenshotElidedLine* m_status = nullptr;
    VelotrineSecondaryButton* m_copy = nullptr;
    VelotrineProminentButton* m_save = nullptr;
    VelotrineSecondaryButton* m_newCapture = nullptr;
};

} // namespace velotrine
