#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;

namespace velotrine {

// A titled group inside a card: the title (11 px semibold, secondary) when there is one,
// then the rows 12 apart, inset 10, on a radius-8 subtleFill box with a 1-px hairline
// border inside its edge. Without a title no space is kept for one.
class InspectorSettingGroup : public QWidget {
    Q_OBJECT

public:
    explicit InspectorSettingGroup(std::optional<QString> title = std::nullopt, QWidget* parent = nullptr);
    void addRow(QWidget* row);
    bool hasTitle() const { return m_hasTitle; }
    // The title's label; none without a title.
    QLabel* titleLabel() const { return m_title; }

private:
    QWidget* m_box;
    QLabel* m_title = nullptr;
    QVBoxLayout* m_rows;
    bool m_hasTitle;
};

} // namespace velotrine
