/*
 * Drives the theater overlay, its touch pills and their editor, the typed Rally Call field and the
 * winner prompt as live widgets, and checks the score and word-cutting helpers as plain functions.
 * A widget test first calls open() to put a draft into the shared workspace, then builds the
 * widget on that workspace. It then changes the workspace, the voice state, the widget's size or
 * the text size, usually calls settle(), and reads child widgets back by object name. Results are
 * checked on both sides: what the widget shows and what reached the draft. Widgets keep a
 * reference to the workspace, so the fixtures destroy them before the base class tears down.
 */
#include "RallyWorkspaceFixture.h"

#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCRefusal.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "scouting/rally/RallyCallEditor.h"
#include "scouting/rally/RallyCallField.h"
#include "scouting/rally/RallyViewSupport.h"
#include "scouting/rally/RallyWinnerPrompt.h"
#include "scouting/rally/ScoutTheaterScore.h"
#include "scouting/rally/ScoutTheaterStage.h"
#include "scouting/rally/ScoutTheaterView.h"
#include "scouting/rally/ScoutTouchFields.h"
#include "scouting/rally/TheaterTouchPill.h"
#include "support/ui/FormChecks.h"

#include <QApplication>
#include <QComboBox>
#include <QGraphicsObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>
#include <QVariantAnimation>
#include <QVBoxLayout>

using namespace testsupport::ui;
using namespace rallytest;

namespace {

// The percentage is cut down, not rounded: 0.426 reads 42 and 0.999 still reads 99, so the line
// can't claim 100 % before loading is complete. At exactly 1 the wording changes and the number
// goes.
TEST(ScoutTheaterTexts, VoiceStatusAndEarlierWords) {
    EXPECT_EQ(ScoutTheaterStage::voiceStatusText(VoiceInputState::preparing(0.426)),
              "Loading the speech model · 42 %");
    EXPECT_EQ(ScoutTheaterStage::voiceStatusText(VoiceInputState::preparing(0.999)),
              "Loading the speech model · 99 %");
    EXPECT_EQ(ScoutTheaterStage::voiceStatusText(VoiceInputState::preparing(1)), "Getting the speech model ready…");
    // A failure brings its own sentence, which is passed through unchanged.
    EXPECT_EQ(ScoutTheaterStage::voiceStatusText(VoiceInputState::failed("No model.")), "No model.");
    EXPECT_EQ(ScoutTheaterStage::voiceStatusText(VoiceInputState::off()),
              "Voice is off. Press V to describe the Rallies.");
    EXPECT_EQ(ScoutTheaterStage::voiceStatusText(VoiceInputState::microphoneDenied()),
              "Voice needs microphone access: check that a microphone is connected and not muted in the sound "
              "settings.");
    QList<TimedWord> words;
    for (int i = 1; i <= 40; ++i)
        words.append({QStringLiteral("w%1").arg(i), std::nullopt});
    // Of w1 to w40 the newest, w40, is left out because it is shown separately. The thirty before
    // it stay, w10 to w39. The text ends with a space so that the last word can be appended
    // directly.
    const QString earlier = ScoutTheaterStage::earlierWords(words);
    EXPECT_TRUE(earlier.startsWith("w10 w11 "));
    EXPECT_TRUE(earlier.endsWith("w38 w39 "));
    EXPECT_EQ(earlier.split(' ', Qt::SkipEmptyParts).size(), 30);
    // A single word is itself the last word, so nothing comes before it.
    EXPECT_EQ(ScoutTheaterStage::earlierWords({{"one", std::nullopt}}), "");
}

TEST(ScoutTheaterScoreModel, BeforeDuringAndAfterASet) {
    // Without a set the scores are 0, but the serving side and the Rally are absent rather than
    // defaulted, and the spoken label drops the numbers altogether.
    const auto none = ScoutTheaterScore::compute(std::nullopt, "Our team", "Opponent");
    EXPECT_EQ(none.badge, "No set");
    EXPECT_EQ(none.homeScore, 0);
    EXPECT_FALSE(none.serving);
    EXPECT_FALSE(none.rally);
    EXPECT_EQ(none.accessibleLabel, "No set started");
    CurrentSet set;
    set.number = 2;
    set.homeScore = 12;
    set.awayScore = 10;
    set.servingSide = ScoutSide::home;
    set.rallyNumber = 17;
    const auto running = ScoutTheaterScore::compute(set, "Our team", "Opponent");
    EXPECT_EQ(running.badge, "Set 2");
    EXPECT_EQ(running.rally, std::optional<QString>("Rally 17"));
    EXPECT_EQ(running.serving, std::optional<ScoutSide>(ScoutSide::home));
    EXPECT_EQ(running.accessibleLabel, "Set 2, Rally 17. Our team 12, Opponent 10. Our team serving.");
    // Merely having a result ends the set; its contents are left at their defaults here. The
    // visible Rally goes, while the serving side stays and the spoken label still names the Rally.
    set.result = ScoutSetResult{};
    set.servingSide = ScoutSide::away;
    const auto ended = ScoutTheaterScore::compute(set, "Our team", "Opponent");
    EXPECT_FALSE(ended.rally);
    EXPECT_EQ(ended.serving, std::optional<ScoutSide>(ScoutSide::away));
    EXPECT_TRUE(ended.accessibleLabel.startsWith("Set 2, Rally 17."));
}

// Records in call order which outputs the view hands over and gives back, and draws nothing. The
// lists hold bare pointers that can outlive their objects, so compare them but don't dereference
// them.
class FakeTheaterSource : public TheaterVideoSource {
public:
    QList<QObject*> outputs;
    void setVideoOutput(QObject* output) override { outputs.append(output); }
    void releaseVideoOutput(QObject* output) override { released.append(output); }
    QList<QObject*> released;
};

// Builds one stage over the fixture's workspace and counts what it asks of its owner. Voice states
// are set directly on the bindable property, so no test here needs a microphone or a model.
class ScoutTheaterStageTest : public RallyWorkspaceTest {
protected:
    IdleTranscriber transcriber;
    // Built from the transcriber above, so the two must stay declared in this order.
    VoiceInput voice{transcriber};
    // Counts calls of the turn-on callback that show() passes to the stage.
    int turnOns = 0;
    int touchLogAsks = 0;
    std::unique_ptr<ScoutTheaterStage> stage;

