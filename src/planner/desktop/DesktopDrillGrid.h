#pragma once
// The Drills section's grid of drill cards, built lazily: only the cards of the rows in
// (or one row next to) the visible part of its scroll area exist; scrolling makes the cards that
// come into view at once, those of the rows next to it after the paint, and drops the ones that
// leave it. A new list of drills keeps the cards whose drill is the same. The grid is one Tab
// stop, the chosen drill's card (else the first): the arrows, Home and End choose another and
// take the keyboard to it.
#include "planner/data/PlannerContracts.h"

#include <QHash>
#include <QScrollArea>
#include <optional>

class DesktopDrillCard;

class DesktopDrillGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int margin = 16;
    static constexpr int spacing = 14;
    static constexpr int minimumColumnWidth = 220;

    // Lives inside `area`, which it fills across.
    explicit DesktopDrillGrid(QScrollArea* area);

    void setDrills(QList<PlannerContracts::LibraryDrill> drills, std::optional<QString> selected, bool showsFit);
    const QList<PlannerContracts::LibraryDrill>& drills() const { return m_drills; }
    int columnCount() const;
    int cardHeight() const { return m_cardHeight; }
    // The card of a drill while it is built (in or near view).
    DesktopDrillCard* card(const QString& id) const { return m_cards.value(id); }
    int builtCards() const { return int(m_cards.size()); }
    // Scrolls the drill's row into view (its card is then built).
    void showDrill(const QString& id);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void drillClicked(const QString& id);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The stop's card scrolled away (not built): the grid stands in for it until it is.
    void focusInEvent(QFocusEvent* event) override;

private:
    static int columns(int width);
    QRect cardRect(int index, int width) const;
    // The height every card takes, from a sample card of the first drill.
    void measureCard();
    // Every card built again, at the text size in effect.
    void rebuildCards();
    void placeCards();
    // Places the cards of the rows near the view; builds the missing ones of the rows in
    // view, and with `band` of the row above and below as well.
    void place(bool band);
    // The drill whose card is the grid's Tab stop: the chosen one, else the first.
    QString stopID() const;
    // Chooses the drill and gives the keyboard to its card once it is built.
    void walkTo(int index);
    void focusPending();

    QScrollArea* const m_area;
    // The catalogue's own filtered list, shared: read only through const access, so that
    // its 2,000 drills are not copied when the grid takes it.
    QList<PlannerContracts::LibraryDrill> m_drills;
    std::optional<QString> m_selected;
    bool m_showsFit = false;
    int m_cardHeight = 190;
    QHash<QString, DesktopDrillCard*> m_cards;
    // Where each drill stands in the list.
    QHash<QString, int> m_indices;
    // Cards that left the view, hidden until the rows beside it are placed.
    QList<DesktopDrillCard*> m_spare;
    // What each built card shows.
    struct CardShown {
        PlannerContracts::LibraryDrill drill;
        bool selected = false;
        bool showsFit = false;
    };
    QHash<QString, CardShown> m_shown;
    bool m_bandQueued = false;
    // Whether the area has laid the grid out (its first resize came).
    bool m_sized = false;
    // The drill whose card takes the keyboard once built (the arrows chose it).
    std::optional<QString> m_focusDrill;
};
