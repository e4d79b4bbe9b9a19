// The club's hall plan as read from the server, the drafts sent back, and the closure bodies.
#include "club/HallClosures.h"
#include "club/HallDrafts.h"
#include "club/HallTimes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Holds the keys a hall time is read from here, without bookedWith and keyHolder. Tests that need
// one of those insert it, and the link tests rely on weekday 2, a Tuesday, and on the id s1.
QJsonObject hallTimesSlotJson(const QString& id = "s1") {
    return QJsonObject{{"id", id},           {"hallId", "h1"},       {"hallSectionId", "a"},
                       {"teamId", "t1"},     {"weekday", 2},         {"startTime", "18:00"},
                       {"endTime", "20:00"}, {"seasonStartsOn", "2025-08-01"}, {"seasonEndsOn", "2026-07-31"},
                       {"canLink", true}};
}

// The closures key is left out on purpose of the first model test, which reads this plan as it
// stands. North has two sections and no address, South one section and an address; the place name
// rules depend on that difference.
QJsonObject hallTimesPlanJson() {
    return QJsonObject{
        {"organization", QJsonObject{{"id", "o1"}, {"name", "Harbour VC"}}},
        {"canEdit", true},
        {"halls", QJsonArray{QJsonObject{{"id", "h1"}, {"name", "North"},
                                         {"sections", QJsonArray{QJsonObject{{"id", "a"}, {"name", "A"}},
                                                                 QJsonObject{{"id", "b"}, {"name", "B"}}}}},
                             QJsonObject{{"id", "h2"}, {"name", "South"}, {"address", "Quay 1"},
                                         {"sections", QJsonArray{QJsonObject{{"id", "c"}, {"name", "Whole"}}}}}}},
        {"teams", QJsonArray{QJsonObject{{"id", "t1"}, {"name", "Women 1"}, {"colour", "green"}}}},
        {"slots", QJsonArray{hallTimesSlotJson()}},
        {"linkableSeries", QJsonArray{}}};
}

// Goes through JSON bytes and the wire settings, so the tests cover the decoding of text and not
// just of objects. A plan that doesn't decode throws coding::DecodeError out of here.
HallTimes hallTimesRead(const QJsonObject& object) {
    return coding::decode<HallTimes>(QJsonDocument(object).toJson(), coding::wire());
}

// Takes a value of whatever type coding::encode accepts, so models and drafts share it. Output
// that isn't a JSON object would come back as an empty one, and the key checks would then fail.
QJsonObject hallTimesWritten(const auto& value) {
    return QJsonDocument::fromJson(coding::encode(value, coding::wire())).object();
}

// Just a DecodeError counts as a refusal; another kind of exception escapes and fails the running
// test.
bool hallTimesFails(const QJsonObject& object) {
    try {
        hallTimesRead(object);
    } catch (const coding::DecodeError&) {
        return true;
    }
    return false;
}

// An empty linkedTo stands for a series that isn't tied to a hall time yet.
HallTimes::Series hallTimesSeries(const QString& id, qint64 weekday, std::optional<QString> linkedTo) {
    HallTimes::Series s;
    s.id = id;
    s.teamId = "t1";
    s.weekday = weekday;
    s.hallSlotId = linkedTo;
    return s;
}

} // namespace

