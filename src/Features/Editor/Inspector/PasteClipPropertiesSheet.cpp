#include "Features/Editor/Inspector/PasteClipPropertiesSheet.h"

#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/Inspector/InspectorToggleSwitch.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/DesignSystem/VelotrineProminentButton.h"
#include "App/DesignSystem/VelotrineSecondaryButton.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Inspector/SheetText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velotrine {

namespace {

struct ChannelRow {
    int bit;
    const char* label;
};
constexpr ChannelRow kLayoutRows[] = {
    { ClipPropertyChannels::position, "Position" },
    { ClipPropertyChannels::size, "Size" },
    { ClipPropertyChannels::rotate, "Rotate" },
    { ClipPropertyChannels::opacity, "Opacity" },
    { ClipPropertyChannels::maskAndCorners, "Mask & Corners" },
    { ClipPropertyChannels::crop, "Crop" },
};
constexpr ChannelRow kClipRows[] = {
    { ClipPropertyChannels::volume, "Volume" },
    { ClipPropertyChannels::speed, "Speed" },
    { ClipPropertyChannels::textStyle, "Text Style" },
};

// A grouped card of the form: the palette's elevated fill with rounded corners.
class FormGroup : public QWidget {
public:
    explicit FormGroup(QWidget* parent)
        : QWidget(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(card, palette.elevated);
        painter.strokePath(card, QPen(palette.hairline, 1));
    }
};

} // namespace

PasteClipPropertiesSheet::PasteClipPropertiesSheet(ClipPropertyChannels channels, int targetCount,
    std::function<void(ClipPropertyChannels)> setChannels, std::function<void()> onPaste,
    std::function<void()> onCancel, QWidget* parent)
    : QDialog(parent)
    , m_channels(channels)
    , m_setChannels(std::move(setChannels))
    , m_onPaste(std::move(onPaste))
    , m_onCancel(std::move(onCancel))
    , m_count(sheetLabel(countText(targetCount), SheetTextStyle::subheadline, this))
    , m_paste(new VelotrineProminentButton(QStringLiteral("Paste"), this))
{
    setObjectName(QStringLiteral("pasteClipPropertiesSheet"));
    setWindowTitle(QStringLiteral("Paste Properties"));
    setFixedSize(kWidth, kHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->addWidget(sheetLabel(QStringLiteral("Paste Properties"), SheetTextStyle::headline, this));
    header->addStretch(1);
    header->addWidget(m_count);
    column->addLayout(header);
    column->addWidget(hairlineRule(this));

    auto* form = new QVBoxLayout;
    form->setContentsMargins(16, 12, 16, 12);
    form->setSpacing(6);
    auto addGroup = [&](const QString& title, const auto& rows) {
        form->addWidget(sheetLabel(title, SheetTextStyle::subheadline, this));
        auto* group = new FormGroup(this);
        auto* list = new QVBoxLayout(group);
        list->setContentsMargins(12, 6, 12, 6);
        list->setSpacing(0);
        for (const ChannelRow& row : rows) {
            auto* line = new QHBoxLayout;
            line->setContentsMargins(0, 4, 0, 4);
            auto* label = sheetLabel(QString::fromUtf8(row.label), SheetTextStyle::headline, group);
            label->setFont(VelotrineTheme::bodyFont());
            auto* toggle = new InspectorToggleSwitch(group);
            toggle->setAccessibleName(QString::fromUtf8(row.label));
            const int bit = row.bit;
            connect(toggle, &QAbstractButton::toggled, this, [this, bit](bool on) {
                setChannelValue(on ? (m_channels.rawValue | bit) : (m_channels.rawValue & ~bit));
            });
            line->addWidget(label);
            line->addStretch(1);
            line->addWidget(toggle);
            list->addLayout(line);
            m_rows.append({ bit, QString::fromUtf8(row.label), toggle });
        }
        form->addWidget(group);
        form->addSpacing(6);
    };
    addGroup(QStringLiteral("Layout"), kLayoutRows);
    addGroup(QStringLiteral("Clip"), kClipRows);
    auto* quick = new QHBoxLayout;
    quick->setSpacing(8);
    for (auto [title, value] : { std::pair { "Layout Only", ClipPropertyChannels::kAllLayout },
             std::pair { "Select All", ClipPropertyChannels::kAllProperties }, std::pair { "Clear", 0 } }) {
        auto* button = new VelotrineSecondaryButton(QString::fromUtf8(title), this);
        connect(button, &QAbstractButton::clicked, this, [this, value] { setChannelValue(value); });
        quick->addWidget(button);
        m_quick.append(button);
    }
    quick->addStretch(1);
    form->addLayout(quick);
    form->addStretch(1);
    column->addLayout(form, 1);
    column->addWidget(hairlineRule(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    auto* cancel = new VelotrineSecondaryButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    connect(m_paste, &QAbstractButton::clicked, this, [this] {
        if (m_onPaste && !m_channels.isEmpty())
            m_onPaste();
    });
    footer->addWidget(cancel);
    footer->addStretch(1);
    footer->addWidget(m_paste);
    column->addLayout(footer);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, qOverload<>(&QWidget::update));
    sync();
}

QString PasteClipPropertiesSheet::countText(int targetCount)
{
    return targetCount == 1 ? QStringLiteral("1 clip") : QString::number(targetCount) + QStringLiteral(" clips");
}

QString PasteClipPropertiesSheet::countText() const { return m_count->text(); }

InspectorToggleSwitch* PasteClipPropertiesSheet::toggle(const QString& label) const
{
    for (const Row& row : m_rows)
        if (row.label == label)
            return row.toggle;
    return nullptr;
}

VelotrineSecondaryButton* PasteClipPropertiesSheet::quickChoice(const QString& title) const
{
    for (VelotrineSecondaryButton* button : m_quick)
        if (button->text() == title)
            return button;
    return nullptr;
}

void PasteClipPropertiesSheet::setChannelValue(int rawValue)
{
    if (m_channels.rawValue == rawValue)
        return;
    m_channels.rawValue = rawValue;
    if (m_setChannels)
        m_setChannels(m_channels);
    sync();
}

void PasteClipPropertiesSheet::sync()
{
    for (const Row& row : m_rows) {
        const QSignalBlocker block(row.toggle);
        row.toggle->setChecked((m_channels.rawValue & row.bit) == row.bit);
    }
    m_paste->setEnabled(!m_channels.isEmpty());
}

void PasteClipPropertiesSheet::keyPressEvent(QKeyEvent* event)
{
    const bool cancel = event->key() == Qt::Key_Escape;
    const bool paste = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!cancel && !paste) {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
    if (cancel && m_onCancel)
        m_onCancel();
    else if (paste && m_onPaste && !m_channels.isEmpty())
        m_onPaste();
}

void PasteClipPropertiesSheet::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), VelotrineChromeContext::palette().surface);
}

} // namespace velotrine

#include "moc_PasteClipPropertiesSheet.cpp"
