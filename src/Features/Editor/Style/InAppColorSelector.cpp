#include "Features/Editor/Style/InAppColorSelector.h"

#include "App/DesignSystem/FastTooltip.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/Models/ColorHex.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Style/CheckerboardSwatch.h"
#include "Features/Editor/Style/CustomColorSheet.h"
#include "Features/Editor/Style/SpectrumHueSlider.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace velotrine {

// The hex field: a plain line edit (no validator, so the editor counts it as typing) that
// tells the selector when it takes and loses focus.
class InAppColorSelectorField final : public QLineEdit {
public:
    explicit InAppColorSelectorField(InAppColorSelector* selector)
        : QLineEdit(selector)
        , m_selector(selector)
    {
    }

    // The selector is going away: a focus loss from here on commits nothing.
    void detach() { m_selector = nullptr; }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        if (m_selector)
            m_selector->fieldFocused();
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        if (m_selector)
            m_selector->fieldLeft(event->reason());
    }

private:
    InAppColorSelector* m_selector;
};

namespace {

constexpr int kSelectorGutter = 64;
constexpr qreal kSelectorChipRadius = 8;

constexpr int kSmallestFieldWidth = 54;
constexpr int kIdealFieldWidth = 58;
constexpr int kMaxFieldWidth = 72;

// The chip's background; it reports its width so that its row can tighten to fit.
class SelectorChip final : public QWidget {
public:
    SelectorChip(std::function<void(int)> resized, QWidget* parent)
        : QWidget(parent)
        , m_resized(std::move(resized))
    {
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_resized(width());
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(VelotrineChromeContext::palette().controlFill);
        painter.drawRoundedRect(QRectF(rect()), kSelectorChipRadius, kSelectorChipRadius);
    }

private:
    std::function<void(int)> m_resized;
};

// The 18-px swatch of the bound value.
class SelectorSwatch final : public QWidget {
public:
    explicit SelectorSwatch(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(18, 18);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void showColor(const QColor& color, bool checkerboard)
    {
        if (color == m_color && checkerboard == m_checkerboard)
            return;
        m_color = color;
        m_checkerboard = checkerboard;
        update();
    }
    bool showsCheckerboard() const { return m_checkerboard; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        if (m_checkerboard)
            CheckerboardSwatch::paint(painter, box, 5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawRoundedRect(box, 5, 5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withOpacity(VelotrineChromeContext::primaryLabel(), 0.2), 1));
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 4.5, 4.5);
    }

private:
    QColor m_color = Qt::black;
    bool m_checkerboard = false;
};

// One quick neutral: a 14-px circle with its ring.
class QuickSwatchButton final : public QAbstractButton {
public:
    QuickSwatchButton(QString hex, QWidget* parent)
        : QAbstractButton(parent)
        , m_hex(std::move(hex))
    {
        setFixedSize(14, 14);
        setFocusPolicy(Qt::NoFocus);
        setCheckable(false);
    }
    void setSelected(bool selected)
    {
        if (selected == m_selected)
            return;
        m_selected = selected;
        update();
    }
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        const bool transparent = ColorHex::isTransparent(ColorHex::normalizedSelectorHex(m_hex));
        if (transparent) {
            CheckerboardSwatch::paint(painter, box, 7);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(ColorHex::color(m_hex).value_or(QColor(128, 128, 128)));
            painter.drawEllipse(box);
        }
        painter.setBrush(Qt::NoBrush);
        if (m_selected) {
            painter.setPen(QPen(VelotrineChromeContext::palette().brandAccent, 2));
            painter.drawEllipse(box.adjusted(1, 1, -1, -1));
        } else {
            const bool strong = transparent || m_hex == QLatin1String("#FFFFFF");
            painter.setPen(QPen(withOpacity(VelotrineChromeContext::primaryLabel(), strong ? 0.28 : 0.15), 1));
            painter.drawEllipse(box.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }

private:
    QString m_hex;
    bool m_selected = false;
};

// The colour-panel button: an eyedropper in the secondary colour.
class PanelButton final : public QAbstractButton {
public:
    explicit PanelButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setFixedSize(16, 16);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isDown() ? 0.6 : 1);
        const QColor ink = VelotrineChromeContext::palette().secondaryLabel;
        painter.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The dropper's tip runs from the lower left to the bulb at the upper right.
        QPainterPath body;
        body.moveTo(3, 13);
        body.lineTo(4, 10);
        body.lineTo(9.5, 4.5);
        body.lineTo(11.5, 6.5);
        body.lineTo(6, 12);
        body.closeSubpath();
        painter.drawPath(body);
        painter.drawLine(QPointF(8.5, 3.5), QPointF(12.5, 7.5));
        painter.setBrush(ink);
        painter.drawEllipse(QPointF(12, 4), 1.8, 1.8);
    }
};

} // namespace

