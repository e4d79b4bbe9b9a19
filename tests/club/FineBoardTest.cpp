// Reading the fine catalogue and board: strict on required keys, dates and states.
#include "club/FineBoard.h"

#include <QJsonArray>
#include <QTimeZone>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Just the id, so the tests also show that a person's name and image may be absent.
QJsonObject person(const QString& id) { return QJsonObject{{"id", id}}; }

// The smallest fine that reads, holding the required keys and none of the optional ones; the tests
// add, remove or replace keys from here. The amounts agree: 3 times 150 cents is 450.
QJsonObject fine(const QString& status = "OPEN") {
    return QJsonObject{{"id", "f1"},           {"title", "Late"},      {"quantity", 3},
                       {"unitAmountCents", 150}, {"amountCents", 450},  {"currency", "EUR"},
                       {"status", status},     {"overdue", false},     {"issuedAt", "2026-03-01T18:00:00.250Z"},
                       {"issuedTo", person("u2")}, {"issuedBy", person("u1")}};
}

// The totals for the member and the viewer stay at 450 whatever fines are passed in. Boards with
// two fines still read, so decoding does not compare totals with the list.
QJsonObject board(QJsonArray fines) {
    return QJsonObject{{"currency", "EUR"},
                       {"fines", fines},
                       {"members", QJsonArray{QJsonObject{{"userId", "u2"}, {"openCents", 450}, {"paidCents", 0},
                                                          {"waivedCents", 0}, {"openCount", 1}}}},
                       {"viewer", QJsonObject{{"userId", "u2"}, {"openCents", 450}}}};
}

// Goes through JSON bytes, so parsing is covered along with decoding. A DecodeError passes on to
// the caller.
FineBoard read(const QJsonObject& object) { return coding::decode<FineBoard>(QJsonDocument(object).toJson(), coding::wire()); }

TEST(FineBoard, ABareFineReadsWithEveryOptionalAbsentAndNullReadsTheSame) {
    const FineBoard bare = read(board({fine()}));
    ASSERT_EQ(bare.fines.size(), 1);
    const FineBoard::Fine& f = bare.fines.first();
    // The fraction .250 must survive as 250 milliseconds, and the Z must be read as UTC.
    EXPECT_EQ(f.issuedAt, QDateTime(QDate(2026, 3, 1), QTime(18, 0, 0, 250), QTimeZone::utc()));
    EXPECT_FALSE(f.reason || f.unitLabel || f.dueAt || f.paidAt || f.waivedAt || f.waiveReason || f.event ||
                 f.paidBy || f.waivedBy || f.paidByImport);

    // Every optional key is present but null. Comparing the whole board with the bare one shows
    // that null and a missing key give the same value.
    QJsonObject nulls = fine();
    for (const char* key : {"reason", "unitLabel", "dueAt", "paidAt", "waivedAt", "waiveReason", "event", "paidBy",
                            "waivedBy", "paidByImport"})
        nulls.insert(key, QJsonValue::Null);
    EXPECT_EQ(read(board({nulls})), bare);
    EXPECT_EQ(bare.viewer.openCents, 450);
    EXPECT_EQ(bare.members.first().openCount, 1);
}

TEST(FineBoard, AFullFineRoundTrips) {
    QJsonObject full = fine("PAID");
    full.insert("issuedAt", "2026-03-01T18:00:00Z"); // written back in whole seconds
    full.insert("reason", "Twice");
    full.insert("unitLabel", "minute");
    full.insert("overdue", true);
    full.insert("dueAt", "2026-03-08T18:00:00Z");
    full.insert("paidAt", "2026-03-09T08:00:00Z");
    full.insert("event", QJsonObject{{"id", "e1"}, {"title", "Training"}, {"date", "2026-03-01T18:00:00Z"}});
    full.insert("paidBy", QJsonObject{{"id", "u1"}, {"name", "Coach"}, {"image", "https://x.test/a.png"}});
    full.insert("paidByImport", QJsonObject{{"id", "i1"}, {"source", "spielerplus"}});
    const FineBoard value = read(board({full}));
    EXPECT_EQ(value.fines.first().paidByImport->source, "spielerplus");
    // Compares decoded values and not bytes, so the order of keys does not matter. A fraction of a
    // second in any of the dates would be lost in encoding and break the equality.
    EXPECT_EQ(coding::decode<FineBoard>(coding::encode(value, coding::wire()), coding::wire()), value);
}

TEST(FineBoard, OneBadFineFailsTheWholeBoard) {
    const auto without = [](const char* key) {
        QJsonObject f = fine();
        f.remove(key);
        return f;
    };
    QJsonObject bareDay = fine();
    bareDay.insert("issuedAt", "2026-03-01");
    // The source is read as free text, not from a fixed list, so an unfamiliar one must not fail
    // the board. The status, by contrast, must match a known name in its exact case.
    QJsonObject otherSource = fine();
    otherSource.insert("paidByImport", QJsonObject{{"id", "i1"}, {"source", "sheet"}});
    const struct {
        const char* name;
        QJsonObject fine;
        bool reads;
    } rows[] = {
        {"lower-case status", fine("open"), false},
        {"unknown status", fine("CANCELLED"), false},
        {"no overdue flag", without("overdue"), false},
        {"no issuer", without("issuedBy"), false},
        {"a bare calendar day", bareDay, false},
        {"an import of another service", otherSource, true},
        {"pending payment", fine("PENDING_PAYMENT"), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        bool read_ok = true;
        try {
            // A good fine goes first, so a failure shows that the bad one is not just skipped and
            // the rest returned.
            read(board({fine(), row.fine}));
        } catch (const coding::DecodeError&) {
            read_ok = false;
        }
        EXPECT_EQ(read_ok, row.reads);
    }
    // The bare day is read once more for its message, which the table above does not look at.
    try {
        read(board({bareDay}));
        FAIL() << "a date without a time was read";
    } catch (const coding::DecodeError& error) {
        EXPECT_NE(QString::fromUtf8(error.what()).indexOf("Invalid ISO date"), -1) << error.what();
    }
}

// Each status is tried with overdue off and on, eight cases in all. A paid or waived fine is
// settled even if it is still flagged overdue, and a pending payment still counts as outstanding.
TEST(FineBoard, OutstandingFollowsTheStatusOnly) {
    const struct {
        FineBoard::Fine::Status status;
        bool outstanding;
    } rows[] = {{FineBoard::Fine::Status::open, true},
                {FineBoard::Fine::Status::pendingPayment, true},
                {FineBoard::Fine::Status::paid, false},
                {FineBoard::Fine::Status::waived, false}};
    for (const auto& row : rows)
        for (const bool overdue : {false, true}) {
            FineBoard::Fine f;
            f.status = row.status;
            f.overdue = overdue;
            EXPECT_EQ(f.isOutstanding(), row.outstanding);
        }
}

TEST(FineCatalogItem, ActiveIsRequiredAndArchivedReads) {
    QJsonObject item{{"id", "c1"}, {"title", "Late"}, {"defaultAmountCents", 100}, {"isActive", false}};
    // Hides the board reader of the same name, as this test decodes a single catalogue item.
    const auto read = [](const QJsonObject& o) {
        return coding::decode<FineCatalogItem>(QJsonDocument(o).toJson(), coding::wire());
    };
    EXPECT_FALSE(read(item).isActive);
    // False and missing must not be mixed up: false reads as an archived item, while a missing
    // flag throws instead of falling back to a default.
    item.remove("isActive");
    EXPECT_THROW(read(item), coding::DecodeError);
}

} // namespace
