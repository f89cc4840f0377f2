#include "Features/Library/GenerateAssetAudioSheet.h"

#include "AI/Providers/ElevenLabsServices.h"
#include "App/DesignSystem/AccentLinkButton.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/PlainLabel.h"
#include "Core/UI/VelotrineTheme.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

namespace velotrine {

namespace {

QLabel* secondaryText(const QString& text, qreal size, QWidget* parent)
{
    return plainLabel(text, VelotrineTheme::systemFont(size, QFont::Normal), &VelotrinePalette::secondaryLabel, parent);
}

} // namespace

GenerateAssetAudioSheet::GenerateAssetAudioSheet(AssetLibraryStore& store, GeneratedAudioKind initialKind,
    const QString& initialPrompt, std::function<void(const AssetLibraryItem&)> onCreated,
    std::function<void()> openSettings, QWidget* parent)
    : QDialog(parent)
    , m_openSettings(std::move(openSettings))
{
    setWindowTitle(QStringLiteral("Add audio"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(kWidth);
    QPointer<GenerateAssetAudioSheet> self(this);
    m_model = new GenerateAssetAudioSheetModel(
        store, initialKind, initialPrompt, std::move(onCreated),
        [self] {
            if (self)
                self->accept();
        },
        this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);
    auto* header = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("Add audio"), this);
    title->setFont(VelotrineTheme::headlineFont());
    header->addWidget(title);
    header->addStretch(1);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(m_close);
    column->addLayout(header);

    m_form = buildForm();
    m_hintBox = buildHint();
    column->addWidget(m_form);
    column->addWidget(m_hintBox);

    connect(m_model, &GenerateAssetAudioSheetModel::kindChanged, this, [this] {
        rebuildPresets();
        syncForm();
    });
    connect(m_model, &GenerateAssetAudioSheetModel::promptChanged, this, [this] {
        if (m_prompt->toPlainText() != m_model->prompt())
            m_prompt->setPlainText(m_model->prompt());
        syncForm();
    });
    connect(m_model, &GenerateAssetAudioSheetModel::isGeneratingChanged, this, &GenerateAssetAudioSheet::syncForm);
    connect(m_model, &GenerateAssetAudioSheetModel::statusChanged, this, &GenerateAssetAudioSheet::syncForm);
    m_prompt->setPlainText(m_model->prompt());
    rebuildPresets();
    syncKeyState();
    syncForm();
}

QWidget* GenerateAssetAudioSheet::buildForm()
{
    auto* form = new QWidget(this);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    m_kind = new InspectorSegmentedPicker(QStringLiteral("Type"),
        { { QVariant(int(GeneratedAudioKind::sfx)), QStringLiteral("SFX") },
            { QVariant(int(GeneratedAudioKind::music)), QStringLiteral("Music") } },
        form);
    connect(m_kind, &InspectorChoiceBar::picked, this,
        [this](const QVariant& value) { m_model->setKind(GeneratedAudioKind(value.toInt())); });
    column->addWidget(m_kind);
    m_caption = secondaryText(QString(), 11, form);
    column->addWidget(m_caption);
    auto* presets = new QWidget(form);
    m_presets = new QGridLayout(presets);
    m_presets->setContentsMargins(0, 0, 0, 0);
    m_presets->setHorizontalSpacing(6);
    m_presets->setVerticalSpacing(6);
    column->addWidget(presets);

    m_prompt = new QPlainTextEdit(form);
    m_prompt->setTabChangesFocus(true);
    m_prompt->installEventFilter(this);
    connect(m_prompt, &QPlainTextEdit::textChanged, this, [this] {
        m_model->setPrompt(m_prompt->toPlainText());
        fitPromptHeight();
    });
    column->addWidget(m_prompt);

    auto* footer = new QHBoxLayout();
    m_status = secondaryText(QString(), 10, form);
    m_status->setWordWrap(true);
    m_status->setMaximumHeight(2 * m_status->fontMetrics().lineSpacing() + 2);
    footer->addWidget(m_status, 1);
    auto* spinner = new QProgressBar(form);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(48, 6);
    m_spinner = spinner;
    footer->addWidget(m_spinner);
    m_generate = new QPushButton(QStringLiteral("Generate"), form);
    m_generate->setDefault(true);
    connect(m_generate, &QPushButton::clicked, m_model, &GenerateAssetAudioSheetModel::generate);
    footer->addWidget(m_generate);
    column->addLayout(footer);
    fitPromptHeight();
    return form;
}

QWidget* GenerateAssetAudioSheet::buildHint()
{
    auto* hint = new QWidget(this);
    auto* column = new QVBoxLayout(hint);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_hint = secondaryText(QStringLiteral("Add an ElevenLabs key in Settings \u2192 Voice & Captions."), 11, hint);
    column->addWidget(m_hint);
    auto* row = new QHBoxLayout();
    m_settings = new QPushButton(QStringLiteral("Settings\u2026"), hint);
    m_settings->setAutoDefault(false);
    connect(m_settings, &QPushButton::clicked, this, [this] {
        if (m_openSettings)
            m_openSettings();
    });
    row->addWidget(m_settings);
    QPushButton* link = accentLinkButton(QStringLiteral("Get API key"), hint);
    connect(link, &QPushButton::clicked, this, [] {
        const QUrl address = ElevenLabsKeySource::apiKeySignupURL();
        if (address.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(address);
    });
    row->addWidget(link);
    row->addStretch(1);
    column->addLayout(row);
    return hint;
}

int GenerateAssetAudioSheet::presetColumns(int width) { return std::max(1, (width + 6) / 106); }

void GenerateAssetAudioSheet::rebuildPresets()
{
    for (QPushButton* button : m_presetButtons)
        button->deleteLater();
    m_presetButtons.clear();
    const int columns = presetColumns(kWidth - 40);
    int index = 0;
    for (const auto& preset : m_model->visiblePresets()) {
        auto* button = new QPushButton(QString::fromUtf8(preset.label), m_presets->parentWidget());
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, preset] { m_model->choosePreset(preset); });
        m_presets->addWidget(button, index / columns, index % columns);
        m_presetButtons.append(button);
        ++index;
    }
    m_kind->setSelection(QVariant(int(m_model->kind())));
    const bool music = m_model->kind() == GeneratedAudioKind::music;
    m_caption->setText(music ? QStringLiteral("Quick music") : QStringLiteral("Quick SFX"));
    m_prompt->setPlaceholderText(
        music ? QStringLiteral("Or describe a track\u2026") : QStringLiteral("Or describe an SFX\u2026"));
}

void GenerateAssetAudioSheet::syncForm()
{
    const bool busy = m_model->isGenerating();
    m_kind->setEnabled(!busy);
    for (QPushButton* button : m_presetButtons)
        button->setEnabled(!busy);
    m_prompt->setReadOnly(busy);
    m_prompt->setEnabled(!busy);
    m_generate->setEnabled(m_model->canGenerate());
    m_spinner->setVisible(busy);
    m_status->setText(m_model->status().value_or(QString()));
}

void GenerateAssetAudioSheet::fitPromptHeight()
{
    const int lines = std::clamp(int(m_prompt->document()->lineCount()), 2, 4);
    const QFontMetrics metrics(m_prompt->font());
    const int frame = 2 * m_prompt->frameWidth() + int(m_prompt->document()->documentMargin() * 2);
    m_prompt->setFixedHeight(lines * metrics.lineSpacing() + frame);
}

bool GenerateAssetAudioSheet::showsForm() const { return !m_form->isHidden(); }

void GenerateAssetAudioSheet::syncKeyState()
{
    const bool hasKey = ElevenLabsKeySource::instance().hasAPIKey();
    m_form->setVisible(hasKey);
    m_hintBox->setVisible(!hasKey);
    m_generate->setDefault(hasKey);
    adjustSize();
}

void GenerateAssetAudioSheet::showEvent(QShowEvent* event)
{
    syncKeyState();
    QDialog::showEvent(event);
}

void GenerateAssetAudioSheet::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        syncKeyState();
    QDialog::changeEvent(event);
}

bool GenerateAssetAudioSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_prompt && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & (Qt::ShiftModifier | Qt::AltModifier)) {
                m_prompt->textCursor().insertText(QStringLiteral("\n"));
                return true;
            }
            if (m_generate->isEnabled())
                m_model->generate();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GenerateAssetAudioSheet::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_generate->isEnabled()) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace velotrine

#include "moc_GenerateAssetAudioSheet.cpp"