InAppColorSelector::InAppColorSelector(Options options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_fieldFloor(kIdealFieldWidth)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* first = new QHBoxLayout();
    first->setSpacing(10);
    if (!m_options.label.isEmpty())
        first->addWidget(new InspectorRowLabel(m_options.label, kSelectorGutter, this));
    auto* chip = new SelectorChip([this](int width) { fitChipToWidth(width); }, this);
    auto* chipRow = new QHBoxLayout(chip);
    m_chipRow = chipRow;
    chipRow->setContentsMargins(10, 6, 10, 6);
    chipRow->setSpacing(6);
    m_swatch = new SelectorSwatch(chip);
    chipRow->addWidget(m_swatch);
    m_field = new InAppColorSelectorField(this);
    m_field->setParent(chip);
    m_field->setFrame(false);
    m_field->setPlaceholderText(QStringLiteral("000000"));
    m_field->setFont(VelotrineTheme::systemFont(12, QFont::Medium, true));
    fitFieldWidth();
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette fieldPalette = m_field->palette();
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    fieldPalette.setColor(QPalette::Text, VelotrineChromeContext::primaryLabel());
    fieldPalette.setColor(
        QPalette::PlaceholderText, withOpacity(VelotrineChromeContext::palette().secondaryLabel, 0.6));
    m_field->setPalette(fieldPalette);
    chipRow->addWidget(m_field);
    chipRow->addStretch(1);
    chipRow->addSpacing(4);
    for (const QuickNeutral& neutral : m_options.quickNeutrals) {
        auto* swatch = new QuickSwatchButton(neutral.hex, chip);
        FastTooltip::install(swatch, neutral.title, 0);
        connect(swatch, &QAbstractButton::clicked, this,
            [this, hex = neutral.hex] { apply(ColorSelectorRules::quickPick(hex, boundOpacity())); });
        chipRow->addWidget(swatch);
        m_quick.append(swatch);
    }
    if (m_options.allowSystemPicker) {
        m_panelButton = new PanelButton(chip);
        FastTooltip::install(m_panelButton, QStringLiteral("Color panel…"), 0);
        connect(m_panelButton, &QAbstractButton::clicked, this, &InAppColorSelector::openSheet);
        chipRow->addWidget(m_panelButton);
    }
    first->addWidget(chip, 1);
    column->addLayout(first);

    auto* second = new QHBoxLayout();
    second->setSpacing(10);
    if (!m_options.label.isEmpty())
        second->addSpacing(kSelectorGutter);
    m_hue = new SpectrumHueSlider(16, 10, this);
    second->addWidget(m_hue, 1);
    column->addLayout(second);

    connect(m_field, &QLineEdit::textChanged, this, &InAppColorSelector::fitFieldWidth);
    connect(m_field, &QLineEdit::textEdited, this, [this] {
        m_typed = true;
        refresh(); // an unreadable bound value shows the draft's colour
    });
    connect(m_field, &QLineEdit::returnPressed, this, &InAppColorSelector::commitField);
    connect(m_hue, &SpectrumHueSlider::hueEdited, this, [this](double hue) {
        const ColorSelectorRules::HueEdit edit = ColorSelectorRules::hueEdit(hue, m_hsb, boundOpacity());
        m_hsb = edit.state;
        apply(edit.edit);
    });
    connect(m_hue, &SpectrumHueSlider::dragStarted, this, &InAppColorSelector::dragStarted);
    connect(m_hue, &SpectrumHueSlider::dragFinished, this, &InAppColorSelector::dragFinished);
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, [this] {
        QPalette palette = m_field->palette();
        palette.setColor(QPalette::Text, VelotrineChromeContext::primaryLabel());
        m_field->setPalette(palette);
        update();
    });
    setHex(QStringLiteral("#000000"));
}

// The window's focus moves on only after this destructor, in QWidget's: the field must not
// commit into a selector that is half gone. The hue strip finishes its own pair.
InAppColorSelector::~InAppColorSelector() { static_cast<InAppColorSelectorField*>(m_field)->detach(); }

void InAppColorSelector::setHex(const QString& hex)
{
    m_hex = hex;
    if (!m_field->hasFocus()) {
        m_field->setText(ColorSelectorRules::fieldForm(hex));
        m_draftSource = hex;
    }
    m_hsb = ColorSelectorRules::syncHSB(hex, m_hsb);
    refresh();
}

