#include "Features/Export/Sheet/ExportAudioSection.h"

#include "Features/Export/Sheet/ExportAudioCard.h"
#include "Features/Export/Sheet/ExportSheetModel.h"
#include "Features/Export/Sheet/ExportSheetStyle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velotrine {

ExportAudioSection::ExportAudioSection(ExportSheetModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    QVBoxLayout* column = ExportSheetStyle::sectionColumn(
        this, QStringLiteral("Audio"), QStringLiteral("Choose what audio to include in your export."));
    auto* cards = new QHBoxLayout;
    cards->setSpacing(10);
    m_system
        = new ExportAudioCard(QStringLiteral("Screen audio"), QStringLiteral("System sound"), Lucide::Icon::volume2);
    m_microphone
        = new ExportAudioCard(QStringLiteral("Microphone"), QStringLiteral("Voice recording"), Lucide::Icon::mic);
    m_clicks = new ExportAudioCard(QStringLiteral("Click sounds"), QStringLiteral("Mouse clicks"), Lucide::Icon::mouse);
    connect(m_system, &QAbstractButton::toggled, &model, &ExportSheetModel::setIncludeSystemAudio);
    connect(m_microphone, &QAbstractButton::toggled, &model, &ExportSheetModel::setIncludeMicrophone);
    connect(m_clicks, &QAbstractButton::toggled, &model, &ExportSheetModel::setIncludeClickSounds);
    for (ExportAudioCard* card : { m_system, m_microphone, m_clicks })
        cards->addWidget(card);
    column->addLayout(cards);
    m_chapters = new QCheckBox(QStringLiteral("Chapters (.txt + .vtt)"));
    m_chapters->setToolTip(QStringLiteral("Writes chapter timestamps and a WebVTT chapters file next to the video"));
    connect(m_chapters, &QCheckBox::toggled, &model, &ExportSheetModel::setExportChapters);
    column->addWidget(m_chapters);
    m_chapters->setVisible(!model.project().timeline.markers.isEmpty());

    for (auto signal : { &ExportSheetModel::settingsChanged, &ExportSheetModel::includeSystemAudioChanged,
             &ExportSheetModel::includeMicrophoneChanged, &ExportSheetModel::includeClickSoundsChanged })
        connect(&model, signal, this, &ExportAudioSection::refresh);
    refresh();
}

void ExportAudioSection::refresh()
{
    for (auto [card, on] :
        { std::pair { m_system, m_model.includeSystemAudio() }, std::pair { m_microphone, m_model.includeMicrophone() },
            std::pair { m_clicks, m_model.includeClickSounds() } }) {
        const QSignalBlocker blocker(card);
        card->setChecked(on);
    }
    const QSignalBlocker blocker(m_chapters);
    m_chapters->setChecked(m_model.settings().exportChapters);
}

} // namespace velotrine

#include "moc_ExportAudioSection.cpp"
