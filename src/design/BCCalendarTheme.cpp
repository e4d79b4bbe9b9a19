/*
 * Applies colours to a QCalendarWidget once and again on each colorSchemeChanged, while the grid,
 * the week-number column and the arrow icons are set a single time.
 */
#include "design/BCCalendarTheme.h"

#include "design/BCEnvironment.h"
#include "design/BCIcon.h"

#include <QCalendarWidget>
#include <QTextCharFormat>
#include <QToolButton>

namespace BCKit {

void themeCalendar(QCalendarWidget* calendar) {
    if (!calendar)
        return;
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const auto paint = [calendar] {
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(calendar);
        QTextCharFormat day;
        day.setForeground(BC::Colors::ink.resolve(scheme));
        for (const Qt::DayOfWeek weekday : {Qt::Saturday, Qt::Sunday})
            calendar->setWeekdayTextFormat(weekday, day);
        QTextCharFormat header;
        header.setForeground(BC::Colors::muted.resolve(scheme));
        calendar->setHeaderTextFormat(header);
    };
    paint();
    // The calendar is the connection's context object, so the lambda and the pointer it holds are
    // no longer used once the calendar is destroyed.
    QObject::connect(&BCEnvironment::instance(), &BCEnvironment::colorSchemeChanged, calendar, paint);
    const struct {
        const char* name;
        const char* symbol;
    } arrows[] = {{"qt_calendar_prevmonth", "chevron.left"}, {"qt_calendar_nextmonth", "chevron.right"}};
    // The names are those QCalendarWidget gives its own buttons; a button not found under its name
    // keeps its icon.
    for (const auto& arrow : arrows)
        if (auto* button = calendar->findChild<QToolButton*>(QLatin1String(arrow.name)))
            button->setIcon(BCIcon::icon(QString::fromLatin1(arrow.symbol), 14, BC::Colors::ink));
}

} // namespace BCKit
