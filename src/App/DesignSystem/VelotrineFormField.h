#pragma once

#include <QWidget>

namespace velotrine {

// The box that marks an input field: the content inset 8 × 6 at the leading edge of the
// full width, on a radius-6 controlFill box with a 1-px controlBorder inside its edge.
class VelotrineFormField : public QWidget {
    Q_OBJECT

public:
    // Takes `content` as its child.
    explicit VelotrineFormField(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content;
};

} // namespace velotrine