    // Creates the stage at a fixed 1200 by 700 so that checks of cuts and widths start from a
    // known size. A second call replaces the stage, and pointers to the old one's children are
    // then invalid. Anything that should be there from the first layout must be set before this
    // call.
    void show(bool touchLog = false) {
        stage = std::make_unique<ScoutTheaterStage>(*workspace, &voice, touchLog, [this] { ++turnOns; });
        // The connection has no context object of its own; it ends when the stage, its sender, is
        // destroyed.
        QObject::connect(stage.get(), &ScoutTheaterStage::touchLogRequested, [this] { ++touchLogAsks; });
        stage->resize(1200, 700);
        stage->show();
        settle();
    }
    void TearDown() override {
        // The stage refers to the workspace and to the voice input, so it goes first, while both
        // still exist.
        stage.reset();
        RallyWorkspaceTest::TearDown();
    }
    // Asks for visibility relative to the stage: a widget counts as shown if neither it nor a
    // parent below the stage is hidden, whatever the state of the window itself.
    bool shown(const QString& id) { return find(stage.get(), id)->isVisibleTo(stage.get()); }
    QString text(const QString& id) { return find<BCTextLabel>(stage.get(), id)->text(); }
};

TEST_F(ScoutTheaterStageTest, WithNothingToFollowOnlyTheTopRowShows) {
    open({});
    show();
    EXPECT_FALSE(shown("scoutTheaterHUD"));
    EXPECT_TRUE(shown("scoutTheaterScore"));
    EXPECT_TRUE(shown("scoutTheaterTouchLog"));
    EXPECT_EQ(find(stage.get(), "scoutTheaterTouchLog")->toolTip(), "Show the Touch log (Ctrl+L)");
    EXPECT_EQ(stage->property("bc.colorScheme").toString(), "dark");
    // The click is reported to the owner as a request. The owner answers with setTouchLogShown(),
    // and after that call the button has to be gone.
    find<BCButton>(stage.get(), "scoutTheaterTouchLog")->click();
    EXPECT_EQ(touchLogAsks, 1);
    stage->setTouchLogShown(true);
    EXPECT_FALSE(shown("scoutTheaterTouchLog"));
}

TEST_F(ScoutTheaterStageTest, EnteredCallWithPillsAFailedCallAndTheVoiceLine) {
    ScoutingAction serve = rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 7);
    // The guessed player makes this Touch uncertain. It belongs to the other side, so its face
    // also carries the team name, unlike the home Touch, which is just "#7".
    ScoutingAction reception = rallyTouch(ScoutSide::away, ScoutSkill::reception, ScoutQuality::poor, 12, std::nullopt,
                                          QList<GuessedField>{GuessedField::player});
    const QUuid failedID = QUuid::createUuid();
    // The applied call names both Touches by their identifiers, which gives two pills in the order
    // serve, reception. The failed call has no Touches and gets its own row below a different set
    // of controls.
    open({serve, reception}, rallyRecord(), QList<RallyCall>{
        rallyCallOf("serve good", RallyCall::State::applied, {rallyTouchID(serve), rallyTouchID(reception)}),
        rallyCallOf("mumble", RallyCall::State::failed, {}, QString("No touches heard."), failedID)});
    show();
    EXPECT_TRUE(shown("scoutTheaterHUD"));
    EXPECT_TRUE(shown("scoutTheaterEntered"));
    EXPECT_EQ(text("scoutTheaterEnteredRally"), "Rally 1");
    // Fatal on a wrong count, because the lines below index into the list.
    ASSERT_EQ(stage->pills().size(), 2);
    EXPECT_EQ(TheaterTouchPill::face(*workspace, stage->pills()[0]->touch()).player, "#7");
    const auto other = TheaterTouchPill::face(*workspace, stage->pills()[1]->touch());
    EXPECT_EQ(other.player, "Bears #12");
    EXPECT_TRUE(other.uncertain);
    EXPECT_EQ(other.help, "Uncertain Touch. Check or correct it");
    EXPECT_EQ(other.accessible, "Reception, Poor, Bears number 12. Uncertain Touch");
    EXPECT_TRUE(shown("scoutTheaterFailed"));
    EXPECT_EQ(text("scoutTheaterFailedTitle"), "Not understood");
    EXPECT_EQ(text("scoutTheaterFailedWords"), "“mumble” No touches heard.");
    EXPECT_TRUE(shown("scoutTheaterRetry"));
    EXPECT_TRUE(shown("scoutTheaterEditWords"));
    EXPECT_FALSE(shown("scoutTheaterDivider")); // voice off, no words
    // The panel and the failed row contain their controls; the pills and fixes stay reachable.
    for (const char* id : {"scoutTheaterRetry", "scoutTheaterEditWords", "scoutTheaterDelete"})
        EXPECT_TRUE(rallyReachable(stage.get(), find(stage.get(), id))) << id;
    EXPECT_TRUE(rallyReachable(stage.get(), stage->pills()[0]));
    // The headline and the failed call's texts are each read as one element.
    for (const char* id : {"scoutTheaterEnteredRally", "scoutTheaterFailedTitle", "scoutTheaterFailedWords"})
        EXPECT_FALSE(rallyReachable(stage.get(), find(stage.get(), id))) << id;
    // The group that speaks for the headline sits two parents above the label. Changing the
    // nesting of these widgets means changing this walk too.
    QWidget* headline = find(stage.get(), "scoutTheaterEnteredRally")->parentWidget()->parentWidget();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(headline)->text(QAccessible::Name), "Entered, Rally 1");

    // The model on this computer loads; nothing is downloaded.
    voice.bindableState().setValue(VoiceInputState::preparing(0.8));
    // Bound properties and the layout catch up here; without it the next line could read the
    // previous status.
    settle();
    EXPECT_EQ(text("scoutTheaterVoiceStatus"), "Loading the speech model · 80 %");
    voice.bindableState().setValue(VoiceInputState::failed("The microphone stopped."));
    settle();
    EXPECT_TRUE(shown("scoutTheaterDivider"));
    EXPECT_EQ(text("scoutTheaterVoiceStatus"), "The microphone stopped.");
    // "Try again" runs the callback given at construction, the same one that turns voice on, so
    // the counter moves from 0 to 1.
    find<BCButton>(stage.get(), "scoutTheaterTryAgain")->click();
    EXPECT_EQ(turnOns, 1);

    // Without recognition the words cannot be resent: only Delete stays.
    library->setRallyCallsAvailable(false);
    settle();
    EXPECT_FALSE(shown("scoutTheaterRetry"));
    EXPECT_FALSE(shown("scoutTheaterEditWords"));
    EXPECT_TRUE(shown("scoutTheaterDelete"));
    // Deleting takes effect on the shown row as well: with no other failed call left in the draft,
    // the row hides.
    find<BCButton>(stage.get(), "scoutTheaterDelete")->click();
    settle();
    EXPECT_FALSE(shown("scoutTheaterFailed"));
}

