#include "Features/Editor/Voiceover/GenerateVoiceoverSheet.h"

#include "AI/Providers/ElevenLabsServices.h"
#include "AI/Providers/ElevenLabsSettingsStore.h"
#include "App/AppState.h"
#include "App/DesignSystem/AccentLinkButton.h"
#include "App/DesignSystem/Inspector/InspectorSegmentedPicker.h"
#include "App/DesignSystem/LucideIcon.h"
#include "App/DesignSystem/LucideImage.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineFormField.h"
#include "App/DesignSystem/VelotrineMenuPicker.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/WidgetChromeColor.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Voiceover/ScriptFile.h"
#include "Platform/Desktop/DesktopActions.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velotrine {

namespace {

QLabel* secondaryText(const QString& text, qreal size, QWidget* parent)
{
    return plainLabel(text, VelotrineTheme::systemFont(size, QFont::Normal), &VelotrinePalette::secondaryLabel, parent);
}

QLabel* sectionTitle(const QString& text, QWidget* parent)
{
    auto* label = plainLabel(text, parent);
    label->setFont(VelotrineTheme::systemFont(12, QFont::DemiBold));
    return label;
}

QPushButton* smallButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setAutoDefault(false);
    button->setFont(VelotrineTheme::systemFont(11, QFont::Normal));
    return button;
}

QWidget* indeterminateBar(QWidget* parent)
{
    auto* spinner = new QProgressBar(parent);
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(48, 6);
    return spinner;
}

QHBoxLayout* row(QWidget* owner, int spacing)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QString captionOf(VoiceoverEngine engine)
{
    return engine == VoiceoverEngine::elevenLabs ? QStringLiteral("Cloud voices \u2014 more natural, uses credits.")
                                                 : QStringLiteral("Free on-device system voices. Offline, no API key.");
}

// The script editor's plate: the text background on a radius-8 box framed by the primary
// label colour at 14 %.
class ScriptPlate : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(withOpacity(VelotrineChromeContext::primaryLabel(), 0.14), 1));
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(box, 8, 8);
    }
};

} // namespace

