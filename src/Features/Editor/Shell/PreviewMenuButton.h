#pragma once

#include <QToolButton>

namespace velotrine {

// A pull-down of the preview toolbar: an auto-raised tool button whose menu opens at once on
// a press, drawn by the style without the menu indicator. It takes no style sheet, so it
// keeps following the application palette when the appearance changes.
class PreviewMenuButton : public QToolButton {
    Q_OBJECT

public:
    explicit PreviewMenuButton(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velotrine
