/*
 * Turns instants into localized text through ICU, and builds the Qt patterns that editors and
 * typed fields need. A skeleton goes from formatDateFields to formatterFor, which on a miss asks
 * patternFor for the locale's pattern and builds a formatter around it; patternFor looks in the
 * thread's map, then in the locale's JSON file, and only then makes a generator. The short text
 * functions further down pass a fixed skeleton and the system's zone into that path. The caches
 * are thread_local and take no lock, while the pattern folder setting is shared by the threads and
 * is read and written under a mutex.
 */
#include "base/DateFieldFormat.h"

#include "base/JsonFiles.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <cmath>
#include <unicode/dtptngen.h>
#include <unicode/reldatefmt.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/simpletz.h>
#include <unicode/timezone.h>
#include <unicode/uversion.h>
#include <unicode/icudataver.h>

namespace {

// The length goes along explicitly, so the text is copied whole even with a null character inside
// it.
icu::UnicodeString toUnicode(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

// ICU's buffer need not end in a null, so the length has to be passed; the QString holds a copy
// and may outlive `text`.
QString fromUnicode(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The skeletons of the texts below: a generator made for one of them answers them all, so
// that a screen showing several kinds of dates builds one generator per locale, not one each.
constexpr const char* kScreenSkeletons[] = {"jmm",        "EEEdMMM",   "EEEdMMMjmm", "MMM",         "dMMM",
                                            "dMMMjmm",    "yMMMd",     "yMMMdjmm",   "yMMMMEEEEd",  "yMMMMEEEEdjmm",
                                            "MMMMEEEEd",  "MMMEEEEd",  "MMMMEEEEdjmm", "yMMMEEEdjmm"};

// A static inside a function is made on first use, and the language makes that first use
// thread-safe, so the lock exists whenever setDatePatternFolder or patternFolder is first called.
std::mutex& patternFolderLock() {
    static std::mutex lock;
    return lock;
}

// Hold patternFolderLock while using the reference. Three states count: none means the default
// folder, an empty string means that nothing is read or written, anything else is the folder
// itself.
std::optional<QString>& patternFolderSet() {
    static std::optional<QString> folder;
    return folder;
}

QString patternFolder() {
    {
        // The setting is copied out under the lock, and the block ends before the default is
        // worked out, so the lock is not held during the standard path lookup.
        std::lock_guard guard(patternFolderLock());
        if (patternFolderSet())
            return *patternFolderSet();
    }
    // With no cache location the answer must stay empty, which turns keeping off; appending the
    // name regardless would give "/date-patterns" at the root of the file system.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    return cache.isEmpty() ? QString() : cache + QStringLiteral("/date-patterns");
}

// What a kept pattern was made from besides its locale and skeleton: the ICU library and
// its locale data. Another of either makes the file void.
QString patternSource() {
    // When ICU cannot tell its data version, dataText stays the empty string it was initialized
    // to, and the source then rests on the library version alone.
    UVersionInfo data{};
    UErrorCode status = U_ZERO_ERROR;
    u_getDataVersion(data, &status);
    char dataText[U_MAX_VERSION_STRING_LENGTH] = {};
    if (U_SUCCESS(status))
        u_versionToString(data, dataText);
    return QStringLiteral("icu %1, data %2").arg(QLatin1String(U_ICU_VERSION), QLatin1String(dataText));
}

// `localeName` becomes the file name unchanged, so it has to be a plain name as QLocale::name()
// gives it: "en_US" becomes "en_US.json".
QString patternFilePath(const QString& folder, const QString& localeName) {
    return folder + QLatin1Char('/') + localeName + QStringLiteral(".json");
}

using Patterns = QHash<QByteArray, QString>; // by skeleton

// Whatever stops the reading ends in an empty map and not in an error: the patterns can be made
// again, so a missing, unreadable or outdated file costs one generator and no more.
Patterns readKeptPatterns(const QString& folder, const QString& localeName) {
    Patterns patterns;
    if (folder.isEmpty())
        return patterns;
    std::optional<QByteArray> bytes;
    try {
        bytes = readWholeFile(patternFilePath(folder, localeName));
    } catch (const FileError&) {
        return patterns;
    }
    if (!bytes)
        return patterns;
    // Malformed JSON gives a null document and so an empty object, whose missing "source" can't
    // equal patternSource(); damaged files are dropped by the same test as outdated ones.
    const QJsonObject kept = QJsonDocument::fromJson(*bytes).object();
    if (kept.value(QLatin1String("source")).toString() != patternSource() ||
        kept.value(QLatin1String("locale")).toString() != localeName)
        return patterns;
    const QJsonObject byskeleton = kept.value(QLatin1String("patterns")).toObject();
    for (auto it = byskeleton.constBegin(); it != byskeleton.constEnd(); ++it)
        if (it.value().isString())
            patterns.insert(it.key().toLatin1(), it.value().toString());
    return patterns;
}

// Replaces the locale's file with this map alone, nothing is merged, so `patterns` has to hold
// what was read earlier as well as what is new. patternFor does this by adding to the map it read.
void keepPatterns(const QString& folder, const QString& localeName, const Patterns& patterns) {
    if (folder.isEmpty())
        return;
    QJsonObject byskeleton;
    for (auto it = patterns.constBegin(); it != patterns.constEnd(); ++it)
        byskeleton.insert(QString::fromLatin1(it.key()), it.value());
    const QJsonObject kept{{QLatin1String("source"), patternSource()},
                           {QLatin1String("locale"), localeName},
                           {QLatin1String("patterns"), byskeleton}};
    try {
        writeFileAtomically(patternFilePath(folder, localeName), QJsonDocument(kept).toJson(QJsonDocument::Compact));
    } catch (const FileError&) {
        // not kept: the next start makes a generator again
    }
}

// Pattern generation is the costly step (building the generator most of all): keep the
// patterns per thread, keyed by locale and skeleton, and between starts in a small file per
// locale, so that a start in a locale seen before makes no generator for the skeletons it
// has shown before.
icu::UnicodeString patternFor(const icu::Locale& icuLocale, const QString& localeName, const char* skeleton) {
    struct Known {
        Patterns patterns;
        QString folder; // where they were read from and are kept
    };
    thread_local QHash<QString, Known> byLocale;
    // The file is read once per thread and locale. An empty result is stored too, so a missing
    // file isn't looked for again at each new skeleton.
    auto known = byLocale.find(localeName);
    if (known == byLocale.end()) {
        const QString folder = patternFolder();
        known = byLocale.insert(localeName, Known{readKeptPatterns(folder, localeName), folder});
    }
    // This reference points into byLocale and holds only while nothing is inserted there; the rest
    // of the function adds to the inner map alone.
    Patterns& patterns = known->patterns;
    if (const auto found = patterns.constFind(QByteArray(skeleton)); found != patterns.constEnd())
        return toUnicode(*found);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    // On failure the skeleton itself serves as the pattern. It is put neither in the map nor in
    // the file, so a passing failure isn't carried into later starts.
    if (U_FAILURE(status) || !generator)
        return icu::UnicodeString(skeleton);
    // Here the skeleton's "j" becomes the locale's own hour letter: "jmm" may give "h:mm a" for
    // en_US and "HH:mm" for de_DE.
    icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    if (U_FAILURE(status))
        return icu::UnicodeString(skeleton);
    patterns.insert(QByteArray(skeleton), fromUnicode(pattern));
    for (const char* other : kScreenSkeletons) {
        if (patterns.contains(QByteArray(other)))
            continue;
        // Each skeleton gets a status of its own, because ICU functions do nothing when handed a
        // failed one: a single refusal would otherwise stop all that follow.
        UErrorCode otherStatus = U_ZERO_ERROR;
        const icu::UnicodeString otherPattern = generator->getBestPattern(icu::UnicodeString(other), otherStatus);
        if (U_SUCCESS(otherStatus))
            patterns.insert(QByteArray(other), fromUnicode(otherPattern));
    }
    // Written once, after the loop, so a locale's first use costs one file write for the whole
    // list.
    keepPatterns(known->folder, localeName, patterns);
    return pattern;
}

} // namespace

void setDatePatternFolder(const std::optional<QString>& folder) {
    std::lock_guard guard(patternFolderLock());
    patternFolderSet() = folder;
}

namespace {

// Building a formatter and its zone costs far more than formatting: keep one per
// locale, skeleton and zone, per thread (a formatter is not safe to share).
struct CachedFormat {
    std::shared_ptr<icu::SimpleDateFormat> format; // none when ICU refused the pattern
    // What it made of each instant: a screen made again (a pane, a list) shows the same
    // dates, and formatting one costs more than keeping its text.
    QHash<qint64, QString> texts;
};

// Texts kept per formatter before they are all dropped.
constexpr qsizetype kKeptDateTexts = 1024;

// The pointer leads into this thread's hash: use it at once, since a later call may insert or
// clear and leave it dangling, and don't hand it to another thread. `makeZone` runs only on a
// miss, and `zoneKey` must tell apart any two zones it could return, as in
// "en_US|jmm|Europe/Berlin".
CachedFormat* formatterFor(const QString& localeName, const char* skeleton, const QByteArray& zoneKey,
                           const std::function<icu::TimeZone*()>& makeZone) {
    thread_local QHash<QString, CachedFormat> formats;
    const QString key = localeName + QLatin1Char('|') + QLatin1String(skeleton) + QLatin1Char('|') +
                        QString::fromLatin1(zoneKey);
    if (const auto found = formats.find(key); found != formats.end())
        return &*found;
    if (formats.size() >= 256)
        formats.clear(); // many zones or offsets: start over rather than grow
    icu::Locale icuLocale(localeName.toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    // Some locales default to another calendar: th_TH would show 2026 as the Buddhist year 2569.
    // patternFor gets the same locale, so pattern and formatter agree on the calendar.
    icuLocale.setKeywordValue("calendar", "gregorian", status);
    // Reset so that a refused keyword doesn't keep the formatter from being built, as ICU skips
    // its work on a failed status.
    status = U_ZERO_ERROR;
    auto format = std::make_shared<icu::SimpleDateFormat>(patternFor(icuLocale, localeName, skeleton), icuLocale,
                                                          status);
    // A refused formatter is stored as an empty one, so the failure is not repeated at each call
    // and formatDateFields can see it. Otherwise the formatter takes ownership of the zone, which
    // is why makeZone has to return a newly made one.
    if (U_FAILURE(status))
        format.reset();
    else
        format->adoptTimeZone(makeZone());
    return &*formats.insert(key, CachedFormat{std::move(format), {}});
}

} // namespace

// Settles first how ICU is to know the zone, by name or as a fixed offset, then takes the matching
// formatter, and formats only when that formatter has no text yet for the instant. An invalid zone
// leaves `named` false and is shown as offset 0, that is UTC.
QString formatDateFields(const QDateTime& date, const char* skeleton, const QTimeZone& timeZone,
                         const QLocale& locale) {
    const QByteArray zoneId = timeZone.isValid() ? timeZone.id() : QByteArray("UTC");
    // A zone ICU does not know by name: a fixed offset at that instant keeps the wall time right.
    thread_local QHash<QByteArray, bool> knownToICU;
    bool named = false;
    if (timeZone.isValid()) {
        auto known = knownToICU.constFind(zoneId);
        if (known == knownToICU.constEnd()) {
            std::unique_ptr<icu::TimeZone> zone(
                icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.constData())));
            // ICU answers a name it doesn't know with its special unknown zone and not with null,
            // hence the comparison. The answer is kept per zone name, so the probe zone is built
            // once per thread.
            known = knownToICU.insert(zoneId, *zone != icu::TimeZone::getUnknown());
        }
        named = *known;
    }
    CachedFormat* format = nullptr;
    if (named) {
        format = formatterFor(locale.name(), skeleton, zoneId, [&] {
            return icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId.constData()));
        });
    } else {
        // The offset depends on the date, so one zone can use two formatters, for instance
        // "offset:3600" in winter and "offset:7200" in summer. With the offset in the key, a
        // formatter made for one is never used for the other. Qt counts it in seconds and ICU in
        // milliseconds.
        const int offset = timeZone.isValid() ? timeZone.offsetFromUtc(date) : 0;
        format = formatterFor(locale.name(), skeleton, "offset:" + QByteArray::number(offset), [offset] {
            return new icu::SimpleTimeZone(offset * 1000, icu::UnicodeString("Custom"));
        });
    }
    if (!format->format)
        return date.toString(Qt::ISODate);
    const qint64 instant = date.toMSecsSinceEpoch();
    // An invalid date is formatted but neither looked up nor kept, so whatever number it gives as
    // its instant can't supply the text of a real date with that number.
    if (const auto found = format->texts.constFind(instant); date.isValid() && found != format->texts.constEnd())
        return *found;
    icu::UnicodeString result;
    format->format->format(UDate(instant), result);
    QString text = fromUnicode(result);
    if (!date.isValid())
        return text;
    if (format->texts.size() >= kKeptDateTexts)
        format->texts.clear();
    return *format->texts.insert(instant, std::move(text));
}

