#pragma once
// A member's saved personal reports as the backend keeps them: the record, the list
// answer, the body that creates or changes one, and the four requests.
#include "api/MobileAPI.h"
#include "reports/ReportSentence.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

struct MyReport {
    struct Author {
        QString id;
        std::optional<QString> name;

        bool operator==(const Author&) const = default;
        static constexpr auto coding =
            coding::fields(coding::field("id", &Author::id), coding::field("name", &Author::name));
    };

    QString id;
    QString name;
    Report::Sentence sentence;
    std::optional<QString> eventId;
    std::optional<QString> matchTitle; // given by the server, never sent
    std::optional<qint64> setNumber;
    std::optional<QDateTime> sharedAt; // none while not shared
    std::optional<QString> sharedNote;
    std::optional<Author> author; // who shared it
    QDateTime createdAt;
    QDateTime updatedAt;

    bool operator==(const MyReport&) const = default;

    // "Serves of everyone by player · Home vs Away, set 2".
    QString summary() const;

    static constexpr auto coding = coding::fields(
        coding::field("id", &MyReport::id), coding::field("name", &MyReport::name),
        coding::field("sentence", &MyReport::sentence), coding::field("eventId", &MyReport::eventId),
        coding::field("matchTitle", &MyReport::matchTitle), coding::field("setNumber", &MyReport::setNumber),
        coding::field("sharedAt", &MyReport::sharedAt), coding::field("sharedNote", &MyReport::sharedNote),
        coding::field("author", &MyReport::author), coding::field("createdAt", &MyReport::createdAt),
        coding::field("updatedAt", &MyReport::updatedAt));
};

// The list answer: the member's own reports and those shared with the team, each in
// the server's order.
struct MyReportList {
    QList<MyReport> mine;
    std::optional<QList<MyReport>> fromCoach;

    bool operator==(const MyReportList&) const = default;
    static constexpr auto coding = coding::fields(coding::field("mine", &MyReportList::mine),
                                                  coding::field("fromCoach", &MyReportList::fromCoach));
};

// The body of the create and change requests. Only the fields present are written;
// with `scoped` set "eventId" and "setNumber" are always written (null when absent),
// so that a season-wide report or one without a set is stated, and without it neither.
struct MyReportInput {
    enum class Keys { name, sentence, eventId, setNumber, shared, note };

    std::optional<QString> name;
    std::optional<Report::Sentence> sentence;
    std::optional<QString> eventId;
    std::optional<qint64> setNumber;
    bool scoped = false; // not coded: whether match and set are part of this change
    std::optional<bool> shared;
    std::optional<QString> note;

    bool operator==(const MyReportInput&) const = default;

    static const char* key(Keys key);
    void encode(coding::Writer& w) const;
    // Read back only by the development backend; `scoped` is whether either key is there.
    static MyReportInput decode(coding::Reader& r);
};

size_t qHash(const MyReport::Author& author, size_t seed = 0);
size_t qHash(const MyReport& report, size_t seed = 0);

namespace MyReportRequests {

// "teams/<team>/my-reports" and "my-reports/<report>", identifiers percent-encoded
// (letters, marks and numbers kept); one that cannot be encoded throws.
QString listPath(const QString& teamID);
QString reportPath(const QString& reportID);

QCoro::Task<MyReportList> list(MobileAPI* api, QString teamID);
QCoro::Task<MyReport> create(MobileAPI* api, QString teamID, MyReportInput input);
QCoro::Task<MyReport> change(MobileAPI* api, QString reportID, MyReportInput input);
QCoro::Task<void> remove(MobileAPI* api, QString reportID);

} // namespace MyReportRequests
