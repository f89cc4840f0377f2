#pragma once

#include "Features/Recording/RecordBar/SourcePanel.h"

#include <QWidget>

#include <array>

class QVBoxLayout;

namespace velotrine {

class RecordBarRailButton;
class RecordBarRecordControl;

// The bar's left column: the drag handle, the four source buttons, the five option toggles,
// the record control and the close button. It only draws what it is told and forwards clicks.
class RecordBarSourceRail final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 56;

    explicit RecordBarSourceRail(QWidget* parent = nullptr);

    // While recording only the handle and the close button (which then discards) show.
    void setRecording(bool recording);
    void setSourceActive(SourcePanel panel, bool active);
    void setOptionOn(RecordBarOption option, bool on);

    RecordBarRailButton* sourceButton(SourcePanel panel) const { return m_sources[std::size_t(panel)]; }
    RecordBarRailButton* optionButton(RecordBarOption option) const { return m_options[std::size_t(option)]; }
    RecordBarRailButton* closeButton() const { return m_close; }
    RecordBarRecordControl* recordControl() const { return m_recordControl; }

signals:
    void sourceClicked(SourcePanel panel);
    void optionClicked(RecordBarOption option);
    void closeClicked();

private:
    std::array<RecordBarRailButton*, 4> m_sources {};
    std::array<RecordBarRailButton*, 5> m_options {};
    QList<QWidget*> m_idleOnly;
    QWidget* m_recordingSpacer = nullptr;
    QWidget* m_idleSpacer = nullptr;
    QVBoxLayout* m_column = nullptr;
    RecordBarRecordControl* m_recordControl = nullptr;
    RecordBarRailButton* m_close = nullptr;
    bool m_recording = false;
};

} // namespace velotrine
