#include "Features/Library/NewProjectSheet.h"

#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "App/DesignSystem/WidgetChromeColor.h"
#include "Core/UI/VelotrinePalette.h"
#include "Core/UI/VelotrineTheme.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

namespace {

// Sizes show without group separators; parsing still accepts them.
QLocale fieldLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

CanvasPresetCard::CanvasPresetCard(CanvasPreset preset, QWidget* parent)
    : QAbstractButton(parent)
    , m_preset(preset)
{
    setCheckable(true);
    setText(NewProjectSheetModel::cardTitle(preset));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

QSize CanvasPresetCard::sizeHint() const
{
    const int title = QFontMetrics(VelotrineTheme::systemFont(12, QFont::DemiBold)).height();
    // Every card keeps room for a subtitle, so the cards of a row line up.
    const int subtitle = 2 + QFontMetrics(VelotrineTheme::systemFont(10, QFont::Normal)).height();
    return QSize(120, 8 + title + subtitle + 8);
}

void CanvasPresetCard::paintEvent(QPaintEvent*)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal border = isChecked() ? 1.5 : 1;
    const QRectF shape = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setBrush(isChecked() ? withOpacity(palette.brandAccent, 0.12) : withOpacity(palette.primaryLabel, 0.05));
    painter.setPen(
        QPen(isChecked() ? withOpacity(palette.brandAccent, 0.55) : withOpacity(palette.primaryLabel, 0.10), border));
    painter.drawRoundedRect(shape, 8, 8);
    const QFont titleFont = VelotrineTheme::systemFont(12, QFont::DemiBold);
    const QFont subtitleFont = VelotrineTheme::systemFont(10, QFont::Normal);
    const QRect inner = rect().adjusted(10, 8, -10, -8);
    painter.setFont(titleFont);
    painter.setPen(palette.primaryLabel);
    const int titleHeight = QFontMetrics(titleFont).height();
    painter.drawText(
        QRect(inner.left(), inner.top(), inner.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (const std::optional<QString> subtitle = NewProjectSheetModel::subtitle(m_preset)) {
        painter.setFont(subtitleFont);
        painter.setPen(palette.secondaryLabel);
        const QFontMetrics metrics(subtitleFont);
        painter.drawText(QRect(inner.left(), inner.top() + titleHeight + 2, inner.width(), metrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(*subtitle, Qt::ElideRight, inner.width()));
    }
}

NewProjectSheet::NewProjectSheet(std::function<void(const NewProjectRequest&)> onCreate, QWidget* parent)
    : QDialog(parent)
    , m_onCreate(std::move(onCreate))
{
    setObjectName(QStringLiteral("newProjectSheet"));
    setWindowTitle(tr("New Project"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(420);
    followChromeColor(this, QPalette::Window, [] {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        return palette.elevated.alphaF() < 1 ? palette.surface : palette.elevated;
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(18);
    layout->addWidget(plainLabel(
        tr("New Project"), VelotrineTheme::systemFont(20, QFont::Bold), &VelotrinePalette::primaryLabel, this));
    QLabel* intro
        = plainLabel(tr("Start from a blank canvas. Import video to edit like a recording, or stay graphics-only "
                        "and save as Lottie."),
            VelotrineTheme::systemFont(12, QFont::Normal), &VelotrinePalette::secondaryLabel, this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    m_title = new QLineEdit(m_model.title, this);
    m_title->setObjectName(QStringLiteral("newProjectName"));
    m_title->setPlaceholderText(tr("Name"));
    connect(m_title, &QLineEdit::textChanged, this, [this](const QString& text) { m_model.title = text; });
    layout->addWidget(m_title);

    auto* canvas = new QVBoxLayout();
    canvas->setSpacing(8);
    canvas->addWidget(plainLabel(
        tr("Canvas"), VelotrineTheme::systemFont(11, QFont::DemiBold), &VelotrinePalette::secondaryLabel, this));
    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    int index = 0;
    for (CanvasPreset preset : kCanvasPresets) {
        auto* card = new CanvasPresetCard(preset, this);
        card->setChecked(preset == m_model.preset);
        m_group->addButton(card);
        connect(card, &QAbstractButton::clicked, this, [this, preset] { choosePreset(preset); });
        m_cards[preset] = card;
        grid->addWidget(card, index / 2, index % 2);
        ++index;
    }
    canvas->addLayout(grid);
    m_caption = plainLabel({}, VelotrineTheme::systemFont(11, QFont::Normal), &VelotrinePalette::tertiaryLabel, this);
    canvas->addWidget(m_caption);

    m_customRow = new QWidget(this);
    auto* custom = new QHBoxLayout(m_customRow);
    custom->setContentsMargins(0, 0, 0, 0);
    const QLocale locale = fieldLocale();
    m_width = new QLineEdit(locale.toString(qlonglong(m_model.customWidth)), m_customRow);
    m_width->setObjectName(QStringLiteral("customWidth"));
    m_width->setPlaceholderText(tr("Width"));
    m_height = new QLineEdit(locale.toString(qlonglong(m_model.customHeight)), m_customRow);
    m_height->setObjectName(QStringLiteral("customHeight"));
    m_height->setPlaceholderText(tr("Height"));
    custom->addWidget(m_width, 1);
    custom->addWidget(plainLabel(QStringLiteral("×"), font(), &VelotrinePalette::secondaryLabel, m_customRow));
    custom->addWidget(m_height, 1);
    connect(m_width, &QLineEdit::editingFinished, this, &NewProjectSheet::readCustomFields);
    connect(m_height, &QLineEdit::editingFinished, this, &NewProjectSheet::readCustomFields);
    canvas->addWidget(m_customRow);
    layout->addLayout(canvas);

    auto* buttons = new QHBoxLayout();
    auto* cancel = new VelotrineSecondaryButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    m_create = new VelotrineProminentButton(tr("Create"), this);
    m_create->setObjectName(QStringLiteral("createButton"));
    connect(m_create, &QAbstractButton::clicked, this, &NewProjectSheet::create);
    buttons->addWidget(m_create);
    layout->addLayout(buttons);

    choosePreset(m_model.preset);
}

void NewProjectSheet::choosePreset(CanvasPreset preset)
{
    readCustomFields();
    m_model.preset = preset;
    m_cards.at(preset)->setChecked(true);
    const bool custom = preset == CanvasPreset::custom;
    m_caption->setText(
        custom ? tr("Set width and height") : NewProjectSheetModel::subtitle(preset).value_or(QString()));
    m_customRow->setVisible(custom);
    if (custom) {
        const QLocale locale = fieldLocale();
        m_width->setText(locale.toString(qlonglong(m_model.customWidth)));
        m_height->setText(locale.toString(qlonglong(m_model.customHeight)));
    }
    adjustSize();
}

void NewProjectSheet::readCustomFields()
{
    const QLocale locale;
    bool ok = false;
    const qlonglong width = locale.toLongLong(m_width->text().trimmed(), &ok);
    if (ok)
        m_model.customWidth = width;
    const qlonglong height = locale.toLongLong(m_height->text().trimmed(), &ok);
    if (ok)
        m_model.customHeight = height;
}

void NewProjectSheet::create()
{
    if (std::exchange(m_created, true))
        return;
    // A size typed without Return counts.
    if (m_model.preset == CanvasPreset::custom)
        readCustomFields();
    m_model.title = m_title->text();
    const NewProjectRequest request = m_model.request();
    if (m_onCreate)
        m_onCreate(request);
    accept();
}

void NewProjectSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        create();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace velotrine

#include "moc_NewProjectSheet.cpp"