namespace {

// The system's zone, built again only when its name changes. Asking for the name reads the
// zone configuration from disk, so that is done at most once a second, and at once when TZ
// changes; a table of dates formats many cells a paint.
const QTimeZone& systemZone() {
    thread_local QByteArray id;
    thread_local QTimeZone zone;
    thread_local QByteArray tz;
    thread_local std::chrono::steady_clock::time_point asked;
    // The steady clock doesn't move when the system's time is set, so the one-second wait can be
    // neither stretched nor cut short by that.
    const auto now = std::chrono::steady_clock::now();
    QByteArray tzNow = qgetenv("TZ");
    // On a thread's first call the zone is still invalid, which forces the lookup before `asked`
    // and `tz` mean anything.
    if (zone.isValid() && tzNow == tz && now - asked < std::chrono::seconds(1))
        return zone;
    asked = now;
    tz = std::move(tzNow);
    const QByteArray current = QTimeZone::systemTimeZoneId();
    if (current != id || !zone.isValid()) {
        id = current;
        zone = QTimeZone::systemTimeZone();
    }
    return zone;
}

} // namespace

// The reference is to the calling thread's own zone object, which a later call on that thread may
// assign anew; copy it to hold on to one zone.
const QTimeZone& screenTimeZone() {
    return systemZone();
}

