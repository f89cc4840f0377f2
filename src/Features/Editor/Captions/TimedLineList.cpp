#include "Features/Editor/Captions/TimedLineList.h"

#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"
#include "Features/Editor/Captions/TranscriptPanelTexts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>

namespace velotrine {

namespace {

const QFont& textFont()
{
    static const QFont font = VelotrineTheme::systemFont(12, QFont::Normal);
    return font;
}

const QFont& timeFont()
{
    static const QFont font = VelotrineTheme::systemFont(10, QFont::Medium, true);
    return font;
}

// The height of `text` laid out at `width`, at most kMaxLines lines.
int laidOutHeight(const QString& text, int width)
{
    QTextLayout layout(text.isEmpty() ? QStringLiteral(" ") : text, textFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal height = 0;
    int lines = 0;
    while (lines < TimedLineList::kMaxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(width, 1));
        height += line.height();
        ++lines;
    }
    layout.endLayout();
    return int(std::ceil(height));
}

} // namespace

TimedLineList::TimedLineList(QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_editor(new QPlainTextEdit(viewport()))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_editor->hide();
    m_editor->setFont(textFont());
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setTabChangesFocus(true);
    m_editor->document()->setDocumentMargin(0);
    m_editor->installEventFilter(this);
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_editingID)
            return;
        const QString text = m_editor->toPlainText();
        for (Row& row : m_rows) {
            if (row.id == *m_editingID)
                row.text = text;
        }
        emit textEdited(*m_editingID, text);
        relayout();
    });
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, viewport(),
        qOverload<>(&QWidget::update));
}

void TimedLineList::setRows(QList<Row> rows)
{
    if (m_editingID) {
        // The row being typed in keeps what is typed.
        for (Row& row : rows) {
            if (row.id == *m_editingID)
                row.text = m_editor->toPlainText();
        }
    }
    if (rows == m_rows)
        return;
    m_rows = std::move(rows);
    m_active.clear();
    for (int index = 0; index < m_rows.size(); ++index) {
        if (TranscriptPanelTexts::isActive(m_rows[index].start, m_rows[index].end, m_seconds))
            m_active.insert(index);
    }
    if (m_editingID
        && std::none_of(m_rows.begin(), m_rows.end(), [this](const Row& row) { return row.id == *m_editingID; }))
        endEditing();
    relayout();
    viewport()->update();
}

void TimedLineList::setHint(const QString& hint)
{
    m_hint = hint;
    viewport()->update();
}

void TimedLineList::setPlayheadSeconds(double seconds)
{
    m_seconds = seconds;
    QSet<int> active;
    for (int index = 0; index < m_rows.size(); ++index) {
        if (TranscriptPanelTexts::isActive(m_rows[index].start, m_rows[index].end, seconds))
            active.insert(index);
    }
    if (active == m_active)
        return;
    QSet<int> changed = active;
    changed.unite(m_active);
    changed.subtract(QSet<int>(active).intersect(m_active));
    m_active = std::move(active);
    for (int index : changed) {
        viewport()->update(rowRect(index));
        ++m_repainted;
    }
}

int TimedLineList::takeRepaintedRowCount() { return std::exchange(m_repainted, 0); }

int TimedLineList::textWidth() const
{
    return std::max(viewport()->width() - 2 * kPaddingX - kTimeColumnWidth - kSpacing, 20);
}

int TimedLineList::textHeight(const QString& text) const { return laidOutHeight(text, textWidth()); }

void TimedLineList::relayout()
{
    // Measured when next asked for (a paint, a hit, a row's place): a resize and a new set of
    // rows in one turn measure once.
    m_layoutDirty = true;
    viewport()->update();
    placeEditor();
}

void TimedLineList::ensureLayout() const
{
    if (!m_layoutDirty)
        return;
    m_layoutDirty = false;
    m_tops.resize(m_rows.size() + 1);
    int top = 0;
    for (int index = 0; index < m_rows.size(); ++index) {
        m_tops[index] = top;
        top += textHeight(m_rows[index].text) + 2 * kPaddingY;
    }
    m_tops[m_rows.size()] = top;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, top - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(16);
}

QRect TimedLineList::rowRect(int index) const
{
    ensureLayout();
    if (index < 0 || index >= m_rows.size() || m_tops.size() != m_rows.size() + 1)
        return {};
    const int offset = verticalScrollBar()->value();
    return QRect(0, m_tops[index] - offset, viewport()->width(), m_tops[index + 1] - m_tops[index]);
}

QRect TimedLineList::timeRect(int index) const
{
    const QRect row = rowRect(index);
    return QRect(row.left() + kPaddingX, row.top(), kTimeColumnWidth, row.height());
}

