// The report kinds and the filter sentence: its JSON with the defaults of a stored
// sentence, the read-out text, the query items, plainness and kind switches.
#include "reports/ReportSentence.h"
#include "reports/ReportStore.h"
#include "reports/ReportText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>

using Report::Kind;
using Report::Sentence;
using Group = Report::Sentence::Group;
using Team = Report::Sentence::Step::Team;
using Q = ScoutQuality;

namespace {

// Comparing objects instead of bytes keeps the order of the keys out of the tests.
QJsonObject sentenceJson(const Sentence& sentence) {
    return coding::encodeJson(sentence, coding::wire()).toObject();
}

// A sentence that cannot be read throws DecodeError to the caller, which the refusal test relies
// on.
Sentence readSentence(const char* json) {
    return coding::decode<Sentence>(QByteArray(json), coding::wire());
}

// The attack sentence of the query example: one person, # and +, after their perfect
// serve, grouped by rotation.
Sentence attackExample() {
    // The person is given by id and by name because the two have different uses: the id goes into
    // the query, the name into the read-out text.
    Sentence s(Kind::attack);
    s.player = QStringLiteral("p7");
    s.playerName = QStringLiteral("Ana");
    s.qualities = {Q::perfect, Q::positive};
    s.after = Sentence::Step{Team::them, ScoutSkill::serve, {Q::perfect}};
    s.groupBy = Group::rotation;
    return s;
}

} // namespace

TEST(ReportKind, RawValuesTitlesAndOrder) {
    EXPECT_EQ(Report::kindFromRawValue(u"point-differential"), Kind::pointDifferential);
    EXPECT_EQ(Report::kindFromRawValue(u"pointDifferential"), std::nullopt);
    EXPECT_EQ(Report::kindFromRawValue(u"Serve"), std::nullopt);
    // Collecting the raw values in a list checks both the spelling and the order of allKinds, so
    // moving a kind in that list fails here.
    QStringList raws;
    for (Kind kind : Report::allKinds)
        raws << Report::rawValue(kind);
    EXPECT_EQ(raws, QStringList({"box-score", "serve", "reception", "attack", "defense", "point-differential",
                                 "side-out"}));
    EXPECT_EQ(Report::title(Kind::sideOut), "Side-out by rotation");
    EXPECT_EQ(Report::systemImage(Kind::attack), "bolt");
}

TEST(ReportSentence, AStoredSentenceWithOnlyItsKindReadsWithTheDefaultsAndIsPlain) {
    const Sentence s = readSentence(R"({"kind":"serve"})");
    EXPECT_EQ(s, Sentence(Kind::serve));
    EXPECT_TRUE(s.isPlain());
    // An explicit null means the same as a missing key for each of these fields, so both forms
    // read as the plain sentence.
    EXPECT_EQ(readSentence(R"({"kind":"serve","player":null,"qualities":null,"after":null,"groupBy":null})"),
              Sentence(Kind::serve));
    // Inside a step the qualities may be missing and read as an empty list. Team and skill may
    // not, as the refusals further down show.
    const Sentence withStep = readSentence(R"({"kind":"attack","after":{"team":"us","skill":"F"}})");
    ASSERT_TRUE(withStep.after);
    EXPECT_TRUE(withStep.after->qualities.isEmpty());
}

TEST(ReportSentence, WritesTheAlwaysWrittenKeysAndLeavesOutAbsentOnes) {
    // The comparison covers the whole object, so player, name and step must be absent and not
    // null. The empty qualities and the default grouping are written all the same.
    const QJsonObject fresh = sentenceJson(Sentence(Kind::reception));
    EXPECT_EQ(fresh, (QJsonObject{{"kind", "reception"}, {"qualities", QJsonArray()}, {"groupBy", "player"}}));

    const QJsonObject full = sentenceJson(attackExample());
    EXPECT_EQ(full.value("qualities").toArray(), (QJsonArray{"#", "+"}));
    EXPECT_EQ(full.value("after").toObject(),
              (QJsonObject{{"team", "them"}, {"skill", "S"}, {"qualities", QJsonArray{"#"}}}));
    // Reading the object back must restore the whole sentence, including the player's name, which
    // equality takes into account.
    EXPECT_EQ(coding::decodeJson<Sentence>(full, coding::wire()), attackExample());
}

