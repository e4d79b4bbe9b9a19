// Two people edit one record on the development backend, each from what they opened: the
// first saves, then the second. A field only one of them changed keeps that change, a field
// both changed is asked about (Keep mine, Keep theirs), and what the second left alone is
// never sent back over the first one's change. One table over every editor of this kind.
#include "DevBackendFixture.h"

#include "club/HallClosures.h"
#include "club/HallDrafts.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <gtest/gtest.h>

using devbackend::DemoWorld;
using fieldmerge::Keep;
using testsupport::await;

namespace {

// The session's clock and the date nextMatch compares with, so the match chosen does not depend on
// the day the tests run.
const QDateTime kMergeNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

using Changes = QMap<QString, QString>; // field → value typed

// One editor: what each person opened, their save of some changed fields, and the record as the
// server holds it, read again.
struct Editor {
    // Also used by the first test to tell the match plan section from the others, because its
    // questions are named differently.
    QString name;
    // Both are keys into Changes. The cases speak of "first" and "second", and these say which
    // field that is for this editor.
    QString first;  // two fields of the record as the editor names them
    QString second;
    // Remembers the record as this store sees it now. `save` starts from that copy and not from
    // what the store holds later, which is what makes the second person's save a stale one.
    std::function<void(AppStore&)> open;
    // Fields missing from the changes go out as they were opened, so the merge can see that this
    // person left them alone.
    std::function<void(AppStore&, const Changes&, fieldmerge::Asker)> save;
    // Loads before it reads, so the values come from the server and not from what the store last
    // held. It leaves the opened copy as it was.
    std::function<Changes(AppStore&)> saved;
    // A value a person types into a field: `who` is "mine" or "theirs" with the case's number.
    std::function<QString(const QString& field, const QString& who)> value = [](const QString& field, const QString& who) {
        // For example "mine0 label". Editors whose fields take numbers or dates put their own
        // function in place of this one.
        return who + QStringLiteral(" ") + field;
    };
};

// Answers every question with `keep` (Cancel when none) and keeps what was asked.
struct Answering {
    // No value means Cancel. The tests also use that where no question is expected, so an
    // unexpected one cannot quietly be answered.
    std::optional<Keep> keep;
    QList<fieldmerge::Clash> asked;
    fieldmerge::Asker asker() {
        // The returned function points back to this object and runs as a coroutine, so both must
        // live until the save has finished. The tests keep the Answering in a local and await the
        // save.
        return [this](QList<fieldmerge::Clash> clashes) -> QCoro::Task<std::optional<QList<Keep>>> {
            // Recorded before the answer is chosen, so a cancelled question is counted as well.
            asked += clashes;
            if (!keep)
                co_return std::nullopt;
            // One answer for each clash, in the same number: two clashes with Keep::mine give
            // mine, mine.
            co_return QList<Keep>(clashes.size(), *keep);
        };
    }
};

class TwoEditorsMerge : public ::testing::Test, protected devbackendtest::DevBackendSession {
protected:
    TwoEditorsMerge() : DevBackendSession(kMergeNow) {}

    QString nextMatch() const {
        // Takes the first match in the demo's order that lies after the fixed time, not
        // necessarily the earliest. It needs someone signed in, for the active team, and gives an
        // empty id when there is no such match.
        for (const Event& event : backend->world().events)
            if (event.teamId == store->activeTeam()->id && event.type == u"GAME" && event.date > kMergeNow)
                return event.id;
        return {};
    }

