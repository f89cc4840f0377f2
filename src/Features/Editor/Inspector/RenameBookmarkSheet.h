#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

namespace velotrine {

class VelotrineProminentButton;

// The small sheet that renames a bookmark: a title, a hint and one field for the label, with
// Cancel (Escape) and Save (Return). It keeps no model: every edit goes to `setDraft`, and the
// editor decides what Save does with the draft. The field has the focus when the sheet shows.
class RenameBookmarkSheet : public QDialog {
    Q_OBJECT

public:
    RenameBookmarkSheet(const QString& draft, std::function<void(const QString&)> setDraft,
        std::function<void()> onCancel, std::function<void()> onSave, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    VelotrineProminentButton* saveButton() const { return m_save; }

    static constexpr int kWidth = 340;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* m_field;
    VelotrineProminentButton* m_save;
    std::function<void()> m_onCancel;
    std::function<void()> m_onSave;
};

} // namespace velotrine
