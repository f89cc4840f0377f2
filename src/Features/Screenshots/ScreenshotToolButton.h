#pragma once

#include "Features/Screenshots/ScreenshotEditorModel.h"

#include <QAbstractButton>

namespace velotrine {

// One tool of the screenshot editor's strip: its line icon at 16 with stroke 2.1 in a
// 34 × 28 button, white on a radius-7 brandAccent box when current, the primary label
// colour on nothing otherwise. Its tooltip and accessible name are the tool's title. It
// takes no focus, so the keys stay with the canvas.
class ScreenshotToolButton final : public QAbstractButton {
    Q_OBJECT

public:
    ScreenshotToolButton(ScreenshotEditorModel::Tool tool, QWidget* parent = nullptr);

    ScreenshotEditorModel::Tool tool() const { return m_tool; }
    bool isCurrent() const { return m_current; }
    void setCurrent(bool current);

    QSize sizeHint() const override { return QSize(34, 28); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScreenshotEditorModel::Tool m_tool;
    bool m_current = false;
};

} // namespace velotrine
