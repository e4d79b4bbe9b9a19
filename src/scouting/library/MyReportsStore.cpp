/*
 * Each operation sends one request and touches the held lists only once the answer is in, so a
 * failed write leaves them as they were. A load replaces both lists, while the writes edit only
 * the member's own list and put the answered report first. The store may be destroyed while a
 * request is under way, so each coroutine holds a QPointer across its await and checks it before
 * using a member again.
 */
#include "scouting/library/MyReportsStore.h"

#include "base/async/Cancellation.h"
#include "reports/ReportStore.h"
#include "reports/ReportText.h"

#include <QPointer>

namespace {

constexpr qsizetype kSharedNoteLimit = 280;

} // namespace

MyReportsStore::MyReportsStore(QString teamID, MobileAPI* api, QObject* parent)
    : QObject(parent), m_teamID(std::move(teamID)), m_api(api) {}

MyReportsStore::~MyReportsStore() = default;

MyReportInput MyReportsStore::savedInput(const ReportStore& from) {
    MyReportInput input;
    input.sentence = from.sentence();
    input.eventId = from.scope().eventID;
    input.setNumber = from.setNumber();
    input.scoped = true;
    return input;
}

MyReportInput MyReportsStore::shareInput(const QString& note) {
    MyReportInput input;
    input.shared = true;
    const QString trimmed = note.trimmed();
    // A note of nothing but spaces leaves the field absent, so the body then carries only the
    // sharing itself.
    if (!trimmed.isEmpty())
        input.note = Report::leadingCharacters(trimmed, kSharedNoteLimit);
    return input;
}

QCoro::Task<void> MyReportsStore::load() {
    QPointer<MyReportsStore> self(this);
    // The exception is carried out of the catch block so that one check of `self` covers both
    // outcomes before any member is written.
    std::exception_ptr failure;
    MyReportList answer;
    try {
        answer = co_await MyReportRequests::list(m_api, m_teamID);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        // A cancelled load changes nothing, not even an earlier error text; any failure keeps the
        // lists from the last good load.
        if (!isCancellation(failure))
            m_error = APIError::userMessage(failure);
        co_return;
    }
    m_mine = answer.mine;
    // An absent list counts as empty and so clears what an earlier load had put there.
    m_fromCoach = answer.fromCoach.value_or(QList<MyReport>());
    m_loaded = true;
    m_error = std::nullopt;
}

// Not a coroutine itself: `from` is read in full before the task is returned, so it need not
// outlive this call.
QCoro::Task<MyReport> MyReportsStore::save(QString name, const ReportStore& from) {
    MyReportInput input = savedInput(from);
    input.name = std::move(name);
    return insertCreated(std::move(input));
}

QCoro::Task<MyReport> MyReportsStore::insertCreated(MyReportInput input) {
    QPointer<MyReportsStore> self(this);
    MyReport created = co_await MyReportRequests::create(m_api, m_teamID, input);
    if (self) {
        // The list is read after the await, so whatever other calls changed meanwhile is kept.
        QList<MyReport> mine = m_mine.value();
        mine.prepend(created);
        m_mine = mine;
    }
    co_return created;
}

QCoro::Task<MyReport> MyReportsStore::update(MyReport report, const ReportStore& from) {
    MyReportInput input = savedInput(from);
    return update(std::move(report), std::move(input));
}

QCoro::Task<MyReport> MyReportsStore::share(MyReport report, QString note) {
    MyReportInput input = shareInput(note);
    return update(std::move(report), std::move(input));
}

QCoro::Task<MyReport> MyReportsStore::update(MyReport report, MyReportInput input) {
    QPointer<MyReportsStore> self(this);
    MyReport changed = co_await MyReportRequests::change(m_api, report.id, input);
    if (self) {
        QList<MyReport> mine = m_mine.value();
        // Dropping the old entry by id first avoids showing the report twice; one that was not in
        // the list is simply added.
        mine.removeIf([&](const MyReport& r) { return r.id == changed.id; });
        mine.prepend(changed);
        m_mine = mine;
    }
    co_return changed;
}

QCoro::Task<void> MyReportsStore::deleteReport(MyReport report) {
    QPointer<MyReportsStore> self(this);
    co_await MyReportRequests::remove(m_api, report.id);
    if (!self)
        co_return;
    QList<MyReport> mine = m_mine.value();
    if (mine.removeIf([&](const MyReport& r) { return r.id == report.id; }) > 0)
        m_mine = mine;
}