QString shortTimeText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "jmm", systemZone(), locale);
}

// Days are calendar days in the system's zone, not spans of 24 hours: from 23:30 to 00:15 is 45
// minutes, yet the Julian day numbers differ by 1 and " (+1 day)" is added. An end on the same day
// or earlier gives the time alone.
QString endTimeText(const QDateTime& start, const QDateTime& end, const QLocale& locale) {
    const QString time = shortTimeText(end, locale);
    const qint64 days = end.toTimeZone(systemZone()).date().toJulianDay() -
                        start.toTimeZone(systemZone()).date().toJulianDay();
    if (days < 1)
        return time;
    return time + (days == 1 ? QStringLiteral(" (+1 day)") : QStringLiteral(" (+%1 days)").arg(days));
}

QString shortTimePattern(const QLocale& locale) {
    QString pattern = locale.timeFormat(QLocale::ShortFormat);
    // Seconds (and fractions) with the separator before them; some locales' short form has them.
    static const QRegularExpression seconds(QStringLiteral("[:.]?s{1,2}(\\.z+)?"));
    // "h:mm:ss AP" loses ":ss" and becomes "h:mm AP"; "H.mm.ss" becomes "H.mm". The separator goes
    // with the seconds, else it would be left hanging, and trimmed() takes a space left at either
    // end.
    pattern.remove(seconds);
    return pattern.trimmed();
}

