#include "design/BCDateTimeEdit.h"

#include "base/DateFieldFormat.h"
#include "design/BCTextField.h"
#include "design/BCTypingWatch.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

namespace BCDateTimeText {
namespace {

// Longer than any date and time a person types; more is a key held down.
constexpr qsizetype kLongestDateTimeText = 64;

const QString& dateTimeEditFieldLetters() {
    static const QString letters = QStringLiteral("dMyhHmszaApt");
    return letters;
}

struct DateTimeEditSection {
    QChar letter;
    qsizetype run = 0;
    qsizetype at = 0; // where in the format
};

// The format's fields in order; quoted text and other characters are no field.
QList<DateTimeEditSection> dateTimeEditSections(const QString& format) {
    QList<DateTimeEditSection> sections;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            const qsizetype end = format.indexOf(u'\'', i + 1);
            i = end < 0 ? format.size() : end + 1;
            continue;
        }
        if (!dateTimeEditFieldLetters().contains(c)) {
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        sections.append({c, run, i});
        i += run;
    }
    return sections;
}

std::optional<QTime> dateTimeEditTime(QStringView text, const QLocale& locale, bool* outOfRange) {
    // After a point or an "h" the minutes are two digits: "12.5" reads as a fraction as well.
    static const QRegularExpression digits(QStringLiteral("^(\\d{1,2})(?::(\\d{1,2})|[.h](\\d{2}))?$"));
    static const QRegularExpression run(QStringLiteral("^(\\d{1,2})(\\d{2})$"));
    const QString t = text.trimmed().toString();
    QRegularExpressionMatch m = run.match(t);
    if (!m.hasMatch())
        m = digits.match(t);
    if (m.hasMatch()) {
        const int hour = m.captured(1).toInt();
        const int minute = m.capturedLength(2) > 0 ? m.captured(2).toInt() : m.capturedLength(3) > 0 ? m.captured(3).toInt() : 0;
        if (hour > 23 || minute > 59) {
            *outOfRange = true;
            return std::nullopt;
        }
        return QTime(hour, minute);
    }
    // The locale's own form, with its AM and PM.
    const QTime time = locale.toTime(t, shortTimePattern(locale));
    if (time.isValid())
        return time;
    return std::nullopt;
}

// `format` with a year of two digits written whole: the same form with its four-digit year.
QString withWholeYear(const QString& format) {
    QString whole = format;
    const auto sections = dateTimeEditSections(format);
    for (auto s = sections.crbegin(); s != sections.crend(); ++s)
        if (s->letter == u'y' && s->run == 2)
            whole.replace(s->at, 2, QStringLiteral("yyyy"));
    return whole;
}

std::optional<QDate> dateTimeEditDate(QStringView text, const QLocale& locale) {
    const QString t = text.trimmed().toString();
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    if (const QRegularExpressionMatch m = iso.match(t); m.hasMatch()) {
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        return date.isValid() ? std::optional(date) : std::nullopt;
    }
    const QString pattern = shortDatePattern(locale);
    QDate date = locale.toDate(t, pattern);
    if (date.isValid() && pattern.count(u'y') == 2 && date.year() < 2000)
        date = date.addYears(100); // "1/15/27" is this century's
    if (!date.isValid())
        date = locale.toDate(t, withWholeYear(pattern)); // "01/15/2027" as well
    if (date.isValid())
        return date;
    return std::nullopt;
}

// `text` read in `format`; a weekday that no longer matches the day is left out of the reading.
QDateTime dateTimeEditByFormat(const QString& text, const QString& format, const QLocale& locale);

QDateTime dateTimeEditByFormatOnly(const QString& text, const QString& format, const QLocale& locale) {
    QDateTime value = locale.toDateTime(text, format);
    // A year of two digits ("1/15/27") is this century's.
    bool shortYear = false;
    for (const DateTimeEditSection& s : dateTimeEditSections(format))
        shortYear = shortYear || (s.letter == u'y' && s.run == 2);
    if (value.isValid() && shortYear && value.date().year() < 2000)
        value = value.addYears(100);
    if (!value.isValid() && shortYear)
        value = locale.toDateTime(text, withWholeYear(format));
    return value;
}

QDateTime dateTimeEditByFormat(const QString& text, const QString& format, const QLocale& locale) {
    QDateTime value = dateTimeEditByFormatOnly(text, format, locale);
    if (value.isValid())
        return value;
    for (const DateTimeEditSection& s : dateTimeEditSections(format)) {
        if (s.letter != u'd' || s.run < 3)
            continue;
        // The weekday and the separator after it (before it, at the end), in the format and the text.
        qsizetype from = s.at, to = s.at + s.run;
        while (to < format.size() && !format.at(to).isLetter())
            ++to;
        if (to == format.size())
            while (from > 0 && !format.at(from - 1).isLetter())
                --from;
        const QString shorterFormat = format.left(from) + format.mid(to);
        static const QRegularExpression word(QStringLiteral("\\p{L}+\\.?"));
        for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString name = m.captured().remove(u'.');
            if (!isWeekdayName(name, locale))
                continue;
            qsizetype tFrom = m.capturedStart(), tTo = m.capturedEnd();
            while (tTo < text.size() && !text.at(tTo).isLetterOrNumber())
                ++tTo;
            if (tTo == text.size())
                while (tFrom > 0 && !text.at(tFrom - 1).isLetterOrNumber())
                    --tFrom;
            value = dateTimeEditByFormatOnly(text.left(tFrom) + text.mid(tTo), shorterFormat, locale);
            if (value.isValid())
                return value;
        }
    }
    return {};
}

