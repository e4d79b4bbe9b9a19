#include "base/Dates.h"
#include "base/DateFieldFormat.h"
#include "CodingTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <thread>

using Kind = coding::DecodeError::Kind;

namespace {

struct Stamp {
    QDateTime date;
    std::optional<QDateTime> emailVerified;
    bool operator==(const Stamp&) const = default;
    static constexpr auto coding = coding::fields(coding::field("date", &Stamp::date),
                                                  coding::field("emailVerified", &Stamp::emailVerified));
};

struct Page {
    QList<Stamp> events;
    bool operator==(const Page&) const = default;
    static constexpr auto coding = coding::fields(coding::field("events", &Page::events));
};

QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

} // namespace

TEST(ServerDates, AcceptedForms) {
    const struct {
        const char* text;
        QDateTime expected;
    } rows[] = {
        {"2024-05-01T18:30:00.123Z", utc(2024, 5, 1, 18, 30, 0, 123)},
        {"2024-05-01T18:30:00Z", utc(2024, 5, 1, 18, 30, 0)},
        {"2024-05-01T20:30:00+0200", utc(2024, 5, 1, 18, 30, 0)},
        {"2024-05-01T20:30:00.250+0200", utc(2024, 5, 1, 18, 30, 0, 250)},
        {"2024-05-01T16:00:00-0230", utc(2024, 5, 1, 18, 30, 0)},
        // leniency: colon in the offset, lower-case designators, other fraction lengths
        {"2024-05-01T20:30:00+02:00", utc(2024, 5, 1, 18, 30, 0)},
        {"2024-05-01t18:30:00z", utc(2024, 5, 1, 18, 30, 0)},
        {"2024-05-01T18:30:00.5Z", utc(2024, 5, 1, 18, 30, 0, 500)},
        {"2024-05-01T18:30:00.123456Z", utc(2024, 5, 1, 18, 30, 0, 123)},
        {"2024-02-29T00:00:00Z", utc(2024, 2, 29, 0, 0, 0)},
        {"2024-01-01T00:30:00+0100", utc(2023, 12, 31, 23, 30, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto parsed = parseServerDate(QString::fromLatin1(row.text));
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, row.expected);
        EXPECT_EQ(parsed->toMSecsSinceEpoch(), row.expected.toMSecsSinceEpoch());
    }
}

TEST(ServerDates, RefusedTextIsInvalidIsoDateAtTheField) {
    for (const char* text :
         {"2024-05-01", "", "18:30:00Z", "T18:30:00Z", "2024-05-01T18:30:00", "2024-05-01T18:30Z",
          "2024-05-01 18:30:00Z", "2024-05-01T18:30:00.Z", "2024-13-01T00:00:00Z", "2023-02-29T00:00:00Z",
          "2024-05-01T24:00:00Z", "2024-05-01T18:60:00Z", "2024-05-01T18:30:60Z", " 2024-05-01T18:30:00Z",
          "2024-05-01T18:30:00Zx", "2024-05-01T18:30:00+2", "2024-05-01T18:30:00+02:0", "2024-5-01T18:30:00Z",
          "２０２４-05-01T18:30:00Z"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseServerDate(QString::fromUtf8(text)).has_value());
        const QByteArray json = QByteArray(R"({"date":")") + text + "\"}";
        const auto error = decodeError<Stamp>(json.constData());
        EXPECT_EQ(error.kind, Kind::DataCorrupted);
        EXPECT_EQ(error.description, QStringLiteral("Invalid ISO date"));
        EXPECT_EQ(error.pathText(), QStringLiteral("date"));
    }
}

TEST(ServerDates, DecodingInBodies) {
    expectErrors<Stamp>({
        {R"({"date":1714588200})", Kind::TypeMismatch, "date"},
        {R"({"date":null})", Kind::ValueNotFound, "date"},
        {R"({})", Kind::KeyNotFound, "date"},
        {R"({"date":"2024-05-01T18:30:00Z","emailVerified":"2024-05-01"})", Kind::DataCorrupted,
         "emailVerified"},
        {R"({"date":"2024-05-01T18:30:00Z","emailVerified":5})", Kind::TypeMismatch, "emailVerified"},
    });
    expectErrors<Page>({{R"({"events":[{"date":"2024-05-01T18:30:00Z"},{"date":"2024-05-02T18:30:00Z"},)"
                         R"({"date":"2024-05-03"}]})",
                         Kind::DataCorrupted, "events[2].date"}});
    // a null or missing optional date is absent
    for (const char* json :
         {R"({"date":"2024-05-01T18:30:00Z"})", R"({"date":"2024-05-01T18:30:00Z","emailVerified":null})"}) {
        EXPECT_EQ(coding::decode<Stamp>(QByteArrayView(json), coding::wire()).emailVerified, std::nullopt);
    }
}

TEST(ServerDates, OutgoingFormIsUtcWholeSeconds) {
    EXPECT_EQ(formatServerDate(utc(2026, 3, 1, 0, 0, 0)), QStringLiteral("2026-03-01T00:00:00Z"));
    EXPECT_EQ(formatServerDate(utc(2026, 3, 1, 9, 5, 7, 999)), QStringLiteral("2026-03-01T09:05:07Z"));
    const QDateTime localMidnight(QDate(2026, 3, 2), QTime(0, 0), QTimeZone(7200));
    EXPECT_EQ(formatServerDate(localMidnight), QStringLiteral("2026-03-01T22:00:00Z"));
    EXPECT_EQ(isoWithMillis(utc(2026, 3, 1, 9, 5, 7, 123)), QStringLiteral("2026-03-01T09:05:07.123Z"));
    EXPECT_EQ(isoWithMillis(localMidnight.addMSecs(5)), QStringLiteral("2026-03-01T22:00:00.005Z"));
    // written whole seconds on the wire: the fraction is gone after a round trip
    const Stamp stamp{utc(2024, 5, 1, 18, 30, 0, 123), std::nullopt};
    EXPECT_EQ(coding::encode(stamp, coding::wire()), QByteArray(R"({"date":"2024-05-01T18:30:00Z"})"));
}

TEST(ReferenceDates, FilesCountSecondsSince2001) {
    expectRoundTrip<Stamp>(R"({"date":788918400})", coding::file(),
                           Stamp{utc(2026, 1, 1, 0, 0, 0), std::nullopt});
    expectRoundTrip<Stamp>(R"({"date":0,"emailVerified":-0.5})", coding::file(),
                           Stamp{utc(2001, 1, 1, 0, 0, 0), utc(2000, 12, 31, 23, 59, 59, 500)});
    // every millisecond survives writing and reading back
    for (qint64 ms : {qint64(1), qint64(123), qint64(999), qint64(788918400123), qint64(-978307200001)}) {
        const Stamp stamp{QDateTime::fromMSecsSinceEpoch(referenceEpochMSecs + ms, Qt::UTC), std::nullopt};
        EXPECT_EQ(coding::decode<Stamp>(coding::encode(stamp, coding::file()), coding::file()), stamp) << ms;
    }
    // ISO text in a file does not decode (a cache written by the other form)
    expectErrors<Stamp>({{R"({"date":"2026-01-01T00:00:00Z"})", Kind::TypeMismatch, "date"},
                         {R"({"date":1e300})", Kind::DataCorrupted, "date"}},
                        coding::file());
}

// An end on a later day says how many days later; a time alone reads as the same day (a plan
// of 1,479 minutes from 19:00 showed "19:00–19:39").
TEST(ScreenTimes, AnEndOnALaterDaySaysSo) {
    const QLocale locale(QStringLiteral("en_GB"));
    const QDateTime start(QDate(2026, 12, 17), QTime(19, 0), Qt::LocalTime);
    const struct {
        qint64 minutes;
        QString text;
    } cases[] = {{0, "19:00"}, {299, "23:59"}, {300, "00:00 (+1 day)"}, {1479, "19:39 (+1 day)"},
                 {2 * 1440 + 30, "19:30 (+2 days)"}};
    for (const auto& c : cases)
        EXPECT_EQ(endTimeText(start, start.addSecs(c.minutes * 60), locale), c.text) << c.minutes;
}

// Screens show times as hour and minutes in the locale's form; Qt's own short form keeps
// the seconds in the C locale, which is what a terminal without LANG runs in.
TEST(ScreenTimes, HourAndMinutesInTheLocalesForm) {
    const QDateTime evening(QDate(2026, 12, 17), QTime(19, 5, 42), Qt::LocalTime);
    struct Case {
        const char* locale;
        QString time;
        QStringList inCompleteDate;
    };
    const Case cases[] = {
        {"C", "19:05", {"Thursday", "December", "17", "2026", "19:05"}},
        {"en_US", "7:05 PM", {"Thursday", "December", "17", "2026", "7:05 PM"}},
        {"en_GB", "19:05", {"Thursday", "December", "17", "2026", "19:05"}},
        {"de_DE", "19:05", {"Donnerstag", "Dezember", "17", "2026", "19:05"}},
    };
    // ICU puts a narrow no-break space before the day period.
    const auto plain = [](QString text) { return text.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' '); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(plain(shortTimeText(evening, locale)), c.time);
        const QString complete = plain(completeDateShortTimeText(evening, locale));
        for (const QString& part : c.inCompleteDate)
            EXPECT_TRUE(complete.contains(part)) << complete.toStdString();
        EXPECT_FALSE(complete.contains("42")) << complete.toStdString();
        const QString weekday = plain(weekdayDayMonthShortTimeText(evening, locale));
        EXPECT_FALSE(weekday.contains("2026")) << weekday.toStdString();
        EXPECT_TRUE(weekday.contains(c.time)) << weekday.toStdString();
        // The editors' pattern: the same hour and minute, no seconds.
        EXPECT_EQ(plain(locale.toString(evening.time(), shortTimePattern(locale))), c.time);
        // The list's day: abbreviated weekday and month, no year.
        const QString day = shortWeekdayDayMonthText(evening, locale);
        EXPECT_TRUE(day.contains("17") && !day.contains("2026")) << day.toStdString();
        // Day and month (with the time) in the locale's order, no year.
        const QString dayMonth = plain(dayMonthShortTimeText(evening, locale));
        EXPECT_TRUE(dayMonth.startsWith(plain(dayMonthText(evening, locale)))) << dayMonth.toStdString();
        EXPECT_TRUE(dayMonth.contains(c.time) && !dayMonth.contains("2026")) << dayMonth.toStdString();
    }
    // The locale decides the order of day and month.
    EXPECT_EQ(dayMonthText(evening, QLocale("en_US")), "Dec 17");
    EXPECT_EQ(dayMonthText(evening, QLocale("en_GB")), "17 Dec");
}