    // Every editor this rule covers, each over a record of the demo.
    QList<Editor> editors() {
        // Call this only once the backend runs and the coach is signed in, since nextMatch needs
        // both. Each editor keeps its opened records in a hash behind a shared pointer. The
        // lambdas hold copies of that pointer, so the records outlive this call, and the key is
        // the store, so each person has their own.
        QList<Editor> list;
        const QString match = nextMatch();
        auto section = std::make_shared<QHash<AppStore*, MatchPlan::Section>>();
        // The section's lines are its fields: "line 1" and "line 2" of "General".
        list.append(Editor{
            "match plan section", "line 1", "line 2",
            [match, section](AppStore& s) {
                await(s.loadMatchPlan(match));
                auto held = s.matchPlans().value(match).plan->section(MatchPlan::SectionKey::general);
                if (!held || held->text.split(u'\n').size() < 2) {
                    await(s.saveMatchPlanSection(match, MatchPlan::SectionKey::general, "Serve short\nBlock line",
                                                 std::nullopt));
                    await(s.loadMatchPlan(match));
                    held = s.matchPlans().value(match).plan->section(MatchPlan::SectionKey::general);
                }
                // Ends only this lambda when it fails, not the test around it.
                ASSERT_TRUE(held);
                // Replaces what the same store opened in an earlier round.
                section->insert(&s, *held);
            },
            [match, section](AppStore& s, const Changes& changes, fieldmerge::Asker ask) {
                const MatchPlan::Section opened = section->value(&s);
                QStringList lines = opened.text.split(u'\n');
                // Both lines must exist before either is assigned, even if the section was opened
                // with fewer.
                while (lines.size() < 2)
                    lines.append(QString());
                if (changes.contains("line 1"))
                    lines[0] = changes["line 1"];
                if (changes.contains("line 2"))
                    lines[1] = changes["line 2"];
                // Not one of the editor's two fields: only the test about appended lines uses it.
                if (changes.contains("append"))
                    lines.append(changes["append"]);
                // The revision and text go along as they were opened. Against that text the lines
                // this person changed can be told from those the other did.
                await(s.saveMatchPlanSection(match, MatchPlan::SectionKey::general, lines.join(u'\n'), opened.revision,
                                             opened.text, ask));
            },
            [match](AppStore& s) {
                await(s.loadMatchPlan(match));
                const QStringList lines =
                    s.matchPlans().value(match).plan->section(MatchPlan::SectionKey::general)->text.split(u'\n');
                // "text" is the whole section, for checks on lines beyond the second. A line that
                // is not there reads as empty.
                return Changes{{"line 1", lines.value(0)}, {"line 2", lines.value(1)}, {"text", lines.join(u'\n')}};
            }});
        auto card = std::make_shared<QHash<AppStore*, MatchPlan::Card>>();
        list.append(Editor{
            "match plan card", "label", "notes",
            [match, card](AppStore& s) {
                await(s.loadMatchPlan(match));
                // The demo's match has to have a card already; unlike the section, none is made
                // here.
                card->insert(&s, s.matchPlans().value(match).plan->cards.first());
            },
            [match, card](AppStore& s, const Changes& changes, fieldmerge::Asker ask) {
                const MatchPlan::Card opened = card->value(&s);
                // Starts from the opened card and overwrites only what was typed. The save below
                // gets the untouched version next to it, so the difference between the two is
                // exactly this person's change.
                MatchPlan::CardInput input = MatchPlan::CardInput::fromCard(opened);
                if (changes.contains("label"))
                    input.label = changes["label"];
                if (changes.contains("notes"))
                    input.notes = changes["notes"];
                // Refers to the locals around it, which is sound because the write is awaited
                // before this function returns.
                const std::function<QCoro::Task<AppStore::MatchPlanCardResult<std::optional<MatchPlan::Person>>>()>
                    write = [&] {
                        return s.saveMatchPlanCard(match, opened.id, input, opened.revision,
                                                   MatchPlan::CardInput::fromCard(opened), ask);
                    };
                await(s.writeMatchPlanCardRevision(match, write));
            },
            [match, card](AppStore& s) {
                await(s.loadMatchPlan(match));
                // Finds the card by its place and not by its id, which holds as long as no case
                // adds, removes or moves cards.
                const MatchPlan::Card now = s.matchPlans().value(match).plan->cards.first();
                return Changes{{"label", now.label.value_or(QString())}, {"notes", now.notes}};
            }});
        auto fine = std::make_shared<QHash<AppStore*, FineBoard::Fine>>();
        const auto openFine = [](const FineBoard& board) {
            // Only a fine counted in units has a count to edit, and only an open one is taken.
            // When there is none, the result is a fine with an empty id, which is what the caller
            // tests for.
            for (const FineBoard::Fine& f : board.fines)
                if (f.unitLabel && f.status == FineBoard::Fine::Status::open)
                    return f;
            return FineBoard::Fine{};
        };
        Editor fines{
            "fine", "count", "note",
            [fine, openFine](AppStore& s) {
                await(s.loadFineBoard());
                // Issues a fine when the demo has none that fits, from active catalogue entries
                // that have a unit.
                if (openFine(*s.fineBoard()).id.isEmpty()) {
                    await(s.loadFineCatalog());
                    for (const FineCatalogItem& i : s.fineCatalog())
                        if (i.unitLabel && i.isActive)
                            await(s.issueFine(i, {s.fineBoard()->members.first().userId}, 3, std::nullopt, "Serves"));
                }
                fine->insert(&s, openFine(*s.fineBoard()));
            },
            [fine](AppStore& s, const Changes& changes, fieldmerge::Asker ask) {
                const FineBoard::Fine opened = fine->value(&s);
                // A count that was not typed goes back as opened, and so does the note, where a
                // missing reason becomes an empty text.
                await(s.editFine(opened, changes.contains("count") ? changes["count"].toLongLong() : opened.quantity,
                                 changes.value("note", opened.reason.value_or(QString())), ask));
            },
            [fine](AppStore& s) {
                await(s.loadFineBoard());
                const std::optional<FineBoard> board = s.fineBoard(); // held: the loop outlives a temporary
                for (const FineBoard::Fine& f : board->fines)
                    if (f.id == fine->value(&s).id)
                        return Changes{{"count", QString::number(f.quantity)}, {"note", f.reason.value_or(QString())}};
                return Changes{};
            }};
        fines.value = [](const QString& field, const QString& who) {
            // The round is the last digit of `who`, so this works for up to ten cases. In round 1
            // mine is 3 and theirs 6; in round 2 they are 4 and 7. The two sides never match, and
            // neither equals the count left by the round before (5 after round 0, 3 after round
            // 1), so each one is a real change.
            const int round = who.right(1).toInt();
            return field == u"count" ? QString::number(who.startsWith(u"mine") ? 2 + round : 5 + round)
                                     : who + QStringLiteral(" note");
        };
        list.append(fines);
        auto item = std::make_shared<QHash<AppStore*, FineCatalogItem>>();
        list.append(Editor{
            "fine catalogue entry", "title", "description",
            [item](AppStore& s) {
                await(s.loadFineCatalog());
                item->insert(&s, s.fineCatalog().first());
            },
            [item](AppStore& s, const Changes& changes, fieldmerge::Asker ask) {
                const FineCatalogItem opened = item->value(&s);
                // Amount, unit and payment period are passed back as opened, so only the title and
                // the description can differ.
                await(s.saveFineCatalogItem(opened, changes.value("title", opened.title),
                                            changes.value("description", opened.description.value_or(QString())),
                                            opened.defaultAmountCents, opened.unitLabel, opened.paymentPeriodDays, ask));
            },
            [item](AppStore& s) {
                await(s.loadFineCatalog());
                // Looks the entry up by id, so its place in the reloaded list does not matter. If
                // it were gone, the empty result would fail the comparison with the typed values.
                for (const FineCatalogItem& i : s.fineCatalog())
                    if (i.id == item->value(&s).id)
                        return Changes{{"title", i.title}, {"description", i.description.value_or(QString())}};
                return Changes{};
            }});
        auto slot = std::make_shared<QHash<AppStore*, HallTimes::Slot>>();
        list.append(Editor{
            "hall time", "key holder", "note",
            [slot](AppStore& s) {
                await(s.loadHallTimes());
                slot->insert(&s, s.hallTimes()->hallSlots.first());
            },
            [slot](AppStore& s, const Changes& changes, fieldmerge::Asker ask) {
                const HallTimes::Slot opened = slot->value(&s);
                HallSlotDraft draft = HallSlotDraft::from(opened);
                draft.keyHolder = changes.value("key holder", draft.keyHolder);
                draft.note = changes.value("note", draft.note);
                // The draft is built twice from the same opened slot: once with the changes in it,
                // once untouched as the base to compare with.
                await(s.saveHallSlot(opened.id, draft, HallSlotDraft::from(opened), ask));
            },
            [slot](AppStore& s) {
                await(s.loadHallTimes());
                for (const HallTimes::Slot& now : s.hallTimes()->hallSlots)
                    if (now.id == slot->value(&s).id)
                        return Changes{{"key holder", now.keyHolder.value_or(QString())},
                                       {"note", now.note.value_or(QString())}};
                return Changes{};
            }});
        auto hall = std::make_shared<QHash<AppStore*, HallTimes::Hall>>();
        list.append(Editor{
            "hall", "name", "address",
            [hall](AppStore& s) {
                await(s.loadHallTimes());
                hall->insert(&s, s.hallTimes()->halls.first());
            },
            [hall](AppStore& s, const Changes& changes, fieldmerge::Asker ask) {
                const HallTimes::Hall opened = hall->value(&s);
                HallDraft draft = HallDraft::from(opened);
                draft.name = changes.value("name", draft.name);
                draft.address = changes.value("address", draft.address);
                // Passes the hall as opened for comparison, as the hall time does.
                await(s.saveHall(opened.id, draft, HallDraft::from(opened), ask));
            },
            [hall](AppStore& s) {
                await(s.loadHallTimes());
                for (const HallTimes::Hall& now : s.hallTimes()->halls)
                    if (now.id == hall->value(&s).id)
                        return Changes{{"name", now.name}, {"address", now.address.value_or(QString())}};
                return Changes{};
            }});
        auto closure = std::make_shared<QHash<AppStore*, HallTimes::Closure>>();
        Editor closures{
            "hall closure", "reason", "last day",
            [closure](AppStore& s) {
                await(s.loadHallTimes());
                closure->insert(&s, s.hallTimes()->closures.first());
            },
            [closure](AppStore& s, const Changes& changes, fieldmerge::Asker ask) {
                const HallTimes::Closure opened = closure->value(&s);
                HallClosureDraft draft = HallClosureDraft::from(opened);
                draft.reason = changes.value("reason", draft.reason);
                // The last day is an ISO date in text form, the form `value` below produces.
                draft.endsOn = changes.value("last day", draft.endsOn);
                await(s.saveHallClosure(opened.id, draft, HallClosureDraft::from(opened), ask));
            },
            [closure](AppStore& s) {
                await(s.loadHallTimes());
                for (const HallTimes::Closure& now : s.hallTimes()->closures)
                    if (now.id == closure->value(&s).id)
                        return Changes{{"reason", now.reason}, {"last day", now.endsOn}};
                return Changes{};
            }};
        closures.value = [closure, this](const QString& field, const QString& who) {
            if (field != u"last day")
                return who + QStringLiteral(" reason");
            // Counts from the closure's first day, so the last day never falls before it. For a
            // start on 10 March, round 1 gives 12 March for mine and 21 March for theirs. It reads
            // the copy opened by the first store, so open must have run before a value is asked
            // for.
            const QDate starts = QDate::fromString(closure->value(store.get()).startsOn, Qt::ISODate);
            const int round = who.right(1).toInt();
            return starts.addDays(who.startsWith(u"mine") ? 1 + round : 10 + round).toString(Qt::ISODate);
        };
        list.append(closures);
        return list;
    }
};

// Runs every editor through every case in the same order: both open, theirs saves, mine saves from
// the older copy, and the record is read again from the server.
TEST_F(TwoEditorsMerge, EveryEditorKeepsWhatOnlyOneChangedAndAsksAboutTheRest) {
    startBackend();
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    ASSERT_EQ(store->phase(), AppStore::Phase::ready);
    // The second person: the same coach on another computer, who opened every record before
    // the first saved.
    const auto other = signInPerson(QString::fromLatin1(DemoWorld::coachEmail));
    ASSERT_EQ(other->store->phase(), AppStore::Phase::ready);
    AppStore& mine = *store;
    AppStore& theirs = *other->store;

    // What each side changes, how the second person answers, and what should be left. Slots stand
    // in for field names, so one case fits every editor.
    struct Case {
        const char* name;
        QStringList theirsChange; // fields the first saver changed
        QStringList mineChange;   // fields the second saver changed
        std::optional<Keep> answer;
        // The field's value afterwards: "theirs", "mine" or "opened".
        QMap<QString, QString> expected; // keys "first", "second"
        bool asked;
    };
    // The first case has no answer, so a needless question would cancel the save and show up as a
    // failure. In the third, theirs changes both fields and mine only the first: the second must
    // stay theirs without being asked about, although mine still holds its old value.
    const QList<Case> cases{
        {"different fields are both kept", {"first"}, {"second"}, std::nullopt, {{"first", "theirs"}, {"second", "mine"}}, false},
        {"one field both changed, Keep mine", {"first"}, {"first"}, Keep::mine, {{"first", "mine"}, {"second", "opened"}}, true},
        {"one field both changed, Keep theirs", {"first", "second"}, {"first"}, Keep::theirs,
         {{"first", "theirs"}, {"second", "theirs"}}, true},
    };
    for (const Editor& editor : editors()) {
        // Records are not put back between rounds, so each round starts from what the last one
        // left. The round number in the typed values keeps them different from those.
        for (int round = 0; round < cases.size(); ++round) {
            const Case& c = cases.at(round);
            SCOPED_TRACE(editor.name.toStdString() + ": " + c.name);
            const QString mineValue = QStringLiteral("mine") + QString::number(round);
            const QString theirsValue = QStringLiteral("theirs") + QString::number(round);
            const auto fieldOf = [&](const QString& slot) { return slot == u"first" ? editor.first : editor.second; };
            const auto changes = [&](const QStringList& picked, const QString& who) {
                Changes result;
                for (const QString& slot : picked)
                    result.insert(fieldOf(slot), editor.value(fieldOf(slot), who));
                return result;
            };
            // Both must open before either saves. If mine opened after theirs had saved, it would
            // start from the new values and there would be nothing to merge.
            editor.open(mine);
            editor.open(theirs);
            // Read before any save, for the fields a case expects to stay as opened.
            const Changes opened = editor.saved(mine);
            Answering nobody;
            // Theirs saves against a record nobody has touched since it was opened, so it must not
            // be asked anything; that is checked below.
            editor.save(theirs, changes(c.theirsChange, theirsValue), nobody.asker());
            Answering me{c.answer, {}};
            editor.save(mine, changes(c.mineChange, mineValue), me.asker());
            const Changes now = editor.saved(mine);
            for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it) {
                const QString field = fieldOf(it.key());
                // The expected value is worked out by the same function that typed it, so numbers
                // and dates compare in the form the editor uses.
                const QString want = it.value() == u"opened" ? opened.value(field)
                                     : editor.value(field, it.value() == u"mine" ? mineValue : theirsValue);
                EXPECT_EQ(now.value(field), want) << field.toStdString();
            }
            EXPECT_TRUE(nobody.asked.isEmpty());
            // One clash at most, also in the third case, where only one of the two fields theirs
            // changed was changed by mine too.
            EXPECT_EQ(me.asked.size(), c.asked ? 1 : 0);
            if (c.asked && !me.asked.isEmpty()) {
                // A section is asked about as a whole, under the name "text", though the clash is
                // in one line. The other editors ask under the field's name, which is `first`
                // because both asking cases clash there.
                EXPECT_EQ(me.asked.first().name, editor.name == u"match plan section" ? QString("text") : editor.first);
            }
        }
    }
}

