#pragma once
// The date picker's month in the design system's colours: weekends in the text colour like
// every other day (Qt paints them red), and the month arrows as the client's chevrons (Qt
// takes them from the icon theme). Follows the appearance as it changes.
class QCalendarWidget;

namespace BCKit {
void themeCalendar(QCalendarWidget* calendar);
} // namespace BCKit
