#pragma once

#include <QWidget>

namespace velotrine {

// A short explanatory line: caption-2 text (10 px), secondary, shrinking to 0.8 and then
// cut to two lines; it always takes the height its lines need.
class InspectorHint : public QWidget {
    Q_OBJECT

public:
    explicit InspectorHint(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The text as shown at `width`: the font scale and the lines.
    struct Shown {
        QString text;
        qreal scale;
    };
    Shown shown(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_text;
};

} // namespace velotrine
