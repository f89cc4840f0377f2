#include "App/DesignSystem/FastTooltip.h"

#include "App/DesignSystem/InstantTooltipPanel.h"

#include <QCursor>
#include <QEvent>
#include <QWidget>

#include <cmath>

namespace velotrine {

FastTooltip* FastTooltip::install(QWidget* target, const QString& text, double delaySeconds)
{
    return new FastTooltip(target, text, delaySeconds);
}

FastTooltip::FastTooltip(QWidget* target, const QString& text, double delaySeconds)
    : QObject(target)
    , m_target(target)
{
    setText(text);
    m_reveal.setSingleShot(true);
    m_reveal.setInterval(std::max(0, int(std::lround(delaySeconds * 1000))));
    connect(&m_reveal, &QTimer::timeout, this, &FastTooltip::reveal);
    target->installEventFilter(this);
}

void FastTooltip::setText(const QString& text)
{
    const bool changed = text != m_text;
    m_text = text;
    m_target->setAccessibleName(text);
    // A target whose text follows the pointer shows the new text after the same rest.
    if (changed && m_hovering) {
        if (InstantTooltipPanel* panel = InstantTooltipPanel::existing())
            panel->hide();
        m_reveal.start();
    }
}

void FastTooltip::reveal()
{
    if (m_hovering && !m_text.isEmpty())
        InstantTooltipPanel::instance().showText(m_text, QCursor::pos());
}

bool FastTooltip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_target)
        return false;
    switch (event->type()) {
    case QEvent::ToolTip:
        return true;
    case QEvent::Enter:
        m_hovering = true;
        m_reveal.start();
        break;
    case QEvent::Leave:
    case QEvent::Hide:
        m_hovering = false;
        m_reveal.stop();
        if (InstantTooltipPanel* panel = InstantTooltipPanel::existing())
            panel->hide();
        break;
    default:
        break;
    }
    return false;
}

} // namespace velotrine

#include "moc_FastTooltip.cpp"
