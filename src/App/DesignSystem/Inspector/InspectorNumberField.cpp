#include "App/DesignSystem/Inspector/InspectorNumberField.h"

#include "App/DesignSystem/Inspector/InspectorDragPair.h"
#include "App/DesignSystem/Inspector/InspectorRowLabel.h"
#include "App/DesignSystem/Inspector/InspectorValueScrub.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace velotrine {

namespace {

class NumberBox : public QWidget {
public:
    NumberBox(QLineEdit*& editor, QWidget* parent)
        : QWidget(parent)
    {
        editor = new QLineEdit(this);
    }

    bool focused = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        const QColor primary = VelotrineChromeContext::primaryLabel();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(withOpacity(primary, focused ? 0.08 : 0.05));
        painter.setPen(QPen(focused ? withOpacity(palette.brandAccent, 0.55) : withOpacity(primary, 0.08), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), VelotrineTheme::kFieldCornerRadius,
            VelotrineTheme::kFieldCornerRadius);
    }
};

} // namespace

InspectorNumberField::InspectorNumberField(Options options, std::function<void(double)> onSet, QWidget* parent)
    : QWidget(parent)
    , m_onSet(std::move(onSet))
    , m_drag(new InspectorDragPair(this))
{
    m_rules.hasRange = options.range.has_value();
    if (options.range) {
        m_rules.lower = options.range->first;
        m_rules.upper = options.range->second;
    }
    m_rules.decimals = options.decimals;
    m_rules.suffix = options.unit;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(4);
    if (!options.title.isEmpty()) {
        m_title = new QLabel(options.title);
        m_title->setTextFormat(Qt::PlainText);
        m_title->setFont(InspectorRowLabel::captionFont());
        column->addWidget(m_title);
    }
    auto* box = new NumberBox(m_editor, this);
    m_box = box;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(4);
    m_editor->setFont(VelotrineTheme::numberFieldFont());
    m_editor->setFrame(false);
    m_editor->setAttribute(Qt::WA_MacShowFocusRect, false);
    row->addWidget(m_editor, 1);
    if (!options.unit.isEmpty()) {
        m_unit = new QLabel(options.unit);
        m_unit->setTextFormat(Qt::PlainText);
        m_unit->setFont(VelotrineTheme::systemFont(11, QFont::Medium));
        m_unit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        row->addWidget(m_unit);
    }
    column->addWidget(box);

    const auto applyPalette = [this] {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPalette editorPalette = m_editor->palette();
        editorPalette.setColor(QPalette::Base, Qt::transparent);
        editorPalette.setColor(QPalette::Text, VelotrineChromeContext::primaryLabel());
        m_editor->setPalette(editorPalette);
        if (m_title) {
            QPalette titlePalette = m_title->palette();
            titlePalette.setColor(QPalette::WindowText, palette.secondaryLabel);
            m_title->setPalette(titlePalette);
        }
        if (m_unit) {
            QPalette unitPalette = m_unit->palette();
            unitPalette.setColor(QPalette::WindowText, palette.tertiaryLabel);
            m_unit->setPalette(unitPalette);
        }
        m_box->update();
    };
    applyPalette();
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, this, applyPalette);
    connect(m_editor, &QLineEdit::returnPressed, this, &InspectorNumberField::commitDraft);
    m_editor->installEventFilter(this);
    m_editor->setText(format(m_value));

    connect(m_drag, &InspectorDragPair::started, this, [this] {
        m_scrubBase = m_value;
        static_cast<NumberBox*>(m_box)->focused = true; // a scrub shows the focus ring
        m_box->update();
        emit dragStarted();
    });
    connect(m_drag, &InspectorDragPair::finished, this, [this] {
        static_cast<NumberBox*>(m_box)->focused = m_editor->hasFocus();
        m_box->update();
        emit dragFinished();
    });
    new InspectorValueScrub(m_editor, m_drag, [this](int pixels) {
        const double step = std::pow(10.0, -std::max(0, m_rules.decimals));
        double next = m_scrubBase + pixels * step;
        if (m_rules.hasRange)
            next = m_rules.clamped(next);
        if (std::abs(next - m_value) > InspectorValueText::kWriteThreshold && m_onSet)
            m_onSet(next);
    });
}

InspectorNumberField::~InspectorNumberField() { finishDrag(); }

bool InspectorNumberField::isDragging() const { return m_drag->isActive(); }

void InspectorNumberField::finishDrag() { m_drag->finish(); }

void InspectorNumberField::setValue(double value)
{
    if (!std::isfinite(value))
        return;
    m_value = value;
    if (!m_editor->hasFocus() && m_editor->text() != format(value))
        m_editor->setText(format(value));
}

void InspectorNumberField::commitDraft()
{
    const InspectorValueText::Commit commit = m_rules.commitNumberField(m_editor->text(), m_value);
    m_editor->setText(commit.text);
    if (commit.write && m_onSet)
        m_onSet(*commit.write);
}

bool InspectorNumberField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::FocusIn) {
            m_editor->setText(format(m_value));
            static_cast<NumberBox*>(m_box)->focused = true;
            m_box->update();
        } else if (event->type() == QEvent::FocusOut) {
            static_cast<NumberBox*>(m_box)->focused = false;
            m_box->update();
            commitDraft();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velotrine

#include "moc_InspectorNumberField.cpp"
