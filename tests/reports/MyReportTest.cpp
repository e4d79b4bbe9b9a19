// Saved personal reports: reading the server's records, the body written for each use,
// the paths, and the summary line.
#include "scouting/library/MyReport.h"
#include "scouting/library/MyReportsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

using Report::Kind;
using Report::Sentence;

namespace {

// The base record leaves out author, sharedAt, eventId, setNumber and matchTitle, so a test adds
// or removes just the key it is about. Its updatedAt has a fraction of a second and its createdAt
// has none, so one decode covers both date forms.
QJsonObject reportJson(const QString& id = QStringLiteral("r1")) {
    return QJsonObject{{"id", id},
                       {"name", "Serve pressure"},
                       {"sentence", QJsonObject{{"kind", "serve"}}},
                       {"createdAt", "2024-05-01T18:30:00Z"},
                       {"updatedAt", "2024-05-01T18:30:00.250Z"}};
}

// QJsonDocument is built from an array or an object, so the kind of value picks the constructor. A
// value that is neither becomes an empty object through toObject() and is written as {}.
QByteArray text(const QJsonValue& value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson() : QJsonDocument(value.toObject()).toJson();
}

// Encodes the input and parses the bytes again, so the tests compare keys and values and do not
// depend on key order or spacing.
QJsonObject written(const MyReportInput& input) {
    return QJsonDocument::fromJson(coding::encode(input, coding::wire())).object();
}

} // namespace

TEST(MyReportRecords, ReadOptionalPartsAsAbsent) {
    const MyReport plain = coding::decode<MyReport>(text(reportJson()), coding::wire());
    // The record's sentence holds nothing but its kind. Equality with a freshly built Sentence
    // shows that the parts left out decode to the same defaults the constructor gives.
    EXPECT_EQ(plain.sentence, Sentence(Kind::serve));
    EXPECT_FALSE(plain.author);
    EXPECT_FALSE(plain.sharedAt);
    EXPECT_EQ(plain.createdAt, QDateTime(QDate(2024, 5, 1), QTime(18, 30), Qt::UTC));
    EXPECT_EQ(plain.updatedAt, QDateTime(QDate(2024, 5, 1), QTime(18, 30, 0, 250), Qt::UTC));

    QJsonObject shared = reportJson();
    shared["author"] = QJsonObject{{"id", "u2"}};
    shared["sharedAt"] = "2024-05-01T18:30:00.250Z";
    // A null eventId has to read the same as a missing one, which the check on read.eventId below
    // confirms.
    shared["eventId"] = QJsonValue::Null;
    shared["setNumber"] = 2;
    const MyReport read = coding::decode<MyReport>(text(shared), coding::wire());
    ASSERT_TRUE(read.author);
    EXPECT_EQ(read.author->id, "u2");
    EXPECT_FALSE(read.author->name);
    EXPECT_TRUE(read.sharedAt);
    EXPECT_FALSE(read.eventId);
    EXPECT_EQ(read.setNumber, 2);

    // Undefined stands for a list without the "fromCoach" key, null for a list that has the key
    // but no value. Both must decode to an absent list, not to an empty one.
    for (const QJsonValue& coach : {QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonValue::Null)}) {
        QJsonObject list{{"mine", QJsonArray{reportJson()}}};
        if (!coach.isUndefined())
            list["fromCoach"] = coach;
        const MyReportList answer = coding::decode<MyReportList>(text(list), coding::wire());
        EXPECT_EQ(answer.mine.size(), 1);
        EXPECT_FALSE(answer.fromCoach);
    }
}

TEST(MyReportRecords, AnyFaultFailsTheWholeAnswer) {
    struct Row {
        const char* what;
        QJsonObject report;
        // Left empty where the type of the exception is enough and its wording is not checked.
        std::optional<QString> description;
    };
    // Gives a copy of the base record with one key changed. An Undefined value removes the key, as
    // for "createdAt"; another value adds or replaces it, as when "setNumber" becomes the text
    // "2".
    const auto with = [](const char* key, QJsonValue value) {
        QJsonObject o = reportJson();
        if (value.isUndefined())
            o.remove(key);
        else
            o[key] = value;
        return o;
    };
    const Row rows[] = {
        {"date without time", with("sharedAt", "2024-05-01"), QStringLiteral("Invalid ISO date")},
        {"no createdAt", with("createdAt", QJsonValue::Undefined), std::nullopt},
        {"set as text", with("setNumber", "2"), std::nullopt},
        {"author without id", with("author", QJsonObject{{"name", "Kim"}}), std::nullopt},
        {"sentence of unknown kind", with("sentence", QJsonObject{{"kind", "serves"}}), std::nullopt},
        {"title as number", with("matchTitle", 3), std::nullopt},
    };
    for (const Row& row : rows) {
        // Inside a list, one bad report drops the whole answer.
        const QJsonObject list{{"mine", QJsonArray{reportJson(), row.report}}};
        // The error is caught by hand because its description is read too, which EXPECT_THROW does
        // not offer. ADD_FAILURE is reached just when the decode returns normally, and names the
        // row that was wrongly accepted.
        try {
            coding::decode<MyReportList>(text(list), coding::wire());
            ADD_FAILURE() << row.what;
        } catch (const coding::DecodeError& error) {
            if (row.description) {
                EXPECT_EQ(error.description, *row.description) << row.what;
            }
        }
    }
    // "mine" is required: an answer that has a valid "fromCoach" but no "mine" is refused, not
    // read as an empty list.
    EXPECT_THROW(coding::decode<MyReportList>(QByteArray(R"({"fromCoach":[]})"), coding::wire()), coding::DecodeError);
}

