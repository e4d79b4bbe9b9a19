#pragma once
// What the desktop plan editor shows of a plan's content: the outline of its text sections
// and opponent cards, and the pane of one card with its arrows, notes and block.
#include "matches/MatchPlan.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <variant>

class QMenu;
class QToolButton;

class DesktopMatchPlanOutline : public QWidget {
    Q_OBJECT
public:
    using Item = std::variant<MatchPlan::SectionKey, QString>;
    // `canManage`: every section and "Add card"; otherwise only the written sections.
    DesktopMatchPlanOutline(const MatchPlan& plan, bool canManage, bool saving, std::optional<Item> selected,
                            std::function<void(const Item&)> choose, std::function<void()> addCard,
                            QWidget* parent = nullptr);
    // "3 arrows", or "No arrows yet".
    static QString arrowsText(const MatchPlan::Card& card);
    // The card's label when it is not blank, else its players.
    static QString cardTitle(const MatchPlan::Card& card);
    // The sections the outline lists.
    static QList<MatchPlan::Section> listedSections(const MatchPlan& plan, bool canManage);
};

class DesktopMatchPlanCardPane : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> edit;
        std::function<void()> duplicate;
        std::function<void(int)> move;
        std::function<void()> remove;
    };
    DesktopMatchPlanCardPane(const MatchPlan::Card& card, int position, int count, bool canManage, bool saving,
                             std::optional<MatchPlan::Person> notice, const QDateTime& now, Actions actions,
                             QWidget* parent = nullptr);
    QMenu* cardMenu() const { return m_menu; }

private:
    QMenu* m_menu = nullptr;
};
