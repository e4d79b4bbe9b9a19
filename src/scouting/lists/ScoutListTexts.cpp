/*
 * Builds the sentences shown to the user from the values passed in and keeps no state between
 * calls. Where several conditions can hold at once, they are tested in order of urgency and the
 * first match decides the text. The longer texts are put together from parts, with separate
 * wording for one and for several.
 */
#include "scouting/lists/ScoutListTexts.h"

#include "api/APIError.h"
#include "scouting/ScoutingError.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace scoutlists {


// A conflict outranks a sync error, and an error outranks the status: a draft marked synced whose
// last error is "No connection" reads "Saved locally · No connection".
QString statusText(const MatchScoutDraft& draft) {
    // Both `sync` and its `server` may be absent; this flag guards each later use of them,
    // including the look at `pending` near the end.
    const bool hasServer = draft.sync && draft.sync->server;
    if (hasServer && draft.sync->server->hasConflicts)
        return QString::fromUtf8("Choose a version · both are kept");
    if (draft.lastSyncError)
        return QString::fromUtf8("Saved locally · ") + *draft.lastSyncError;
    switch (draft.status) {
    case MatchScoutDraft::Status::synced:
        return QStringLiteral("Done and saved for the team");
    case MatchScoutDraft::Status::queued:
        return QStringLiteral("Done, waiting to reach the team");
    // A plain draft has no text of its own; what it shows depends on how far its synchronization
    // has come, decided below.
    case MatchScoutDraft::Status::draft:
        break;
    }
    // Needs both a server copy and nothing pending. A draft with a server copy and one pending
    // change still reads as waiting.
    if (hasServer && draft.sync->pending.isEmpty())
        return QString::fromUtf8("Private · synchronized on your devices");
    return QString::fromUtf8("Saved locally · waiting to synchronize");
}

QString sourceName(PlayerMatch::Source source) {
    switch (source) {
    case PlayerMatch::Source::app:
        return QStringLiteral("Scouted in the app");
    case PlayerMatch::Source::vsm:
        return QStringLiteral("VolleyStation");
    case PlayerMatch::Source::dvw:
        return QStringLiteral("DataVolley");
    }
    // Reached only for a value outside the enumerators. The switch has no default, so a compiler
    // that checks switches can point out a source added without a name.
    return QString();
}

QString teamScoutDetail(const PlayerMatch::Scout& scout) {
    const QString scores = scout.setScoreText();
    const QString shown = scores.trimmed().isEmpty() ? QStringLiteral("no score") : scores;
    return sourceName(scout.source) + QString::fromUtf8(" · ") + shown;
}

QString videoReadSummary(const MatchScoutDocument& document, const QLocale& locale) {
    // The set number is part of the key because the same rally index can occur in more than one
    // set. Touches at set 1 rally 4, again set 1 rally 4, and set 2 rally 4 give "2 Rallies · 3
    // Touches".
    QSet<QPair<qint64, qint64>> rallies;
    qint64 touches = 0;
    for (const auto& touch : document.touches) {
        // A touch without a skill is skipped before its rally is noted, so a rally made only of
        // such touches is not counted either.
        if (!touch.skill)
            continue;
        ++touches;
        rallies.insert({touch.setNumber, touch.rallyIndex});
    }
    // Each count picks its own singular or plural: one touch gives "1 Rally · 1 Touch", and zero
    // takes the plural.
    const qint64 rallyCount = rallies.size();
    return locale.toString(rallyCount) + (rallyCount == 1 ? QStringLiteral(" Rally") : QStringLiteral(" Rallies")) +
           QString::fromUtf8(" · ") + locale.toString(touches) +
           (touches == 1 ? QStringLiteral(" Touch") : QStringLiteral(" Touches"));
}