TEST_F(ScoutTheaterStageTest, EditWordsOpensTheEditorForTheShownCall) {
    const QUuid failedID = QUuid::createUuid();
    // The identifier is given explicitly so that the test can tell that the editor opened for this
    // call and not for a copy with a new identity.
    open({}, rallyRecord(), QList<RallyCall>{rallyCallOf("ace down the line", RallyCall::State::failed, {}, {}, failedID)});
    show();
    bool modal = false;
    QObject context; // destroyed before the locals the lambda writes
    QObject::connect(stage.get(), &ScoutTheaterStage::modalOpenChanged, &context, [&](bool open) { modal = open; });
    find<BCButton>(stage.get(), "scoutTheaterEditWords")->click();
    ASSERT_TRUE(stage->editor());
    EXPECT_TRUE(modal);
    // The editor is bound to the call by identifier and starts with no point set.
    EXPECT_EQ(stage->editor()->rally().id, failedID);
    EXPECT_FALSE(stage->editor()->rally().point);
    EXPECT_EQ(stage->editor()->wordsField()->toPlainText(), "ace down the line");
    EXPECT_EQ(find<BCTextLabel>(stage->editor(), "scoutRallyCallNote")->text(),
              "Each word keeps the video time of the word in its place.");
    auto* send = find<BCButton>(stage->editor(), "scoutRallyCallResend");
    EXPECT_TRUE(send->isEnabled());
    library->setRallyCallsAvailable(false); // the corrected words could not be sent
    // There is no settle() in between, so the button has to follow the availability at once.
    EXPECT_FALSE(send->isEnabled());
    library->setRallyCallsAvailable(true);
    // Blanks and line breaks alone count as no words, so there is nothing to send.
    stage->editor()->wordsField()->setPlainText(" \n ");
    EXPECT_FALSE(send->isEnabled());
    stage->editor()->wordsField()->setPlainText("ace down the middle");
    send->click();
    // The editor may already be destroyed or merely hidden at this point. The pointer is tested
    // first so that either way of closing passes without touching a dead widget.
    EXPECT_FALSE(stage->editor() && stage->editor()->isVisible()); // closes at once
    settle();
    // The corrected words reach the draft later than the click, so the test polls for them. The
    // list can be absent or empty meanwhile, which is why it is checked before first().
    ASSERT_TRUE(waitFor([&] {
        const auto calls = workspace->draft().rallyCalls.value_or(QList<RallyCall>());
        return !calls.isEmpty() && calls.first().text() == "ace down the middle";
    }));
    // The editor's closing must also be reported, or the owner would go on believing that a modal
    // is open.
    EXPECT_FALSE(modal);
}

TEST_F(ScoutTheaterStageTest, QueuedScoutShowsTheFailedCallWithoutFixesAndDisabledPills) {
    ScoutingAction serve = rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 7);
    // A queued draft can no longer be edited. The failed call is still reported, but Retry and
    // Delete are gone and the pill is visible yet disabled.
    open({serve}, rallyRecord(), QList<RallyCall>{
        rallyCallOf("serve", RallyCall::State::applied, {rallyTouchID(serve)}),
        rallyCallOf("x", RallyCall::State::failed)}, MatchScoutDraft::Status::queued);
    show();
    EXPECT_TRUE(shown("scoutTheaterFailed"));
    EXPECT_FALSE(shown("scoutTheaterRetry"));
    EXPECT_FALSE(shown("scoutTheaterDelete"));
    ASSERT_EQ(stage->pills().size(), 1);
    EXPECT_FALSE(stage->pills()[0]->isEnabled());
}

TEST_F(ScoutTheaterStageTest, OpenWordsShowWithTheCloseButtonWhichClosesThem) {
    open({});
    // Two words with their video times, still open. They are set before the stage exists, so it
    // has to pick up the present value and not just later changes.
    workspace->bindableOpenRallyCall().setValue({{"ace", 1000}, {"left", 1200}});
    show();
    EXPECT_TRUE(shown("scoutTheaterHUD"));
    EXPECT_TRUE(shown("scoutTheaterWords"));
    // Heard words take the place of the status line; the two are not shown together.
    EXPECT_FALSE(shown("scoutTheaterVoiceStatus"));
    EXPECT_EQ(find(stage.get(), "scoutTheaterWords")->accessibleName(), "Heard: ace left");
    EXPECT_EQ(find(stage.get(), "scoutTheaterWaveform")->accessibleName(), "Voice");
    auto* close = find<QAbstractButton>(stage.get(), "scoutTheaterCloseRallyCall");
    EXPECT_EQ(close->accessibleName(), "Close Rally Call");
    EXPECT_EQ(close->toolTip(), "End the spoken Rally Call and turn it into Touches (.)");
    EXPECT_GE(close->height(), 18); // the key cap's least height
    close->click();
    settle();
    // Closing moves the words: the open list is emptied and exactly one call with the same text
    // appears in the draft. If either half were missing, words would be lost or sent twice.
    EXPECT_TRUE(workspace->openRallyCall().isEmpty());
    const QList<RallyCall> calls = workspace->draft().rallyCalls.value_or(QList<RallyCall>());
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().text(), "ace left");
    EXPECT_TRUE(shown("scoutTheaterNextStatus"));

    // The waveform is still while not listening; listening (with motion) it pulses.
    BCEnvironment::instance().setReduceMotion(false);
    // Allowing motion isn't enough to start the animation; the voice state has to be listening as
    // well.
    EXPECT_EQ(stage->listeningPulse()->animation()->state(), QAbstractAnimation::Stopped);
    voice.bindableState().setValue(VoiceInputState::listening());
    settle();
    EXPECT_EQ(find(stage.get(), "scoutTheaterWaveform")->accessibleName(), "Listening");
    ASSERT_EQ(stage->listeningPulse()->animation()->state(), QAbstractAnimation::Running);
    // Jumps to the middle of the cycle instead of waiting for it. The symbol is at its faintest
    // part there, so an opacity below 0.5 proves that the animation reaches the label's colour.
    stage->listeningPulse()->animation()->setCurrentTime(RallyListeningPulse::cycleMs / 2);
    auto* waveform = find<BCSymbolLabel>(stage.get(), "scoutTheaterWaveform");
    EXPECT_LT(waveform->colorToken().darkOpacity, 0.5);
    voice.bindableState().setValue(VoiceInputState::off());
    settle();
    EXPECT_EQ(stage->listeningPulse()->animation()->state(), QAbstractAnimation::Stopped);
    // Stopping has to restore the full colour, or the symbol would stay at whatever opacity the
    // pulse had last reached.
    EXPECT_EQ(waveform->colorToken(), BC::Assets::rallyBlue);
}

