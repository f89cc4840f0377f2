#pragma once

#include "Features/Screenshots/ScreenshotEditorModel.h"

#include <QList>
#include <QWidget>

class QLabel;
class QSlider;

namespace velotrine {

class ScreenshotSwatchButton;

// The style controls of the screenshot toolbar, on a radius-10 box: the Size group ("Size",
// a slider over 14…72 in steps of 1, 72…120 wide, and the whole-number value) when the size
// matters, then "Color" and the seven swatches, pushed to the left. It shows the state it
// is given and reports picks; the toolbar applies them.
class ScreenshotStyleControls final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSmallestSize = 14;
    static constexpr int kLargestSize = 72;

    explicit ScreenshotStyleControls(QWidget* parent = nullptr);

    void showState(const ScreenshotEditorState& state);
    // The size as the value shows it: the fraction dropped.
    static QString sizeLabel(double size);

    QWidget* sizeGroup() const { return m_sizeGroup; }
    QSlider* sizeSlider() const { return m_slider; }
    QLabel* sizeValue() const { return m_value; }
    const QList<ScreenshotSwatchButton*>& swatches() const { return m_swatches; }

signals:
    void sizePicked(double size);
    void colorPicked(const QString& hex);

private:
    QWidget* m_sizeGroup;
    QSlider* m_slider;
    QLabel* m_value;
    QList<ScreenshotSwatchButton*> m_swatches;
};

} // namespace velotrine
