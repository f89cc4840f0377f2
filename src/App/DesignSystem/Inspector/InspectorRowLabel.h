#pragma once

#include <QWidget>

#include <optional>

namespace velotrine {

// The small label in front of an inspector control: caption text (11 px) in the
// secondary label colour, one line, shrinking to 0.8 before it is elided; `width` fixes
// its width, none leaves it at its natural width. A fixed width too narrow for a title of
// several words at 0.8 breaks it over two lines instead; a title not shown whole is the
// label's tooltip.
class InspectorRowLabel : public QWidget {
    Q_OBJECT

public:
    explicit InspectorRowLabel(
        const QString& title, std::optional<int> width = std::nullopt, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QSize sizeHint() const override;
    // The text as drawn: the title, shrunk and elided or broken over two lines.
    QString shownText() const;

    static QFont captionFont();
    static QFont caption2Font();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool wraps() const;

    QString m_title;
    std::optional<int> m_width;
};

} // namespace velotrine