TEST(HallTimesModel, ToleratesAMissingClosureListAndAnUnknownColourOnly) {
    const HallTimes plan = hallTimesRead(hallTimesPlanJson());
    EXPECT_TRUE(plan.closures.isEmpty());
    EXPECT_EQ(plan.teams.first().colour, HallTimes::Colour::green);
    EXPECT_EQ(hallTimesWritten(plan).value("closures"), QJsonValue(QJsonArray{})); // written back even when empty

    // An explicit null reads like the missing key: both give an empty list and equal plans.
    QJsonObject nullClosures = hallTimesPlanJson();
    nullClosures.insert("closures", QJsonValue::Null);
    EXPECT_EQ(hallTimesRead(nullClosures), plan);

    QJsonObject pink = hallTimesPlanJson();
    pink.insert("teams", QJsonArray{QJsonObject{{"id", "t1"}, {"name", "W"}, {"colour", "pink"}}});
    // The fallback to slate happens while a team is decoded. fromRaw itself still reports the
    // unknown name as nothing, so other callers can tell it apart from a real slate.
    EXPECT_EQ(hallTimesRead(pink).teams.first().colour, HallTimes::Colour::slate);
    EXPECT_EQ(coding::fromRaw<HallTimes::Colour>(u"pink"), std::nullopt);

    struct Broken {
        const char* what;
        QJsonObject plan;
    };
    // Tolerance covers unknown colour names, not other JSON types, so a number makes the whole
    // plan fail.
    QJsonObject numberColour = hallTimesPlanJson();
    numberColour.insert("teams", QJsonArray{QJsonObject{{"id", "t1"}, {"name", "W"}, {"colour", 3}}});
    // Unlike closures, linkableSeries has to be there even when it is empty.
    QJsonObject noSeries = hallTimesPlanJson();
    noSeries.remove("linkableSeries");
    // The list of closures may be missing, but a closure that is present must bring its trainings.
    QJsonObject closureWithoutTrainings = hallTimesPlanJson();
    closureWithoutTrainings.insert(
        "closures", QJsonArray{QJsonObject{{"id", "c1"}, {"hallId", "h1"}, {"startsOn", "2026-03-01"},
                                           {"endsOn", "2026-03-02"}, {"reason", "Works"}, {"place", "North"}}});
    for (const Broken& row : {Broken{"number colour", numberColour}, Broken{"no linkableSeries", noSeries},
                              Broken{"closure without trainings", closureWithoutTrainings}})
        EXPECT_TRUE(hallTimesFails(row.plan)) << row.what;
}

TEST(HallTimesModel, AbsentOptionalsAreLeftOutWhenWrittenBack) {
    QJsonObject plan = hallTimesPlanJson();
    QJsonObject slot = hallTimesSlotJson();
    // A null bookedWith and a missing keyHolder should read the same, and neither key may come
    // back when written. The closure's hallSectionId and the training's endTime and location below
    // follow the same rule.
    slot.insert("bookedWith", QJsonValue::Null);
    plan.insert("slots", QJsonArray{slot});
    plan.insert("closures",
                QJsonArray{QJsonObject{{"id", "c1"}, {"hallId", "h1"}, {"hallSectionId", QJsonValue::Null},
                                       {"startsOn", "2026-03-01"}, {"endsOn", "2026-03-02"}, {"reason", "Works"},
                                       {"place", "North"},
                                       {"trainings", QJsonArray{QJsonObject{{"eventId", "e1"}, {"teamId", "t1"},
                                                                            {"teamName", "W"}, {"title", "Training"},
                                                                            {"date", "2026-03-01"},
                                                                            {"startTime", "18:00"}}}}}});
    const HallTimes value = hallTimesRead(plan);
    EXPECT_FALSE(value.hallSlots.first().bookedWith || value.hallSlots.first().keyHolder);
    EXPECT_FALSE(value.closures.first().hallSectionId);
    const QJsonObject out = hallTimesWritten(value);
    const QJsonObject slotOut = out["slots"].toArray().first().toObject();
    EXPECT_FALSE(slotOut.contains("bookedWith") || slotOut.contains("keyHolder"));
    const QJsonObject closureOut = out["closures"].toArray().first().toObject();
    EXPECT_FALSE(closureOut.contains("hallSectionId"));
    const QJsonObject trainingOut = closureOut["trainings"].toArray().first().toObject();
    EXPECT_FALSE(trainingOut.contains("endTime") || trainingOut.contains("location"));
    // Reading the written form again gives an equal value, so leaving keys out loses nothing.
    EXPECT_EQ(hallTimesRead(out), value);
}

