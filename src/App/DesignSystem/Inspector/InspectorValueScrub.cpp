#include "App/DesignSystem/Inspector/InspectorValueScrub.h"

#include "App/DesignSystem/Inspector/InspectorDragPair.h"

#include <QLineEdit>
#include <QMouseEvent>

#include <cstdlib>

namespace velotrine {

InspectorValueScrub::InspectorValueScrub(
    QLineEdit* edit, InspectorDragPair* pair, std::function<void(int pixels)> onScrub)
    : QObject(edit)
    , m_edit(edit)
    , m_pair(pair)
    , m_onScrub(std::move(onScrub))
{
    m_edit->installEventFilter(this);
    m_pair->watch(m_edit);
    m_edit->setCursor(Qt::SizeHorCursor);
    // A pair ended from outside (hidden, disabled, grab lost) ends the press too.
    connect(m_pair, &InspectorDragPair::finished, this, [this] { m_pressed = false; });
}

bool InspectorValueScrub::isScrubbing() const { return m_pressed && m_pair->isActive(); }

bool InspectorValueScrub::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_edit)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_edit->hasFocus() || mouse->button() != Qt::LeftButton || !m_edit->isEnabled())
            break;
        m_pressed = true;
        m_pressPosition = mouse->position().toPoint();
        m_lastOffset = 0;
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_pressed)
            break;
        const int offset = static_cast<QMouseEvent*>(event)->position().toPoint().x() - m_pressPosition.x();
        if (!m_pair->isActive() && std::abs(offset) <= kThresholdPixels)
            return true;
        m_pair->begin();
        if (offset != m_lastOffset) {
            m_lastOffset = offset;
            if (m_onScrub)
                m_onScrub(offset);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_pressed || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            break;
        m_pressed = false;
        if (m_pair->isActive())
            m_pair->finish();
        else
            m_edit->setFocus(Qt::MouseFocusReason);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        return m_pressed;
    // The pointer says which a press does: scrub while unfocused, place the caret in typing.
    case QEvent::FocusIn:
        m_edit->setCursor(Qt::IBeamCursor);
        break;
    case QEvent::FocusOut:
        m_edit->setCursor(Qt::SizeHorCursor);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velotrine

#include "moc_InspectorValueScrub.cpp"