GenerateVoiceoverSheet::GenerateVoiceoverSheet(const EditorSession& session, AppState& app,
    GenerateVoiceoverSheetModel::Inputs inputs, Services services, QWidget* parent)
    : QDialog(parent)
    , m_openSettings(std::move(services.openSettings))
{
    setWindowTitle(QStringLiteral("Generate Voiceover"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(kWidth);
    QPointer<GenerateVoiceoverSheet> self(this);
    services.model.dismiss = [self] {
        if (self)
            self->accept();
    };
    m_model = new GenerateVoiceoverSheetModel(session, app, std::move(inputs), std::move(services.model), this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    auto* header = new QHBoxLayout();
    auto* title = plainLabel(QStringLiteral("Generate Voiceover"), this);
    title->setFont(VelotrineTheme::headlineFont());
    header->addWidget(title);
    header->addStretch(1);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    header->addWidget(m_close);
    column->addLayout(header);

    m_caption = secondaryText(QString(), 11, this);
    m_caption->setWordWrap(true);
    column->addWidget(m_caption);
    m_engine = new InspectorSegmentedPicker(QStringLiteral("Voice source"),
        { { QVariant(int(VoiceoverEngine::mac)), QStringLiteral("System") },
            { QVariant(int(VoiceoverEngine::elevenLabs)), QStringLiteral("ElevenLabs") } },
        this);
    m_engine->setAccessibleName(QStringLiteral("Voice source"));
    connect(m_engine, &InspectorChoiceBar::picked, this,
        [this](const QVariant& value) { m_model->setEngine(VoiceoverEngine(value.toInt())); });
    column->addWidget(m_engine);
    column->addWidget(buildScriptSection());
    m_keySetup = buildKeySetup();
    column->addWidget(m_keySetup);
    m_voiceSection = buildVoiceSection();
    column->addWidget(m_voiceSection);
    m_status = secondaryText(QString(), 11, this);
    m_status->setWordWrap(true);
    column->addWidget(m_status);
    column->addStretch(1);
    m_footer = buildFooter();
    column->addWidget(m_footer);

    connect(m_model, &GenerateVoiceoverSheetModel::changed, this, &GenerateVoiceoverSheet::sync);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &GenerateVoiceoverSheet::syncPasteEnabled);
    sync();
}

QString GenerateVoiceoverSheet::keyHint()
{
    return QStringLiteral("Saved locally in your system keyring. When creating the key, enable Access for Text to "
                          "Speech; Voices set to Read (needed to load favorites and saved voices); Speech to Text if "
                          "you want cloud captions; plus Sound Effects and Music Generation for Assets.");
}

QWidget* GenerateVoiceoverSheet::buildScriptSection()
{
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* headerRow = new QWidget(section);
    QHBoxLayout* header = row(headerRow, 8);
    header->addWidget(sectionTitle(QStringLiteral("Script"), headerRow));
    header->addStretch(1);
    m_counts = secondaryText(QString(), 10, headerRow);
    m_counts->setFont(VelotrineTheme::systemFont(10, QFont::Normal, true));
    header->addWidget(m_counts);
    column->addWidget(headerRow);

    auto* buttonsRow = new QWidget(section);
    QHBoxLayout* buttons = row(buttonsRow, 8);
    m_import = smallButton(QStringLiteral("Import\u2026"), buttonsRow);
    m_import->setIcon(LucideImage::make(Lucide::Icon::file, 12));
    m_import->setToolTip(QStringLiteral("Import a .txt, .md, or .rtf script"));
    connect(m_import, &QPushButton::clicked, this, &GenerateVoiceoverSheet::importScript);
    buttons->addWidget(m_import);
    m_paste = smallButton(QStringLiteral("Paste"), buttonsRow);
    m_paste->setToolTip(QStringLiteral("Replace the script with clipboard text"));
    connect(m_paste, &QPushButton::clicked, this, [this] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        m_model->pasteText(data && data->hasText() ? std::optional<QString>(data->text()) : std::nullopt);
    });
    buttons->addWidget(m_paste);
    buttons->addStretch(1);
    m_clear = smallButton(QStringLiteral("Clear"), buttonsRow);
    m_clear->setToolTip(QStringLiteral("Remove the current script"));
    connect(m_clear, &QPushButton::clicked, m_model, &GenerateVoiceoverSheetModel::clearScript);
    buttons->addWidget(m_clear);
    column->addWidget(buttonsRow);

    auto* plate = new ScriptPlate(section);
    plate->setMinimumHeight(160);
    plate->setMaximumHeight(240);
    auto* plateLayout = new QVBoxLayout(plate);
    plateLayout->setContentsMargins(8, 8, 8, 8);
    m_editor = new QPlainTextEdit(plate);
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(VelotrineTheme::systemFont(13, QFont::Normal));
    m_editor->viewport()->setAutoFillBackground(false);
    // On the plate's own fill; a palette rather than a style sheet, whose text colours would
    // stay those of the appearance it was polished in.
    setWidgetColor(m_editor, QPalette::Base, Qt::transparent);
    m_editor->setAccessibleName(QStringLiteral("Script"));
    m_editor->setTabChangesFocus(true);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_model->setScript(m_editor->toPlainText()); });
    plateLayout->addWidget(m_editor);
    m_placeholder = plainLabel(QStringLiteral("Paste your full script here, or import a .txt / .md / .rtf file."),
        VelotrineTheme::systemFont(13, QFont::Normal), &VelotrinePalette::tertiaryLabel, plate);
    m_placeholder->setWordWrap(true);
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_placeholder->move(13, 16);
    m_placeholder->setFixedWidth(kWidth - 40 - 26);
    column->addWidget(plate);

    m_loadedRow = new QWidget(section);
    QHBoxLayout* loaded = row(m_loadedRow, 6);
    auto* icon = new LucideIcon(Lucide::Icon::file, 11, 2, m_loadedRow);
    icon->setColorRole(&VelotrinePalette::secondaryLabel);
    loaded->addWidget(icon);
    m_loadedLabel = secondaryText(QString(), 10, m_loadedRow);
    loaded->addWidget(m_loadedLabel);
    loaded->addStretch(1);
    column->addWidget(m_loadedRow);
    return section;
}

