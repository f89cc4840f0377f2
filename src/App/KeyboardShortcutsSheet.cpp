#include "App/KeyboardShortcutsSheet.h"

#include "App/DesignSystem/HairlineRule.h"
#include "App/DesignSystem/PlainLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "App/KeyboardShortcutsCatalog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace velotrine {

namespace {

// Every colour comes from the chrome palette: surface, hairline, and the hierarchy of text
// styles as the primary label at falling opacities.
QColor textColor(double opacity)
{
    QColor color = VelotrineChromeContext::palette().primaryLabel;
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

constexpr double kSecondaryOpacity = 0.62;
constexpr double kTertiaryOpacity = 0.38;

QFont sizedFont(double pointSize, QFont::Weight weight)
{
    QFont font;
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

// A rounded rectangle filled with the text colour at a low opacity behind its children.
class TintedPanel : public QWidget {
public:
    TintedPanel(double radius, double opacity, QWidget* parent)
        : QWidget(parent)
        , m_radius(radius)
        , m_opacity(opacity)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(textColor(m_opacity));
        painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    }

private:
    double m_radius;
    double m_opacity;
};

// The magnifying glass before the filter field.
class SearchGlyph : public QWidget {
public:
    explicit SearchGlyph(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(14, 14);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(textColor(kSecondaryOpacity), 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawEllipse(QRectF(1.5, 1.5, 8, 8));
        painter.drawLine(QPointF(8.6, 8.6), QPointF(12.5, 12.5));
    }
};

QWidget* shortcutRow(const KeyboardShortcutsCatalog::Entry& entry, QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("shortcutRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(16);

    auto* chip = new TintedPanel(5, 0.07, row);
    auto* chipLayout = new QHBoxLayout(chip);
    chipLayout->setContentsMargins(8, 4, 8, 4);
    QFont chipFont = sizedFont(9, QFont::DemiBold);
    chipFont.setStyleHint(QFont::SansSerif);
    QLabel* keys = plainLabel(entry.keys, chipFont, textColor(1), chip);
    keys->setObjectName(QStringLiteral("shortcutKeys"));
    chipLayout->addWidget(keys);
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(chip, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* action = plainLabel(entry.action, sizedFont(10, QFont::Medium), textColor(1), row);
    action->setObjectName(QStringLiteral("shortcutAction"));
    texts->addWidget(action);
    if (entry.detail) {
        QLabel* detail = plainLabel(*entry.detail, sizedFont(8.5, QFont::Normal), textColor(kSecondaryOpacity), row);
        detail->setWordWrap(true);
        texts->addWidget(detail);
    }
    layout->addLayout(texts, 1);
    return row;
}

QWidget* sectionBlock(const KeyboardShortcutsCatalog::Section& section, QWidget* parent)
{
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("shortcutSection"));
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QFont titleFont = sizedFont(9, QFont::DemiBold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    QLabel* title = plainLabel(section.title.toUpper(), titleFont, textColor(kSecondaryOpacity), block);
    title->setObjectName(QStringLiteral("shortcutSectionTitle"));
    layout->addWidget(title);

    auto* card = new TintedPanel(10, 0.045, block);
    card->setObjectName(QStringLiteral("shortcutCard"));
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->setSpacing(0);
    for (qsizetype index = 0; index < section.entries.size(); ++index) {
        if (index > 0) {
            auto* separatorRow = new QHBoxLayout();
            separatorRow->setContentsMargins(12, 0, 0, 0);
            QFrame* separator = hairlineRule(card);
            separator->setObjectName(QStringLiteral("shortcutSeparator"));
            separatorRow->addWidget(separator);
            cardLayout->addLayout(separatorRow);
        }
        cardLayout->addWidget(shortcutRow(section.entries.at(index), card));
    }
    layout->addWidget(card);
    return block;
}

} // namespace

KeyboardShortcutsSheet::KeyboardShortcutsSheet(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("keyboardShortcutsSheet"));
    setWindowTitle(tr("Keyboard Shortcuts"));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette surface = palette();
    surface.setColor(QPalette::Window, VelotrineChromeContext::palette().surface);
    setPalette(surface);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(makeHeader());
    layout->addWidget(hairlineRule(this));
    layout->addWidget(makeSearchBar());
    layout->addWidget(hairlineRule(this));

    auto* scroll = m_scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listContent = new QWidget(scroll);
    m_listContent->setObjectName(QStringLiteral("shortcutList"));
    m_listLayout = new QVBoxLayout(m_listContent);
    m_listLayout->setContentsMargins(20, 20, 20, 20);
    m_listLayout->setSpacing(18);
    scroll->setWidget(m_listContent);
    layout->addWidget(scroll, 1);
    rebuildList();
}

QWidget* KeyboardShortcutsSheet::makeHeader()
{
    auto* header = new QWidget(this);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setSpacing(12);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    titles->addWidget(plainLabel(tr("Keyboard Shortcuts"), sizedFont(12, QFont::DemiBold), textColor(1), header));
    titles->addWidget(plainLabel(tr("Custom Zephyrcut shortcuts in the editor and recording"),
        sizedFont(8.5, QFont::Normal), textColor(kSecondaryOpacity), header));
    layout->addLayout(titles);
    layout->addStretch(1);
    auto* done = new QPushButton(tr("Done"), header);
    done->setObjectName(QStringLiteral("doneButton"));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(done);
    return header;
}

QWidget* KeyboardShortcutsSheet::makeSearchBar()
{
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(20, 10, 20, 10);
    layout->setSpacing(8);
    layout->addWidget(new SearchGlyph(bar));
    m_queryField = new QLineEdit(bar);
    m_queryField->setObjectName(QStringLiteral("shortcutFilter"));
    m_queryField->setPlaceholderText(tr("Filter shortcuts"));
    m_queryField->setFrame(false);
    m_queryField->setFont(sizedFont(10, QFont::Normal));
    m_queryField->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette fieldPalette = m_queryField->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    m_queryField->setPalette(fieldPalette);
    layout->addWidget(m_queryField, 1);
    m_clearButton = new QToolButton(bar);
    m_clearButton->setObjectName(QStringLiteral("clearFilterButton"));
    m_clearButton->setAutoRaise(true);
    m_clearButton->setText(QStringLiteral("✕"));
    m_clearButton->setToolTip(tr("Clear"));
    QPalette clearPalette = m_clearButton->palette();
    clearPalette.setColor(QPalette::ButtonText, textColor(kTertiaryOpacity));
    m_clearButton->setPalette(clearPalette);
    m_clearButton->setVisible(false);
    layout->addWidget(m_clearButton);
    connect(m_clearButton, &QToolButton::clicked, m_queryField, &QLineEdit::clear);
    connect(m_queryField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clearButton->setVisible(!text.isEmpty());
        rebuildList();
    });
    return bar;
}

QString KeyboardShortcutsSheet::query() const { return m_queryField->text(); }

void KeyboardShortcutsSheet::setQuery(const QString& query) { m_queryField->setText(query); }

void KeyboardShortcutsSheet::rebuildList()
{
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QLabel* note = plainLabel(tr("Letter shortcuts are paused while you’re typing in a text field."),
        sizedFont(8.5, QFont::Normal), textColor(kSecondaryOpacity), m_listContent);
    note->setObjectName(QStringLiteral("shortcutNote"));
    note->setWordWrap(true);
    m_listLayout->addWidget(note);
    const QList<KeyboardShortcutsCatalog::Section> sections = KeyboardShortcutsCatalog::filteredSections(query());
    if (sections.isEmpty()) {
        QLabel* message = plainLabel(tr("No shortcuts match “%1”.").arg(query()), sizedFont(10, QFont::Normal),
            textColor(kSecondaryOpacity), m_listContent);
        message->setObjectName(QStringLiteral("noMatchMessage"));
        message->setWordWrap(true);
        message->setContentsMargins(0, 24, 0, 0);
        m_listLayout->addWidget(message);
    } else {
        for (const KeyboardShortcutsCatalog::Section& section : sections)
            m_listLayout->addWidget(sectionBlock(section, m_listContent));
    }
    m_listLayout->addStretch(1);
    m_scroll->verticalScrollBar()->setValue(0);
}

} // namespace velotrine

#include "moc_KeyboardShortcutsSheet.cpp"