// Each kind of date text has one form per locale, whatever the screen: day and month in the
// locale's order, the time without seconds.
// The zone of the screen's times is the system's as it is now: a change of TZ shows at once,
// although the zone is not looked up again for every date.
TEST(ScreenTimes, FollowTheSystemZoneWhenTZChanges) {
    const QByteArray before = qgetenv("TZ");
    const bool had = qEnvironmentVariableIsSet("TZ");
    const QDateTime instant(QDate(2026, 12, 17), QTime(18, 5), Qt::UTC);
    const QLocale locale("en_GB");
    struct Case {
        const char* tz;
        QString time;
    };
    const Case cases[] = {{"UTC", "18:05"}, {"Europe/Berlin", "19:05"}, {"America/New_York", "13:05"},
                          {"Europe/Berlin", "19:05"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        qputenv("TZ", c.tz);
        for (int again = 0; again < 3; ++again)
            EXPECT_EQ(shortTimeText(instant, locale), c.time);
    }
    if (had)
        qputenv("TZ", before);
    else
        qunsetenv("TZ");
}

TEST(ScreenTimes, OneFormPerKindAndLocale) {
    const QDateTime evening(QDate(2026, 12, 17), QTime(19, 5, 42), Qt::LocalTime);
    const auto plain = [](QString text) { return text.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' '); };
    struct Case {
        const char* locale;
        QString weekdayDayMonth, weekdayDayMonthTime, month, date, dateTime, complete, longWeekday, shortWeekday, editor;
    };
    const Case cases[] = {
        {"C", "Thu, Dec 17", "Thu, Dec 17, 19:05", "Dec", "Dec 17, 2026", "Dec 17, 2026, 19:05",
         "Thursday, December 17, 2026", "Thursday, December 17", "Thursday, Dec 17", "ddd, MMM d, yyyy, HH:mm"},
        {"en_US", "Thu, Dec 17", "Thu, Dec 17, 7:05 PM", "Dec", "Dec 17, 2026", "Dec 17, 2026, 7:05 PM",
         "Thursday, December 17, 2026", "Thursday, December 17", "Thursday, Dec 17", "ddd, MMM d, yyyy, h:mm AP"},
        {"en_GB", "Thu, 17 Dec", "Thu, 17 Dec, 19:05", "Dec", "17 Dec 2026", "17 Dec 2026, 19:05",
         "Thursday, 17 December 2026", "Thursday, 17 December", "Thursday, 17 Dec", "ddd, d MMM yyyy, HH:mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(plain(shortWeekdayDayMonthText(evening, locale)), c.weekdayDayMonth);
        EXPECT_EQ(plain(shortWeekdayDayMonthShortTimeText(evening, locale)), c.weekdayDayMonthTime);
        EXPECT_EQ(plain(abbreviatedMonthText(evening, locale)), c.month);
        EXPECT_EQ(plain(abbreviatedDateText(evening, locale)), c.date);
        EXPECT_EQ(plain(abbreviatedDateShortTimeText(evening, locale)), c.dateTime);
        EXPECT_EQ(plain(completeDateText(evening, locale)), c.complete);
        EXPECT_EQ(plain(weekdayDayMonthText(evening, locale)), c.longWeekday);
        EXPECT_EQ(plain(weekdayDayShortMonthText(evening, locale)), c.shortWeekday);
        EXPECT_EQ(plain(dateTimeEditorPattern(locale)), c.editor);
        // The editor shows the date as the texts write it.
        EXPECT_EQ(plain(locale.toString(evening, dateTimeEditorPattern(locale))),
                  plain(formatDateFields(evening, "yMMMEEEdjmm", QTimeZone::systemTimeZone(), locale)));
    }
}

namespace {

// Pattern and formatter caches live per thread: a thread of its own starts as a new program.
template <class F> auto onFreshThread(F work) {
    decltype(work()) result;
    std::thread([&] { result = work(); }).join();
    return result;
}

// Every skeleton the screens ask for, and the editors' pattern.
QStringList everyText(const QDateTime& date, const QTimeZone& zone, const QLocale& locale) {
    static const char* const skeletons[] = {
        "EEE",       "EEEE",      "EEEEdMMMM", "EEEEdMMMMjm", "EEEdMMM",    "EEEdMMMjm",     "EEEdMMMjmm",
        "EEEjmm",    "MMM",       "MMMEEEEd",  "MMMMEEEEd",   "MMMMEEEEdjmm", "MMMd",        "d",
        "dMM",       "dMMM",      "dMMMjmm",   "jm",          "jmm",        "y",             "yMMMMEEEEd",
        "yMMMMEEEEdjmm", "yMMMMd", "yMMMd",    "yMMMdjm",     "yMMMdjmm",   "yMMMEEEdjmm"};
    QStringList texts;
    for (const char* skeleton : skeletons)
        texts << QString::fromLatin1(skeleton) + u'=' + formatDateFields(date, skeleton, zone, locale);
    texts << QStringLiteral("editor=") + dateTimeEditorPattern(locale);
    return texts;
}

struct DatePatternFolder {
    explicit DatePatternFolder(const std::optional<QString>& folder) { setDatePatternFolder(folder); }
    ~DatePatternFolder() { setDatePatternFolder(std::nullopt); }
};

const char* const keptLocales[] = {"C",     "en_US", "en_GB", "de_DE", "fr_FR", "ru_RU", "ar_EG", "ar_SA",
                                   "he_IL", "fa_IR", "ur_PK", "th_TH", "ja_JP", "zh_TW", "zh_CN", "ko_KR",
                                   "hi_IN", "bn_BD", "my_MM", "am_ET", "sr_Latn_RS"};

} // namespace

// A start in a locale seen before takes the patterns kept by an earlier one: every text is
// the one the locale's generator gives, in left-to-right and right-to-left locales, locales
// whose own calendar is not the Gregorian one or whose digits are not Latin, in named zones,
// zones ICU does not know, and on both sides of a change of clocks.
TEST(KeptDatePatterns, TextsFromKeptPatternsAreTheGeneratorsTexts) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QList<QTimeZone> zones = {QTimeZone("UTC"), QTimeZone("Europe/Berlin"), QTimeZone("America/New_York"),
                                    QTimeZone("Asia/Kolkata"), QTimeZone("Australia/Lord_Howe"),
                                    QTimeZone(5 * 3600 + 45 * 60)};
    const QList<QDateTime> dates = {QDateTime(QDate(2026, 12, 17), QTime(19, 5, 42), Qt::UTC),
                                    QDateTime(QDate(2026, 3, 29), QTime(0, 59), Qt::UTC),
                                    QDateTime(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC),
                                    QDateTime(QDate(2026, 7, 4), QTime(11, 30), Qt::UTC),
                                    QDateTime(QDate(2026, 12, 31), QTime(23, 59), Qt::UTC)};
    const auto all = [&](const QLocale& locale) {
        QStringList texts;
        for (const QTimeZone& zone : zones)
            for (const QDateTime& date : dates)
                texts << everyText(date, zone, locale);
        return texts;
    };
    for (const char* name : keptLocales) {
        SCOPED_TRACE(name);
        const QLocale locale(QString::fromLatin1(name));
        QStringList made;
        {
            DatePatternFolder none{QString()};
            made = onFreshThread([&] { return all(locale); });
        }
        DatePatternFolder kept{dir.path()};
        const QStringList first = onFreshThread([&] { return all(locale); });
        EXPECT_TRUE(QFile::exists(dir.filePath(locale.name() + QStringLiteral(".json"))));
        const QStringList again = onFreshThread([&] { return all(locale); });
        EXPECT_EQ(first, made);
        EXPECT_EQ(again, made);
    }
}