QWidget* GenerateVoiceoverSheet::buildVoiceSection()
{
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_matchLanguage = new QCheckBox(QStringLiteral("Prefer voices matching transcript language"), section);
    connect(m_matchLanguage, &QCheckBox::toggled, m_model, &GenerateVoiceoverSheetModel::setPreferMatchingLanguage);
    column->addWidget(m_matchLanguage);
    m_favoritesOnly = new QCheckBox(QStringLiteral("Favorites && saved only"), section);
    connect(m_favoritesOnly, &QCheckBox::toggled, m_model, &GenerateVoiceoverSheetModel::setFavoritesOnly);
    column->addWidget(m_favoritesOnly);

    m_elevenRow = new QWidget(section);
    QHBoxLayout* eleven = row(m_elevenRow, 8);
    m_loadingRow = new QWidget(m_elevenRow);
    QHBoxLayout* loading = row(m_loadingRow, 8);
    loading->addWidget(indeterminateBar(m_loadingRow));
    loading->addWidget(secondaryText(QStringLiteral("Loading voices\u2026"), 11, m_loadingRow));
    eleven->addWidget(m_loadingRow);
    auto* voiceTitle = plainLabel(QStringLiteral("Voice"), m_elevenRow);
    voiceTitle->setObjectName(QStringLiteral("voiceTitle"));
    eleven->addWidget(voiceTitle);
    m_voicePicker = new VelotrineMenuPicker(m_elevenRow);
    m_voicePicker->setAccessibleDescription(QStringLiteral("Voice"));
    connect(m_voicePicker, &VelotrineMenuPicker::picked, this,
        [this](const QVariant& value) { m_model->setSelectedVoiceID(value.toString()); });
    eleven->addWidget(m_voicePicker, 1);
    m_voiceText = secondaryText(QStringLiteral("No voices loaded."), 11, m_elevenRow);
    eleven->addWidget(m_voiceText);
    m_reload = smallButton(QStringLiteral("Reload"), m_elevenRow);
    connect(m_reload, &QPushButton::clicked, m_model, &GenerateVoiceoverSheetModel::loadVoices);
    eleven->addWidget(m_reload);
    eleven->addStretch(0);
    column->addWidget(m_elevenRow);

    m_macRow = new QWidget(section);
    QHBoxLayout* mac = row(m_macRow, 8);
    mac->addWidget(plainLabel(QStringLiteral("Speaker"), m_macRow));
    m_speakerPicker = new VelotrineMenuPicker(m_macRow);
    m_speakerPicker->setToolTip(QStringLiteral("System speaker \u2014 voices installed on this computer."));
    m_speakerPicker->setAccessibleDescription(QStringLiteral("Speaker"));
    connect(m_speakerPicker, &VelotrineMenuPicker::picked, this,
        [this](const QVariant& value) { m_model->setSelectedMacVoiceID(value.toString()); });
    mac->addWidget(m_speakerPicker, 1);
    mac->addStretch(0);
    column->addWidget(m_macRow);
    // Beside no picker, and in the column, where a wrapped line gets its height.
    m_noSpeakers = secondaryText(QString(), 11, section);
    m_noSpeakers->setWordWrap(true);
    column->addWidget(m_noSpeakers);
    return section;
}

