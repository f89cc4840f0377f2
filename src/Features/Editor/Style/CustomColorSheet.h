#pragma once

#include <QColor>
#include <QColorDialog>
#include <QDialog>
#include <QPointer>

class QAbstractButton;

namespace velotrine {

// The "Custom color" sheet: its title, a colour well and "Cancel" and "Use Color" (the
// default button, so Return presses it). Window-modal, opened with open(), never exec(),
// so no nested event loop runs under a live drag or an autosave. The well opens the
// toolkit's colour chooser with opacity, which edits the sheet's colour as it changes.
// "Use Color" emits `colorChosen` and closes; "Cancel" closes and changes nothing.
// Parented to its selector, so it goes with it.
class CustomColorSheet : public QDialog {
    Q_OBJECT

public:
    explicit CustomColorSheet(QWidget* parent);

    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    QAbstractButton* well() const { return m_well; }
    QAbstractButton* useButton() const { return m_use; }
    QAbstractButton* cancelButton() const { return m_cancel; }
    // The chooser while it is open, else null.
    QColorDialog* chooser() const { return m_chooser; }

signals:
    void colorChosen(const QColor& color);

private:
    void openChooser();

    QColor m_color = Qt::black;
    QAbstractButton* m_well;
    QAbstractButton* m_cancel;
    QAbstractButton* m_use;
    QPointer<QColorDialog> m_chooser;
};

} // namespace velotrine
