#pragma once
// "My touches" of a player's match page: the viewer's own touches in the chosen scout,
// one row each. When the scout has exact video times and a linked match video, a timed
// touch jumps the page's player to its moment; otherwise a note says why not.
#include "scouting/PlayerMatchTouches.h"

#include <QPointer>
#include <QWidget>

class PlayerMatchStore;
class QVBoxLayout;

class PlayerMatchTouchesView : public QWidget {
    Q_OBJECT
public:
    explicit PlayerMatchTouchesView(PlayerMatchStore& match, QWidget* parent = nullptr);

    // "Attack · Kill", or the skill alone without a quality.
    static QString touchTitle(const PlayerMatch::Touch& touch);
    // "Set 2 · score 14:12".
    static QString touchSubtitle(const PlayerMatch::Touch& touch);
    // The text of an empty list, by where the scout came from.
    static QString emptyText(PlayerMatch::Source source);

private:
    void render();

    QPointer<PlayerMatchStore> m_match;
    QVBoxLayout* m_layout = nullptr;
};
