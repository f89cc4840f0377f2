#include "Features/Editor/Captions/TranscriptCaptionsPanel.h"

#include "App/DesignSystem/ActivitySpinner.h"
#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/Inspector/InspectorSegmentTrack.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/SplitActionButton.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineMenuPicker.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Captions/TimedLineList.h"
#include "Features/Editor/Captions/TranscriptCaptionsPanelModel.h"
#include "Features/Editor/Captions/TranscriptPanelTexts.h"
#include "Features/Editor/Shell/EditorController.h"
#include "Features/EditorSession/EditorActionCatalog.h"
#include "Features/EditorSession/EditorSession.h"
#include "Features/EditorSession/PlaybackTicker.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace velotrine {

namespace {

using Mode = TranscriptCaptionsPanelModel::Mode;
using Engine = TranscriptEnginePreference;

constexpr int kHeaderPaddingX = 8;
constexpr int kHeaderPaddingY = 6;
constexpr int kHeaderSpacing = 6;

// A 28 × 26 bordered button showing one line icon; the prominent kind is filled with its tint
// and draws the icon white.
class HeaderIconButton final : public QAbstractButton {
public:
    HeaderIconButton(Lucide::Icon icon, bool prominent, QWidget* parent)
        : QAbstractButton(parent)
        , m_icon(icon)
        , m_prominent(prominent)
    {
        setFixedSize(TranscriptCaptionsPanel::kIconButtonWidth, TranscriptCaptionsPanel::kIconButtonHeight);
        setCursor(Qt::PointingHandCursor);
    }
    void setIcon(Lucide::Icon icon)
    {
        m_icon = icon;
        update();
    }
    Lucide::Icon icon() const { return m_icon; }
    void setTint(QColor tint)
    {
        m_tint = tint;
        update();
    }
    QColor tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1 : 0.4);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.fillPath(shape, m_prominent ? m_tint : palette.controlFill);
        if (!m_prominent) {
            painter.setPen(QPen(palette.controlBorder, 1));
            painter.drawPath(shape);
        }
        if (isDown())
            painter.fillPath(shape, QColor(0, 0, 0, 40));
        const QRectF box((width() - 16) / 2.0, (height() - 16) / 2.0, 16, 16);
        LucideIcon::paint(painter, m_icon, box.adjusted(1.5, 1.5, -1.5, -1.5), 2,
            m_prominent ? VelotrineTheme::onBrand() : palette.primaryLabel);
    }

private:
    Lucide::Icon m_icon;
    bool m_prominent;
    QColor m_tint;
};

QLabel* captionLine(QWidget* parent)
{
    QLabel* label = plainLabel(QString(), VelotrineTheme::systemFont(11, QFont::Normal),
        VelotrineChromeContext::palette().secondaryLabel, parent);
    return label;
}

} // namespace