TEST(ReportSentence, RefusesUnknownRawValuesAndIncompleteSteps) {
    // Nearly all entries have one fault each: a missing or miscased kind, an unknown group,
    // quality, team or skill, or a step without its team or skill. The last one shows that a
    // number is not turned into a player id.
    const char* bad[] = {
        R"({})",
        R"({"kind":"Serve"})",
        R"({"kind":"serve","groupBy":"zone"})",
        R"({"kind":"serve","qualities":["#","x"]})",
        R"({"kind":"serve","after":{"skill":"S"}})",
        R"({"kind":"serve","after":{"team":"us"}})",
        R"({"kind":"serve","after":{"team":"ours","skill":"S"}})",
        R"({"kind":"serve","after":{"team":"us","skill":"Q"}})",
        R"({"kind":"serve","player":7})",
    };
    for (const char* json : bad)
        EXPECT_THROW(readSentence(json), coding::DecodeError) << json;
}

TEST(ReportSentence, ReadOutText) {
    Sentence withoutStepQualities(Kind::serve);
    withoutStepQualities.after = Sentence::Step{Team::us, ScoutSkill::freeball, {}};
    // The text depends on the name. A player known by id alone reads as "everyone", although the
    // sentence does have a player.
    Sentence onlyPlayer(Kind::reception);
    onlyPlayer.player = QStringLiteral("p1");
    // A repeated quality is neither merged nor refused, so it is read out twice.
    Sentence twice(Kind::serve);
    twice.qualities = {Q::error, Q::error};
    Sentence landing(Kind::serve);
    landing.groupBy = Group::endZone;
    // In the first row the parts come in a fixed order: skill, person, qualities, step, grouping.
    // Parts that are not set are skipped without leaving a gap. The last three kinds have no
    // sentence to read out and give their title.
    const std::pair<Sentence, QString> rows[] = {
        {attackExample(), "attacks of Ana with # + after their serve # by rotation"},
        {Sentence(Kind::reception), "receptions of everyone by player"},
        {landing, "serves of everyone by landing Zone"},
        {withoutStepQualities, "serves of everyone after our free ball by player"},
        {onlyPlayer, "receptions of everyone by player"},
        {twice, "serves of everyone with = = by player"},
        {Sentence(Kind::boxScore), "Box score"},
        {Sentence(Kind::sideOut), "Side-out by rotation"},
        {Sentence(Kind::pointDifferential), "Point differential"},
    };
    for (const auto& [sentence, text] : rows)
        EXPECT_EQ(sentence.text(), text);
    EXPECT_EQ(withoutStepQualities.after->text(), "our free ball");
    EXPECT_EQ(attackExample().after->text(), "their serve #");
}

TEST(ReportSentence, QueryItemsInOrder) {
    // An item without a value is rendered as "name=", so it would still show up in the comparison.
    const auto render = [](const Sentence& s) {
        QStringList out;
        for (const Report::QueryItem& item : s.queryItems())
            out << item.name + "=" + item.value.value_or(QString());
        return out;
    };
    // Each quality is an item of its own under a repeated name. The three step items stand between
    // the qualities and the grouping, and the name "Ana" appears nowhere.
    EXPECT_EQ(render(attackExample()), QStringList({"skill=attack", "player=p7", "quality=#", "quality=+",
                                                    "afterTeam=them", "afterSkill=S", "afterQuality=#",
                                                    "groupBy=rotation"}));
    // A step without qualities sends no afterQuality item, and the doubled "!" is sent twice, as
    // it is read out twice.
    Sentence step(Kind::serve);
    step.after = Sentence::Step{Team::us, ScoutSkill::dig, {}};
    step.qualities = {Q::ok, Q::ok};
    EXPECT_EQ(render(step), QStringList({"skill=serve", "quality=!", "quality=!", "afterTeam=us", "afterSkill=D",
                                         "groupBy=player"}));
    // The player's name is never sent; a kind without a sentence report still asks.
    Sentence named(Kind::defense);
    named.playerName = QStringLiteral("Ana");
    EXPECT_EQ(render(named), QStringList({"skill=defense", "groupBy=player"}));
}

