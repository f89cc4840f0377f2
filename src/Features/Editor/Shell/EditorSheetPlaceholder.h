#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QVBoxLayout;
class QHBoxLayout;

namespace velotrine {

// A plain sheet for a dialog still to come: its title, what it was handed (plain text), an
// optional text field and a row of buttons, each calling what it was given.
class EditorSheetPlaceholder : public QDialog {
    Q_OBJECT

public:
    EditorSheetPlaceholder(const QString& title, QWidget* parent = nullptr);

    void addLine(const QString& text, bool secondary = true);
    // A field with a label above it; every edit goes to `edited`.
    QLineEdit* addField(const QString& label, const QString& text, std::function<void(const QString&)> edited);
    // Buttons stand right-aligned in the order added; the last one is the default.
    void addButton(const QString& title, std::function<void()> call);

private:
    QVBoxLayout* m_lines;
    QHBoxLayout* m_buttons;
};

} // namespace velotrine