TranscriptCaptionsPanel::TranscriptCaptionsPanel(TranscriptCaptionsPanelModel* model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    m_model->setParent(this);
    setObjectName(QStringLiteral("transcriptCaptionsPanel"));
    auto* column = new QVBoxLayout(this);
    // The layout never widens the panel to its one-row header: the header wraps instead.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());

    m_list = new TimedLineList(this);
    // A short sidebar shortens the list, never the header's controls.
    m_list->setMinimumHeight(24);
    column->addWidget(m_list, 1);

    auto* rule = new QWidget(this);
    auto* ruleRow = new QHBoxLayout(rule);
    ruleRow->setContentsMargins(8, 0, 8, 0);
    ruleRow->addWidget(hairlineRule(rule));
    column->addWidget(rule);
    column->addWidget(makeFooter());

    connect(m_list, &TimedLineList::jumpRequested, this, [this](const QUuid& id, double start) {
        if (m_model->mode() == Mode::captions)
            m_model->jump(start, id);
        else
            m_model->jump(start);
        updateActiveRows();
    });
    connect(m_list, &TimedLineList::textEdited, this, [this](const QUuid& id, const QString& text) {
        if (m_model->mode() == Mode::captions)
            m_model->setCaptionDraft(id, text);
        else
            m_model->setCueText(id, text);
    });
    connect(m_list, &TimedLineList::submitted, this, [this](const QUuid& id) {
        if (m_model->mode() == Mode::captions)
            m_model->commitCaptionText(id);
        else
            m_model->submitCues();
    });
    connect(m_list, &TimedLineList::editingFocusChanged, m_model, &TranscriptCaptionsPanelModel::setContentFocused);
    connect(m_model, &TranscriptCaptionsPanelModel::stateChanged, this, &TranscriptCaptionsPanel::refresh);
    connect(m_model, &TranscriptCaptionsPanelModel::rowsChanged, this, &TranscriptCaptionsPanel::refreshRows);
    connect(&m_model->editor(), &EditorController::playheadChanged, this, &TranscriptCaptionsPanel::updateActiveRows);
    // While playing the rows follow the clock on each display tick.
    m_tickListener = PlaybackTicker::shared().addTickListener([this] {
        if (m_model->session().clock().isPlaying())
            updateActiveRows();
    });
    connect(
        &VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, &TranscriptCaptionsPanel::refresh);
    refresh();
    refreshRows();
}

TranscriptCaptionsPanel::~TranscriptCaptionsPanel() { PlaybackTicker::shared().removeTickListener(m_tickListener); }

QWidget* TranscriptCaptionsPanel::makeHeader()
{
    auto* header = new QWidget(this);
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* stack = new QVBoxLayout(header);
    stack->setContentsMargins(kHeaderPaddingX, kHeaderPaddingY, kHeaderPaddingX, kHeaderPaddingY);
    stack->setSpacing(kHeaderSpacing);
    m_firstRow = new QHBoxLayout;
    m_firstRow->setSpacing(kHeaderSpacing);
    m_secondRow = new QHBoxLayout;
    m_secondRow->setSpacing(kHeaderSpacing);
    stack->addLayout(m_firstRow);
    stack->addLayout(m_secondRow);

    m_section = new InspectorSegmentTrack(0.75, 6, header);
    m_section->setLabels({ QStringLiteral("Transcript"), QStringLiteral("Captions") });
    m_section->setAccessibleName(QStringLiteral("Section"));
    m_section->setMinimumWidth(kSectionPickerMinWidth);
    m_section->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_section, &InspectorSegmentTrack::segmentPressed, this,
        [this](int index) { m_model->setMode(index == 0 ? Mode::transcript : Mode::captions); });
    m_firstRow->addWidget(m_section, 1);

    m_icons = new QWidget(header);
    auto* icons = new QHBoxLayout(m_icons);
    icons->setContentsMargins(0, 0, 0, 0);
    icons->setSpacing(kHeaderSpacing);
    auto* record = new HeaderIconButton(Lucide::Icon::mic, true, m_icons);
    m_record = record;
    connect(
        record, &QAbstractButton::clicked, this, [this] { m_model->runAction(EditorActionID::toggleVoiceoverRecord); });
    icons->addWidget(record);
    auto* generate = new HeaderIconButton(Lucide::Icon::audioWaveform, false, m_icons);
    m_generate = generate;
    generate->setToolTip(QStringLiteral("Generate narration with system voices or ElevenLabs"));
    generate->setAccessibleName(generate->toolTip());
    connect(
        generate, &QAbstractButton::clicked, this, [this] { m_model->runAction(EditorActionID::generateVoiceover); });
    icons->addWidget(generate);
    m_icons->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_firstRow->addWidget(m_icons);

    m_menus = new QWidget(header);
    auto* menus = new QHBoxLayout(m_menus);
    menus->setContentsMargins(0, 0, 0, 0);
    menus->setSpacing(kHeaderSpacing);
    m_sourceMenu = new VelotrineMenuPicker(m_menus);
    m_sourceMenu->setAccessibleName(QStringLiteral("Source"));
    m_sourceMenu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_sourceMenu, &VelotrineMenuPicker::picked, this,
        [this](const QVariant& value) { m_model->setSource(TranscriptSource(value.toInt())); });
    m_languageMenu = new VelotrineMenuPicker(m_menus);
    m_languageMenu->setAccessibleName(QStringLiteral("Language"));
    m_languageMenu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    std::vector<VelotrineMenuPicker::Option> languages;
    for (const TranscriptLanguage& language : m_model->languageItems())
        languages.push_back({ language.id, language.id == u"auto" ? QStringLiteral("Auto") : language.title });
    m_languageMenu->setOptions(std::move(languages));
    connect(m_languageMenu, &VelotrineMenuPicker::picked, this,
        [this](const QVariant& value) { m_model->setLanguageID(value.toString()); });
    menus->addWidget(m_sourceMenu, 1);
    menus->addWidget(m_languageMenu, 1);
    m_menus->setMinimumWidth(kMenusMinWidth);
    m_noSources = captionLine(header);
    m_noSources->setText(QStringLiteral("Import or record audio, then transcribe."));
    menus->addWidget(m_noSources, 1);
    m_firstRow->addWidget(m_menus, 1);

    m_statusRow = new QWidget(header);
    auto* status = new QHBoxLayout(m_statusRow);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(6);
    m_spinner = new ActivitySpinner(12, m_statusRow);
    status->addWidget(m_spinner);
    m_statusText = captionLine(m_statusRow);
    m_statusText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status->addWidget(m_statusText, 1);
    stack->addWidget(m_statusRow);
    return header;
}

