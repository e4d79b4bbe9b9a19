// A date or a time is typed as text: one rule reads it or says why not, and the field keeps
// every key of it, whatever the caret was on.
#include "design/BCDateTimeEdit.h"
#include "design/BCTextField.h"
#include "support/ui/ViewFixture.h"

#include <QLineEdit>
#include <QTest>

namespace {

// Checks how typed dates and times are read at two levels: BCDateTimeText::read directly, with a
// table of texts, then BCDateTimeEdit through key events sent to its inner line edit. Typing
// arrives key by key, so the field meets the partial texts on the way and may take one as its
// value before the whole text is refused. The widget tests therefore compare the text, the value
// and the refusal together, and where a reason line stands beside the field, its text too.
class DateTimeTextTest : public testsupport::ui::ViewTest {};

// Built on the first call and kept until the program ends, so the returned reference stays good.
// The fixed locale keeps month names and AM/PM the same on any machine.
const QLocale& dateTimeTextEnglish() {
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english;
}

// A row with a valid value must be read to exactly that value with an empty reason; a row with an
// invalid one must give no value and exactly its reason. Two refusals are kept apart: "abc" has no
// shape of a time and gets an example, while "25:00" has the shape but a number out of range and
// gets the bounds.
TEST(DateTimeTextRule, ReadsOrRefusesEachText) {
    using BCDateTimeText::Kind;
    // A time alone still comes back as a QDateTime, so it needs a day to stand on: "18:30" is
    // expected as 2000-01-01 18:30, the day of these bounds.
    const QDateTime dayStart(QDate(2000, 1, 1), QTime(0, 0));
    const QDateTime dayEnd(QDate(2000, 1, 1), QTime(23, 59, 59, 999));
    const QDateTime farPast(QDate(1900, 1, 1), QTime(0, 0));
    // The bound is the end of its day, so a late hour on 2100-12-31 is still within it, while
    // 2101-01-01 is refused.
    const QDateTime farFuture(QDate(2100, 12, 31), QTime(23, 59, 59, 999));
    const QString timeFormat = QStringLiteral("h:mm AP");
    // With a two-digit year the century has to be chosen: "1/15/27" must come out as 2027,
    // although 1927 lies within the allowed range as well.
    const QString dateFormat = QStringLiteral("M/d/yy");
    const QString eventFormat = QStringLiteral("ddd, MMM d, yyyy, h:mm AP");
    struct Case {
        Kind kind;
        QString text;
        QDateTime value; // invalid: refused with `reason`
        QString reason;
    };
    const QString anyTime = QStringLiteral("Enter a time such as 18:30");
    const QString dayRange = QStringLiteral("Enter a time between 00:00 and 23:59");
    const QString anyDate = QStringLiteral("Enter a date such as 2027-01-15");
    // Digits without a separator split before the last two: "1830" is 18:30 and "930" is 9:30,
    // while a lone "7" is a full hour. "2400" splits into 24:00, which is why it gets the range as
    // its reason and not the example.
    const Case cases[] = {
        {Kind::time, "18:30", QDateTime(dayStart.date(), QTime(18, 30)), {}},
        {Kind::time, "1830", QDateTime(dayStart.date(), QTime(18, 30)), {}},
        {Kind::time, "7:5", QDateTime(dayStart.date(), QTime(7, 5)), {}},
        {Kind::time, "930", QDateTime(dayStart.date(), QTime(9, 30)), {}},
        {Kind::time, " 7 ", QDateTime(dayStart.date(), QTime(7, 0)), {}},
        {Kind::time, "0:00", dayStart, {}},
        {Kind::time, "23:59", QDateTime(dayStart.date(), QTime(23, 59)), {}},
        {Kind::time, "6:30 PM", QDateTime(dayStart.date(), QTime(18, 30)), {}},
        {Kind::time, "25:00", {}, dayRange},
        {Kind::time, "2400", {}, dayRange},
        {Kind::time, "18:60", {}, dayRange},
        {Kind::time, "abc", {}, anyTime},
        {Kind::time, "12.5.", {}, anyTime},
        // A point or an "h" before one digit reads as a fraction as well as minutes ("12.5"
        // could be half past twelve): refused, never taken as 12:05.
        {Kind::time, "12.5", {}, anyTime},
        {Kind::time, "12h5", {}, anyTime},
        {Kind::time, "12.05", QDateTime(dayStart.date(), QTime(12, 5)), {}},
        {Kind::time, "12h30", QDateTime(dayStart.date(), QTime(12, 30)), {}},
        {Kind::time, "18:30:00:00", {}, anyTime},
        {Kind::time, "", {}, anyTime},
        {Kind::time, "-7", {}, anyTime},
        {Kind::date, "2027-01-15", QDateTime(QDate(2027, 1, 15), QTime(0, 0)), {}},
        {Kind::date, "1/15/27", QDateTime(QDate(2027, 1, 15), QTime(0, 0)), {}},
        // The same form with its year written whole, and its day and month with a leading zero.
        {Kind::date, "01/15/2027", QDateTime(QDate(2027, 1, 15), QTime(0, 0)), {}},
        {Kind::date, "1/15/2027", QDateTime(QDate(2027, 1, 15), QTime(0, 0)), {}},
        {Kind::date, "01/05/27", QDateTime(QDate(2027, 1, 5), QTime(0, 0)), {}},
        {Kind::date, "01/15/202", {}, anyDate},
        {Kind::dateTime, "01/15/2027 7:30", QDateTime(QDate(2027, 1, 15), QTime(7, 30)), {}},
        {Kind::date, "2027-02-30", {}, anyDate},
        {Kind::date, "15", {}, anyDate},
        {Kind::date, "2101-01-01", {}, "Enter a date from 1900-01-01 to 2100-12-31"},
        {Kind::dateTime, "Fri, Jan 15, 2027, 6:30 PM", QDateTime(QDate(2027, 1, 15), QTime(18, 30)), {}},
        // The day changed and the weekday was left as it was.
        {Kind::dateTime, "Fri, Jan 16, 2027, 6:30 PM", QDateTime(QDate(2027, 1, 16), QTime(18, 30)), {}},
        {Kind::dateTime, "2027-01-15 1830", QDateTime(QDate(2027, 1, 15), QTime(18, 30)), {}},
        {Kind::dateTime, "Fri, Jan 15, 2027, 19:30", QDateTime(QDate(2027, 1, 15), QTime(19, 30)), {}},
        {Kind::dateTime, "1/15/27, 7:5", QDateTime(QDate(2027, 1, 15), QTime(7, 5)), {}},
        {Kind::dateTime, "2027-01-15 25:00", {}, dayRange},
        {Kind::dateTime, "Fri, Jan 15, 2027, 196:30 PM", {}, "Enter a date and time such as 2027-01-15 18:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const bool time = c.kind == Kind::time;
        const QString format = time ? timeFormat : c.kind == Kind::date ? dateFormat : eventFormat;
        const auto r = BCDateTimeText::read(c.text, c.kind, format, dateTimeTextEnglish(), time ? dayStart : farPast,
                                            time ? dayEnd : farFuture);
        if (c.value.isValid()) {
            // An assertion, not an expectation, because the next line dereferences the optional. A
            // failure here ends the whole test, so later rows are not tried.
            ASSERT_TRUE(r.value.has_value()) << r.reason.toStdString();
            EXPECT_EQ(*r.value, c.value);
            EXPECT_TRUE(r.reason.isEmpty());
        } else {
            EXPECT_FALSE(r.value.has_value());
            EXPECT_EQ(r.reason, c.reason);
        }
    }
}

// Replaces the field's text as a person would. The keys go to the inner line edit, whose whole
// selection one Backspace clears. The caret ends behind the last key, so an arrow pressed next
// acts on the last part of the format.
void dateTimeTextType(BCDateTimeEdit& field, const QString& text) {
    auto* editor = field.findChild<QLineEdit*>();
    field.setFocus(Qt::TabFocusReason);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
}

TEST_F(DateTimeTextTest, ATimeFieldTakesWhatIsTypedOrSaysWhyBesideIt) {
    QWidget form;
    BCDateTimeEdit* field = BCDateTimeEdit::timeField(&form);
    field->setLocale(dateTimeTextEnglish());
    field->setDisplayFormat(QStringLiteral("HH:mm"));
    field->setTime(QTime(18, 5));
    BCFieldMessage* line = field->reasonLine(&form);
    form.show();
    struct Case {
        QString typed;
        QTime value; // a refused text holds no value a form may take
        QString reason;
    };
    // One field serves these rows in turn, so their order matters: the value "7:5" leaves behind
    // is the one the steps after the loop start from.
    const Case cases[] = {
        {"1830", QTime(18, 30), {}},
        {"25:00", {}, "Enter a time between 00:00 and 23:59"},
        {"7:5", QTime(7, 5), {}},
        {"abc", {}, "Enter a time such as 18:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dateTimeTextType(*field, c.typed);
        EXPECT_EQ(field->text(), c.typed); // every key kept
        // The time is compared for accepted texts only. During a refused one the field still holds
        // an earlier value, which says nothing about the text shown.
        if (c.value.isValid()) {
            EXPECT_EQ(field->time(), c.value);
        }
        EXPECT_EQ(field->refusal().value_or(QString()), c.reason);
        EXPECT_EQ(line->shownText(), c.reason);
    }
    // A refused text stays when the focus leaves; Up steps on from the last value.
    field->clearFocus();
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Up);
    // "7:5" set 07:05 and "abc" changed nothing, so one step up on the minutes gives 07:06,
    // written in the display format again. The accepted value also empties the reason line.
    EXPECT_EQ(field->text(), QStringLiteral("07:06"));
    EXPECT_EQ(line->shownText(), QString());
}

TEST_F(DateTimeTextTest, TheReasonFollowsTheSameValueSetAgainOverARefusedText) {
    QWidget form;
    BCDateTimeEdit* field = BCDateTimeEdit::timeField(&form);
    field->setDisplayFormat(QStringLiteral("HH:mm"));
    field->setTime(QTime(18, 5));
    BCFieldMessage* line = field->reasonLine(&form);
    int shown = 0;
    // Setting the value already held is no change of value, so this test listens for the signal
    // about what is shown.
    QObject::connect(field, &BCDateTimeEdit::shownChanged, &form, [&shown] { ++shown; });
    form.show();
    dateTimeTextType(*field, QStringLiteral("25:00"));
    ASSERT_EQ(line->shownText(), QStringLiteral("Enter a time between 00:00 and 23:59"));
    // A form puts back the value the field holds (the last text it took, "2"): its text returns.
    const QTime held = field->time();
    // Typing may have raised the count already; from zero, it covers only what setTime brings
    // about.
    shown = 0;
    field->setTime(held);
    EXPECT_EQ(field->text(), held.toString(QStringLiteral("HH:mm")));
    EXPECT_EQ(field->refusal(), std::nullopt);
    EXPECT_EQ(line->shownText(), QString());
    EXPECT_GE(shown, 1);
}

TEST_F(DateTimeTextTest, AClickInsideAPartDropsNoKeyAndTheArrowsStepThePartUnderTheCaret) {
    BCDateTimeEdit field(QDateTime(QDate(2027, 1, 15), QTime(18, 30)));
    field.setLocale(dateTimeTextEnglish());
    field.setDisplayFormat(QStringLiteral("ddd d MMM yyyy, HH:mm"));
    field.show();
    ASSERT_EQ(field.text(), QStringLiteral("Fri 15 Jan 2027, 18:30"));
    auto* editor = field.findChild<QLineEdit*>();
    field.setFocus();
    // The caret inside the hour, as a click leaves it; then each key of "19:15".
    editor->setCursorPosition(19);
    // Position 19 is just behind "18". Two Backspaces take the hour and three Deletes take ":30",
    // leaving "Fri 15 Jan 2027, " for the new time to complete.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, QStringLiteral("19:15"));
    EXPECT_EQ(field.text(), QStringLiteral("Fri 15 Jan 2027, 19:15"));
    EXPECT_EQ(field.dateTime(), QDateTime(QDate(2027, 1, 15), QTime(19, 15)));
    // Up on the day, then on the month, then on the minutes.
    editor->setCursorPosition(5);
    QTest::keyClick(editor, Qt::Key_Up);
    EXPECT_EQ(field.dateTime(), QDateTime(QDate(2027, 1, 16), QTime(19, 15)));
    editor->setCursorPosition(8);
    QTest::keyClick(editor, Qt::Key_Down);
    // A month step carries into the year: down from January 2027 is December 2026, with the day
    // and time kept.
    EXPECT_EQ(field.dateTime(), QDateTime(QDate(2026, 12, 16), QTime(19, 15)));
    editor->setCursorPosition(int(field.text().size()));
    // Page Up moves ten steps at once, so with the caret at the end the minutes go from 15 to 25.
    QTest::keyClick(editor, Qt::Key_PageUp);
    EXPECT_EQ(field.dateTime(), QDateTime(QDate(2026, 12, 16), QTime(19, 25)));
}

} // namespace

namespace {

// "2027-01-15 2" is a date and time on the way to "2027-01-15 25:99": an arrow on the refused
// text steps from the value the field showed before it was typed, never from such a part.
TEST_F(DateTimeTextTest, AnArrowOnARefusedTextNeverStepsFromAPartOfIt) {
    struct Case {
        BCDateTimeText::Kind kind;
        QString typed;
        QDateTime shown; // after Up
    };
    const QDateTime before(QDate(2027, 3, 4), QTime(18, 30));
    // The typed texts have acceptable beginnings on purpose. "1875" passes through "18", which
    // reads as 18:00, so a step from it would show 18:01; the expected 18:31 comes from the 18:30
    // held before. Likewise "2027-01-155" passes through 2027-01-15, yet the step must lead to
    // March 5.
    const Case cases[] = {
        {BCDateTimeText::Kind::dateTime, "2027-01-15 25:99", before.addSecs(60)},
        {BCDateTimeText::Kind::dateTime, "2027-01-15 7:5x", before.addSecs(60)},
        {BCDateTimeText::Kind::time, "1875", QDateTime(QDate(2000, 1, 1), QTime(18, 31))},
        {BCDateTimeText::Kind::date, "2027-01-155", QDateTime(QDate(2027, 3, 5), QTime(0, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // A new form for each row, which also deletes its field, so no value or refusal carries
        // over.
        QWidget form;
        BCDateTimeEdit* field = nullptr;
        switch (c.kind) {
        case BCDateTimeText::Kind::time:
            field = BCDateTimeEdit::timeField(&form);
            field->setTime(before.time());
            break;
        case BCDateTimeText::Kind::date:
            field = BCDateTimeEdit::dateField(&form);
            field->setDate(before.date());
            break;
        case BCDateTimeText::Kind::dateTime:
            field = new BCDateTimeEdit(before, &form);
            field->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
            break;
        }
        field->setLocale(dateTimeTextEnglish());
        form.show();
        dateTimeTextType(*field, c.typed);
        // Without a refusal at this point, the step below would start from an accepted text and
        // prove nothing.
        ASSERT_TRUE(field->refusal().has_value());
        QTest::keyClick(field->findChild<QLineEdit*>(), Qt::Key_Up);
        EXPECT_EQ(field->dateTime(), c.shown);
        EXPECT_EQ(field->refusal(), std::nullopt);
        EXPECT_EQ(field->text(), field->locale().toString(c.shown, field->displayFormat()));
    }
}

} // namespace