TEST(ReportSentence, PlainnessAndEquality) {
    // Plainness ignores the name while equality does not, so isPlain cannot be replaced by a
    // comparison with a fresh sentence of the same kind.
    Sentence onlyName(Kind::serve);
    onlyName.playerName = QStringLiteral("Ana");
    EXPECT_TRUE(onlyName.isPlain());
    EXPECT_NE(onlyName, Sentence(Kind::serve));
    Sentence onlyPlayer(Kind::serve);
    onlyPlayer.player = QStringLiteral("p1");
    EXPECT_FALSE(onlyPlayer.isPlain());
    Sentence grouped(Kind::serve);
    grouped.groupBy = Group::set;
    EXPECT_FALSE(grouped.isPlain());

    // Four sentences go in and the two equal examples fall together, leaving 3. This needs a hash
    // that agrees with equality.
    QSet<Sentence> set{attackExample(), attackExample(), onlyName, Sentence(Kind::serve)};
    EXPECT_EQ(set.size(), 3);
}

TEST(ReportSentence, SwitchingKinds) {
    Sentence zones = attackExample();
    zones.groupBy = Group::startZone;
    // Reception offers no zone grouping, so the start zone falls back to player. The person and
    // the step are kept.
    const Sentence reception = zones.with(Kind::reception);
    EXPECT_EQ(reception.groupBy, Group::player);
    EXPECT_EQ(reception.player, zones.player);
    EXPECT_EQ(reception.after, zones.after);
    EXPECT_EQ(reception.groupChoices(), QList<Group>({Group::player, Group::match, Group::set, Group::rotation}));

    // Serve offers all six groupings, so nothing but the kind changes here.
    const Sentence serve = zones.with(Kind::serve);
    Sentence expected = zones;
    expected.kind = Kind::serve;
    EXPECT_EQ(serve, expected);
    EXPECT_EQ(serve.groupChoices().size(), 6);

    // These kinds take no sentence, so switching to one drops person, qualities, step and grouping
    // together.
    for (Kind kind : {Kind::boxScore, Kind::defense, Kind::pointDifferential, Kind::sideOut})
        EXPECT_EQ(zones.with(kind), Sentence(kind));
}

TEST(ReportText, CountsUserPerceivedCharacters) {
    const QString accented = QStringLiteral("e\u0301t\u00E9");   // é (combining) then té
    // The flag is one visible character but four UTF-16 units, so cutting a QString by its length
    // could split it in the middle.
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA"); // one flag, two code points
    EXPECT_EQ(Report::leadingCharacters(accented, 1), QStringLiteral("e\u0301"));
    EXPECT_EQ(Report::leadingCharacters(flag + "ab", 2), flag + "a");
    EXPECT_EQ(Report::leadingCharacters("ab", 5), "ab");
    EXPECT_EQ(Report::leadingCharacters("ab", 0), "");
    // The combining accent belongs to the first character and must stay on the capital. The sharp
    // s below grows into two letters, so the result can be longer than the input.
    EXPECT_EQ(Report::capitalizingFirstCharacter(accented), QStringLiteral("E\u0301t\u00E9"));
    EXPECT_EQ(Report::capitalizingFirstCharacter(QStringLiteral("\u00DFet")), QStringLiteral("SSet"));
    EXPECT_EQ(Report::capitalizingFirstCharacter(""), "");
}

TEST(ReportStoreChoice, StartsWithThePlainSentenceOfItsKindAndStoresEqualValuesSilently) {
    // The store gets neither an API nor an error handler; this test changes its choices without
    // starting a load.
    ReportStore store(QStringLiteral("t1"), nullptr, Kind::attack, nullptr);
    EXPECT_EQ(store.kind(), Kind::attack);
    EXPECT_EQ(store.sentence(), Sentence(Kind::attack));
    EXPECT_EQ(store.scope(), ReportStore::Scope::season());
    EXPECT_FALSE(store.setNumber());
    EXPECT_FALSE(store.savedID());

    QSignalSpy sentences(&store, &ReportStore::sentenceChanged);
    QSignalSpy scopes(&store, &ReportStore::scopeChanged);
    // Setting a value equal to the current one must not emit, because listeners would take the
    // signal for a real change. The two different values further down emit once each.
    store.presetSentence(Sentence(Kind::attack));
    store.setScope(ReportStore::Scope::season());
    EXPECT_EQ(sentences.count(), 0);
    EXPECT_EQ(scopes.count(), 0);
    store.presetSentence(attackExample());
    store.setScope(ReportStore::Scope::match(QStringLiteral("e1")));
    EXPECT_EQ(sentences.count(), 1);
    EXPECT_EQ(scopes.count(), 1);
    EXPECT_EQ(store.scope().eventID, QStringLiteral("e1"));
}