// A kept file serves only the ICU library and data, and the locale, it was made with; one
// that does not read is made again.
TEST(KeptDatePatterns, AFileServesOnlyTheLibraryAndLocaleItWasMadeWith) {
    const QDateTime evening(QDate(2026, 12, 17), QTime(19, 5), Qt::UTC);
    const QTimeZone utc("UTC");
    const QLocale locale("en_US");
    const QString generated = [&] {
        DatePatternFolder none{QString()};
        return onFreshThread([&] { return formatDateFields(evening, "jmm", utc, locale); });
    }();
    ASSERT_FALSE(generated.isEmpty());
    enum class Change { none, source, locale, damaged };
    struct Case {
        const char* what;
        Change change;
        bool shownKept;
    };
    const Case cases[] = {{"as it was kept", Change::none, true},
                          {"another library or data", Change::source, false},
                          {"another locale's file", Change::locale, false},
                          {"damaged", Change::damaged, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        DatePatternFolder kept{dir.path()};
        const QString path = dir.filePath(QStringLiteral("en_US.json"));
        EXPECT_EQ(onFreshThread([&] { return formatDateFields(evening, "jmm", utc, locale); }), generated);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        const QJsonValue source = object.value(QLatin1String("source"));
        QJsonObject patterns = object.value(QLatin1String("patterns")).toObject();
        ASSERT_TRUE(patterns.contains(QLatin1String("jmm")));
        patterns.insert(QLatin1String("jmm"), QStringLiteral("'kept'"));
        object.insert(QLatin1String("patterns"), patterns);
        if (c.change == Change::source)
            object.insert(QLatin1String("source"), object.value(QLatin1String("source")).toString() + u'0');
        if (c.change == Change::locale)
            object.insert(QLatin1String("locale"), QStringLiteral("en_GB"));
        QByteArray bytes = QJsonDocument(object).toJson();
        if (c.change == Change::damaged)
            bytes.chop(bytes.size() / 2);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        EXPECT_EQ(onFreshThread([&] { return formatDateFields(evening, "jmm", utc, locale); }),
                  c.shownKept ? QStringLiteral("kept") : generated);
        // A file that did not serve is made again from the generator.
        if (!c.shownKept) {
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QJsonObject remade = QJsonDocument::fromJson(file.readAll()).object();
            EXPECT_EQ(remade.value(QLatin1String("source")), source);
            EXPECT_EQ(remade.value(QLatin1String("locale")).toString(), QStringLiteral("en_US"));
            EXPECT_NE(remade.value(QLatin1String("patterns")).toObject().value(QLatin1String("jmm")).toString(),
                      QStringLiteral("'kept'"));
        }
    }
}

// Screens take their date and time texts from the helpers above, never from a raw locale
// form of their own (Qt's short form keeps the seconds in the C locale) or a fixed pattern
// (which puts day and month in one order for every locale).
TEST(ScreenTimes, NoScreenFormatsDatesOnItsOwn) {
    const QDir sources(QStringLiteral(BC_SOURCE_DIR));
    ASSERT_TRUE(sources.exists()) << BC_SOURCE_DIR;
    const QRegularExpression refused(
        QStringLiteral(R"(QLocale::(Short|Long|Narrow)Format|\b(time|date|dateTime)Format\(|)"
                       // a Qt pattern: date fields with separators (the helpers' skeletons have none)
                       R"("(?=[^"]*((?<![A-Za-z])(MMMM?|dddd?|yyyy)(?![A-Za-z])|[Hh]{1,2}:mm|dd\.MM|MM/dd))(?=[^"]*[ ,./:])[^"]*"|)"
                       // a date or time handed to the locale
                       R"(toString\([^;]*(toLocalTime\(\)|toTimeZone\(|\.date\(\)|\.time\(\)))"));
    QStringList offending;
    QDirIterator files(sources.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString name = sources.relativeFilePath(path);
        if (name.startsWith(QLatin1String("base/DateFieldFormat.")))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        int number = 0;
        while (!file.atEnd()) {
            ++number;
            QString line = QString::fromUtf8(file.readLine());
            // What follows "//" outside a string literal is a comment.
            bool quoted = false;
            for (qsizetype i = 0; i + 1 < line.size(); ++i) {
                if (line.at(i) == u'\\') {
                    ++i;
                    continue;
                }
                if (line.at(i) == u'"')
                    quoted = !quoted;
                else if (!quoted && line.at(i) == u'/' && line.at(i + 1) == u'/') {
                    line.truncate(i);
                    break;
                }
            }
            // Wire forms and the helpers' own skeletons are no screen text.
            if (line.contains(QLatin1String("yyyy-MM-dd")) || line.contains(QLatin1String("formatDateFields(")))
                continue;
            if (refused.match(line).hasMatch())
                offending.append(name + u':' + QString::number(number) + QStringLiteral(": ") + line.trimmed());
        }
    }
    EXPECT_TRUE(offending.isEmpty()) << offending.join(u'\n').toStdString();
}