QString dateTimeEditDayText(const QDate& day) {
    return day.toString(Qt::ISODate);
}

} // namespace

Reading read(QStringView text, Kind kind, const QString& format, const QLocale& locale, const QDateTime& minimum,
             const QDateTime& maximum) {
    const QString t = text.trimmed().toString();
    std::optional<QDateTime> value;
    bool outOfRange = false;
    if (!t.isEmpty() && t.size() <= kLongestDateTimeText) {
        if (!format.isEmpty())
            if (QDateTime byFormat = dateTimeEditByFormat(t, format, locale); byFormat.isValid()) {
                if (kind == Kind::time)
                    byFormat = QDateTime(minimum.date(), byFormat.time());
                value = byFormat;
            }
        if (!value && kind == Kind::time)
            if (const auto time = dateTimeEditTime(t, locale, &outOfRange))
                value = QDateTime(minimum.date(), *time);
        if (!value && kind == Kind::date)
            if (const auto date = dateTimeEditDate(t, locale))
                value = QDateTime(*date, QTime(0, 0));
        if (!value && kind == Kind::dateTime) {
            // The date, then the time after the last space or comma that leaves a date before it.
            // The date may be written as the field shows it ("Fri, Jan 15, 2027, 19:30").
            QString dateFormat;
            for (const DateTimeEditSection& s : dateTimeEditSections(format)) {
                if (!QStringLiteral("dMy").contains(s.letter))
                    break;
                dateFormat = format.left(s.at + s.run);
            }
            static const QRegularExpression gap(QStringLiteral("[\\s,]+"));
            for (QRegularExpressionMatchIterator it = gap.globalMatch(t); it.hasNext() && !value;) {
                const QRegularExpressionMatch m = it.next();
                const QString datePart = t.left(m.capturedStart());
                std::optional<QDate> date = dateTimeEditDate(datePart, locale);
                if (!date && !dateFormat.isEmpty())
                    if (const QDateTime shown = dateTimeEditByFormat(datePart, dateFormat, locale); shown.isValid())
                        date = shown.date();
                bool late = false;
                const auto time = dateTimeEditTime(QStringView(t).mid(m.capturedEnd()), locale, &late);
                outOfRange = outOfRange || (date && late);
                if (date && time)
                    value = QDateTime(*date, *time);
            }
        }
    }
    if (value && value->isValid() && *value >= minimum && *value <= maximum) {
        if (kind == Kind::date)
            value = QDateTime(value->date(), minimum.time());
        return {value, QString()};
    }
    switch (kind) {
    case Kind::time:
        if (value || outOfRange) {
            const bool wholeDay = minimum.time() == QTime(0, 0) && maximum.time().hour() == 23 && maximum.time().minute() == 59;
            if (!wholeDay)
                return {std::nullopt, QStringLiteral("Enter a time between %1 and %2")
                                          .arg(shortTimeText(minimum, locale), shortTimeText(maximum, locale))};
            return {std::nullopt, QStringLiteral("Enter a time between 00:00 and 23:59")};
        }
        return {std::nullopt, QStringLiteral("Enter a time such as 18:30")};
    case Kind::date:
        if (value)
            return {std::nullopt, QStringLiteral("Enter a date from %1 to %2")
                                      .arg(dateTimeEditDayText(minimum.date()), dateTimeEditDayText(maximum.date()))};
        return {std::nullopt, QStringLiteral("Enter a date such as 2027-01-15")};
    case Kind::dateTime:
        if (value)
            return {std::nullopt, QStringLiteral("Enter a date and time from %1 to %2")
                                      .arg(minimum.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                                           maximum.toString(QStringLiteral("yyyy-MM-dd HH:mm")))};
        if (outOfRange)
            return {std::nullopt, QStringLiteral("Enter a time between 00:00 and 23:59")};
        return {std::nullopt, QStringLiteral("Enter a date and time such as 2027-01-15 18:30")};
    }
    return {};
}

} // namespace BCDateTimeText

