/*
 * Gives saved reports their one-line summary, their JSON form for sending changes, their hashes
 * and the requests that list, create, change and remove them. The requests build a path from an
 * escaped id, and creating and changing both send a MyReportInput, whose encode() decides which
 * fields the server gets to see.
 */
#include "scouting/library/MyReport.h"

#include "api/contracts/Success.h"
#include "reports/ReportText.h"

#include <QHash>
#include <QStringList>

QString MyReport::summary() const {
    QStringList parts{Report::capitalizingFirstCharacter(sentence.text())};
    if (matchTitle) {
        QString match = *matchTitle;
        // The set is shown only together with a match: with title "Final" and set 2 the second
        // part reads "Final, set 2", and without a title the set number is left out.
        if (setNumber)
            match += QStringLiteral(", set ") + QString::number(*setNumber);
        parts.append(match);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

const char* MyReportInput::key(Keys key) {
    switch (key) {
    case Keys::name: return "name";
    case Keys::sentence: return "sentence";
    case Keys::eventId: return "eventId";
    case Keys::setNumber: return "setNumber";
    case Keys::shared: return "shared";
    case Keys::note: return "note";
    }
    return "";
}

void MyReportInput::encode(coding::Writer& w) const {
    w.opt(key(Keys::name), name);
    w.opt(key(Keys::sentence), sentence);
    // Event and set go together: when `scoped` is set both keys are written, even for empty
    // values, so a scope can be cleared. Otherwise neither is written. The other fields are left
    // to opt(), which has no such flag.
    if (scoped) {
        w.optOrNull(key(Keys::eventId), eventId);
        w.optOrNull(key(Keys::setNumber), setNumber);
    }
    w.opt(key(Keys::shared), shared);
    w.opt(key(Keys::note), note);
}

MyReportInput MyReportInput::decode(coding::Reader& r) {
    MyReportInput input;
    input.name = r.opt<QString>(key(Keys::name));
    input.sentence = r.opt<Report::Sentence>(key(Keys::sentence));
    // Presence of either key is what counts, not its value. Input naming only setNumber decodes as
    // scoped, and encoding it again writes eventId too.
    input.scoped = r.contains(key(Keys::eventId)) || r.contains(key(Keys::setNumber));
    input.eventId = r.opt<QString>(key(Keys::eventId));
    input.setNumber = r.opt<qint64>(key(Keys::setNumber));
    input.shared = r.opt<bool>(key(Keys::shared));
    input.note = r.opt<QString>(key(Keys::note));
    return input;
}

size_t qHash(const MyReport::Author& author, size_t seed) {
    return qHashMulti(seed, author.id, author.name.has_value(), author.name.value_or(QString()));
}

size_t qHash(const MyReport& report, size_t seed) {
    // Each optional adds its presence beside its value, so no set number and set number 0 feed
    // different input to the hash. Times go in as milliseconds since the epoch, which makes the
    // same instant in two time zones hash alike.
    size_t hash = qHashMulti(seed, report.id, report.name, report.eventId.has_value(),
                             report.eventId.value_or(QString()), report.matchTitle.has_value(),
                             report.matchTitle.value_or(QString()), report.setNumber.has_value(),
                             report.setNumber.value_or(0), report.sharedAt.has_value(),
                             report.sharedAt ? report.sharedAt->toMSecsSinceEpoch() : 0);
    hash = qHashMulti(hash, report.sharedNote.has_value(), report.sharedNote.value_or(QString()),
                      report.author.has_value(), report.createdAt.toMSecsSinceEpoch(),
                      report.updatedAt.toMSecsSinceEpoch());
    // Whether there is an author is already mixed in above, so nothing is added for a missing one.
    if (report.author)
        hash = qHash(*report.author, hash);
    return Report::qHash(report.sentence, hash);
}

namespace MyReportRequests {

QString listPath(const QString& teamID) {
    return QStringLiteral("teams/") + MobileAPI::pathSegment(teamID) + QStringLiteral("/my-reports");
}

QString reportPath(const QString& reportID) {
    return QStringLiteral("my-reports/") + MobileAPI::pathSegment(reportID);
}

// The ids are taken by value so that they live in the coroutine frame across the wait. `api` is a
// plain pointer, used unchecked: the caller must pass a valid one and keep it alive until the task
// ends. The same holds for the three requests below.
QCoro::Task<MyReportList> list(MobileAPI* api, QString teamID) {
    const QString path = listPath(teamID);
    MyReportList answer = co_await api->request<MyReportList>(path, QStringLiteral("GET"));
    co_return answer;
}

QCoro::Task<MyReport> create(MobileAPI* api, QString teamID, MyReportInput input) {
    const QString path = listPath(teamID);
    MyReport answer = co_await api->requestWith<MyReport>(path, QStringLiteral("POST"), input);
    co_return answer;
}

QCoro::Task<MyReport> change(MobileAPI* api, QString reportID, MyReportInput input) {
    const QString path = reportPath(reportID);
    MyReport answer = co_await api->requestWith<MyReport>(path, QStringLiteral("PATCH"), input);
    co_return answer;
}

QCoro::Task<void> remove(MobileAPI* api, QString reportID) {
    const QString path = reportPath(reportID);
    // The decoded answer is dropped; a failure reaches the caller as an exception.
    co_await api->request<APIContracts::Success>(path, QStringLiteral("DELETE"));
}

} // namespace MyReportRequests