TEST_F(TwoEditorsMerge, WhatTwoCoachesAppendToASectionIsBothKeptACancelSendsNothingAndTheNumberIsAsked) {
    startBackend();
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const auto other = signInPerson(QString::fromLatin1(DemoWorld::coachEmail));
    // Relies on the section being the first entry editors() adds.
    const Editor section = editors().first();
    section.open(*store);
    section.open(*other->store);
    const QString opened = section.saved(*store)["text"];
    Answering nobody;
    section.save(*other->store, {{"append", "Serve at 5"}}, nobody.asker());
    // Saved from a copy without "Serve at 5", so sending that copy as it stands would drop the
    // other coach's line.
    section.save(*store, {{"append", "Block the middle"}}, nobody.asker());
    // Both lines stay, in the order they were saved, and neither coach is asked.
    EXPECT_EQ(section.saved(*store)["text"], opened + "\nServe at 5\nBlock the middle");
    EXPECT_TRUE(nobody.asked.isEmpty());

    // A line both changed, answered Cancel: nothing goes, the other's text stays.
    section.open(*store);
    section.open(*other->store);
    section.save(*other->store, {{"line 1", "Theirs"}}, nobody.asker());
    // This reads the other's text into the first store but leaves the copy opened above as it was,
    // so the save below is still a stale one.
    const QString before = section.saved(*store)["text"];
    Answering cancelling;
    std::exception_ptr failure;
    try {
        section.save(*store, {{"line 1", "Mine"}}, cancelling.asker());
    } catch (...) {
        // Kept for the check below, which has to tell a cancelled question from any other failure.
        failure = std::current_exception();
    }
    EXPECT_TRUE(fieldmerge::isClashCancelled(failure));
    EXPECT_EQ(cancelling.asked.size(), 1);
    EXPECT_EQ(section.saved(*store)["text"], before);

    // The match number, one field: both changed it, and each answer keeps what it says.
    const QString match = nextMatch();
    // The second pass starts from what the first stored. With "12" to begin with, mine is "121"
    // and theirs "122", and Keep mine leaves "121"; then mine is "1211" and theirs "1212", and
    // Keep theirs leaves "1212".
    for (const Keep keep : {Keep::mine, Keep::theirs}) {
        SCOPED_TRACE(keep == Keep::mine ? "Keep mine" : "Keep theirs");
        await(store->loadMatchPlan(match));
        const QString opened = store->matchPlans().value(match).plan->matchNumber.value_or(QString());
        const QString mine = opened + QStringLiteral("1");
        const QString theirs = opened + QStringLiteral("2");
        // Sent without an opened value or an asker, as a plain write. It only has to be on the
        // server before mine is saved.
        await(other->store->saveMatchNumber(match, theirs));
        Answering answering{keep, {}};
        await(store->saveMatchNumber(match, mine, opened, answering.asker()));
        // Stops the test before first() is called on an empty list.
        ASSERT_EQ(answering.asked.size(), 1);
        EXPECT_EQ(answering.asked.first().name, "match number");
        await(store->loadMatchPlan(match));
        EXPECT_EQ(store->matchPlans().value(match).plan->matchNumber, keep == Keep::mine ? mine : theirs);
    }
}

} // namespace

