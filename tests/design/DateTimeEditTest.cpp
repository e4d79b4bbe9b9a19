// The date and time field's weekday steps the date a day at a time, across weeks, months and
// years, as a person pressing Up and Down on it expects.
#include "base/DateFieldFormat.h"
#include "design/BCDateTimeEdit.h"
#include "support/ui/ViewFixture.h"

#include <QTest>

namespace {

class DateTimeEditTest : public testsupport::ui::ViewTest {};

TEST(DateTimeEditFormat, TheWeekdayIsFoundAmongTheFormatsFields) {
    EXPECT_TRUE(BCDateTimeEdit::isWeekdaySection(QStringLiteral("ddd d MMM, HH:mm"), 0));
    EXPECT_FALSE(BCDateTimeEdit::isWeekdaySection(QStringLiteral("ddd d MMM, HH:mm"), 1));
    EXPECT_TRUE(BCDateTimeEdit::isWeekdaySection(QStringLiteral("d 'de' MMMM, dddd"), 2));
    EXPECT_FALSE(BCDateTimeEdit::isWeekdaySection(QStringLiteral("'ddd' d MMM"), 0));
}

TEST_F(DateTimeEditTest, TheWeekdayStepsTheDateADayAtATime) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case {
        QDate from;
        Qt::Key key;
        QDate to;
    };
    const Case cases[] = {
        {QDate(2026, 12, 31), Qt::Key_Up, QDate(2027, 1, 1)},   // Thursday to Friday, into the next year
        {QDate(2026, 12, 31), Qt::Key_Down, QDate(2026, 12, 30)},
        {QDate(2026, 12, 27), Qt::Key_Up, QDate(2026, 12, 28)}, // Sunday to Monday, into the next week
        {QDate(2026, 12, 28), Qt::Key_Down, QDate(2026, 12, 27)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString());
        BCDateTimeEdit edit(QDateTime(c.from, QTime(18, 30)));
        edit.setLocale(english);
        edit.setDisplayFormat(dateTimeEditorPattern(english));
        edit.show();
        edit.setFocus();
        int weekday = -1;
        for (int i = 0; i < edit.sectionCount() && weekday < 0; ++i)
            if (BCDateTimeEdit::isWeekdaySection(edit.displayFormat(), i))
                weekday = i;
        ASSERT_GE(weekday, 0) << edit.displayFormat().toStdString();
        edit.setCurrentSectionIndex(weekday);
        QTest::keyClick(&edit, c.key);
        EXPECT_EQ(edit.date(), c.to);
        EXPECT_EQ(edit.time(), QTime(18, 30));
        EXPECT_EQ(edit.currentSectionIndex(), weekday);
    }
}

} // namespace
