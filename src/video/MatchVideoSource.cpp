/*
 * Prepares picked camera files for joining and words the errors of those that failed to load.
 * `picked` turns a URL into a source with a recording date where the file system has one.
 * `importOrder` then sorts the sources: by chapter numbers when every name follows the camera's
 * pattern, otherwise by date and name. The failure functions stand apart and build one line of
 * text for each failed item. Nothing here keeps state between calls.
 */
#include "video/MatchVideoSource.h"

#include <QCollator>
#include <QLocale>
#include <QFileInfo>
#include <algorithm>
#include <numeric>

namespace {

QString fileName(const QUrl& url) {
    return url.fileName();
}

// An optional "+" or "-" and one or more decimal digits, nothing else.
std::optional<int> decimal(QStringView text) {
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        text = text.mid(1);
    if (text.isEmpty())
        return std::nullopt;
    // Compared against ASCII digits because QChar's own digit test also accepts those of other
    // scripts.
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return text.toInt();
}

struct Chapter {
    int file = 0;
    int chapter = 0;
};

// Reads the numbers out of a camera file name. GX010042.MP4 has the stem GX010042, where "01" is
// the chapter and "0042" the file, giving file 42, chapter 1. Any other length or prefix yields
// nothing.
std::optional<Chapter> cameraChapter(const QString& name) {
    // Skipping empty pieces lets a name with a leading dot still give its stem; a name made of
    // dots alone has no pieces and is used whole.
    const QStringList pieces = name.split(u'.', Qt::SkipEmptyParts);
    const QString stem = pieces.isEmpty() ? name : pieces.front();
    if (stem.size() != 8)
        return std::nullopt;
    const QString prefix = stem.left(2).toUpper();
    if (prefix != QLatin1String("GH") && prefix != QLatin1String("GX"))
        return std::nullopt;
    const auto chapter = decimal(QStringView(stem).mid(2, 2));
    const auto file = decimal(QStringView(stem).mid(4, 4));
    if (!chapter || !file)
        return std::nullopt;
    return Chapter{*file, *chapter};
}

} // namespace

MatchVideoSource MatchVideoSource::picked(const QUrl& url) {
    MatchVideoSource source{url, std::nullopt, false};
    const QFileInfo info(url.toLocalFile());
    if (!info.exists())
        return source;
    // Some file systems record no creation time, and Qt then returns an invalid date.
    QDateTime date = info.birthTime();
    if (!date.isValid())
        date = info.lastModified();
    if (date.isValid())
        source.recordedAt = date.toUTC();
    return source;
}

QList<MatchVideoSource> MatchVideoSource::importOrder(QList<MatchVideoSource> sources) {
    QList<std::optional<Chapter>> chapters;
    bool allChapters = true;
    for (const auto& source : sources) {
        chapters << cameraChapter(fileName(source.url));
        allChapters = allChapters && chapters.back().has_value();
    }
    // One name outside the pattern sends the whole list to the date order, since chapter numbers
    // can't be compared with a missing one.
    if (allChapters) {
        QList<qsizetype> order(sources.size());
        std::iota(order.begin(), order.end(), 0);
        // Sorts indices, not sources, so `chapters` stays aligned with `sources`. GX010042,
        // GX010043, GX020042 becomes GX010042, GX020042, GX010043: a recording's chapters stay
        // together.
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            const Chapter& x = *chapters[a];
            const Chapter& y = *chapters[b];
            return x.file != y.file ? x.file < y.file : x.chapter < y.chapter;
        });
        QList<MatchVideoSource> sorted;
        for (qsizetype index : order)
            sorted << sources[index];
        return sorted;
    }
    // The file browser's order; the C locale has no collation of its own.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    // Digits compare as numbers, so "clip2" comes before "clip10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(sources.begin(), sources.end(), [&](const MatchVideoSource& a, const MatchVideoSource& b) {
        if (a.recordedAt && b.recordedAt && *a.recordedAt != *b.recordedAt)
            return *a.recordedAt < *b.recordedAt;
        // Exactly one of the two has a date here, and the dated one goes first. Equal dates, or
        // none on either side, fall through to the names.
        if (a.recordedAt.has_value() != b.recordedAt.has_value())
            return a.recordedAt.has_value();
        return collator.compare(fileName(a.url), fileName(b.url)) < 0;
    });
    return sources;
}

namespace MatchVideoPickFailure {

// Makes a reason end as a sentence: "Disk full" becomes "Disk full.", while "Disk full!" stays as
// it is and a blank reason becomes a general hint.
QString sentence(const QString& reason) {
    const QString trimmed = reason.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Try again.");
    const QChar last = trimmed.back();
    if (last == u'.' || last == u'!' || last == u'?')
        return trimmed;
    return trimmed + u'.';
}

// Lines follow the picked order, whatever order the failures arrived in. Position 2 of 5 reads
// "Video 2 of 5"; a single picked item is just "The video".
std::optional<QString> summary(QList<Failure> failures, int total) {
    if (failures.isEmpty())
        return std::nullopt;
    std::stable_sort(failures.begin(), failures.end(),
                     [](const Failure& a, const Failure& b) { return a.position < b.position; });
    QStringList lines;
    for (const auto& failure : failures) {
        const QString subject = total == 1 ? QStringLiteral("The video")
                                           : QStringLiteral("Video ") + QString::number(failure.position) +
                                                 QStringLiteral(" of ") + QString::number(total);
        lines << subject + QStringLiteral(" couldn't be loaded from the Videos folder. ") + sentence(failure.reason);
    }
    return lines.join(u'\n');
}

} // namespace MatchVideoPickFailure