SplitActionButton* TranscriptCaptionsPanel::makePlacementGroup(bool prominent)
{
    auto* group = new SplitActionButton(
        prominent ? SplitActionButton::Style::prominent : SplitActionButton::Style::standard, this);
    group->setTitleWeight(prominent ? QFont::DemiBold : QFont::Medium);
    group->setMinimumFaceWidth(52);
    for (CaptionApplyMode mode : { CaptionApplyMode::replaceExisting, CaptionApplyMode::addAbove }) {
        QAction* item = group->menu()->addAction(TranscriptPanelTexts::placementMenuTitle(mode));
        item->setCheckable(true);
        item->setData(int(mode));
        connect(item, &QAction::triggered, this, [this, mode] { m_model->setApplyMode(mode); });
    }
    connect(group, &SplitActionButton::triggered, m_model, &TranscriptCaptionsPanelModel::applyCaptions);
    return group;
}

QWidget* TranscriptCaptionsPanel::makeFooter()
{
    auto* footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("captionsFooter"));
    footer->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);

    m_transcriptBar = new QWidget(footer);
    auto* transcript = new QHBoxLayout(m_transcriptBar);
    transcript->setContentsMargins(0, 2, 0, 0);
    transcript->setSpacing(8);
    m_transcribe = new SplitActionButton(SplitActionButton::Style::prominent, m_transcriptBar);
    m_transcribe->setTitleWeight(QFont::DemiBold);
    m_transcribe->setMinimumFaceWidth(72);
    connect(m_transcribe, &SplitActionButton::triggered, m_model, &TranscriptCaptionsPanelModel::transcribeCurrent);
    connect(m_transcribe->menu()->addAction(QStringLiteral("On-device · free")), &QAction::triggered, this,
        [this] { m_model->chooseEngine(Engine::onDevice); });
    connect(m_transcribe->menu()->addAction(QStringLiteral("ElevenLabs · credits")), &QAction::triggered, this,
        [this] { m_model->chooseEngine(Engine::elevenLabs); });
    transcript->addWidget(m_transcribe);
    m_place = makePlacementGroup(false);
    m_place->setParent(m_transcriptBar);
    transcript->addWidget(m_place);
    transcript->addStretch(1);
    row->addWidget(m_transcriptBar, 1);

    m_captionsBar = new QWidget(footer);
    auto* captions = new QHBoxLayout(m_captionsBar);
    captions->setContentsMargins(0, 0, 0, 0);
    captions->setSpacing(8);
    m_placeInCaptions = makePlacementGroup(true);
    m_placeInCaptions->setParent(m_captionsBar);
    captions->addWidget(m_placeInCaptions);
    m_new = new QPushButton(QStringLiteral("New"), m_captionsBar);
    m_new->setFont(VelotrineTheme::systemFont(13, QFont::Medium));
    connect(m_new, &QPushButton::clicked, this, [this] { m_model->runAction(EditorActionID::addCaptionAtPlayhead); });
    captions->addWidget(m_new);
    captions->addStretch(1);
    row->addWidget(m_captionsBar, 1);
    return footer;
}