QWidget* GenerateVoiceoverSheet::buildKeySetup()
{
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(sectionTitle(QStringLiteral("ElevenLabs API key"), section));
    m_keyField = new QLineEdit(section);
    m_keyField->setEchoMode(QLineEdit::Password);
    m_keyField->setPlaceholderText(QStringLiteral("Paste your xi-api-key"));
    m_keyField->setFrame(false);
    m_keyField->setFont(VelotrineTheme::systemFont(13, QFont::Normal));
    m_keyField->setAccessibleName(QStringLiteral("ElevenLabs API key"));
    ElevenLabsSettingsStore& store = m_model->app().elevenLabsSettings();
    m_keyField->setText(store.apiKeyDraft());
    connect(m_keyField, &QLineEdit::textEdited, &store, &ElevenLabsSettingsStore::setAPIKeyDraft);
    column->addWidget(new VelotrineFormField(m_keyField, section));

    auto* actionsRow = new QWidget(section);
    QHBoxLayout* actions = row(actionsRow, 8);
    m_saveKey = new VelotrineProminentButton(QStringLiteral("Save & Continue"), actionsRow);
    m_saveKey->setControlSize(VelotrineProminentButton::ControlSize::small);
    m_saveKey->setTintRole(&VelotrinePalette::controlAccent);
    connect(m_saveKey, &QAbstractButton::clicked, m_model, &GenerateVoiceoverSheetModel::saveKeyAndContinue);
    actions->addWidget(m_saveKey);
    QPushButton* link = accentLinkButton(QStringLiteral("Get API key"), actionsRow);
    connect(link, &QPushButton::clicked, this, [] {
        const QUrl address = ElevenLabsKeySource::apiKeySignupURL();
        if (address.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(address);
    });
    actions->addWidget(link);
    m_settings = smallButton(QStringLiteral("Settings\u2026"), actionsRow);
    connect(m_settings, &QPushButton::clicked, this, [this] {
        if (m_openSettings)
            m_openSettings();
    });
    actions->addWidget(m_settings);
    actions->addStretch(1);
    column->addWidget(actionsRow);
    m_keyNote = secondaryText(QString(), 11, section);
    m_keyNote->setWordWrap(true);
    column->addWidget(m_keyNote);
    return section;
}

QWidget* GenerateVoiceoverSheet::buildFooter()
{
    auto* footer = new QWidget(this);
    QHBoxLayout* layout = row(footer, 0);
    layout->addStretch(1);
    m_spinner = indeterminateBar(footer);
    layout->addWidget(m_spinner);
    layout->addSpacing(6);
    m_generate = new VelotrineProminentButton(QStringLiteral("Generate"), footer);
    m_generate->setTintRole(&VelotrinePalette::controlAccent);
    connect(m_generate, &QAbstractButton::clicked, m_model, &GenerateVoiceoverSheetModel::generate);
    layout->addWidget(m_generate);
    return footer;
}

void GenerateVoiceoverSheet::importScript()
{
    DesktopActions::FileRequest request;
    request.message = QStringLiteral("Choose a script file (.txt, .md, or .rtf)");
    request.prompt = QStringLiteral("Import");
    request.suffixes = { QStringLiteral("txt"), QStringLiteral("text"), QStringLiteral("md"),
        QStringLiteral("markdown"), QStringLiteral("rtf") };
    m_model->importScript(DesktopActions::instance().chooseFile(request));
}

void GenerateVoiceoverSheet::syncPasteEnabled()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    m_paste->setEnabled(!m_model->isGenerating() && data && data->hasText());
}

