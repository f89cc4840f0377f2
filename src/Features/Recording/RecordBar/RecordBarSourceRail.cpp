#include "Features/Recording/RecordBar/RecordBarSourceRail.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Features/Recording/RecordBar/RecordBarDragHandle.h"
#include "Features/Recording/RecordBar/RecordBarRailButton.h"
#include "Features/Recording/RecordBar/RecordBarRecordControl.h"
#include "Features/Recording/RecordBar/RecordBarStrings.h"

#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

namespace {

// A 28 x 1 hairline with 2 px above and below.
class RailDivider final : public QWidget {
public:
    explicit RailDivider(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(28, 5);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 2, 28, 1), VelotrineChromeContext::palette().hairline);
    }
};

struct OptionLook {
    Lucide::Icon on;
    Lucide::Icon off;
    QString help;
};

OptionLook optionLook(RecordBarOption option)
{
    switch (option) {
    case RecordBarOption::microphone:
        return { Lucide::Icon::mic, Lucide::Icon::micOff, RecordBarStrings::recordMicrophone() };
    case RecordBarOption::systemAudio:
        return { Lucide::Icon::volume2, Lucide::Icon::volumeX, RecordBarStrings::recordSystemAudio() };
    case RecordBarOption::webcam:
        return { Lucide::Icon::video, Lucide::Icon::videoOff, RecordBarStrings::recordWebcam() };
    case RecordBarOption::clickSounds:
        return { Lucide::Icon::mouse, Lucide::Icon::mouse, RecordBarStrings::addClickSounds() };
    case RecordBarOption::typingSounds:
        return { Lucide::Icon::keyboard, Lucide::Icon::keyboard, RecordBarStrings::addTypingSounds() };
    }
    return { Lucide::Icon::circle, Lucide::Icon::circle, {} };
}

} // namespace

RecordBarSourceRail::RecordBarSourceRail(QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(kWidth);
    auto* column = m_column = new QVBoxLayout(this);
    column->setContentsMargins(6, 10, 6, 10);
    column->setSpacing(6);
    column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    const auto add = [column](QWidget* widget) { column->addWidget(widget, 0, Qt::AlignHCenter); };

    add(new RecordBarDragHandle(this));
    add(new RailDivider(this));

    const std::array<std::pair<Lucide::Icon, QString>, 4> sources { {
        { Lucide::Icon::monitor, RecordBarStrings::recordScreen() },
        { Lucide::Icon::appWindow, RecordBarStrings::recordWindow() },
        { Lucide::Icon::crop, RecordBarStrings::recordArea() },
        { Lucide::Icon::smartphone, RecordBarStrings::recordDevice() },
    } };
    for (std::size_t i = 0; i < sources.size(); ++i) {
        auto* button
            = new RecordBarRailButton(RecordBarRailButton::Kind::source, sources[i].first, sources[i].second, this);
        connect(button, &QAbstractButton::clicked, this, [this, i] { emit sourceClicked(SourcePanel(i)); });
        m_sources[i] = button;
        m_idleOnly.append(button);
        add(button);
    }
    auto* second = new RailDivider(this);
    m_idleOnly.append(second);
    add(second);

    for (std::size_t i = 0; i < m_options.size(); ++i) {
        const OptionLook look = optionLook(RecordBarOption(i));
        auto* button = new RecordBarRailButton(RecordBarRailButton::Kind::toggle, look.off, look.help, this);
        connect(button, &QAbstractButton::clicked, this, [this, i] { emit optionClicked(RecordBarOption(i)); });
        m_options[i] = button;
        m_idleOnly.append(button);
        add(button);
    }
    auto* third = new RailDivider(this);
    m_idleOnly.append(third);
    add(third);

    m_recordControl = new RecordBarRecordControl(this);
    add(m_recordControl);

    m_idleSpacer = new QWidget(this);
    m_idleSpacer->setFixedSize(1, 6);
    m_recordingSpacer = new QWidget(this);
    m_recordingSpacer->setFixedSize(1, 4);
    m_recordingSpacer->hide();
    add(m_idleSpacer);
    add(m_recordingSpacer);

    m_close = new RecordBarRailButton(
        RecordBarRailButton::Kind::close, Lucide::Icon::x, RecordBarStrings::closeRecorder(), this);
    connect(m_close, &QAbstractButton::clicked, this, &RecordBarSourceRail::closeClicked);
    add(m_close);
}

void RecordBarSourceRail::setRecording(bool recording)
{
    if (m_recording == recording)
        return;
    m_recording = recording;
    for (QWidget* widget : std::as_const(m_idleOnly))
        widget->setVisible(!recording);
    m_idleSpacer->setVisible(!recording);
    m_recordingSpacer->setVisible(recording);
    // The compact bar is exactly 180 high with its 8-px padding: the recording rows sit
    // closer together to fit it.
    m_column->setContentsMargins(6, recording ? 6 : 10, 6, recording ? 6 : 10);
    m_column->setSpacing(recording ? 4 : 6);
    if (FastTooltip* tooltip = m_close->findChild<FastTooltip*>())
        tooltip->setText(recording ? RecordBarStrings::discardRecording() : RecordBarStrings::closeRecorder());
}

void RecordBarSourceRail::setSourceActive(SourcePanel panel, bool active) { sourceButton(panel)->setActive(active); }

void RecordBarSourceRail::setOptionOn(RecordBarOption option, bool on)
{
    RecordBarRailButton* button = optionButton(option);
    const OptionLook look = optionLook(option);
    button->setActive(on);
    button->setIcon(on ? look.on : look.off);
}

} // namespace velotrine

#include "moc_RecordBarSourceRail.cpp"