TEST(HallTimesModel, LookupsFollowTheirRules) {
    const HallTimes plan = hallTimesRead(hallTimesPlanJson());
    const HallTimes::Hall north = *plan.hall("h1");
    const HallTimes::Hall south = *plan.hall("h2");
    // The section is added when the hall has more than one; an unknown section id falls back to
    // the hall's name alone.
    EXPECT_EQ(north.placeName("b"), "North, B");
    EXPECT_EQ(north.placeName("zz"), "North");
    EXPECT_EQ(south.placeName("c"), "South"); // one section: the bare hall name
    EXPECT_EQ(plan.team("t1")->name, "Women 1");
    EXPECT_FALSE(plan.team("t9"));

    HallTimes linked = plan;
    const HallTimes::Slot slot = plan.hallSlots.first(); // Tuesday
    // A candidate has the hall time's weekday and is either free or already linked to this very
    // hall time. The four series cover the cases: wrong day, free, linked to s1, linked to s2.
    linked.linkableSeries = {hallTimesSeries("other day", 3, std::nullopt), hallTimesSeries("free", 2, std::nullopt),
                             hallTimesSeries("mine", 2, QString("s1")), hallTimesSeries("taken", 2, QString("s2"))};
    QStringList ids;
    for (const auto& s : linked.linkCandidates(slot))
        ids << s.id;
    EXPECT_EQ(ids, (QStringList{"free", "mine"}));

    HallTimes::AffectedTraining hit{"e1", "t1", "W", "Training", "2026-03-03", "18:00", {}, {}};
    HallTimes::AffectedTraining other{"e2", "t2", "M", "Training", "2026-03-03", "18:00", {}, {}};
    // Training e1 is hit by two closures and is reported once for each. The closure's id in front
    // of the event's keeps the two entries apart, since the event id alone would repeat. Team t2's
    // training is left out.
    linked.closures = {HallTimes::Closure{"c1", "h1", {}, "2026-03-01", "2026-03-05", "Works", "North", {hit, other}},
                       HallTimes::Closure{"c2", "h1", QString("a"), "2026-03-03", "2026-03-03", "Leak", "North, A", {hit}}};
    const auto flagged = linked.flaggedTrainings("t1");
    ASSERT_EQ(flagged.size(), 2);
    EXPECT_EQ(flagged[0].id(), "c1:e1");
    EXPECT_EQ(flagged[1].id(), "c2:e1");
    EXPECT_TRUE(linked.flaggedTrainings("t9").isEmpty());

    HallTimes reordered = plan;
    // The order of the halls is part of a plan's equality, so the same halls in another order
    // count as a change.
    std::swap(reordered.halls[0], reordered.halls[1]);
    EXPECT_NE(reordered, plan);
}