void TranscriptCaptionsPanel::refresh()
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    const TranscriptCaptionsPanelModel& model = *m_model;
    const bool transcriptMode = model.mode() == Mode::transcript;
    m_section->setSelected({ transcriptMode, !transcriptMode });
    m_section->setToolTip(QStringLiteral("Section"));
    m_icons->setVisible(transcriptMode);
    m_menus->setVisible(transcriptMode);

    auto* record = static_cast<HeaderIconButton*>(m_record);
    const bool recording = model.isRecordingVoiceover();
    record->setIcon(recording ? Lucide::Icon::micOff : Lucide::Icon::mic);
    record->setTint(recording ? VelotrineTheme::systemColor(VelotrineTheme::SystemColor::red) : palette.brandAccent);
    record->setToolTip(recording ? QStringLiteral("Stop voiceover") : QStringLiteral("Record voiceover"));
    record->setAccessibleName(record->toolTip());
    record->setEnabled(model.hasPackage());
    m_generate->setEnabled(model.hasPackage() && !recording);

    const bool noSources = model.sources().isEmpty();
    m_sourceMenu->setVisible(!noSources);
    m_languageMenu->setVisible(!noSources);
    m_noSources->setVisible(noSources);
    std::vector<VelotrineMenuPicker::Option> sources;
    for (TranscriptSource source : model.sources())
        sources.push_back({ int(source), TranscriptPanelTexts::shortLabel(source) });
    m_sourceMenu->setOptions(std::move(sources));
    m_sourceMenu->setSelection(int(model.source()));
    m_sourceMenu->setToolTip(model.sourceMenuHelp());
    m_sourceMenu->setEnabled(!model.isWorking());
    m_languageMenu->setSelection(model.languageID().isEmpty() ? QStringLiteral("auto") : model.languageID());
    m_languageMenu->setToolTip(model.languageMenuHelp());
    m_languageMenu->setEnabled(!model.isWorking());

    const TranscriptCaptionsPanelModel::StatusLine line = model.statusLine();
    using Kind = TranscriptCaptionsPanelModel::StatusLine::Kind;
    m_statusRow->setVisible(line.kind != Kind::none);
    m_spinner->setVisible(line.kind == Kind::working);
    m_statusText->setText(line.text);
    // A message wraps, as a failure can be long; progress keeps to its one line.
    m_statusText->setWordWrap(line.kind == Kind::message || line.kind == Kind::languageUnavailable);
    m_statusText->setMaximumHeight(line.kind == Kind::languageUnavailable
            ? QFontMetrics(m_statusText->font()).lineSpacing() * 2 + 2
            : QWIDGETSIZE_MAX);
    setLabelColor(m_statusText, palette.secondaryLabel);
    setLabelColor(m_noSources, palette.secondaryLabel);

    m_transcriptBar->setVisible(transcriptMode);
    m_captionsBar->setVisible(!transcriptMode);
    m_transcribe->setTitle(model.transcribeButtonTitle());
    m_transcribe->setHelp(model.transcribeEngineHelp());
    m_transcribe->setTint(palette.controlAccent);
    m_transcribe->setEnabled(model.canTranscribe());
    const CaptionApplyMode mode = model.applyMode();
    for (SplitActionButton* group : { m_place, m_placeInCaptions }) {
        group->setTitle(TranscriptPanelTexts::placementButtonTitle(mode));
        group->setHelp(TranscriptPanelTexts::placementHelp(mode));
        group->setEnabled(model.canPlaceCaptions());
        for (QAction* item : group->menu()->actions())
            item->setChecked(item->data().toInt() == int(mode));
    }
    m_placeInCaptions->setTint(palette.controlAccent);
    m_place->setVisible(model.transcript().has_value());
    m_new->setEnabled(model.hasProject());

    QPalette footerPalette = palette.elevated.isValid() ? this->palette() : QPalette();
    QColor footerFill = palette.elevated;
    footerFill.setAlphaF(0.35);
    footerPalette.setColor(QPalette::Window, footerFill);
    if (QWidget* footer = findChild<QWidget*>(QStringLiteral("captionsFooter")))
        footer->setPalette(footerPalette);
    arrangeHeader();
}