QRect TimedLineList::textRect(int index) const
{
    const QRect row = rowRect(index);
    const int left = row.left() + kPaddingX + kTimeColumnWidth + kSpacing;
    return QRect(left, row.top() + kPaddingY, textWidth(), row.height() - 2 * kPaddingY);
}

int TimedLineList::rowAt(QPoint point) const
{
    ensureLayout();
    const int y = point.y() + verticalScrollBar()->value();
    if (m_rows.isEmpty() || y < 0 || y >= m_tops.last())
        return -1;
    const auto found = std::upper_bound(m_tops.begin(), m_tops.end() - 1, y);
    return int(found - m_tops.begin()) - 1;
}

void TimedLineList::paintEvent(QPaintEvent* event)
{
    const VelotrinePalette& palette = VelotrineChromeContext::palette();
    ensureLayout();
    QPainter painter(viewport());
    if (m_rows.isEmpty()) {
        if (!m_hint.isEmpty()) {
            painter.setFont(VelotrineTheme::systemFont(11, QFont::Normal));
            painter.setPen(palette.secondaryLabel);
            // As many lines as the hint takes: a damaged transcript says why in several.
            painter.drawText(QRect(kPaddingX * 2, 4, viewport()->width() - 4 * kPaddingX, viewport()->height() - 4),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_hint);
        }
        return;
    }
    const QRect dirty = event->rect();
    const int first = std::max(rowAt(QPoint(0, dirty.top())), 0);
    QColor activeFill = palette.brandAccent;
    activeFill.setAlphaF(0.10);
    for (int index = first; index < m_rows.size(); ++index) {
        const QRect row = rowRect(index);
        if (row.top() > dirty.bottom())
            break;
        const bool active = m_active.contains(index);
        if (active)
            painter.fillRect(row, activeFill);
        const QRect time = timeRect(index);
        painter.setFont(timeFont());
        painter.setPen(active ? palette.primaryLabel : palette.secondaryLabel);
        // The time sits on the text's first baseline.
        const int baseline = textRect(index).top() + QFontMetrics(textFont()).ascent();
        painter.drawText(QPoint(time.left(), baseline), TranscriptPanelTexts::timecode(m_rows[index].start));
        if (m_editingID == m_rows[index].id)
            continue;
        const QRect text = textRect(index);
        painter.setFont(textFont());
        const QString& body = m_rows[index].text;
        if (body.isEmpty()) {
            painter.setPen(palette.tertiaryLabel);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, m_placeholder);
            continue;
        }
        painter.setPen(palette.primaryLabel);
        QTextLayout layout(body, textFont());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal y = 0;
        for (int lines = 0; lines < kMaxLines; ++lines) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(text.width());
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout.endLayout();
        painter.save();
        painter.setClipRect(text);
        layout.draw(&painter, text.topLeft());
        painter.restore();
    }
}

void TimedLineList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void TimedLineList::scrollContentsBy(int, int)
{
    placeEditor();
    viewport()->update();
}

void TimedLineList::mousePressEvent(QMouseEvent* event)
{
    const int index = rowAt(event->position().toPoint());
    if (index < 0) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    if (event->position().x() < textRect(index).left())
        emit jumpRequested(m_rows[index].id, m_rows[index].start);
    else
        beginEditing(index);
}

void TimedLineList::beginEditing(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    if (m_editingID == m_rows[index].id) {
        m_editor->setFocus(Qt::MouseFocusReason);
        return;
    }
    m_editingID.reset(); // no edit signal while the text is loaded
    m_editor->setPlainText(m_rows[index].text);
    m_editor->setPlaceholderText(m_placeholder);
    m_editingID = m_rows[index].id;
    placeEditor();
    m_editor->show();
    m_editor->setFocus(Qt::MouseFocusReason);
    m_editor->moveCursor(QTextCursor::End);
    viewport()->update();
}

void TimedLineList::placeEditor()
{
    if (!m_editingID)
        return;
    for (int index = 0; index < m_rows.size(); ++index) {
        if (m_rows[index].id == *m_editingID) {
            m_editor->setGeometry(textRect(index));
            return;
        }
    }
}

void TimedLineList::endEditing()
{
    if (!m_editingID)
        return;
    m_editingID.reset();
    m_editor->hide();
    viewport()->update();
}

bool TimedLineList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor) {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (m_editingID)
                    emit submitted(*m_editingID);
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            emit editingFocusChanged(true);
        } else if (event->type() == QEvent::FocusOut) {
            endEditing();
            emit editingFocusChanged(false);
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

} // namespace velotrine
