#include "Features/Editor/Shell/PlaybackBar.h"

#include "App/AppState.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/Timeline/ClipSelectionExtent.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/EditorWindowActions.h"
#include "Features/Timeline/Panel/TimelineToolbarButtons.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <utility>

namespace velotrine {

namespace {

constexpr qreal kBarIconSize = 14;
constexpr qreal kBarIconWeight = 2.2;

// The extent of the selected clips of the open timeline, at any level; none without one.
std::optional<std::pair<double, double>> selectedClipsExtent(const EditorController& controller)
{
    const std::optional<VelotrineProject>& project = controller.app().currentProject();
    return project ? clipSelectionExtent(project->timeline.clips, controller.state().selection.clipIDs())
                   : std::nullopt;
}

void loopExtent(EditorController& controller, const std::pair<double, double>& extent)
{
    controller.mutate([extent](EditorState& s) {
        s.playRangeStart = extent.first;
        s.playRangeEnd = extent.second;
        s.isSettingPlayArea = false;
        s.playbackLoop = true;
    });
}

QFont playbackBarTimeFont(qreal pixelSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(int(std::lround(pixelSize)));
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

// The shortcut line: right-aligned in the space left, cut at its end when the bar is narrow.
class PlaybackBarHints : public QWidget {
public:
    PlaybackBarHints(QString text, QWidget* parent)
        : QWidget(parent)
        , m_text(std::move(text))
    {
        setFont(VelotrineTheme::systemFont(10, QFont::Normal));
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setAccessibleName(m_text);
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override { return { fontMetrics().horizontalAdvance(m_text), fontMetrics().height() }; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(VelotrineChromeContext::palette().tertiaryLabel);
        painter.drawText(
            rect(), Qt::AlignRight | Qt::AlignVCenter, fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
};

namespace PlaybackBarPlayArea {

void toggle(EditorController& controller, Qt::KeyboardModifiers clickModifiers)
{
    controller.mutate([](EditorState& s) { s.editorFocused = true; });
    const EditorState& state = controller.state();
    if (state.isSettingPlayArea) {
        toggleSetting(controller);
        return;
    }
    if (state.activePlaybackRange() || clickModifiers.testFlag(Qt::AltModifier)) {
        clear(controller);
        return;
    }
    if (const std::optional<std::pair<double, double>> extent = selectedClipsExtent(controller)) {
        loopExtent(controller, *extent);
        return;
    }
    controller.mutate([](EditorState& s) { s.isSettingPlayArea = true; });
}

void toggleSetting(EditorController& controller)
{
    controller.mutate([](EditorState& s) {
        if (!s.isSettingPlayArea) {
            s.isSettingPlayArea = true;
            return;
        }
        s.isSettingPlayArea = false;
        if (!s.activePlaybackRange()) {
            s.playRangeStart.reset();
            s.playRangeEnd.reset();
        }
    });
}

void loopSelectedClips(EditorController& controller)
{
    controller.mutate([](EditorState& s) { s.editorFocused = true; });
    if (const std::optional<std::pair<double, double>> extent = selectedClipsExtent(controller))
        loopExtent(controller, *extent);
}

void clear(EditorController& controller)
{
    controller.mutate([](EditorState& s) {
        s.playRangeStart.reset();
        s.playRangeEnd.reset();
        s.isSettingPlayArea = false;
    });
}

} // namespace PlaybackBarPlayArea

QString PlaybackBar::timecode(double seconds)
{
    const double x = std::isnan(seconds) || seconds < 0 ? 0 : seconds;
    // Tenths first, so 59.96 carries into the minute instead of reading 60.0 seconds.
    const long long tenths = std::llround(std::min(x, 1e12) * 10);
    const long long minutes = tenths / 600;
    const long long rest = tenths % 600;
    return QStringLiteral("%1:%2.%3")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(rest / 10, 2, 10, QLatin1Char('0'))
        .arg(rest % 10);
}

PlaybackBar::PlaybackBar(EditorController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("playbackBar"));
    setMinimumHeight(kMinimumHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(10);

    const auto button = [this](Lucide::Icon icon, QSize frame) {
        auto* b = new TimelineToolbarButton(icon, {}, this);
        b->setIconSize(kBarIconSize, kBarIconWeight);
        b->setFrameSize(frame);
        return b;
    };
    m_start = button(Lucide::Icon::skipBack, { 20, 20 });
    m_start->setObjectName(QStringLiteral("jumpToStart"));
    m_start->setInstantHelp(tr("Jump playhead to the start of the play area (or the timeline start)"));
    EditorWindowActions& actions = m_controller.session().actions();
    actions.drive(*m_start, EditorActionID::jumpStart);

    m_play = button(Lucide::Icon::play, { 20, 20 });
    m_play->setObjectName(QStringLiteral("playPause"));
    actions.drive(*m_play, EditorActionID::togglePlayback);

    // Highlighted: the brand colour on its soft tile.
    const auto highlight = [](TimelineToolbarButton* b, std::function<bool()> on) {
        b->setTileColor([on]() -> std::optional<QColor> {
            if (!on())
                return std::nullopt;
            return withOpacity(VelotrineChromeContext::palette().brandAccent, 0.14);
        });
        b->setLabelColor([on] {
            const VelotrinePalette& palette = VelotrineChromeContext::palette();
            return on() ? palette.brandAccent : palette.primaryLabel;
        });
    };
    m_loop = button(Lucide::Icon::repeatIcon, { 22, 22 });
    m_loop->setObjectName(QStringLiteral("loop"));
    highlight(m_loop, [this] { return m_controller.state().playbackLoop; });
    actions.drive(*m_loop, EditorActionID::toggleLoop);

    m_playArea = button(Lucide::Icon::squareDashed, { 22, 22 });
    m_playArea->setObjectName(QStringLiteral("playArea"));
    highlight(m_playArea, [this] {
        const EditorState& s = m_controller.state();
        return s.isSettingPlayArea || s.activePlaybackRange().has_value();
    });
    m_playArea->installEventFilter(this);
    connect(m_playArea, &QAbstractButton::clicked, this,
        [this] { PlaybackBarPlayArea::toggle(m_controller, std::exchange(m_clickModifiers, Qt::NoModifier)); });
    m_playArea->setContextMenuPolicy(Qt::CustomContextMenu);
    m_menu = new QMenu(this);
    m_setting = m_menu->addAction(QString());
    connect(m_setting, &QAction::triggered, this, [this] { PlaybackBarPlayArea::toggleSetting(m_controller); });
    m_loopSelection = m_menu->addAction(tr("Loop Selected Clips"));
    connect(
        m_loopSelection, &QAction::triggered, this, [this] { PlaybackBarPlayArea::loopSelectedClips(m_controller); });
    m_menu->addSeparator();
    m_clear = m_menu->addAction(tr("Clear Loop Region"));
    m_clear->setProperty("role", QStringLiteral("destructive"));
    connect(m_clear, &QAction::triggered, this, [this] { PlaybackBarPlayArea::clear(m_controller); });
    connect(m_menu, &QMenu::aboutToShow, this, &PlaybackBar::sync);
    connect(m_playArea, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        sync();
        m_menu->popup(m_playArea->mapToGlobal(at));
    });

    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const QFont timeFont = playbackBarTimeFont(12);
    // Wide enough for three digits of minutes: the row never lays itself out again while playing.
    const int timeWidth = QFontMetrics(timeFont).horizontalAdvance(QStringLiteral("000:00.0")) + 2;
    m_time = plainLabel(timecode(0), timeFont, palette.primaryLabel, this);
    m_time->setObjectName(QStringLiteral("currentTime"));
    m_time->setFixedWidth(timeWidth);
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_separator = plainLabel(QStringLiteral("/"), timeFont, palette.tertiaryLabel, this);
    m_duration = plainLabel(timecode(0), timeFont, palette.secondaryLabel, this);
    m_duration->setObjectName(QStringLiteral("duration"));
    m_duration->setFixedWidth(timeWidth);
    m_duration->setToolTip(tr("Timeline duration"));
    m_bounds = plainLabel(QString(), playbackBarTimeFont(11), palette.secondaryLabel, this);
    m_bounds->setObjectName(QStringLiteral("playAreaBounds"));
    m_bounds->setToolTip(tr("Play area"));

    m_zoomHint = new QWidget(this);
    m_zoomHint->setObjectName(QStringLiteral("zoomPlacementHint"));
    auto* hintRow = new QHBoxLayout(m_zoomHint);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->setSpacing(8);
    hintRow->addWidget(plainLabel(
        tr("Click preview to place zoom"), VelotrineTheme::systemFont(11, QFont::Normal), palette.secondaryLabel));
    auto* cancel = new VelotrineSecondaryButton(tr("Cancel"), m_zoomHint);
    cancel->setObjectName(QStringLiteral("cancelZoomPlacement"));
    cancel->setFocusPolicy(Qt::NoFocus);
    connect(cancel, &QAbstractButton::clicked, this,
        [this] { m_controller.mutate([](EditorState& s) { s.addingZoom = false; }); });
    hintRow->addWidget(cancel);

    m_hints = new PlaybackBarHints(
        tr("Space play · Canvas: drag-select · ⇧ click add · R rotate · ⇧H/⇧V flip · Z zoom · B split"), this);
    m_hints->setObjectName(QStringLiteral("shortcutHints"));

    for (QWidget* item : { static_cast<QWidget*>(m_start), static_cast<QWidget*>(m_play), static_cast<QWidget*>(m_loop),
             static_cast<QWidget*>(m_playArea) })
        row->addWidget(item, 0, Qt::AlignVCenter);
    auto* clock = new QHBoxLayout;
    clock->setSpacing(4);
    clock->addWidget(m_time);
    clock->addWidget(m_separator);
    clock->addWidget(m_duration);
    row->addLayout(clock);
    row->addWidget(m_bounds, 0, Qt::AlignVCenter);
    row->addWidget(m_zoomHint, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(m_hints, 1, Qt::AlignVCenter);

    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] {
        const VelotrinePalette& p = VelotrineChromeContext::palette();
        setLabelColor(m_time, p.primaryLabel);
        setLabelColor(m_separator, p.tertiaryLabel);
        setLabelColor(m_duration, p.secondaryLabel);
        setLabelColor(m_bounds, p.secondaryLabel);
        m_hints->update();
        update();
    });
    connect(&controller, &EditorController::stateChanged, this, &PlaybackBar::sync);
    connect(&controller.app(), &AppState::currentProjectChanged, this, &PlaybackBar::sync);
    sync();
}

void PlaybackBar::sync()
{
    const EditorState& state = m_controller.state();
    const std::optional<VelotrineProject>& project = m_controller.app().currentProject();
    m_play->setIcon(state.isPlaying ? Lucide::Icon::pause : Lucide::Icon::play);
    m_play->setInstantHelp(state.isPlaying
            ? tr("Pause (Space)")
            : tr("Play (Space) — restarts from the beginning when the playhead is at the end"));
    m_loop->setInstantHelp(state.playbackLoop ? tr("Looping on — preview repeats the play area") : tr("Loop preview"));
    const std::optional<std::pair<double, double>> range = state.activePlaybackRange();
    if (state.isSettingPlayArea)
        m_playArea->setInstantHelp(tr("Drag the timeline ruler to set the loop · Esc to cancel"));
    else if (range)
        m_playArea->setInstantHelp(
            tr("Play area on — click to clear. Export can use this window for highlights / B-roll."));
    else
        m_playArea->setInstantHelp(tr("Click to set a play area for looping and for exporting a highlight or B-roll "
                                      "clip. I/O at the playhead, or loop the selection."));
    m_setting->setText(state.isSettingPlayArea ? tr("Cancel Set Loop") : tr("Drag Ruler to Set Loop"));
    m_loopSelection->setEnabled(!state.selection.clipIDs().isEmpty());
    m_clear->setEnabled(range.has_value() || state.isSettingPlayArea);

    if (!state.isPlaying)
        showTime(state.playhead);
    const QString duration = timecode(project ? project->timeline.duration().seconds : 0);
    if (m_duration->text() != duration)
        m_duration->setText(duration);
    m_bounds->setVisible(range.has_value());
    if (range)
        m_bounds->setText(timecode(range->first) + QStringLiteral("–") + timecode(range->second));
    m_zoomHint->setVisible(state.addingZoom);
    m_loop->update();
    m_playArea->update();
}

void PlaybackBar::showTime(double seconds)
{
    const QString text = timecode(seconds);
    if (text == m_shownTime)
        return;
    m_shownTime = text;
    m_time->setText(text);
}

bool PlaybackBar::eventFilter(QObject* watched, QEvent* event)
{
    // The button's click reads Alt from the release that made it, not from the keyboard later.
    if (watched == m_playArea && event->type() == QEvent::MouseButtonRelease)
        m_clickModifiers = static_cast<QMouseEvent*>(event)->modifiers();
    return QWidget::eventFilter(watched, event);
}

void PlaybackBar::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), VelotrineChromeContext::palette().surface);
}

} // namespace velotrine

#include "moc_PlaybackBar.cpp"
