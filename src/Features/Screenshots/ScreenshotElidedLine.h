#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

namespace velotrine {

// One plain line of text, elided at the right when it does not fit; never markup.
class ScreenshotElidedLine final : public QWidget {
    Q_OBJECT

public:
    ScreenshotElidedLine(const QFont& font, QColor color, Qt::Alignment alignment, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    void setColor(QColor color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_color;
    Qt::Alignment m_alignment;
};

} // namespace velotrine
