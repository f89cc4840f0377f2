#pragma once

#include <QString>
#include <QWidget>

class QPainter;

namespace velotrine {

// The block an empty panel shows in place of its content: the message alone (the title is
// taken and not drawn), word-wrapped in the system font at 12 in the secondary colour, 12 px
// in from every edge, top-left, at full width. An empty message is a 24-px block. Painted
// views draw it with paint(); widget panels use the widget. Main thread.
class PanelPlaceholder : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPadding = 12;

    PanelPlaceholder(const QString& title, const QString& message, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QString message() const { return m_message; }
    void setMessage(const QString& message);

    // The block's height at a width.
    static int heightFor(const QString& message, int width);
    // Draws the block with its top-left corner at `origin`, `width` wide.
    static void paint(QPainter& painter, QPoint origin, int width, const QString& message);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return heightFor(m_message, width); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QString m_message;
};

} // namespace velotrine
