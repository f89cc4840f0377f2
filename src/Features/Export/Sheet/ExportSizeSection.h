#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace velotrine {

class ExportAspectLockButton;
class ExportSheetModel;
class ExportSizeChip;
class InspectorSegmentTrack;

// The frame size section: the written size and its ratio, the five size tabs, the chips or
// social cards of the open tab, and the custom width and height with the aspect lock.
class ExportSizeSection : public QWidget {
    Q_OBJECT
public:
    explicit ExportSizeSection(ExportSheetModel& model, QWidget* parent = nullptr);

    QLabel* summary() const { return m_summary; }
    InspectorSegmentTrack* tabs() const { return m_tabs; }
    const QList<ExportSizeChip*>& chips() const { return m_chips; }
    QLineEdit* widthField() const { return m_width; }
    QLineEdit* heightField() const { return m_height; }
    ExportAspectLockButton* lockButton() const { return m_lock; }
    QLabel* customMarker() const { return m_customMarker; }

private:
    QWidget* buildCustomRow();
    void rebuildPresets();
    void refresh();
    void commitSide(QLineEdit* field, bool width);

    ExportSheetModel& m_model;
    QLabel* m_summary;
    InspectorSegmentTrack* m_tabs;
    QVBoxLayout* m_presetArea;
    QWidget* m_presets = nullptr;
    QList<ExportSizeChip*> m_chips;
    int m_builtTab = -1;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    ExportAspectLockButton* m_lock = nullptr;
    QLabel* m_customMarker = nullptr;
};

} // namespace velotrine