BCDateTimeEdit::BCDateTimeEdit(QWidget* parent) : QDateTimeEdit(parent) {
    takeKeys();
}

BCDateTimeEdit::BCDateTimeEdit(const QDateTime& value, QWidget* parent) : QDateTimeEdit(value, parent) {
    takeKeys();
}

BCDateTimeEdit::BCDateTimeEdit(const QVariant& value, QMetaType::Type type, QWidget* parent)
    : QDateTimeEdit(value, type, parent) {
    takeKeys();
}

BCDateTimeEdit* BCDateTimeEdit::timeField(QWidget* parent) {
    auto* field = new BCDateTimeEdit(QTime(0, 0), QMetaType::QTime, parent);
    field->setDisplayFormat(shortTimePattern(field->locale()));
    return field;
}

BCDateTimeEdit* BCDateTimeEdit::dateField(QWidget* parent) {
    auto* field = new BCDateTimeEdit(QDate(2000, 1, 1), QMetaType::QDate, parent);
    field->setDisplayFormat(shortDatePattern(field->locale()));
    return field;
}

void BCDateTimeEdit::takeKeys() {
    // The toolkit moves the caret to a section on every move and puts the last value back when
    // the section changes: typed text would vanish under a click. The caret stays where it is.
    QObject::disconnect(lineEdit(), &QLineEdit::cursorPositionChanged, this, nullptr);
    // A value set by the program shows its text with the editor's signals blocked, and one equal
    // to the value held tells nothing, though its text replaces a refused one. The editor's text
    // control, whose signals are never blocked, tells every change of the text.
    QObject* control = nullptr;
    for (QObject* child : lineEdit()->children())
        if (qstrcmp(child->metaObject()->className(), "QWidgetLineControl") == 0)
            control = child;
    if (control)
        connect(control, SIGNAL(textChanged(QString)), this, SIGNAL(shownChanged()));
    else
        connect(lineEdit(), &QLineEdit::textChanged, this, &BCDateTimeEdit::shownChanged);
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &BCDateTimeEdit::shownChanged);
    m_typing = new BCTypingWatch(lineEdit(), [this] {
        if (const auto shown = reading(lineEdit()->text()).value)
            m_accepted = *shown;
    });
    m_accepted = dateTime();
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& now) {
        if (!m_typing->typing())
            m_accepted = now;
    });
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        if (const auto shown = reading(lineEdit()->text()).value)
            m_accepted = *shown;
    });
}

void BCDateTimeEdit::inputMethodEvent(QInputMethodEvent* event) {
    m_typing->beforeEdit();
    QDateTimeEdit::inputMethodEvent(event);
}

BCDateTimeText::Kind BCDateTimeEdit::kind() const {
    const Sections shown = displayedSections();
    const bool date = shown & DateSections_Mask;
    const bool time = shown & TimeSections_Mask;
    if (date && time)
        return BCDateTimeText::Kind::dateTime;
    return date ? BCDateTimeText::Kind::date : BCDateTimeText::Kind::time;
}

BCDateTimeText::Reading BCDateTimeEdit::reading(const QString& text) const {
    return BCDateTimeText::read(text, kind(), displayFormat(), locale(), minimumDateTime(), maximumDateTime());
}

std::optional<QString> BCDateTimeEdit::refusal() const {
    const BCDateTimeText::Reading r = reading(lineEdit()->text());
    if (r.value)
        return std::nullopt;
    return r.reason;
}

BCFieldMessage* BCDateTimeEdit::reasonLine(QWidget* parent) {
    auto* line = new BCFieldMessage(std::nullopt, std::nullopt, parent);
    line->setObjectName(objectName() + QStringLiteral("-reason"));
    const auto show = [this, line] { line->setReason(refusal()); };
    connect(this, &BCDateTimeEdit::shownChanged, line, show);
    show();
    return line;
}

QValidator::State BCDateTimeEdit::validate(QString& text, int&) const {
    if (text.size() > 64)
        return QValidator::Invalid;
    return reading(text).value ? QValidator::Acceptable : QValidator::Intermediate;
}

void BCDateTimeEdit::fixup(QString&) const {
    // What is typed is never mended behind the person's back.
}

QDateTime BCDateTimeEdit::dateTimeFromText(const QString& text) const {
    return reading(text).value.value_or(dateTime());
}

