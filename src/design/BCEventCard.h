#pragma once
// One event as a tappable card: date tile beside the title and time, an optional
// participants row, the caller's response content and an optional action slot. The card
// holds no state and never formats the time itself.
#include "design/BCSurface.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <functional>
#include <optional>

class QBoxLayout;

// What the card shows, built by the screen from its own event model.
struct BCEventSummary {
    enum class Kind { training, match };

    struct Status {
        enum class Kind { cancelled, upcoming, locked, past };
        Kind kind = Kind::upcoming;
        std::optional<QString> reason; // only for cancelled

        static Status cancelled(std::optional<QString> reason = std::nullopt) {
            return {Kind::cancelled, std::move(reason)};
        }
        static Status upcoming() { return {Kind::upcoming, std::nullopt}; }
        static Status locked() { return {Kind::locked, std::nullopt}; }
        static Status past() { return {Kind::past, std::nullopt}; }
        bool operator==(const Status&) const = default;
    };

    QString title;
    QDateTime date;
    QTimeZone timeZone;
    QString timeText;
    std::optional<QString> accessibilityTimeText;
    std::optional<QString> location;
    Kind kind = Kind::training;
    Status status;

    bool operator==(const BCEventSummary&) const = default;
};

class BCEventCard : public BCSurface {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    // `response` and `action` are the slots' content; a null `action` leaves the slot out.
    BCEventCard(BCEventSummary event, QStringList participants, std::optional<QString> participation,
                std::optional<int> participantTotal, Action onParticipationTap, Action onCardTap,
                QWidget* response, QWidget* action, QWidget* parent = nullptr);

    const BCEventSummary& event() const { return m_event; }

    // The header's spoken summary (its accessibility label).
    static QString spokenSummary(const BCEventSummary& event);
    // The visible time line for a summary.
    static QString timeLineText(const BCEventSummary& event);

    QWidget* header() const { return m_header; }
    QWidget* participantsRow() const { return m_participants; }
    QWidget* responseSlot() const { return m_response; }
    QWidget* actionSlot() const { return m_action; }
    bool headerIsColumn() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyTypeSize();

    BCEventSummary m_event;
    Action m_onCardTap;
    QWidget* m_header = nullptr;
    QBoxLayout* m_headerLayout = nullptr;
    QWidget* m_participants = nullptr;
    QWidget* m_response = nullptr;
    QWidget* m_action = nullptr;
    bool m_pressed = false;
};