// Counts the lines Qt needs for a text at a given width, independently of the stage's own fitting,
// so that the tests don't check that code against itself.
int theaterLinesAt(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    // A word wider than the line is broken inside the word. Without this mode it would run past
    // the edge and still count as one line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // QTextLayout creates lines only between beginLayout() and endLayout().
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the next createLine(), because the next line starts where
        // this one ends.
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// Checks the fitting at several widths. Whatever the width, the result needs at most two lines,
// and a leading ellipsis appears exactly when words were dropped.
TEST(ScoutTheaterWordsLine, CutAtTheHeadToTwoLinesKeepingTheNewestWords) {
    QFont font = BC::font(BC::TextStyle::title2, QFont::DemiBold);
    struct Case {
        const char* name;
        int words;
        int width;
        // Whether words have to be dropped from the front at this width.
        bool cut;
    };
    const Case cases[] = {
        {"a short call stays whole", 3, 600, false},
        {"a long call at a wide line", 40, 600, true},
        {"a long call at a narrow line", 40, 220, true},
        {"the last word alone at a very narrow line", 40, 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QList<TimedWord> words;
        for (int i = 1; i <= c.words; ++i)
            words.append({QStringLiteral("attack%1").arg(i), std::nullopt});
        // This already limits the text to the thirty words before the last. With 40 words it
        // starts at attack10, so the cut tested below works on that remainder and not on all 40.
        const QString earlier = ScoutTheaterStage::earlierWords(words);
        const QString last = words.last().text;
        // The earlier words and the last word come back separately. Joined, they form the text
        // that is shown.
        const auto line = ScoutTheaterStage::fitWordsLine(earlier, last, font, c.width);
        const QString shown = line.earlier + line.last;
        EXPECT_LE(theaterLinesAt(shown, font, c.width), 2);
        EXPECT_EQ(shown.startsWith(QStringLiteral("\u2026")), c.cut);
        if (!c.cut) {
            // When everything fits, both parts come back untouched, without an ellipsis.
            EXPECT_EQ(line.earlier, earlier);
            EXPECT_EQ(line.last, last);
            continue;
        }
        // What stays is the end of the words, the newest, and it ends with the last word.
        EXPECT_TRUE((earlier + last).endsWith(shown.mid(1)));
        // At a width of 40 not even the last word has to survive whole, so the check above, that
        // the text is an end piece, is all that applies there. From 220 on the last word and
        // attack39 must remain, while attack10, the oldest of the thirty, must be gone.
        if (c.width >= 220) {
            EXPECT_EQ(line.last, last);
            EXPECT_TRUE(line.earlier.contains(QStringLiteral("attack39")));
            EXPECT_FALSE(line.earlier.contains(QStringLiteral("attack10 ")));
        }
    }
}

// The same rule as for the bare function, now through the real label, its font and the width that
// the layout gives it.
TEST_F(ScoutTheaterStageTest, ALongRallyCallShowsItsNewestWordsInTwoLines) {
    open({});
    QList<TimedWord> heard;
    for (int i = 1; i <= 40; ++i)
        heard.append({QStringLiteral("reception%1").arg(i), 1000 + i});
    workspace->bindableOpenRallyCall().setValue(heard);
    show();
    auto* words = find<BCTextLabel>(stage.get(), "scoutTheaterWords");
    // Makes sure that the label has been laid out with a real width; otherwise the line counts
    // below would mean nothing.
    ASSERT_GT(words->contentsRect().width(), 100);
    QTextDocument document;
    // The label's text is markup, so it goes through a document first to get the words a reader
    // sees.
    document.setHtml(words->text());
    const QString shown = document.toPlainText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("\u2026"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("reception39 reception40"))) << shown.toStdString();
    EXPECT_LE(theaterLinesAt(shown, words->font(), words->contentsRect().width()), 2);
    // Asks the label itself too: its height at the present width may be two line spacings, with
    // two pixels of slack for rounding and margins.
    EXPECT_LE(words->heightForWidth(words->contentsRect().width()), 2 * QFontMetrics(words->font()).lineSpacing() + 2);
    // Only the label carries every word.
    EXPECT_TRUE(words->accessibleName().startsWith("Heard: reception1 reception2 "));

    // Narrower, fewer words fit; the newest stay.
    stage->resize(700, 700);
    settle();
    // The same label is read again after the resize, so the stage has to update this widget in
    // place.
    document.setHtml(words->text());
    const QString narrower = document.toPlainText();
    EXPECT_LT(narrower.size(), shown.size());
    EXPECT_TRUE(narrower.endsWith(QStringLiteral("reception40")));
    EXPECT_LE(theaterLinesAt(narrower, words->font(), words->contentsRect().width()), 2);
}

TEST_F(ScoutTheaterStageTest, ALongFailedNoteTakesOneLineAndLeavesTheFixesInThePanel) {
    // Twelve repeats are far more than one line holds. The text ends with a space, and the spoken
    // label is later compared with it in full, so that label must not be trimmed.
    const QString note = QStringLiteral("The server could not read this Rally Call: ").repeated(12);
    open({}, rallyRecord(), QList<RallyCall>{rallyCallOf("serve long", RallyCall::State::failed, {}, note)});
    show();
    auto* words = find<BCTextLabel>(stage.get(), "scoutTheaterFailedWords");
    EXPECT_TRUE(words->text().startsWith(QStringLiteral("“serve long” The server"))) << words->text().toStdString();
    EXPECT_TRUE(words->text().endsWith(QStringLiteral("\u2026"))) << words->text().toStdString();
    // The text's advance fits within the contents width, so it is on one line and isn't clipped
    // after its ellipsis.
    EXPECT_LE(QFontMetrics(words->font()).horizontalAdvance(words->text()), words->contentsRect().width());
    // The fixes sit inside the panel, and the row still reads the whole note.
    QWidget* hud = find(stage.get(), "scoutTheaterHUD");
    for (const char* id : {"scoutTheaterRetry", "scoutTheaterEditWords", "scoutTheaterDelete"}) {
        QWidget* button = find(stage.get(), id);
        // The button's position is relative to its own parent, so it is mapped into the panel
        // before the two rectangles are compared.
        const QRect inHud(button->mapTo(hud, QPoint(0, 0)), button->size());
        EXPECT_TRUE(hud->rect().contains(inHud)) << id;
    }
    EXPECT_TRUE(BCAccessible::label(find(stage.get(), "scoutTheaterFailed")).endsWith(note));

    // Wider, the cut moves on; a short note is shown whole.
    stage->resize(1400, 700);
    settle();
    EXPECT_LE(QFontMetrics(words->font()).horizontalAdvance(words->text()), words->contentsRect().width());
    MatchScoutDraft draft = workspace->draft();
    draft.rallyCalls = QList<RallyCall>{rallyCallOf("mumble", RallyCall::State::failed, {}, QString("Try again."))};
    // Replaces the draft under the living stage. The row must take up the new call in the label
    // already held here, and the former note's cut must not stick to the short text.
    workspace->replaceDraft(draft);
    settle();
    EXPECT_EQ(words->text(), "“mumble” Try again.");
}

TEST_F(ScoutTheaterStageTest, ALongTeamNameTakesOneLineAndALongVoiceFailureTwo) {
    const QString longName = QStringLiteral("Volleyball Club ").repeated(20).trimmed();
    open({}, rallyRecord(ScoutSide::home, longName, "Bears"));
    const QString failure = QStringLiteral("The speech model could not be read from the disk. ").repeated(6).trimmed();
    // Set before the stage is built, so the long failure takes part in its very first layout.
    voice.bindableState().setValue(VoiceInputState::failed(failure));
    show();
    // The score card gives way to the window instead of widening it.
    EXPECT_LT(stage->minimumSizeHint().width(), 1200);
    auto* home = find<BCTextLabel>(stage.get(), "scoutTheaterHomeName");
    EXPECT_TRUE(home->text().endsWith(QStringLiteral("\u2026"))) << home->text().toStdString();
    // One line spacing plus a pixel of slack: the name was shortened, not wrapped.
    EXPECT_LE(home->heightForWidth(home->width()), QFontMetrics(home->font()).lineSpacing() + 1);
    EXPECT_TRUE(shown("scoutTheaterTouchLog"));
    QWidget* button = find(stage.get(), "scoutTheaterTouchLog");
    // Being visible isn't enough; the button could still have been pushed past the edge by the
    // name.
    EXPECT_TRUE(stage->rect().contains(QRect(button->mapTo(stage.get(), QPoint(0, 0)), button->size())));
    EXPECT_EQ(find<BCTextLabel>(stage.get(), "scoutTheaterAwayName")->text(), "Bears");

    auto* status = find<BCTextLabel>(stage.get(), "scoutTheaterVoiceStatus");
    EXPECT_TRUE(status->text().startsWith("The speech model could not be read"));
    EXPECT_TRUE(status->text().endsWith(QStringLiteral("\u2026"))) << status->text().toStdString();
    EXPECT_LE(status->heightForWidth(status->width()), 2 * QFontMetrics(status->font()).lineSpacing() + 1);
    // The status must need no more than two lines and must also be given the height they need. The
    // first check alone would pass with the second line clipped.
    EXPECT_GE(status->height(), status->heightForWidth(status->width()));
    EXPECT_TRUE(shown("scoutTheaterTryAgain"));
}

// Names cut while the stage was narrow, or while the text was larger, come back whole once
// there is room again.
TEST_F(ScoutTheaterStageTest, TheScoreCardShowsWholeNamesOnceThereIsRoomAgain) {
    open({}, rallyRecord(ScoutSide::home, "First Division Lions", "Far Away Bears"));
    show();
    auto* home = find<BCTextLabel>(stage.get(), "scoutTheaterHomeName");
    auto* away = find<BCTextLabel>(stage.get(), "scoutTheaterAwayName");
    // Both names fit at the starting size. Without this baseline, their coming back whole later
    // would prove nothing.
    ASSERT_EQ(home->text(), "First Division Lions");
    ASSERT_EQ(away->text(), "Far Away Bears");
    const auto whole = [&] { return home->text() == "First Division Lions" && away->text() == "Far Away Bears"; };
    const auto report = [&] { return (home->text() + " | " + away->text()).toStdString(); };

    stage->resize(360, 700);
    settle();
    // At a width of 360 the home name must really be cut, so that the step back to 1200 has
    // something to restore.
    EXPECT_TRUE(home->text().endsWith(QStringLiteral("\u2026"))) << report();
    stage->resize(1200, 700);
    settle();
    EXPECT_TRUE(whole()) << report();

    BCEnvironment& environment = BCEnvironment::instance();
    // The environment is one shared instance, so its text size is remembered here and put back
    // below; otherwise it would carry over into later tests.
    const BC::DynamicTypeSize before = environment.typeSize();
    environment.setTypeSize(BC::DynamicTypeSize::accessibility5);
    // Lets the card lay itself out at the larger text before the size goes back. Without this
    // pause the names might never be cut and the last check would be empty.
    settle();
    environment.setTypeSize(before);
    settle();
    EXPECT_TRUE(whole()) << report();
}

TEST_F(ScoutTheaterStageTest, TheViewDrawsTheVideoThroughAGraphicsItemUnderTheStage) {
    open({});
    // Declared outside the inner scope because the view still calls it while being destroyed.
    FakeTheaterSource source;
    auto* stageWidget = new ScoutTheaterStage(*workspace, &voice, false, [] {});
    // Kept past the view's life just to compare addresses; it must not be dereferenced after the
    // inner scope.
    const QObject* item = nullptr;
    {
        ScoutTheaterView view(&source, stageWidget);
        item = view.videoItem();
        view.resize(800, 450);
        view.show();
        settle();
        // The output is handed over once, even though the view has been resized and shown since it
        // was built.
        ASSERT_EQ(source.outputs.size(), 1);
        EXPECT_EQ(source.outputs.first(), view.videoItem());
        // A plain painter of the pictures (no multimedia library behind it).
        EXPECT_TRUE(view.videoItem()->inherits("VideoPictureItem"));
        // With no frame size known yet, the video item and the stage both take the whole view.
        EXPECT_EQ(view.videoItem()->property("size").toSizeF(), QSizeF(800, 450));
        EXPECT_EQ(view.stage()->geometry(), QRect(0, 0, 800, 450));
        EXPECT_TRUE(view.stage()->isVisible());
    }
    // Gone, it hands back only its own item.
    EXPECT_EQ(source.outputs.size(), 1);
    // Exactly one release, and of the item that was handed over, so an output set by somebody else
    // would not be taken away from the source.
    ASSERT_EQ(source.released.size(), 1);
    EXPECT_EQ(source.released.first(), item);
}

TEST_F(ScoutTheaterStageTest, TheStageLiesOverThePictureNotOverItsBands) {
    open({});
    // Once the video's size is known, the stage lies over the picture, not over the black bands
    // the view's other aspect leaves; where the picture is smaller than the stage's least size
    // the stage reaches past it about its middle.
    struct Case {
        QSize view;
        QSizeF video;
        // The rectangle expected for the stage, in the view's coordinates.
        QRect stage;
    };
    // The picture keeps its proportions and is centred. In 800 by 800, a 1920 by 1080 video is 800
    // wide and 450 high; the remaining 350 is split, so it starts at y 175. In 1200 by 450, a 1280
    // by 720 video is 800 wide, which leaves 200 on each side. The first view has the video's own
    // proportions and no bands.
    for (const Case& c : {Case{QSize(800, 450), QSizeF(1920, 1080), QRect(0, 0, 800, 450)},
                          Case{QSize(800, 800), QSizeF(1920, 1080), QRect(0, 175, 800, 450)},
                          Case{QSize(1200, 450), QSizeF(1280, 720), QRect(200, 0, 800, 450)}}) {
        FakeTheaterSource source;
        ScoutTheaterView view(&source, new ScoutTheaterStage(*workspace, &voice, false, [] {}));
        view.resize(c.view);
        view.show();
        settle();
        // Until the video reports its size there is no picture to follow, so the stage covers the
        // view.
        EXPECT_EQ(view.stage()->geometry(), QRect(QPoint(), c.view)) << "before the first frame";
        // Raises the item's signal by name, as a first frame would, without needing a decoder. The
        // call returns false if the item has no such method, so a rename fails here and not in the
        // geometry check.
        ASSERT_TRUE(QMetaObject::invokeMethod(view.videoItem(), "nativeSizeChanged", Q_ARG(QSizeF, c.video)));
        settle();
        EXPECT_EQ(view.stage()->geometry(), c.stage) << c.view.width() << "x" << c.view.height();
        // A picture narrower than the stage's least width.
        const int least = view.stage()->minimumSizeHint().width();
        view.resize(least + 40, 2 * least);
        settle();
        // The stage keeps at least its least width and still doesn't leave the view on either
        // side.
        EXPECT_GE(view.stage()->width(), least);
        EXPECT_GE(view.stage()->x(), 0);
        // QRect::right() is x plus width minus one, hence the comparison with the view's width
        // minus one.
        EXPECT_LE(view.stage()->geometry().right(), view.width() - 1);
    }
}

// Opens the editor the way a user does, by clicking a pill, and reaches it through that pill. The
// pill therefore has to stay alive for as long as a test uses the editor.
class TheaterTouchEditorTest : public RallyWorkspaceTest {
protected:
    std::unique_ptr<TheaterTouchPill> pill;
    void TearDown() override {
        // The pill refers to the workspace, so it is destroyed before the base class tears down.
        pill.reset();
        RallyWorkspaceTest::TearDown();
    }
    // Shows a pill for the Touch at this position in the draft and clicks it. The index isn't
    // checked, so the draft must hold that many Touches. The result can be null if no editor
    // opened, which is why callers assert on it before going on.
    TheaterTouchEditor* openEditor(int index) {
        pill = std::make_unique<TheaterTouchPill>(*workspace, touches()[index]);
        pill->show();
        pill->click();
        settle();
        return pill->editor();
    }
    BCButton* button(TheaterTouchEditor* editor, const QString& id) { return find<BCButton>(editor, id); }
};

TEST_F(TheaterTouchEditorTest, ATouchWithoutGuessesSavesOnlyAChange) {
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 7)});
    TheaterTouchEditor* editor = openEditor(0);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(pill->isEditing());
    // With no guess there is nothing to confirm, and with no change there is nothing to save.
    EXPECT_FALSE(button(editor, "scoutTheaterConfirm")->isVisibleTo(editor));
    EXPECT_FALSE(button(editor, "scoutTheaterSave")->isEnabled());
    QComboBox* quality = editor->fields()->qualityPicker();
    quality->setCurrentIndex(0);
    // Setting the index in code doesn't emit activated(), which Qt sends for a user's choice, so
    // the test emits it to have the pick taken up.
    emit quality->activated(0); // perfect: an ace
    settle();
    EXPECT_TRUE(button(editor, "scoutTheaterSave")->isEnabled());
    button(editor, "scoutTheaterSave")->click();
    settle();
    // The draft itself is read again, so this proves that the value was stored and not just shown.
    EXPECT_EQ(touches()[0].quality, ScoutQuality::perfect);
    EXPECT_FALSE(pill->isEditing());
}