QAbstractSpinBox::StepEnabled BCDateTimeEdit::stepEnabled() const {
    if (isReadOnly())
        return StepNone;
    return StepUpEnabled | StepDownEnabled;
}

bool BCDateTimeEdit::isWeekdaySection(const QString& format, int index) {
    const auto sections = BCDateTimeText::dateTimeEditSections(format);
    return index >= 0 && index < sections.size() && sections.at(index).letter == u'd' && sections.at(index).run >= 3;
}

void BCDateTimeEdit::stepBy(int steps) {
    QLineEdit* editor = lineEdit();
    const BCDateTimeText::Reading now = reading(editor->text());
    const QDateTime from = now.value.value_or(m_accepted.isValid() ? m_accepted : dateTime());
    const int caret = editor->hasSelectedText() ? editor->selectionStart() : editor->cursorPosition();
    // The part under the caret, when the text is the field's own form of its value.
    int section = -1;
    QChar letter = kind() == BCDateTimeText::Kind::date ? u'd' : u'm';
    if (now.value && editor->text() == textFromDateTime(from)) {
        qsizetype at = 0;
        const QString format = displayFormat();
        const auto sections = BCDateTimeText::dateTimeEditSections(format);
        qsizetype formatAt = 0;
        for (int i = 0; i < sections.size(); ++i) {
            // The literal before the section, then the section as shown.
            QString literal = format.mid(formatAt, sections[i].at - formatAt);
            literal.remove(u'\'');
            at += literal.size();
            const qsizetype width = locale().toString(from, format.mid(sections[i].at, sections[i].run)).size();
            if (caret >= at && caret <= at + width && sections[i].letter != u'a' && sections[i].letter != u'A' &&
                sections[i].letter != u't') {
                section = i;
                letter = sections[i].letter;
                break;
            }
            at += width;
            formatAt = sections[i].at + sections[i].run;
        }
    }
    QDateTime stepped = from;
    switch (letter.unicode()) {
    case u'y': stepped = from.addYears(steps); break;
    case u'M': stepped = from.addMonths(steps); break;
    case u'd': stepped = from.addDays(steps); break;
    case u'h':
    case u'H': stepped = from.addSecs(qint64(steps) * 3600); break;
    case u's': stepped = from.addSecs(steps); break;
    default: stepped = from.addSecs(qint64(steps) * 60); break;
    }
    if (kind() == BCDateTimeText::Kind::time && stepped.date() != from.date())
        stepped = steps > 0 ? maximumDateTime() : minimumDateTime();
    stepped = std::clamp(stepped, minimumDateTime(), maximumDateTime());
    setDateTime(stepped);
    m_accepted = dateTime();
    // setDateTime changes nothing when the value stays: the field's own form replaces the text.
    if (editor->text() != textFromDateTime(dateTime()))
        editor->setText(textFromDateTime(dateTime()));
    if (section >= 0)
        setCurrentSectionIndex(section);
    editor->deselect();
    editor->setCursorPosition(std::min<int>(caret, int(editor->text().size())));
}

void BCDateTimeEdit::keyPressEvent(QKeyEvent* event) {
    const bool confirm = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (confirm && refusal()) {
        // Nothing to confirm: the form's button stays greyed with its reason.
        event->ignore();
        return;
    }
    if (confirm || event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab ||
        (event->modifiers() & (Qt::AltModifier | Qt::MetaModifier))) {
        // The toolkit's own handling opens the calendar (Alt+Down) and moves the focus on.
        QDateTimeEdit::keyPressEvent(event);
        return;
    }
    // Every other key goes to the text as in any line edit; the toolkit's own handling would
    // jump sections on a separator and select the next section under the caret.
    m_typing->beforeEdit();
    QAbstractSpinBox::keyPressEvent(event);
}

void BCDateTimeEdit::focusInEvent(QFocusEvent* event) {
    // The toolkit's own puts the last value back and selects a section.
    QAbstractSpinBox::focusInEvent(event);
}

void BCDateTimeEdit::focusOutEvent(QFocusEvent* event) {
    const QString typed = lineEdit()->text();
    const bool refused = refusal().has_value();
    QDateTimeEdit::focusOutEvent(event);
    // The base puts the last value back; the refused text stays instead, so the field keeps
    // saying what is wrong with what the person typed.
    if (refused && lineEdit()->text() != typed)
        lineEdit()->setText(typed);
}

bool BCDateTimeEdit::focusNextPrevChild(bool next) {
    // Tab leaves the field, as from every other text field, instead of walking its sections.
    return QWidget::focusNextPrevChild(next);
}