// 58 px (54 in a tight chip), widened up to 72 so that eight digits show whole.
void InAppColorSelector::fitFieldWidth()
{
    const QFontMetrics metrics(m_field->font());
    const QString shown = m_field->text().isEmpty() ? m_field->placeholderText() : m_field->text();
    const QMargins margins = m_field->textMargins();
    // The line edit keeps a few pixels of its own around the text.
    const int needed = metrics.horizontalAdvance(shown) + margins.left() + margins.right() + 6;
    m_field->setFixedWidth(std::clamp(needed, m_fieldFloor, kMaxFieldWidth));
}

// In a narrow column the chip is given less than its row needs, and Qt then lays the
// swatches over the field. Tighten step by step (the field to its least width, then the
// padding and the gaps) until the row fits.
void InAppColorSelector::fitChipToWidth(int width)
{
    struct Tightening {
        int fieldFloor;
        int padding;
        int spacing;
    };
    static constexpr Tightening kSteps[]
        = { { kIdealFieldWidth, 10, 6 }, { kSmallestFieldWidth, 10, 6 }, { kSmallestFieldWidth, 8, 5 },
              { kSmallestFieldWidth, 6, 4 }, { kSmallestFieldWidth, 5, 3 }, { kSmallestFieldWidth, 4, 2 } };
    for (const Tightening& step : kSteps) {
        m_fieldFloor = step.fieldFloor;
        fitFieldWidth();
        m_chipRow->setContentsMargins(step.padding, 6, step.padding, 6);
        m_chipRow->setSpacing(step.spacing);
        if (m_chipRow->minimumSize().width() <= width)
            return;
    }
}

void InAppColorSelector::setOpacity(double opacity) { m_opacity = opacity; }

bool InAppColorSelector::isDragging() const { return m_hue->isDragging(); }

bool InAppColorSelector::swatchShowsCheckerboard() const
{
    return static_cast<const SelectorSwatch*>(m_swatch)->showsCheckerboard();
}

std::optional<double> InAppColorSelector::boundOpacity() const
{
    return m_options.bindsOpacity ? std::optional<double>(m_opacity) : std::nullopt;
}

void InAppColorSelector::refresh()
{
    const bool transparent = ColorHex::isTransparent(ColorHex::normalizedSelectorHex(m_hex));
    static_cast<SelectorSwatch*>(m_swatch)->showColor(
        ColorSelectorRules::resolvedSwatch(m_hex, m_field->text()), transparent);
    for (qsizetype i = 0; i < m_quick.size(); ++i)
        static_cast<QuickSwatchButton*>(m_quick[i])
            ->setSelected(ColorSelectorRules::isSelectedQuick(m_options.quickNeutrals[i].hex, m_hex));
    m_hue->setColor(m_hsb.hue, m_hsb.saturation, m_hsb.brightness);
    m_hue->setEnabled(!transparent);
}

void InAppColorSelector::fieldFocused()
{
    m_typed = false;
    m_draftSource = m_hex;
}

void InAppColorSelector::fieldLeft(Qt::FocusReason reason)
{
    // A context menu or a menu bar takes focus for a moment; a hidden row is going away.
    if (reason == Qt::PopupFocusReason || !m_field->isVisible())
        return;
    commitField();
}

void InAppColorSelector::commitField()
{
    const ColorSelectorRules::FieldCommit result
        = ColorSelectorRules::commitField(m_field->text(), m_typed, m_draftSource, m_hex, boundOpacity());
    m_typed = false;
    m_field->setText(result.fieldText);
    m_draftSource = result.edit ? result.edit->hex : m_hex;
    if (result.edit)
        emit colorEdited(*result.edit);
    else
        refresh();
}

void InAppColorSelector::apply(const ColorEdit& edit)
{
    // A pick supersedes the draft, also while the field has focus.
    m_typed = false;
    m_field->setText(ColorSelectorRules::fieldForm(edit.hex));
    m_draftSource = edit.hex;
    emit colorEdited(edit);
}

void InAppColorSelector::openSheet()
{
    if (!m_sheet) {
        m_sheet = new CustomColorSheet(this);
        connect(m_sheet, &CustomColorSheet::colorChosen, this,
            [this](const QColor& color) { apply(ColorSelectorRules::useColor(color, boundOpacity())); });
    }
    m_sheet->setColor(ColorSelectorRules::sheetColor(m_hex));
    m_sheet->open();
}

} // namespace velotrine

#include "moc_InAppColorSelector.cpp"