TEST_F(TheaterTouchEditorTest, AVideoQualityGuessStartsWithoutAQualityAndSavingDropsTheMark) {
    ScoutRecord record = rallyRecord();
    // Together with the guessed Quality this makes the editor start undecided instead of offering
    // the guess as if it had been chosen.
    record.readFromVideo = true;
    open({rallyTouch(ScoutSide::home, ScoutSkill::attack, ScoutQuality::ok, 7, std::nullopt,
                     QList<GuessedField>{GuessedField::quality})},
         record);
    TheaterTouchEditor* editor = openEditor(0);
    ASSERT_TRUE(editor);
    QComboBox* quality = editor->fields()->qualityPicker();
    EXPECT_EQ(quality->currentText(), "Choose a Quality");
    // The placeholder takes index 0, so the Qualities are shifted by one for now: Kill is 1, Ok is
    // 3 and Blocked is 5.
    EXPECT_EQ(quality->itemText(1), "# Kill");
    EXPECT_EQ(quality->itemText(5), "/ Blocked");
    EXPECT_FALSE(button(editor, "scoutTheaterSave")->isEnabled());
    EXPECT_TRUE(button(editor, "scoutTheaterConfirm")->isVisibleTo(editor));
    quality->setCurrentIndex(3);
    emit quality->activated(3); // "! Ok": the guessed value itself
    settle();
    EXPECT_EQ(quality->itemText(0), "# Kill"); // the placeholder is gone
    // Picking the very value that was guessed still counts as a change, since it turns a guess
    // into a decision.
    EXPECT_TRUE(button(editor, "scoutTheaterSave")->isEnabled());
    button(editor, "scoutTheaterSave")->click();
    settle();
    // Either form is accepted: no list of guesses left at all, or a list that no longer names the
    // Quality.
    EXPECT_FALSE(touches()[0].guessed.has_value() && touches()[0].guessed->contains(GuessedField::quality));
    EXPECT_FALSE(pill->isEditing());
}

