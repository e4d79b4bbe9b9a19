#pragma once
// The matchday card of the Squad screen: the card slot of the next training, when and what
// the training is, where the player stands, the countdown to the card lock (or the lock
// notice, or what to do), and the one action that fits. Redrawn every minute.
#include "squad/SquadHome.h"
#include "squad/SquadSlotState.h"

#include <QDateTime>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <utility>

class BCButton;
class QTimer;
class QVBoxLayout;

namespace SquadMatchdayTexts {
// "6:30 PM" in an English locale, "18:30" in a German one.
QString startTimeText(const QDateTime& date, const QLocale& locale = QLocale());
// "2d 5h", "3h 12m", "45m", "0m".
QString lockCountdownText(const QDateTime& now, const QDateTime& lockAt);
// "Today", "Tomorrow", a weekday or a short date.
QString dayText(const QDateTime& date, const QDateTime& now, const QLocale& locale = QLocale());
QString headline(const SquadHome& squad, const SquadSlotState& state);
// The status sentence of the states that have one; none for the lock notice and countdown.
std::optional<QString> statusSentence(const SquadSlotState& state);
} // namespace SquadMatchdayTexts

// The card-shaped tile: the played card's art (with a lock badge when locked) or an empty
// dashed face with a symbol and a two-line caption.
class SquadCardSlot : public QWidget {
    Q_OBJECT
public:
    explicit SquadCardSlot(const SquadSlotState& state, QWidget* parent = nullptr);
    struct Face {
        QString caption;
        QString symbol;
        bool highlighted = false;
    };
    static Face face(SquadSlotState::Kind kind);
    bool hasHeightForWidth() const override { return true; }
    // A stacked layout asks at its whole width; the slot is never wider than its own.
    int heightForWidth(int width) const override { return std::min(width, maximumWidth()) * 7 / 5; }
    QSize sizeHint() const override { return QSize(112, 157); }
    // The caption's font, and the rect it is drawn in (top-aligned, centred), for the slots
    // without a card.
    static QFont captionFont();
    // The caption's font as this slot draws it: the caption font, or smaller where the slot
    // is too narrow for its longest line at a large text size (the card keeps its shape).
    QFont shownCaptionFont() const;
    QRectF captionRect() const { return captionPlace().first; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The caption's rect, and whether the symbol fits above it.
    std::pair<QRectF, bool> captionPlace() const;
    // The card's face less its 8-point margins.
    QRectF innerRect() const;
    SquadSlotState m_state;
};

class SquadMatchdayCard : public QWidget {
    Q_OBJECT
public:
    SquadMatchdayCard(SquadHome squad, std::optional<QString> viewerID, bool goingPending,
                      std::function<void()> onManage, std::function<void()> onGoing, QWidget* parent = nullptr);
    // Overridable in tests: the clock of the redraws.
    void setClock(std::function<QDateTime()> clock);
    // Draws again with the clock's time (the minute timer calls it).
    void redraw();
    SquadSlotState state() const { return m_shownState; }

private:
    SquadHome m_squad;
    std::optional<QString> m_viewerID;
    bool m_goingPending;
    std::function<void()> m_onManage;
    std::function<void()> m_onGoing;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    SquadSlotState m_shownState;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_outer = nullptr;
    QTimer* m_minute = nullptr;
};
