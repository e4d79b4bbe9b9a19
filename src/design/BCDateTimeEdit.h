#pragma once
// The program's date, time and date-and-time field. The toolkit's own box takes keys section by
// section: a click leaves the caret inside a section, a key that does not fit it is dropped, and
// "1830" or "7:5" never become a time. Here the person types the text freely; every key stays on
// screen, the text is read by one rule (BCDateTimeText::read) on each key, and a text it cannot
// read stays as typed with its reason (refusal()) and no value until it is mended. Up and Down
// (PgUp and PgDn by ten) step the part under the caret, or the minutes (the days in a date field)
// while the text is not the field's own form; the weekday steps the date a day at a time.
#include <QDateTimeEdit>
#include <QString>

#include <optional>

class BCFieldMessage;
class BCTypingWatch;

namespace BCDateTimeText {
enum class Kind { time, date, dateTime };

struct Reading {
    std::optional<QDateTime> value;
    QString reason; // why the text is refused; empty with a value
};

// Reads `text` as a `kind`, one rule for every field:
// - a time is "18:30", "7:5" (07:05), "1830", "930" (09:30), "18" (18:00), or the locale's own
//   form ("6:30 PM"); hours 0-23, minutes 0-59;
// - a date is ISO ("2027-01-15"), the locale's short form ("1/15/27"), or `format`'s; the year is
//   always written (a date without it could mean either of two Januaries);
// - a date and time is `format`'s text, or a date (also as `format` writes one) and a time with a
//   space or a comma between.
// `format` is the field's display format (its weekday, when it has one, may be left as it was
// after the day changes); `locale` names the months and days. A value outside `minimum` and
// `maximum` is refused with its range. The value of a time is on `minimum`'s date.
Reading read(QStringView text, Kind kind, const QString& format, const QLocale& locale, const QDateTime& minimum,
             const QDateTime& maximum);
} // namespace BCDateTimeText

class BCDateTimeEdit : public QDateTimeEdit {
    Q_OBJECT
public:
    explicit BCDateTimeEdit(QWidget* parent = nullptr);
    explicit BCDateTimeEdit(const QDateTime& value, QWidget* parent = nullptr);
    // A time field (as QTimeEdit: the value's date never changes) in the locale's short form.
    static BCDateTimeEdit* timeField(QWidget* parent);
    // A date field (as QDateEdit) in the locale's short form.
    static BCDateTimeEdit* dateField(QWidget* parent);

    BCDateTimeText::Kind kind() const;
    // Why the text shown is no value of the field; nothing while it shows one.
    std::optional<QString> refusal() const;
    // A line for beside the field (a form's row under it) that shows refusal() as it changes.
    BCFieldMessage* reasonLine(QWidget* parent);

    QValidator::State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;
    void stepBy(int steps) override;

    // Whether the section at `index` of `format` is a weekday ("ddd" or "dddd").
    static bool isWeekdaySection(const QString& format, int index);

signals:
    // Every key, step and value set: refusal() may have changed.
    void shownChanged();

protected:
    QDateTime dateTimeFromText(const QString& text) const override;
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    BCDateTimeEdit(const QVariant& value, QMetaType::Type type, QWidget* parent);
    void takeKeys();
    BCDateTimeText::Reading reading(const QString& text) const;
    // The value the field last showed as taken: set by the program or a step, left with, or
    // replaced whole; never one read from part of what is being typed ("2027-01-15 2" on the
    // way to "2027-01-15 25:99"). An arrow on a refused text steps from this one.
    QDateTime m_accepted;
    BCTypingWatch* m_typing = nullptr;
};