TEST_F(TheaterTouchEditorTest, ConfirmingAnOwnTouchWithoutPlayerKeepsThePopoverOpenWithTheFailure) {
    // A Touch of the own side with its player both missing and marked as guessed, so confirming it
    // has to be refused.
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, std::nullopt, std::nullopt,
                     QList<GuessedField>{GuessedField::player})});
    TheaterTouchEditor* editor = openEditor(0);
    ASSERT_TRUE(editor);
    button(editor, "scoutTheaterConfirm")->click();
    settle();
    EXPECT_TRUE(pill->isEditing());
    auto* failure = find<BCTextLabel>(editor, "scoutTheaterEditorFailure");
    EXPECT_TRUE(failure->isVisibleTo(editor));
    // An absent failure reads as an empty text here, which an empty label would match. The check
    // for non-empty text that follows rules that case out.
    EXPECT_EQ(failure->text(), workspace->failure().value_or(QString()));
    EXPECT_FALSE(failure->text().isEmpty());
    EXPECT_EQ(failure->colorToken(), BC::Assets::notGoing);
    // A failed confirmation must not trap the user: Escape still closes the editor.
    QTest::keyClick(editor, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(pill->isEditing());
}

TEST_F(TheaterTouchEditorTest, TouchFieldsFollowTheTeamAndTheSkill) {
    // Number 99 is a legal jersey number that the roster doesn't have, so no player is selected at
    // the start.
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 99)});
    TheaterTouchEditor* editor = openEditor(0);
    ASSERT_TRUE(editor);
    ScoutTouchFields* fields = editor->fields();
    EXPECT_EQ(fields->teamPicker()->itemText(0), "Lions");
    EXPECT_EQ(fields->playerPicker()->currentIndex(), -1); // #99 wears no roster shirt
    EXPECT_EQ(fields->playerPicker()->itemText(0), "#1 P1 L1");
    EXPECT_TRUE(fields->startZonePicker()->isVisibleTo(fields));
    // "Not set" comes first, followed by nine zones.
    EXPECT_EQ(fields->startZonePicker()->count(), 10);
    EXPECT_EQ(fields->startZonePicker()->itemText(0), "Not set");
    // To the opponent: the number is cleared and a text field asks for it.
    fields->teamPicker()->setCurrentIndex(1);
    emit fields->teamPicker()->activated(1);
    // A number chosen for one team means nothing for the other, so switching the team must drop it
    // instead of carrying it over.
    EXPECT_FALSE(fields->choice().number);
    EXPECT_TRUE(fields->opponentNumberField()->isVisibleTo(fields));
    EXPECT_FALSE(fields->playerPicker()->isVisibleTo(fields));
    EXPECT_EQ(fields->opponentNumberField()->text(), "");
    // The walk of every form: a refused number says why beside the field as it is typed.
    {
        const QStringList faults = testsupport::ui::numberRuleFaults(editor);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
    // Every key of a number stays; one that is no number holds Save back with the reason, and
    // keeps no number it held before.
    auto* save = find<BCButton>(editor, "scoutTheaterSave");
    // A jersey number is 1 to 99 here as on the team's roster.
    for (const char* typed : {"12", "99", "1", "0", "00", "12.5", "+7", "0x10", "100", "999999"}) {
        SCOPED_TRACE(typed);
        fields->opponentNumberField()->setFocus();
        // Selects the text of the previous round so that the typed keys replace it instead of
        // being appended.
        fields->opponentNumberField()->selectAll();
        QTest::keyClicks(fields->opponentNumberField(), typed);
        settle();
        // The field must not swallow or rewrite keys. A validator that drops them would turn
        // "12.5" into "125" and hide the mistake from the user.
        EXPECT_EQ(fields->opponentNumberField()->text(), typed);
        const std::string text = typed;
        // Just the first three entries are valid. "0", "00", "100" and "999999" are out of range,
        // while "12.5", "+7" and "0x10" aren't plain digits even though some parsers would take
        // them. All the refused ones give the same reason.
        const bool number = text == "12" || text == "99" || text == "1";
        EXPECT_EQ(fields->numberRefusal().has_value(), !number);
        if (!number) {
            EXPECT_FALSE(save->isEnabled());
            auto* reason = find<BCTextLabel>(editor, "scoutTheaterEditorFailure");
            EXPECT_EQ(reason->text(), "Jersey number must be between 1 and 99.");
            // In the reason's colour: nothing failed.
            EXPECT_EQ(reason->colorToken(), BCRefusal::reasonColor);
        }
    }
    fields->opponentNumberField()->selectAll();
    QTest::keyClick(fields->opponentNumberField(), Qt::Key_Backspace);
    settle();
    // An empty field is no refusal: the number is simply not given.
    EXPECT_FALSE(fields->numberRefusal());
    // Back: "Choose a player" is selected; the number stays cleared.
    fields->teamPicker()->setCurrentIndex(0);
    emit fields->teamPicker()->activated(0);
    // The earlier 99 must not come back with the team, so the picker asks for a player again.
    EXPECT_EQ(fields->playerPicker()->currentText(), "Choose a player");
    // A reception hides the zones.
    fields->skillPicker()->setCurrentIndex(1);
    emit fields->skillPicker()->activated(1);
    EXPECT_FALSE(fields->startZonePicker()->isVisibleTo(fields));
    // The names of the Qualities follow the skill: the same top grade reads "# Perfect" for a
    // reception and "# Kill" for an attack.
    EXPECT_EQ(fields->qualityPicker()->itemText(0), "# Perfect");
}

