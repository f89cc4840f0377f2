#include "App/DesignSystem/Inspector/InspectorAccordion.h"

#include "App/DesignSystem/EditorTypingSession.h"
#include "App/DesignSystem/Inspector/InspectorFormCard.h"
#include "App/DesignSystem/SystemSymbol.h"
#include "App/DesignSystem/VelotrineChromeContext.h"
#include "Core/UI/VelotrineTheme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace velotrine {

namespace {

class AccordionHeader : public QWidget {
public:
    explicit AccordionHeader(InspectorAccordion* section)
        : QWidget(section)
        , m_section(section)
    {
        setFixedHeight(InspectorAccordion::kHeaderHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setAccessibleName(section->title());
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            m_pressed = true;
            update();
        }
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton || !m_pressed)
            return;
        m_pressed = false;
        update();
        if (rect().contains(event->position().toPoint()))
            m_section->pressHeader();
    }

    void paintEvent(QPaintEvent*) override
    {
        const VelotrinePalette& palette = VelotrineChromeContext::palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(m_pressed ? 0.72 : 1.0);
        const QRectF inner = QRectF(rect()).adjusted(12, 0, -12, 0);
        const QRectF chevron(inner.right() - 12, 0, 12, height());
        painter.setFont(VelotrineTheme::systemFont(13, QFont::Medium));
        painter.setPen(VelotrineChromeContext::primaryLabel());
        painter.drawText(QRectF(inner.left(), 0, chevron.left() - 4 - inner.left(), height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            painter.fontMetrics().elidedText(
                m_section->title(), Qt::ElideRight, int(chevron.left() - 4 - inner.left())));
        painter.translate(chevron.center());
        painter.rotate(m_section->chevronRotation());
        painter.translate(-chevron.center());
        SystemSymbol::paint(painter, SystemSymbol::Name::chevronRight, chevron, 11, SystemSymbol::Weight::semibold,
            palette.tertiaryLabel);
    }

private:
    InspectorAccordion* m_section;
    bool m_pressed = false;
};

// In the editor `widget` belongs to.
bool typingUnderWay(const QWidget* widget)
{
    const EditorTypingSession* typing = EditorTypingSession::of(widget);
    return (typing && typing->isTyping()) || EditorTypingSession::isFreeformTextEditing(QApplication::focusWidget());
}

} // namespace

InspectorAccordion::InspectorAccordion(
    const QString& title, std::optional<QString> scrollID, Builder builder, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_scrollID(std::move(scrollID))
    , m_builder(std::move(builder))
    , m_layout(new QVBoxLayout(this))
{
    m_header = new AccordionHeader(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_header);
    auto* hairline = new QWidget;
    hairline->setFixedHeight(1);
    hairline->setAutoFillBackground(true);
    const auto paintHairline = [hairline] {
        QPalette palette = hairline->palette();
        palette.setColor(QPalette::Window, VelotrineChromeContext::palette().hairline);
        hairline->setPalette(palette);
    };
    paintHairline();
    connect(&VelotrineChromeContext::instance(), &VelotrineChromeContext::changed, hairline, paintHairline);
    m_layout->addWidget(hairline);
    setObjectName(resolvedScrollID());
    m_header->setAccessibleDescription(QStringLiteral("Expand"));
}

void InspectorAccordion::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    m_header->setAccessibleName(title);
    if (!m_scrollID)
        setObjectName(title);
    m_header->update();
}

void InspectorAccordion::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    if (expanded) {
        m_card = new InspectorFormCard;
        if (m_builder)
            m_builder(*m_card);
        // 4 above and 14 below the card, outside it: the card's own rect is all fill.
        m_layout->insertSpacing(1, 4);
        m_layout->insertWidget(2, m_card);
        m_layout->insertSpacing(3, 14);
    } else {
        delete m_card;
        m_card = nullptr;
        // The spaces that were around it, now next to each other.
        delete m_layout->takeAt(2);
        delete m_layout->takeAt(1);
    }
    m_header->setAccessibleDescription(expanded ? QStringLiteral("Collapse") : QStringLiteral("Expand"));
    m_header->update();
    emit expandedChanged(expanded);
}

void InspectorAccordion::pressHeader()
{
    if (typingUnderWay(this))
        EditorTypingSession::requestEndOfTextEditingOf(this);
    setExpanded(!m_expanded);
}

void InspectorAccordion::applyBulkRequest(const InspectorBulkExpandToken& token)
{
    if (m_lastToken == token.id)
        return;
    m_lastToken = token.id;
    setExpanded(token.action == InspectorBulkExpandToken::Action::expandAll);
    if (m_expanded)
        emit scrollRequested(resolvedScrollID());
}

} // namespace velotrine

#include "moc_InspectorAccordion.cpp"
