#pragma once

#include <QWidget>

class QAbstractButton;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace velotrine {

class ActivitySpinner;
class InspectorSegmentTrack;
class LucideIcon;
class SplitActionButton;
class TimedLineList;
class TranscriptCaptionsPanelModel;
class VelotrineMenuPicker;

// The Captions section of the editor's left sidebar: the header (the section picker, and in
// transcript mode the narration buttons and the source and language menus, in one row when
// they fit and two otherwise), the status line, the list of cues or captions, and the footer
// with the transcribe and placement groups. It shows its model and sends every gesture to
// it; the model outlives nothing it is given. Main thread.
class TranscriptCaptionsPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSectionPickerMinWidth = 132;
    static constexpr int kMenusMinWidth = 148;
    static constexpr int kIconButtonWidth = 28;
    static constexpr int kIconButtonHeight = 26;

    // Takes ownership of the model.
    explicit TranscriptCaptionsPanel(TranscriptCaptionsPanelModel* model, QWidget* parent = nullptr);
    ~TranscriptCaptionsPanel() override;

    TranscriptCaptionsPanelModel& model() const { return *m_model; }
    InspectorSegmentTrack* sectionPicker() const { return m_section; }
    QAbstractButton* recordButton() const { return m_record; }
    QAbstractButton* generateButton() const { return m_generate; }
    VelotrineMenuPicker* sourceMenu() const { return m_sourceMenu; }
    VelotrineMenuPicker* languageMenu() const { return m_languageMenu; }
    QLabel* noSourcesLine() const { return m_noSources; }
    QLabel* statusText() const { return m_statusText; }
    ActivitySpinner* spinner() const { return m_spinner; }
    TimedLineList* list() const { return m_list; }
    SplitActionButton* transcribeGroup() const { return m_transcribe; }
    SplitActionButton* placementGroup() const { return m_place; }
    SplitActionButton* captionsPlacementGroup() const { return m_placeInCaptions; }
    QPushButton* newButton() const { return m_new; }
    // The header holds its menus in a second row.
    bool headerWraps() const { return m_wrapped; }

    // As narrow as the section picker: a narrower sidebar wraps the header.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makeFooter();
    SplitActionButton* makePlacementGroup(bool prominent);
    void refresh();
    void refreshRows();
    void arrangeHeader();
    void updateActiveRows();

    TranscriptCaptionsPanelModel* m_model;
    InspectorSegmentTrack* m_section = nullptr;
    QWidget* m_icons = nullptr;
    QAbstractButton* m_record = nullptr;
    LucideIcon* m_recordIcon = nullptr;
    QAbstractButton* m_generate = nullptr;
    QWidget* m_menus = nullptr;
    VelotrineMenuPicker* m_sourceMenu = nullptr;
    VelotrineMenuPicker* m_languageMenu = nullptr;
    QLabel* m_noSources = nullptr;
    QHBoxLayout* m_firstRow = nullptr;
    QHBoxLayout* m_secondRow = nullptr;
    bool m_wrapped = false;
    ActivitySpinner* m_spinner = nullptr;
    QLabel* m_statusText = nullptr;
    QWidget* m_statusRow = nullptr;
    TimedLineList* m_list = nullptr;
    QWidget* m_transcriptBar = nullptr;
    QWidget* m_captionsBar = nullptr;
    SplitActionButton* m_transcribe = nullptr;
    SplitActionButton* m_place = nullptr;
    SplitActionButton* m_placeInCaptions = nullptr;
    QPushButton* m_new = nullptr;
    int m_tickListener = -1;
};

} // namespace velotrine