// Adds nothing to the workspace fixture; it groups the tests of the typed field and the winner
// prompt.
class RallyCallFieldTest : public RallyWorkspaceTest {};

TEST_F(RallyCallFieldTest, SendsTypedWordsAndClosesHeardOnes) {
    open({});
    RallyCallField field(*workspace);
    field.show();
    settle();
    auto* text = find<QLineEdit>(&field, "scoutRallyCall");
    auto* send = find<BCButton>(&field, "scoutRallyCallSend");
    auto* close = find<BCButton>(&field, "scoutCloseRallyCall");
    text->setText(" \t "); // a one-line field takes the tab as a space
    EXPECT_FALSE(send->isEnabled());
    // Return goes through the same check as the button, so blanks are not sent and the text stays
    // as it was.
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(text->text(), "   ");
    EXPECT_FALSE(close->isEnabled());

    // Leading, trailing and repeated spaces must not become empty words: this gives two.
    text->setText("  ace   left ");
    send->click();
    // The field is cleared with the click, before the call is known to be in the draft, so the
    // next one can be typed at once.
    EXPECT_EQ(text->text(), "");
    ASSERT_TRUE(waitFor([&] { return workspace->draft().rallyCalls.value_or(QList<RallyCall>()).size() == 1; }));
    EXPECT_EQ(workspace->draft().rallyCalls->first().words.size(), 2);
    settle();
    // The call's arrival in the draft doesn't end the progress display.
    EXPECT_TRUE(find(&field, "scoutRallyCallProgress")->isVisibleTo(&field));

    workspace->bindableOpenRallyCall().setValue({{"net", 5}});
    settle();
    EXPECT_TRUE(close->isEnabled());
    close->click();
    // Checked without settle(): closing empties the open words and appends the call within the
    // click itself.
    EXPECT_TRUE(workspace->openRallyCall().isEmpty());
    EXPECT_EQ(workspace->draft().rallyCalls->size(), 2);
    EXPECT_EQ(workspace->draft().rallyCalls->last().text(), "net");
}

