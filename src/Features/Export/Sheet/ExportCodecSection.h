#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QSlider;

namespace velotrine {

class ExportSheetModel;
class InspectorSegmentTrack;

// The codec, container and bit-rate block of a movie export. ProRes holds the container at
// MOV (the picker is off) and hides the bit rate, which it does not use.
class ExportCodecSection : public QWidget {
    Q_OBJECT
public:
    explicit ExportCodecSection(ExportSheetModel& model, QWidget* parent = nullptr);

    InspectorSegmentTrack* codecPicker() const { return m_codec; }
    InspectorSegmentTrack* containerPicker() const { return m_container; }
    QSlider* bitrateSlider() const { return m_bitrate; }
    QLabel* bitrateLabel() const { return m_bitrateLabel; }
    QLabel* proResNote() const { return m_note; }
    QWidget* bitrateBlock() const { return m_bitrateBlock; }

private:
    void refresh();

    ExportSheetModel& m_model;
    InspectorSegmentTrack* m_codec;
    InspectorSegmentTrack* m_container;
    QGraphicsOpacityEffect* m_containerDimming;
    QLabel* m_note;
    QWidget* m_bitrateBlock;
    QLabel* m_bitrateLabel;
    QSlider* m_bitrate;
};

} // namespace velotrine
