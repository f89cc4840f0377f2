#pragma once

#include "App/DesignSystem/LibraryCenteredGridLayout.h"

#include <QScrollArea>

#include <functional>
#include <map>

namespace velotrine {

// The card area of a library-style page, laid out by LibraryCenteredGridLayout. Cards
// are `cardHeight` high and made by the caller's factory; in the grid only the cards of
// rows in view exist (made when a row scrolls in, deleted when it scrolls out), so long
// lists stay cheap; the row of up to 3 cards makes all of them.
class LibraryCenteredGrid : public QScrollArea {
    Q_OBJECT

public:
    using CardFactory = std::function<QWidget*(int index)>;

    LibraryCenteredGrid(qreal minCardWidth, qreal spacing, qreal cardHeight, QWidget* parent = nullptr);

    // Replaces every card.
    void setItems(int count, CardFactory factory);
    int itemCount() const { return m_count; }

    // The cards that exist now, by index.
    const std::map<int, QWidget*>& liveCards() const { return m_cards; }
    LibraryCenteredGridLayout currentLayout() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    qreal m_minCardWidth;
    qreal m_spacing;
    qreal m_cardHeight;
    int m_count = 0;
    CardFactory m_factory;
    QWidget* m_canvas;
    std::map<int, QWidget*> m_cards;
};

} // namespace velotrine