TEST(HallDrafts, AreSentAsTypedWithEveryKey) {
    // A new draft starts with one named section. That section has no id, and the id key is then
    // left out instead of written as null.
    const QJsonObject empty = hallTimesWritten(HallDraft{});
    EXPECT_EQ(empty, (QJsonObject{{"name", ""}, {"address", ""},
                                  {"sections", QJsonArray{QJsonObject{{"name", "Halle 1"}}}}}));

    // The name keeps its blanks and the missing address becomes an empty string. A hall without
    // sections stays without them; the default section belongs to new drafts alone.
    HallTimes::Hall bare{"h9", " Gym ", std::nullopt, {}};
    const QJsonObject fromBare = hallTimesWritten(HallDraft::from(bare));
    EXPECT_EQ(fromBare, (QJsonObject{{"name", " Gym "}, {"address", ""}, {"sections", QJsonArray{}}}));

    const HallTimes plan = hallTimesRead(hallTimesPlanJson());
    HallDraft north = HallDraft::from(*plan.hall("h1"));
    // Sections read from the plan keep their ids, which ties them to the existing ones, while the
    // added section is written with its name alone.
    north.sections.append(HallDraft::Section{std::nullopt, "C"});
    EXPECT_EQ(hallTimesWritten(north)["sections"].toArray(),
              (QJsonArray{QJsonObject{{"id", "a"}, {"name", "A"}}, QJsonObject{{"id", "b"}, {"name", "B"}},
                          QJsonObject{{"name", "C"}}}));
    // Drafts can't be compared with == to find out whether something was edited, since two drafts
    // of the same unchanged hall already differ.
    EXPECT_NE(HallDraft::from(*plan.hall("h1")), HallDraft::from(*plan.hall("h1"))); // fresh row keys

    const QJsonObject slot = hallTimesWritten(HallSlotDraft::from(plan.hallSlots.first()));
    // Drafts write absent texts as empty strings, where the model above leaves their keys out. The
    // count of keys guards against one going missing.
    EXPECT_EQ(slot.size(), 10);
    EXPECT_EQ(slot["bookedWith"], QJsonValue(""));
    EXPECT_EQ(slot["note"], QJsonValue(""));
    EXPECT_TRUE(slot["weekday"].isDouble());
}

TEST(HallClosures, DraftsWriteEveryKeyAndMoveOptionsShareTheirIdentity) {
    // A draft for the whole hall writes hallSectionId as an explicit null, unlike a closure from
    // the plan, which drops the key. The null QString given as the reason has to arrive as an
    // empty string, not as null.
    HallClosureDraft whole{"h1", std::nullopt, "2026-03-01", "2026-03-02", QString()};
    const QJsonObject out = hallTimesWritten(whole);
    EXPECT_EQ(out.size(), 5);
    EXPECT_TRUE(out["hallSectionId"].isNull());
    EXPECT_EQ(out["reason"], QJsonValue(""));

    const HallTimes::Closure closure{"c1", "h1", QString("a"), "2026-03-01", "2026-03-04", "Floor", "North, A", {}};
    // The draft takes over place, days and reason; the closure's id, place name and trainings have
    // no part in it.
    EXPECT_EQ(HallClosureDraft::from(closure), (HallClosureDraft{"h1", QString("a"), "2026-03-01", "2026-03-04", "Floor"}));

    EXPECT_EQ(hallClosureDecision("move"), HallClosureDecision::move);
    EXPECT_EQ(hallClosureDecision("cancel"), HallClosureDecision::cancel);
    // The match is exact: a capital letter or a trailing blank makes the word unknown, and unknown
    // gives nothing instead of a default decision.
    for (const char* other : {"Move", "", "cancel "})
        EXPECT_EQ(hallClosureDecision(other), std::nullopt) << other;

    const auto preview = coding::decode<HallClosurePreview>(R"({"place":"North","trainings":[]})", coding::wire());
    EXPECT_EQ(preview.place, "North");
}

TEST(HallTimesModel, DayRangesShowTheWrittenDays) {
    // A default-constructed QLocale holds the current default, which is put back at the end so
    // that later tests don't run with the British one. EXPECT checks go on after a failure, so the
    // restoring line is reached; an ASSERT could skip it.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(HallTimes::dayRangeText("2026-03-14", "2026-03-14"), "14 Mar");
    EXPECT_EQ(HallTimes::dayRangeText("2026-03-14", "2026-03-15"), QString::fromUtf8("14 Mar – 15 Mar"));
    // The two texts are compared as written, so the same day spelled in two ways is shown as a
    // range. Text that is no day is shown unchanged.
    EXPECT_EQ(HallTimes::dayRangeText("2026-3-14", "2026-03-14"), QString::fromUtf8("14 Mar – 14 Mar"));
    EXPECT_EQ(HallTimes::dayRangeText("soon", "soon"), "soon");
    QLocale::setDefault(saved);
}
