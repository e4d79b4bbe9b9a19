#pragma once
// One answer of an event: the person and their answer, in a full or a compact form.
#include "api/contracts/Attendee.h"
#include "records/EventPositions.h"

#include <QWidget>
#include <optional>

class AppStore;
class BCRosterRow;

class AttendeeRow : public QWidget {
    Q_OBJECT
public:
    // `store` may be null: the row then marks nobody as the signed-in member.
    AttendeeRow(AppStore* store, Attendee attendee, bool compact, std::optional<EventPositions> positions,
                QWidget* parent = nullptr);
    BCRosterRow* row() const { return m_row; }
    QString detailText() const { return m_detail.value_or(QString()); }

private:
    BCRosterRow* m_row;
    std::optional<QString> m_detail;
};