TEST_F(RallyCallFieldTest, ADoneScoutDisablesTheRowAndThePrompt) {
    // The own side is away, the home name is blank, and the away name contains characters that
    // could be taken for markup. Each of the three is checked on the prompt below.
    open({}, rallyRecord(ScoutSide::away, " ", "Bears & <i>Co</i>"), std::nullopt, MatchScoutDraft::Status::synced);
    RallyCallField field(*workspace);
    EXPECT_FALSE(field.isEnabled());
    RallyWinnerPrompt prompt(*workspace, {QUuid::createUuid(), 2, 7});
    prompt.show();
    settle();
    EXPECT_FALSE(prompt.isEnabled());
    // The visible question names the set, while the spoken one leaves it out and adds the reason
    // for asking.
    EXPECT_EQ(find<BCTextLabel>(&prompt, "scoutWinnerQuestionText")->text(), "Who won Rally 7 of set 2?");
    EXPECT_EQ(prompt.accessibleName(), "Who won Rally 7? The Rally Calls don’t tell.");
    // The reason depends on the first value: with an identifier the Rally Calls are named as
    // undecided, without one the Touches are.
    EXPECT_EQ(RallyWinnerPrompt::accessibleLabel({std::nullopt, 2, 7}), "Who won Rally 7? Its Touches don’t decide it.");
    // Own side (away) first; the blank home name falls back.
    ASSERT_EQ(prompt.sideButtons().size(), 2);
    EXPECT_EQ(prompt.sideButtons()[0]->title(), "Bears & <i>Co</i>");
    EXPECT_EQ(prompt.sideButtons()[1]->title(), "Opponent");
    // The tool tip shows the name as typed, markup and all.
    const QString tip = prompt.sideButtons()[0]->toolTip();
    QTextDocument shownTip;
    // Qt decides in the same way whether a tool tip is rich text, so the test reads the tip as it
    // would appear on the screen, whether or not it was escaped.
    if (Qt::mightBeRichText(tip))
        shownTip.setHtml(tip);
    else
        shownTip.setPlainText(tip);
    EXPECT_EQ(shownTip.toPlainText(), "Award Rally 7 to Bears & <i>Co</i>");
    // One element with its label that contains the buttons: they stay reachable.
    EXPECT_EQ(BCAccessible::label(&prompt), "Who won Rally 7? The Rally Calls don’t tell.");
    for (BCButton* button : prompt.sideButtons())
        EXPECT_TRUE(rallyReachable(&prompt, button)) << button->title().toStdString();
}

TEST_F(RallyCallFieldTest, FocusInTheFieldReportsAModal) {
    open({});
    RallyCallField field(*workspace);
    QLineEdit other;
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    // The field and the line edit live on the stack but become children of the host, which would
    // delete them when it is destroyed. They are detached again at the end of the test.
    field.setParent(&host);
    other.setParent(&host);
    layout->addWidget(&field);
    layout->addWidget(&other);
    host.show();
    QList<bool> reports;
    QObject context; // destroyed before the locals the lambda writes
    QObject::connect(&field, &RallyCallField::modalOpenChanged, &context, [&](bool open) { reports << open; });
    // Focus events arrive only in an active window, so the host has to be active before the focus
    // is moved.
    QApplication::setActiveWindow(&host);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
    find<QLineEdit>(&field, "scoutRallyCall")->setFocus();
    other.setFocus();
    // One report for gaining the focus and one for losing it, in that order and without repeats.
    EXPECT_EQ(reports, (QList<bool>{true, false}));
    // The host is declared last and so is destroyed first; it would delete both stack objects if
    // they were still its children. The checks above are non-fatal, so the test can't return early
    // and skip this.
    field.setParent(nullptr);
    other.setParent(nullptr);
}

} // namespace

// At the largest text on a laptop's screen the top row keeps "Set 1", "Rally 1" and "Touch Log"
// on one line each ("Set" over "1" in the badge, "Touch" over "Log"); the team names give up
// their room first and still show their starts.
TEST_F(ScoutTheaterStageTest, TheTopRowKeepsItsLabelsOnOneLineAtTheLargestText) {
    open({rallyTouch(ScoutSide::home, ScoutSkill::serve, ScoutQuality::ok, 7)},
         rallyRecord(ScoutSide::home, "First Team", "Tigers"));
    BCEnvironment& environment = BCEnvironment::instance();
    // Puts the shared text size back at the end of the test, even if a fatal check returns early.
    const auto restore = qScopeGuard([&] { environment.setTypeSize(BC::DynamicTypeSize::large); });
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        environment.setTypeSize(size);
        // A new stage is built for each text size, so each one is laid out at that size from the
        // start instead of adapting to a change.
        show();
        stage->resize(1000, 600);
        settle();
        for (const char* id : {"scoutTheaterSetBadge", "scoutTheaterRally"}) {
            auto* label = find<BCTextLabel>(stage.get(), id);
            // The whole text across its width: on one line.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width()) << id;
        }
        auto* touchLog = find<BCButton>(stage.get(), "scoutTheaterTouchLog");
        // A button narrower than its size hint would have to wrap or clip its label.
        EXPECT_GE(touchLog->width(), touchLog->sizeHint().width()) << "its label on one line";
        // The names may be cut, but at least four characters must be left, which for a cut name is
        // three letters and the ellipsis.
        for (const char* id : {"scoutTheaterHomeName", "scoutTheaterAwayName"})
            EXPECT_GE(find<BCTextLabel>(stage.get(), id)->text().size(), 4) << id;
    }
}