QString shortDatePattern(const QLocale& locale) {
    return locale.dateFormat(QLocale::ShortFormat);
}

// Case is ignored. Dots are removed from the locale's short names but not from `name`, so the
// caller strips them first: "mo" matches a short name "Mo.", while "Mo." does not match it. Qt
// numbers the days from 1, Monday, to 7, Sunday.
bool isWeekdayName(QStringView name, const QLocale& locale) {
    for (int day = 1; day <= 7; ++day)
        if (name.compare(locale.dayName(day, QLocale::LongFormat), Qt::CaseInsensitive) == 0 ||
            name.compare(locale.dayName(day, QLocale::ShortFormat).remove(u'.'), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Translates the pattern ICU gives the locale, so editors show the same field order as the texts:
// "EEE, MMM d, y, h:mm a" becomes "ddd, MMM d, yyyy, h:mm AP".
QString dateTimeEditorPattern(const QLocale& locale) {
    icu::Locale icuLocale(locale.name().toLatin1().constData());
    UErrorCode status = U_ZERO_ERROR;
    icuLocale.setKeywordValue("calendar", "gregorian", status);
    const QString icu = fromUnicode(patternFor(icuLocale, locale.name(), "yMMMEEEdjmm"));
    // ICU's letters to Qt's; quoted text and punctuation stay as they are, other fields go.
    QString pattern;
    // The loop header doesn't advance `i`; the quote branch and the run branch each move it past
    // what they took.
    for (qsizetype i = 0; i < icu.size();) {
        const QChar letter = icu.at(i);
        if (letter == u'\'') {
            // Quoted text is copied with its quotes, which mean the same to Qt. An unclosed quote
            // takes the rest of the pattern.
            const qsizetype end = icu.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? icu.size() : end + 1;
            pattern += icu.mid(i, stop - i);
            i = stop;
            continue;
        }
        // A field is a run of one letter, and the run's length picks its form, so the run is
        // measured before it is translated.
        qsizetype run = 1;
        while (i + run < icu.size() && icu.at(i + run) == letter)
            ++run;
        i += run;
        const char16_t c = letter.unicode();
        // The year has four digits whatever the run, since ICU's single "y" is the full year. The
        // other lengths are capped at the longest form Qt knows: four for a month, two for a day
        // or an hour. Case matters here: "M" is the month and "m" the minute.
        if (c == u'y' || c == u'u')
            pattern += QStringLiteral("yyyy");
        else if (c == u'M' || c == u'L')
            pattern += QString(qMin<qsizetype>(run, 4), u'M');
        else if (c == u'd')
            pattern += QString(qMin<qsizetype>(run, 2), u'd');
        else if (c == u'E' || c == u'c' || c == u'e')
            pattern += run >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
        else if (c == u'h' || c == u'K')
            pattern += QString(qMin<qsizetype>(run, 2), u'h');
        else if (c == u'H' || c == u'k')
            pattern += QString(qMin<qsizetype>(run, 2), u'H');
        else if (c == u'm')
            pattern += QStringLiteral("mm");
        else if (c == u'a' || c == u'b' || c == u'B')
            pattern += QStringLiteral("AP");
        else if (!letter.isLetter())
            pattern += QString(run, letter);
    }
    // A dropped field at either end can leave its space behind.
    return pattern.trimmed();
}

// A skeleton used by this function or its neighbours belongs in kScreenSkeletons too; left out,
// its first use in a locale would build a second generator.
QString shortWeekdayDayMonthText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "EEEdMMM", systemZone(), locale);
}

QString dayMonthText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "dMMM", systemZone(), locale);
}

