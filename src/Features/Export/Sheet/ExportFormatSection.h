#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;
class QLabel;

namespace velotrine {

class ExportFormatCard;
class ExportPresetBar;
class ExportSheetModel;
class ExportSwitchRow;
class InspectorSegmentTrack;

// The preset bar, the video or image tabs over the format cards, the format's line, the
// animation limit's warning, and the layer-only and loop switches.
class ExportFormatSection : public QWidget {
    Q_OBJECT
public:
    explicit ExportFormatSection(ExportSheetModel& model, QWidget* parent = nullptr);

    ExportPresetBar* presetBar() const { return m_presetBar; }
    InspectorSegmentTrack* tabs() const { return m_tabs; }
    const QList<ExportFormatCard*>& cards() const { return m_cards; }
    QLabel* warning() const { return m_warning; }
    ExportSwitchRow* selectedLayers() const { return m_selectedLayers; }
    ExportSwitchRow* loop() const { return m_loop; }

private:
    void rebuildCards();
    void refresh();

    ExportSheetModel& m_model;
    ExportPresetBar* m_presetBar;
    InspectorSegmentTrack* m_tabs;
    QGridLayout* m_cardGrid;
    QList<ExportFormatCard*> m_cards;
    QLabel* m_description;
    QWidget* m_warningRow;
    QLabel* m_warning;
    ExportSwitchRow* m_selectedLayers;
    QLabel* m_selectedLayersHint;
    ExportSwitchRow* m_loop;
};

} // namespace velotrine
