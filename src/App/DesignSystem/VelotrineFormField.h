#pragma once

#include <QWidget>

namespace velotrine {

// The box that marks an input field: the content fills the full width, inset 8 × 6, on a
// radius-6 controlFill box with a 1-px controlBorder inside its edge, which is the content's
// background (a line edit draws none of its own). A click anywhere on the box focuses the
// content (it is the box's focus proxy), and the editor counts a press on the box of a text
// field as a press in the text.
class VelotrineFormField : public QWidget {
    Q_OBJECT

public:
    // Takes `content` as its child.
    explicit VelotrineFormField(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* m_content;
};

} // namespace velotrine
