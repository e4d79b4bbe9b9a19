#pragma once
// The row of response filters above an attendance list, each labelled with its count.
// Chips at ordinary text sizes, one "Response" menu at accessibility sizes.
#include "api/contracts/Attendee.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QPushButton;

class AttendanceFilters : public QWidget {
    Q_OBJECT
public:
    AttendanceFilters(QList<AttendanceEntry> entries, bool showsNoResponse, AttendanceFilter selection,
                      QWidget* parent = nullptr);

    void setEntries(QList<AttendanceEntry> entries);
    void setShowsNoResponse(bool shows);
    void setSelection(AttendanceFilter selection);
    AttendanceFilter selection() const { return m_selection; }

    QList<AttendanceFilter> visibleChoices() const;
    static int count(AttendanceFilter filter, const QList<AttendanceEntry>& entries);
    QString label(AttendanceFilter filter) const;

signals:
    void selectionChanged(AttendanceFilter selection);

private:
    void rebuild();
    void choose(AttendanceFilter filter);

    QList<AttendanceEntry> m_entries;
    bool m_showsNoResponse;
    AttendanceFilter m_selection;
    QWidget* m_content = nullptr;
};