namespace {
// Both change a catalogue entry's payment period: the question says each side's period as a
// count of days, one day as "1 day".
TEST_F(TwoEditorsMerge, APaymentPeriodBothChangedIsAskedInDays) {
    startBackend();
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    const auto other = signInPerson(QString::fromLatin1(DemoWorld::coachEmail));
    await(store->loadFineCatalog());
    await(other->store->loadFineCatalog());
    // One copy, taken before either save, serves as the opened record for both people.
    const FineCatalogItem opened = store->fineCatalog().first();
    const auto save = [&](AppStore& s, qint64 days, fieldmerge::Asker ask) {
        // Everything but the period goes back as opened, so the period is the only field that can
        // clash. The entry must not have been opened at 30 days or 1 day already, or one side
        // would have changed nothing and no question would come.
        await(s.saveFineCatalogItem(opened, opened.title, opened.description.value_or(QString()),
                                    opened.defaultAmountCents, opened.unitLabel, days, std::move(ask)));
    };
    Answering nobody;
    save(*other->store, 30, nobody.asker());
    Answering keeping{Keep::mine, {}};
    // Saving 1 after the other's 30 puts the singular and the plural into the same question.
    save(*store, 1, keeping.asker());
    ASSERT_EQ(keeping.asked.size(), 1);
    EXPECT_EQ(keeping.asked.first().name, "payment period");
    // The question carries finished wording for each side, not the bare number, so the singular
    // has to be right here already.
    EXPECT_EQ(keeping.asked.first().mine, "1 day");
    EXPECT_EQ(keeping.asked.first().theirs, "30 days");
}
} // namespace