void GenerateVoiceoverSheet::sync()
{
    const GenerateVoiceoverSheetModel& model = *m_model;
    const bool busy = model.isGenerating();
    const bool eleven = model.engine() == VoiceoverEngine::elevenLabs;
    const bool keySetup = model.showsKeySetup();
    const VoiceLists::Filter filter = model.filter();

    m_caption->setText(captionOf(model.engine()));
    m_engine->setSelection(QVariant(int(model.engine())));
    m_engine->setEnabled(!busy);

    if (m_editor->toPlainText() != model.script())
        m_editor->setPlainText(model.script());
    m_editor->setReadOnly(busy);
    m_editor->setEnabled(!busy);
    const bool blank = model.isScriptBlank();
    m_counts->setVisible(!blank);
    if (!blank)
        m_counts->setText(ScriptFile::countsText(model.wordCount(), model.characterCount()));
    m_placeholder->setVisible(blank);
    m_import->setEnabled(!busy);
    syncPasteEnabled();
    m_clear->setEnabled(!busy && !blank);
    m_loadedRow->setVisible(model.importedFileName().has_value());
    m_loadedLabel->setText(QStringLiteral("Loaded from ") + model.importedFileName().value_or(QString()));

    m_keySetup->setVisible(keySetup);
    m_voiceSection->setVisible(!keySetup);
    m_status->setVisible(!keySetup && model.status().has_value());
    m_footer->setVisible(!keySetup);
    if (m_keyField->text() != model.app().elevenLabsSettings().apiKeyDraft())
        m_keyField->setText(model.app().elevenLabsSettings().apiKeyDraft());
    m_saveKey->setEnabled(!model.isKeyDraftBlank() && !model.app().elevenLabsSettings().isSavingKey());
    m_keyNote->setText(model.status().value_or(keyHint()));
    m_status->setText(model.status().value_or(QString()));

    const QSignalBlocker matchBlock(m_matchLanguage);
    m_matchLanguage->setChecked(model.preferMatchingLanguage());
    m_matchLanguage->setEnabled(!busy && !(eleven && model.isLoadingVoices()));
    const QSignalBlocker favoritesBlock(m_favoritesOnly);
    m_favoritesOnly->setChecked(model.favoritesOnly());
    m_favoritesOnly->setVisible(eleven && !VoiceLists::pinnedVoices(model.voices()).isEmpty());
    m_favoritesOnly->setEnabled(!busy && !model.isLoadingVoices());

    m_elevenRow->setVisible(eleven);
    const bool loading = model.isLoadingVoices();
    const bool hasVoices = !model.voices().isEmpty();
    m_loadingRow->setVisible(loading);
    m_elevenRow->findChild<QLabel*>(QStringLiteral("voiceTitle"))->setVisible(!loading && hasVoices);
    m_voicePicker->setVisible(!loading && hasVoices);
    m_voiceText->setVisible(!loading && !hasVoices);
    m_reload->setVisible(!loading && !hasVoices);
    if (eleven && hasVoices) {
        m_voicePicker->setOptions(VoiceLists::voiceMenuOptions(model.voices(), filter));
        m_voicePicker->setSelection(model.selectedVoiceID());
    }
    m_voicePicker->setEnabled(!busy);

    const bool hasSpeakers = !model.macVoices().isEmpty();
    m_macRow->setVisible(!eleven && hasSpeakers);
    m_noSpeakers->setVisible(!eleven && !hasSpeakers);
    m_noSpeakers->setText(
        model.macVoicesProblem().isEmpty() ? QStringLiteral("No system voices installed.") : model.macVoicesProblem());
    if (!eleven && hasSpeakers) {
        m_speakerPicker->setOptions(VoiceLists::macVoiceMenuOptions(model.macVoices(), filter));
        m_speakerPicker->setSelection(model.selectedMacVoiceID());
    }
    m_speakerPicker->setEnabled(!busy);

    m_spinner->setVisible(busy);
    m_generate->setEnabled(!model.isGenerateDisabled());

    // At least 520 high, and never less than what is showing needs: wrapped notes need
    // their lines at the sheet's width.
    layout()->activate();
    const int needed = layout()->hasHeightForWidth() ? layout()->totalMinimumHeightForWidth(kWidth)
                                                     : layout()->minimumSize().height();
    setMinimumHeight(std::max(kMinHeight, needed));
}

void GenerateVoiceoverSheet::syncKeyState() { sync(); }

void GenerateVoiceoverSheet::showEvent(QShowEvent* event)
{
    if (!event->spontaneous() && !m_appeared) {
        m_appeared = true;
        m_model->appear();
    }
    syncKeyState();
    QDialog::showEvent(event);
}

void GenerateVoiceoverSheet::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        syncKeyState();
    QDialog::changeEvent(event);
}

void GenerateVoiceoverSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The script editor takes its own Return; the key field's does nothing.
        if (!m_model->showsKeySetup() && m_generate->isEnabled())
            m_model->generate();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace velotrine

#include "moc_GenerateVoiceoverSheet.cpp"