TEST(MyReportRecords, EqualityAndHashCoverTheSentence) {
    const MyReport a = coding::decode<MyReport>(text(reportJson()), coding::wire());
    MyReport b = a;
    b.sentence.playerName = QStringLiteral("Ana");
    EXPECT_NE(a, b);
    // The set needs hash and equality to agree. The two equal copies collapse into one, while the
    // report that differs in its sentence's player name stays apart, so three entries leave two.
    QSet<MyReport> set{a, a, b};
    EXPECT_EQ(set.size(), 2);
}

TEST(MyReportInputWriting, EachUseWritesItsOwnKeys) {
    MyReportInput rename;
    rename.name = QStringLiteral("New");
    rename.eventId = QStringLiteral("e1"); // not part of this change: not scoped
    EXPECT_EQ(written(rename), (QJsonObject{{"name", "New"}}));

    MyReportInput season;
    season.name = QStringLiteral("Season");
    season.sentence = Sentence(Kind::serve);
    // The flag decides whether the match and set are written at all. With it, absent values go out
    // as explicit nulls; without it, even a filled eventId is left out, as the rename above shows.
    season.scoped = true;
    const QJsonObject seasonBody = written(season);
    EXPECT_TRUE(seasonBody.contains("eventId") && seasonBody.value("eventId").isNull());
    EXPECT_TRUE(seasonBody.contains("setNumber") && seasonBody.value("setNumber").isNull());
    EXPECT_EQ(seasonBody.value("sentence").toObject().value("kind"), "serve");
    EXPECT_FALSE(seasonBody.contains("shared"));

    // The copy keeps scoped = true from the season input. Without that flag the eventId and
    // setNumber set here would not be written.
    MyReportInput match = season;
    match.eventId = QStringLiteral("e1");
    match.setNumber = 3;
    EXPECT_EQ(written(match).value("eventId"), "e1");
    EXPECT_EQ(written(match).value("setNumber"), 3);

    MyReportInput stop;
    // False is a value of its own and must reach the body. Treating it like an absent part would
    // send an empty object and lose the request to stop sharing.
    stop.shared = false;
    EXPECT_EQ(written(stop), (QJsonObject{{"shared", false}}));
}

TEST(MyReportInputWriting, ShareTrimsAndCutsTheNote) {
    // A note of nothing but whitespace is empty after trimming, and then the key is dropped
    // instead of being sent as an empty text.
    EXPECT_EQ(written(MyReportsStore::shareInput(QStringLiteral(" \n\t \n"))), (QJsonObject{{"shared", true}}));
    EXPECT_EQ(written(MyReportsStore::shareInput(QStringLiteral("  Great set  "))),
              (QJsonObject{{"shared", true}, {"note", "Great set"}}));
    const QString long300 = QString(300, u'x');
    EXPECT_EQ(MyReportsStore::shareInput(long300).note, QString(280, u'x'));
    // Characters, not code units: 280 accented letters written with combining marks.
    QString combining;
    // Each round adds one visible character made of two code units, so the text has 290 characters
    // in 580 units. Cutting to 280 characters leaves 560 units; a cut by units would leave 280.
    for (int i = 0; i < 290; ++i)
        combining += QStringLiteral("e\u0301");
    EXPECT_EQ(MyReportsStore::shareInput(combining).note->size(), 560);
}

TEST(MyReportPaths, IdentifiersArePercentEncoded) {
    EXPECT_EQ(MyReportRequests::reportPath("a-b"), "my-reports/a%2Db");
    // The slash inside the identifier must become %2F, or it would split the path into one more
    // segment. The space becomes %20, while the letter Ü is expected unchanged in this text.
    EXPECT_EQ(MyReportRequests::listPath(QStringLiteral("Team Ü/1")), QStringLiteral("teams/Team%20Ü%2F1/my-reports"));
    // Percent-encoding does not help with these two: ".." means the parent folder when a URL is
    // resolved, and an empty identifier leaves no segment. So both throw instead of giving a path.
    EXPECT_THROW(MyReportRequests::reportPath(".."), APIError);
    EXPECT_THROW(MyReportRequests::reportPath(""), APIError);
}

TEST(MyReportSummary, SentenceTextThenTheMatch) {
    MyReport report = coding::decode<MyReport>(text(reportJson()), coding::wire());
    EXPECT_EQ(report.summary(), "Serves of everyone by player");
    report.setNumber = 2;
    EXPECT_EQ(report.summary(), "Serves of everyone by player"); // a set alone adds nothing
    // The match title is what brings in the second part. With set 2 the text ends in "Home vs
    // Away, set 2"; clearing the set below takes away just ", set 2".
    report.matchTitle = QStringLiteral("Home vs Away");
    EXPECT_EQ(report.summary(), QStringLiteral("Serves of everyone by player \u00B7 Home vs Away, set 2"));
    report.setNumber = std::nullopt;
    EXPECT_EQ(report.summary(), QStringLiteral("Serves of everyone by player \u00B7 Home vs Away"));
    report.matchTitle = std::nullopt;
    report.sentence = Sentence(Kind::boxScore);
    EXPECT_EQ(report.summary(), "Box score");
}
