#pragma once
// A date and time field whose weekday steps the date a day at a time: the toolkit's own
// weekday section keeps to the week it is in, so Up on Thursday 31 December could give
// Friday 25 December.
#include <QDateTimeEdit>

class BCDateTimeEdit : public QDateTimeEdit {
public:
    using QDateTimeEdit::QDateTimeEdit;

    void stepBy(int steps) override;

    // Whether the section at `index` of `format` is a weekday ("ddd" or "dddd").
    static bool isWeekdaySection(const QString& format, int index);
};
