// The player of a heard Rally Call that only a roster name gave is entered as a guess: a
// recogniser hears a number as a name that sounds like it. A typed call, or one whose words the
// coach edited, names its player on purpose. The roster is P1 to P8 for #1 to #8; #1 serves.
#include "WorkspaceFixture.h"

#include <QJsonArray>

using namespace wsfx;

namespace {

enum class SpokenCallPlayerHow { heard, typed, editedAfterHeard };

QJsonObject spokenCallPlayerAce(int word) {
    return QJsonObject{{"touches", QJsonArray{QJsonObject{{"word", word},
                                                          {"side", "own"},
                                                          {"player", 1},
                                                          {"skill", "S"},
                                                          {"quality", "#"},
                                                          {"guessed", QJsonArray()}}}}};
}

QList<TimedWord> spokenCallPlayerWords(const QString& said) {
    QList<TimedWord> out;
    for (const QString& t : said.split(u' ', Qt::SkipEmptyParts))
        out.append(TimedWord{t, 5000});
    return out;
}

} // namespace

TEST_F(WorkspaceTest, AHeardNameWithoutANumberEntersThePlayerAsAGuess) {
    using How = SpokenCallPlayerHow;
    const struct {
        How how;
        const char* said;
        bool guessed;
    } cases[] = {
        {How::heard, "P1 serve ace", true},
        {How::heard, "p1, serve ace", true},
        {How::typed, "P1 serve ace", false},
        {How::editedAfterHeard, "P1 serve ace", false},
        {How::heard, "1 serve ace", false},
        {How::heard, "P1 serve 1 ace", false},
        {How::heard, "serve ace", false},
    };
    for (const auto& c : cases) {
        const QString said = QString::fromUtf8(c.said);
        SCOPED_TRACE(said.toStdString() + " how " + std::to_string(int(c.how)));
        auto ws = started();
        const int serveWord = int(said.split(u' ', Qt::SkipEmptyParts).indexOf(QStringLiteral("serve")));
        switch (c.how) {
        case How::heard:
            rallyCallReplies.push_back(rallyAnswer(spokenCallPlayerAce(serveWord)));
            ws->hearWords(spokenCallPlayerWords(said));
            ws->closeOpenRallyCall();
            testsupport::await(ws->waitForRallyCalls());
            break;
        case How::typed:
            rallyCallReplies.push_back(rallyAnswer(spokenCallPlayerAce(serveWord)));
            testsupport::await(ws->closeTypedRallyCall(said));
            break;
        case How::editedAfterHeard: {
            const FakeReply refused = FakeReply::json(422, QJsonObject{{"error", "Unreadable"}});
            rallyCallReplies.push_back(refused);
            rallyCallReplies.push_back(refused);
            ws->hearWords(spokenCallPlayerWords(QStringLiteral("mumble")));
            ws->closeOpenRallyCall();
            testsupport::await(ws->waitForRallyCalls());
            ASSERT_EQ(ws->draft().rallyCalls->first().state, RallyCall::State::failed);
            rallyCallReplies.push_back(rallyAnswer(spokenCallPlayerAce(serveWord)));
            testsupport::await(ws->editRallyCallWords(ws->draft().rallyCalls->first().id, said));
            break;
        }
        }
        ASSERT_EQ(ws->draft().rallyCalls->size(), 1);
        EXPECT_EQ(ws->draft().rallyCalls->first().state, RallyCall::State::applied);
        EXPECT_EQ(describe(ws->session().actions()), QString::fromLatin1(c.guessed ? "set Sh1#?" : "set Sh1#"));
        ASSERT_EQ(ws->session().state().touches.size(), 1);
        const QList<GuessedField> guessed =
            ws->session().state().touches.first().guessed.value_or(QList<GuessedField>{});
        EXPECT_EQ(guessed.contains(GuessedField::player), c.guessed);
        // Whether the call was heard is kept with it in the draft file.
        EXPECT_EQ(stored(ws->draft()).rallyCalls->first().spoken, c.how == How::heard);
    }
}

// A call kept before the file said how it was made reads as typed, so nothing in it is newly marked.
TEST(SpokenCallPlayerRecord, ACallKeptWithoutHowItWasMadeReadsAsTyped) {
    const QJsonObject kept{{"id", "8C1C3E2A-0E2B-4B8E-9A55-7F1D2C3B4A5E"},
                           {"words", QJsonArray{QJsonObject{{"text", "P1"}}}},
                           {"state", "applied"},
                           {"failures", 0},
                           {"touchIDs", QJsonArray()}};
    EXPECT_FALSE(coding::decodeJson<RallyCall>(kept, coding::file()).spoken);
    RallyCall heard = coding::decodeJson<RallyCall>(kept, coding::file());
    heard.spoken = true;
    EXPECT_TRUE(coding::decode<RallyCall>(coding::encode(heard, coding::file()), coding::file()).spoken);
}
