#pragma once

#include <QDialog>

class QLineEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace velotrine {

// The reference card of the keyboard shortcuts: a fixed 520 × 620 sheet with a filter field
// over the catalogue's seven sections. "Done" (also Return) and Escape close it. Each sheet
// starts with an empty filter. Main thread.
class KeyboardShortcutsSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 620;

    explicit KeyboardShortcutsSheet(QWidget* parent = nullptr);

    QString query() const;
    void setQuery(const QString& query);

private:
    void rebuildList();
    QWidget* makeHeader();
    QWidget* makeSearchBar();

    QLineEdit* m_queryField = nullptr;
    QToolButton* m_clearButton = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_listContent = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
};

} // namespace velotrine
