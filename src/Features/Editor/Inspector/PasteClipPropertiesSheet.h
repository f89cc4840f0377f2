#pragma once

#include "Core/Commands/ClipPropertyChannels.h"

#include <QDialog>
#include <QList>

#include <functional>

class QLabel;

namespace velotrine {

class InspectorToggleSwitch;
class VelotrineProminentButton;
class VelotrineSecondaryButton;

// The sheet behind "Choose…" of a property paste: one switch per property channel in a
// "Layout" and a "Clip" group, the quick choices "Layout Only", "Select All" and "Clear",
// how many clips the paste reaches, and Cancel (Escape) and Paste (Return, off while nothing
// is ticked). It owns no state: the channels are the editor's, edited through `setChannels`.
class PasteClipPropertiesSheet : public QDialog {
    Q_OBJECT

public:
    PasteClipPropertiesSheet(ClipPropertyChannels channels, int targetCount,
        std::function<void(ClipPropertyChannels)> setChannels, std::function<void()> onPaste,
        std::function<void()> onCancel, QWidget* parent = nullptr);

    ClipPropertyChannels channels() const { return m_channels; }
    // The switch of a channel by its label ("Position"); none for another label.
    InspectorToggleSwitch* toggle(const QString& label) const;
    VelotrineSecondaryButton* quickChoice(const QString& title) const;
    VelotrineProminentButton* pasteButton() const { return m_paste; }
    QString countText() const;

    // "1 clip", else the number and " clips".
    static QString countText(int targetCount);

    static constexpr int kWidth = 360;
    static constexpr int kHeight = 460;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setChannelValue(int rawValue);
    void sync();

    struct Row {
        int bit = 0;
        QString label;
        InspectorToggleSwitch* toggle = nullptr;
    };

    ClipPropertyChannels m_channels;
    std::function<void(ClipPropertyChannels)> m_setChannels;
    std::function<void()> m_onPaste;
    std::function<void()> m_onCancel;
    QList<Row> m_rows;
    QList<VelotrineSecondaryButton*> m_quick;
    QLabel* m_count;
    VelotrineProminentButton* m_paste;
};

} // namespace velotrine
