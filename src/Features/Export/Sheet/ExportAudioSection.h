#pragma once

#include <QWidget>

class QCheckBox;

namespace velotrine {

class ExportAudioCard;
class ExportSheetModel;

// What sound goes into a movie, and the chapter files when the timeline has bookmarks.
class ExportAudioSection : public QWidget {
    Q_OBJECT
public:
    explicit ExportAudioSection(ExportSheetModel& model, QWidget* parent = nullptr);

    ExportAudioCard* systemAudio() const { return m_system; }
    ExportAudioCard* microphone() const { return m_microphone; }
    ExportAudioCard* clickSounds() const { return m_clicks; }
    QCheckBox* chapters() const { return m_chapters; }

private:
    void refresh();

    ExportSheetModel& m_model;
    ExportAudioCard* m_system;
    ExportAudioCard* m_microphone;
    ExportAudioCard* m_clicks;
    QCheckBox* m_chapters;
};

} // namespace velotrine