// Rethrowing is how the type behind the pointer is found. The pointer must not be null, as
// std::rethrow_exception requires one that holds an exception.
QString openingReason(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const ScoutingError& scouting) {
        return scoutingErrorMessage(scouting);
    } catch (...) {
        return APIError::userMessage(error);
    }
}

// Sorts the files into three groups and adds at most one passage for each, always in the order
// kept, set aside, journals. An empty list gives an empty string.
QString unreadableDraftsText(const QList<MatchScoutDraftStore::Unreadable>& files) {
    QList<MatchScoutDraftStore::Unreadable> kept;
    QList<MatchScoutDraftStore::Unreadable> setAside;
    QList<MatchScoutDraftStore::Unreadable> journals;
    // The journal mark is tested first, so a file that is both a journal and set aside is reported
    // only as a journal.
    for (const auto& file : files)
        (file.journal ? journals : file.setAside ? setAside : kept).append(file);
    // A file set aside is named by its name alone: it lies beside the scouts, and "Show File"
    // opens the folder.
    const auto named = [](const MatchScoutDraftStore::Unreadable& file) {
        return QString::fromUtf8("“") + QFileInfo(file.path).fileName() + QString::fromUtf8("”");
    };
    QStringList lines;
    // One file is named by its full path. For several, the folder of the first stands for all of
    // them, so this wording relies on them lying together.
    if (kept.size() == 1)
        lines << QString::fromUtf8("A scout saved on this computer can’t be read. Its file is kept at ") +
                     QDir::toNativeSeparators(kept.first().path) + u'.';
    else if (kept.size() > 1)
        lines << QString::fromUtf8("%1 scouts saved on this computer can’t be read. Their files are kept in ")
                         .arg(kept.size()) +
                     QDir::toNativeSeparators(QFileInfo(kept.first().path).absolutePath()) + u'.';
    // A damaged file no longer stands in the way of the match's other scouts or the server's copy.
    if (setAside.size() == 1)
        lines << QString::fromUtf8("A scout saved on this computer can’t be read. Its file was set aside as ") +
                     named(setAside.first()) +
                     QString::fromUtf8(". The server’s copy, if there is one, shows in its place. Delete the file "
                                       "once you no longer need it.");
    else if (setAside.size() > 1)
        lines << QString::fromUtf8("%1 scouts saved on this computer can’t be read. Their files were set aside "
                                   "beside the other scouts. The server’s copies, if there are any, show in their "
                                   "place. Delete the files once you no longer need them.")
                     .arg(setAside.size());
    // The scout opens without its last changes; the server may still hold them.
    if (journals.size() == 1) {
        const auto& file = journals.first();
        // The numbers appear only when the loss is known to be above zero: 3 lost of 40 reads "its
        // last 3 of 40 saved changes are missing". Otherwise the text speaks of a possible loss
        // without a count.
        const QString what =
            file.lostChanges > 0
                ? QString::fromUtf8("Part of a scout saved on this computer couldn’t be read: its last %1 of %2 "
                                    "saved changes are missing, so what was typed last may be gone from it.")
                      .arg(file.lostChanges)
                      .arg(file.changes)
                : QString::fromUtf8("Part of a scout saved on this computer couldn’t be read, so what was typed "
                                    "last may be gone from it.");
        lines << what +
                     QString::fromUtf8(" If the server has a later version, open the scout and choose it. The part "
                                       "that couldn’t be read was set aside as ") +
                     named(file) + u'.';
    } else if (journals.size() > 1) {
        // With several journals the lost changes of each are left out, and only the number of
        // scouts is told.
        lines << QString::fromUtf8("Parts of %1 scouts saved on this computer couldn’t be read, so what was typed "
                                   "last may be gone from them. If the server has later versions, open the scouts "
                                   "and choose them. The parts that couldn’t be read were set aside beside the "
                                   "scouts.")
                     .arg(journals.size());
    }
    // Groups without files added no entry, so joining leaves no stray spaces.
    return lines.join(u' ');
}

} // namespace scoutlists
