#pragma once

#include <QWidget>

namespace velotrine {

// A read-only value box: the text in the 11-px monospaced value font at the trailing
// edge (shrinking to 0.7, then elided) on a radius-8 controlFill box at least `minWidth`
// wide.
class InspectorValuePill : public QWidget {
    Q_OBJECT

public:
    explicit InspectorValuePill(const QString& text = {}, int minWidth = 48, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    int m_minWidth;
};

} // namespace velotrine