void TranscriptCaptionsPanel::refreshRows()
{
    const TranscriptCaptionsPanelModel& model = *m_model;
    QList<TimedLineList::Row> rows;
    if (model.mode() == Mode::transcript) {
        m_list->setPlaceholder(QStringLiteral("Line"));
        if (model.transcript()) {
            for (const TranscriptCue& cue : model.transcript()->cues)
                rows.append({ cue.id, cue.start, cue.end, cue.text });
        }
        QString hint;
        if (rows.isEmpty() && !model.isWorking()) {
            if (!model.transcriptDamage().isEmpty())
                hint = TranscriptPanelTexts::damagedTranscript(
                    model.transcriptDamage(), model.transcriptDamageSetAside());
            else if (!model.sources().isEmpty())
                hint = QStringLiteral("No transcript yet.");
        }
        m_list->setHint(hint);
    } else {
        m_list->setPlaceholder(QStringLiteral("Caption"));
        for (const TimelineClip& clip : model.captionClips())
            rows.append({ clip.id, clip.start.seconds, clip.start.seconds + clip.duration.seconds,
                model.captionRowText(clip) });
        m_list->setHint(QStringLiteral("No captions yet."));
    }
    m_list->setRows(std::move(rows));
    updateActiveRows();
}

void TranscriptCaptionsPanel::updateActiveRows() { m_list->setPlayheadSeconds(m_model->playheadSeconds()); }

void TranscriptCaptionsPanel::arrangeHeader()
{
    const bool transcriptMode = m_model->mode() == Mode::transcript;
    const int available = width() - 2 * kHeaderPaddingX;
    const int needed = kSectionPickerMinWidth + kHeaderSpacing + m_icons->sizeHint().width() + kHeaderSpacing
        + std::max(kMenusMinWidth, m_menus->minimumSizeHint().width());
    const bool wrap = transcriptMode && needed > available;
    if (wrap == m_wrapped && m_menus->parentWidget())
        if ((wrap && m_secondRow->indexOf(m_menus) >= 0) || (!wrap && m_firstRow->indexOf(m_menus) >= 0))
            return;
    m_wrapped = wrap;
    m_firstRow->removeWidget(m_menus);
    m_secondRow->removeWidget(m_menus);
    (wrap ? m_secondRow : m_firstRow)->addWidget(m_menus, 1);
}

QSize TranscriptCaptionsPanel::minimumSizeHint() const
{
    return { kSectionPickerMinWidth + 2 * kHeaderPaddingX, QWidget::minimumSizeHint().height() };
}

void TranscriptCaptionsPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrangeHeader();
}

void TranscriptCaptionsPanel::hideEvent(QHideEvent* event)
{
    // The sidebar hides a section's body before it deletes it.
    m_model->panelHidden();
    QWidget::hideEvent(event);
}

} // namespace velotrine