// Date and time are asked for in one skeleton because ICU then joins them as the locale does; two
// texts put together here would need a joiner that suits every language.
QString dayMonthShortTimeText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "dMMMjmm", systemZone(), locale);
}

QString shortWeekdayDayMonthShortTimeText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "EEEdMMMjmm", systemZone(), locale);
}

// Asked for alone, a month can come in its stand-alone form, which some languages spell
// differently beside a day, so it can't be cut out of dayMonthText.
QString abbreviatedMonthText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "MMM", systemZone(), locale);
}

QString abbreviatedDateText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "yMMMd", systemZone(), locale);
}

QString abbreviatedDateShortTimeText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "yMMMdjmm", systemZone(), locale);
}

// Four letters ask for the full name and three for the abbreviated one: MMMM and EEEE here,
// against MMM in abbreviatedDateText.
QString completeDateText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "yMMMMEEEEd", systemZone(), locale);
}

QString completeDateShortTimeText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "yMMMMEEEEdjmm", systemZone(), locale);
}

QString weekdayDayMonthShortTimeText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "MMMMEEEEdjmm", systemZone(), locale);
}

QString weekdayDayMonthText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "MMMMEEEEd", systemZone(), locale);
}

QString weekdayDayShortMonthText(const QDateTime& date, const QLocale& locale) {
    return formatDateFields(date, "MMMEEEEd", systemZone(), locale);
}

// Negative seconds lie in the past. Units are fixed spans, a month 30 days and a year 365, and no
// calendar day is looked at: 20 hours ago stays "20 hours ago" even across midnight.
QString relativeDateText(const QDateTime& date, const QDateTime& now, const QLocale& locale) {
    const double seconds = double(now.secsTo(date));
    const double span = std::abs(seconds);
    struct Step {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    static constexpr Step steps[] = {{365.0 * 86400, UDAT_REL_UNIT_YEAR}, {30.0 * 86400, UDAT_REL_UNIT_MONTH},
                                     {7.0 * 86400, UDAT_REL_UNIT_WEEK},   {86400, UDAT_REL_UNIT_DAY},
                                     {3600, UDAT_REL_UNIT_HOUR},          {60, UDAT_REL_UNIT_MINUTE}};
    // Below 60 seconds no step matches, and offset 0 in seconds is what English words as "now".
    double offset = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    for (const Step& step : steps)
        if (span >= step.seconds) {
            // Steps run from largest to smallest, so the first one reached is the largest whole
            // unit. Truncating keeps the count from running ahead: 3 h 50 min ago is -13800 / 3600
            // = -3.83, so -3, "3 hours ago".
            offset = std::trunc(seconds / step.seconds);
            unit = step.unit;
            break;
        }
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.name().toUtf8();
    icu::RelativeDateTimeFormatter formatter(icu::Locale(name.constData()), nullptr, UDAT_STYLE_LONG,
                                             UDISPCTX_CAPITALIZATION_NONE, status);
    icu::UnicodeString text;
    if (U_SUCCESS(status))
        formatter.format(offset, unit, text, status);
    if (U_SUCCESS(status))
        return fromUnicode(text);
    // Reached when ICU can't build the formatter or word the text; the reader then gets the
    // absolute date.
    return abbreviatedDateShortTimeText(date, locale);
}
