#pragma once

#include <QWidget>

#include <optional>

namespace velotrine {

// The small label in front of an inspector control: caption text (11 px) in the
// secondary label colour, one line, shrinking to 0.8 before it is elided; `width` fixes
// its width, none leaves it at its natural width.
class InspectorRowLabel : public QWidget {
    Q_OBJECT

public:
    explicit InspectorRowLabel(
        const QString& title, std::optional<int> width = std::nullopt, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QSize sizeHint() const override;

    static QFont captionFont();
    static QFont caption2Font();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    std::optional<int> m_width;
};

} // namespace velotrine
