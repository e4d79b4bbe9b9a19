// The match rating sheet, its inputs, the ratings section of a match and the read-only
// rating pieces, offscreen against the in-memory transport.
#include "../../store/StoreFixture.h"
#include "support/ui/ViewFixture.h"

#include "design/BCAccessible.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCTextLabel.h"
#include "matches/ui/MatchRatingSheet.h"
#include "matches/ui/MatchRatingViews.h"
#include "matches/ui/MatchRatingsSection.h"
#include "matches/ui/MatchSelfRatingsView.h"
#include "design/BCRows.h"
#include <QMenu>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QPushButton>
#include <QLineEdit>

using namespace storetest;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Builds an open form for match m1 that the viewer may rate. playerRatings is left unset, which is
// how these tests stand for a player; a test turns the viewer into a coach by setting that list,
// even to an empty one.
MatchRatings ratingsOf(QList<MatchRating::Discipline> disciplines, std::optional<MatchRating> own = std::nullopt) {
    MatchRatings r;
    r.event = MatchRatings::EventInfo{"m1", "U18 vs Falcons", QDateTime(QDate(2026, 3, 1), QTime(18, 0), Qt::UTC), "t1"};
    r.open = true;
    r.viewer.canRate = true;
    r.viewer.disciplines = std::move(disciplines);
    r.viewer.rating = std::move(own);
    return r;
}

// Base for the sheet tests. A test seeds the store through cache(), opens a sheet, and reads what
// was sent from saved and saves. With nothing cached, the sheet has to ask the transport for m1.
class MatchRatingViewTest : public TeamData {
protected:
    // The last PUT body exactly as sent, with its nulls and empty notes. RatingsSectionTest also
    // reads it to decide whether its GET answers with a rating of the viewer's own.
    QJsonObject saved;
    int saves = 0;
    void SetUp() override {
        TeamData::SetUp();
        testsupport::ui::resetEnvironment();
        signInAs("PLAYER");
        // Default answer for a save: it counts the request, keeps the body and echoes it back. A
        // test may register the same route again, as the failed-save test does, and relies on its
        // own handler answering instead.
        transport->on("PUT", kApi + "events/m1/match-rating", [this](const HTTPRequest& r) {
            ++saves;
            saved = FakeTransport::bodyObject(r);
            QJsonObject rating = saved;
            // The echo drops unrated fields instead of returning them as null or empty text:
            // {overall: 3, serving: null, notes: ""} comes back as {overall: 3}. The stripping
            // works on a copy, so saved still shows the nulls.
            if (rating["notes"].toString().isEmpty())
                rating.remove("notes");
            // keys() returns a list of its own, so removing entries from rating does not disturb
            // the loop.
            for (const QString& key : rating.keys())
                if (rating[key].isNull())
                    rating.remove(key);
            return FakeReply::json(200, QJsonObject{{"rating", rating}});
        });
    }
    // The locals of a test body are already destroyed when this runs, so it deals with dialogs
    // that something else still keeps open, before they can leak into the next test.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) {
                // The refusal to be dismissed is lifted first, since a sheet that holds it could
                // turn down the close() below.
                if (auto* sheet = qobject_cast<BCSheet*>(w))
                    sheet->setDismissRefused(false);
                w->close();
            }
        // Lets the events caused by closing run while the base fixture is still set up.
        settle();
        TeamData::TearDown();
    }
    // Puts the ratings straight into the store under m1, replacing an earlier entry. Called before
    // openSheet() it spares the request; called while a sheet is open it plays a change of the
    // stored data.
    void cache(const MatchRatings& ratings) {
        store->editMatchRatings([&](auto& map) { map.insert("m1", ratings); });
    }
    // The caller owns the sheet, so it is destroyed with the test's locals. It is shown and
    // settled before it is returned, so tests can look up its widgets at once.
    std::unique_ptr<MatchRatingSheet> openSheet(std::function<void()> onSubmitted = {}) {
        auto sheet = std::make_unique<MatchRatingSheet>(*store, "m1", std::move(onSubmitted));
        sheet->show();
        settle();
        return sheet;
    }
};

TEST_F(MatchRatingViewTest, ACachedRatingOpensPrefilledWithoutARequest) {
    MatchRating own;
    own.overall = 4;
    own.serving = 7;
    own.defense = 3; // no longer offered: kept in the form, sent as unrated
    own.notes = "Good";
    cache(ratingsOf({MatchRating::Discipline::serving, MatchRating::Discipline::passing}, own));
    auto sheet = openSheet();
    EXPECT_EQ(sent("GET", "events/m1/match-rating"), 0);
    EXPECT_EQ(sheet->overall(), 4);
    EXPECT_EQ(sheet->values().value(MatchRating::Discipline::defense), 3);
    EXPECT_EQ(find<BCButton>(sheet.get(), "match-rating-submit")->title(), "Submit rating");
    EXPECT_EQ(find<QSlider>(sheet.get(), "match-rating-serving")->value(), 7);
    // isVisibleTo asks whether the widget would show if the sheet does, so it tests the button's
    // own state and that of its parents below the sheet.
    EXPECT_FALSE(find<QWidget>(sheet.get(), "match-rating-passing-clear")->isVisibleTo(sheet.get()))
        << "an unrated slider offers no clear button";

    // What the form holds and what it sends differ. Serving is offered and rated, so 7 goes out;
    // defense holds 3 but is not offered, so it goes out unrated; passing is offered but was not
    // touched, so it is unrated too.
    const auto rating = sheet->ratingToSubmit();
    ASSERT_TRUE(rating);
    EXPECT_EQ(rating->serving, 7);
    EXPECT_FALSE(rating->defense);
    EXPECT_FALSE(rating->passing);

    // A later change of the stored rating never overwrites the form.
    own.overall = 1;
    cache(ratingsOf({MatchRating::Discipline::serving}, own));
    settle();
    EXPECT_EQ(sheet->overall(), 4);
}

// The sheet words who sees the rating as the ratings section does: a coach's reflection is
// the team's to read.
TEST_F(MatchRatingViewTest, TheSheetSaysWhoSeesTheRating) {
    MatchRatings player = ratingsOf({MatchRating::Discipline::serving});
    cache(player);
    auto sheet = openSheet();
    EXPECT_EQ(find<BCTextLabel>(sheet.get(), "match-rating-privacy")->text(), "Only you and your coaches can see this rating.");
    MatchRatings coach = ratingsOf({});
    // A list that is set but empty marks a coach; an unset one marks a player. Testing for
    // emptiness instead would take a coach with no submissions yet for a player.
    coach.playerRatings = QList<MatchRatings::Entry>{};
    cache(coach);
    // The sheet stays open across the change, so this also checks that the wording follows the
    // store without reopening.
    settle();
    EXPECT_EQ(find<BCTextLabel>(sheet.get(), "match-rating-privacy")->text(), "Your team can see this rating.");
}

// The disciplines heading and its legend stand over sliders: a coach, asked none, sees
// neither; a player keeps the heading, also over an empty list.
TEST_F(MatchRatingViewTest, TheDisciplinesHeadingShowsWhereAPlayerRates) {
    const struct {
        const char* who;
        QList<MatchRating::Discipline> offered;
        bool coach;
        bool heading;
        int sliders;
    } rows[] = {{"player", {MatchRating::Discipline::serving, MatchRating::Discipline::passing}, false, true, 2},
                {"player offered none", {}, false, true, 0},
                {"coach", {}, true, false, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.who);
        MatchRatings ratings = ratingsOf(row.offered);
        if (row.coach)
            ratings.playerRatings = QList<MatchRatings::Entry>{};
        cache(ratings);
        auto sheet = openSheet();
        // The header widget is found even in the coach row, where it is hidden, not absent. The
        // test therefore compares visibility and does not look for a missing widget.
        QWidget* heading = find<QWidget>(sheet.get(), "match-rating-disciplines-header");
        EXPECT_EQ(heading->isVisibleTo(sheet.get()), row.heading);
        // The labels are checked one by one as well, so that a legend hidden or shown on its own
        // does not pass unnoticed.
        for (auto* label : heading->findChildren<BCTextLabel*>())
            EXPECT_EQ(label->isVisibleTo(sheet.get()), row.heading) << label->text().toStdString();
        EXPECT_EQ(sheet->findChildren<QSlider*>().size(), row.sliders);
        // Closed before the next row caches other ratings, so that one sheet at a time reacts to
        // the store.
        sheet->close();
        settle();
    }
}

TEST_F(MatchRatingViewTest, StarsEnableTheSubmitAndTheSaveSendsTrimmedNotesAndNullsOnce) {
    cache(ratingsOf({MatchRating::Discipline::serving, MatchRating::Discipline::passing}));
    int submitted = 0;
    auto sheet = openSheet([&] { ++submitted; });
    auto* submit = find<BCButton>(sheet.get(), "match-rating-submit");
    EXPECT_EQ(submit->title(), "Pick your stars to submit");
    EXPECT_FALSE(submit->isEnabled());
    EXPECT_EQ(find<QLabel>(sheet.get(), "match-rating-star-word")->text(), "Click a star");

    auto* stars = find<StarRatingInput>(sheet.get(), "match-rating-overall");
    // star() counts from 1: clicking star(3) gives an overall of 3, not 4.
    stars->star(3)->click();
    settle();
    EXPECT_EQ(sheet->overall(), 3);
    EXPECT_EQ(submit->title(), "Submit rating");
    EXPECT_TRUE(submit->isEnabled());
    EXPECT_EQ(find<QLabel>(sheet.get(), "match-rating-star-word")->text(), "Solid");

    find<QPlainTextEdit>(sheet.get(), "match-rating-notes-field")->setPlainText("  \n ");
    // Both calls run with no event processing between them, so the second arrives while the first
    // save is still unanswered. The counts below must stay at one.
    sheet->submit();
    sheet->submit(); // a second press while saving does nothing
    ASSERT_TRUE(waitFor([&] { return submitted == 1; }));
    EXPECT_EQ(saves, 1);
    // Notes of blanks and line breaks are trimmed to an empty string, which is still sent.
    EXPECT_EQ(saved["notes"].toString(), "");
    // contains() has to come first: on a non-const QJsonObject, operator[] inserts a null for a
    // missing key, so isNull() alone would also pass if the field had been left out.
    EXPECT_TRUE(saved.contains("serving") && saved["serving"].isNull()) << "an untouched discipline is sent as unrated";
    EXPECT_EQ(saved["overall"].toInt(), 3);
    EXPECT_TRUE(BCAnnouncer::instance().announcements().contains("Rating saved"));
    // Waited for separately, because the callback having run does not mean that the sheet has
    // already closed.
    EXPECT_TRUE(waitFor([&] { return !sheet->isVisible(); }));
}

TEST_F(MatchRatingViewTest, AFailedSaveKeepsTheAnswersAndShowsTheServerTextPlainly) {
    cache(ratingsOf({}));
    // The text carries two traps: tags, which a rich text label would render, and %1, which
    // QString::arg() would replace if the message were used as a format.
    transport->on("PUT", kApi + "events/m1/match-rating",
                  [](const HTTPRequest&) { return serverError(500, "<b>%1</b> broke"); });
    auto sheet = openSheet();
    sheet->setOverall(5);
    sheet->setNotes("Strong serve");
    sheet->submit();
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->error().has_value(); }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->overall(), 5);
    EXPECT_EQ(sheet->notes(), "Strong serve");
    auto* error = find<QWidget>(sheet.get(), "match-rating-save-error");
    bool plain = false;
    // The label is recognised by its %1. If the marker was substituted away, no label matches and
    // plain stays false, so that mistake fails the test too. The lead-in and the server's text
    // must share one label.
    for (QLabel* label : error->findChildren<QLabel*>())
        if (label->text().contains("%1"))
            plain = label->textFormat() == Qt::PlainText && label->text().startsWith("Your answers are still here. ");
    EXPECT_TRUE(plain) << "the server's text is shown as it came, never as a format or rich text";
}

TEST_F(MatchRatingViewTest, ABlockingRatingHasNoLaterAndCannotBeDismissed) {
    cache(ratingsOf({}));
    PendingMatchRating pending;
    pending.event = PendingMatchRating::Match{"m1", "U18 vs Falcons", QDateTime::currentDateTimeUtc(), {}, "t1"};
    pending.blocking = true;
    // Whether a sheet blocks comes from the store's pending list, not from the cached ratings, so
    // the entry for m1 is in place before the sheet opens.
    store->setPendingMatchRatings({pending});
    auto sheet = openSheet();
    EXPECT_TRUE(sheet->isBlocking());
    EXPECT_FALSE(sheet->cancelButton()->isVisibleTo(sheet.get()));
    // reject() is the path QDialog takes for the Escape key, so hiding the cancel button would not
    // be enough to keep the sheet open.
    sheet->reject();
    settle();
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(MatchRatingViewTest, ALoadFailureOffersARetryAndLongNotesAreCut) {
    // Nothing is cached here, so the sheet has to load the ratings and meets the failure.
    transport->on("GET", kApi + "events/m1/match-rating", [](const HTTPRequest&) { return offline(); });
    auto sheet = openSheet();
    ASSERT_TRUE(waitFor([&] { settle(); return store->matchRatingErrors().contains("m1"); }));
    settle();
    EXPECT_TRUE(find<QWidget>(sheet.get(), "match-rating-load-error")->isVisibleTo(sheet.get()));
    EXPECT_FALSE(find<QWidget>(sheet.get(), "match-rating-loading")->isVisibleTo(sheet.get()));

    EXPECT_EQ(MatchRatingSheet::limitedNote(QString(600, 'a')).size(), 500);
    // A flag is two code points of two UTF-16 units each, so 501 flags are 2004 units. The limit
    // keeps 500 flags, which is 2000 units; cutting at 500 units would leave 125.
    const QString flags = QString::fromUtf8("🇩🇪").repeated(501);
    EXPECT_EQ(MatchRatingSheet::limitedNote(flags), QString::fromUtf8("🇩🇪").repeated(500))
        << "counted as a reader sees characters";
}

// From an unrated row, a step either way lands on 1. At the ends the value stays put: 5 goes up to
// 5 and 1 goes down to 1, so stepping down does not lead back to unrated.
TEST(StarRatingInputSteps, AdjustingFromNoneGivesOneAndStaysInRange) {
    EXPECT_EQ(StarRatingInput::incremented(std::nullopt), 1);
    EXPECT_EQ(StarRatingInput::decremented(std::nullopt), 1);
    EXPECT_EQ(StarRatingInput::incremented(5), 5);
    EXPECT_EQ(StarRatingInput::decremented(1), 1);
    EXPECT_EQ(StarRatingInput::spokenValue(std::nullopt), "Not rated");
    EXPECT_EQ(StarRatingInput::spokenValue(4), "4 of 5 stars, Strong match");
}

class StarRowFocusTest : public testsupport::ui::ViewTest {};

// The star row is one Tab stop, which shows where it is; its stars take clicks, not Tab.
TEST_F(StarRowFocusTest, TheRowIsOneStopThatShowsItsRingAndTheArrowsChangeTheStars) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(20, 20, 20, 20);
    auto* before = new QLineEdit;
    auto* stars = new StarRatingInput;
    auto* after = new QPushButton(QStringLiteral("Save"));
    // The layout gives the widgets to the window as their parent, so they are deleted with it.
    for (QWidget* w : std::initializer_list<QWidget*>{before, stars, after})
        column->addWidget(w);
    window.show();
    // Focus needs a window that is exposed and active; without both, the Tab presses below might
    // not move it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    before->setFocus(Qt::TabFocusReason);
    testsupport::ui::settle();
    // The band reaches three pixels past the row on each side, to catch a ring drawn around it and
    // not just inside it.
    const QRect band = stars->geometry().adjusted(-3, -3, 3, 3);
    // Grabbed while the line edit has the focus, as the picture to compare with. It has to come
    // before the row is focused.
    const QImage unfocused = window.grab(band).toImage();
    QList<QWidget*> stops;
    // Each press goes to whatever has the focus by then. Three presses from the line edit visit
    // the row, the button and the line edit again; a star that took Tab would show up in this
    // list.
    for (int step = 0; step < 3; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        stops.append(QApplication::focusWidget());
    }
    EXPECT_EQ(stops, (QList<QWidget*>{stars, after, before}));

    // The loop ended on the line edit, so the row is focused again, with the Tab reason, before
    // the second picture.
    stars->setFocus(Qt::TabFocusReason);
    testsupport::ui::settle();
    EXPECT_NE(window.grab(band).toImage(), unfocused) << "the focused row shows no ring";
    QTest::keyClick(stars, Qt::Key_Right);
    EXPECT_EQ(stars->value(), 1);
    stars->star(4)->click();
    EXPECT_EQ(stars->value(), 4);
}

TEST(DisciplineSliderStates, TouchingRatesFiveZeroIsAScoreAndClearUnrates) {
    DisciplineSlider slider(MatchRating::Discipline::passing, std::nullopt);
    slider.show();
    // Starts at -1, which is neither a score nor unrated, so the checks below can pass only if the
    // signal arrived.
    std::optional<int> seen = -1;
    QObject context; // destroyed before the locals the lambda writes
    QObject::connect(&slider, &DisciplineSlider::valueChanged, &context, [&](std::optional<int> v) { seen = v; });
    EXPECT_EQ(slider.slider()->value(), 5) << "an unrated slider rests in the middle";
    // Plays a press without a move. The slider already rests at 5, so its value does not change,
    // and the press itself has to turn the resting position into a rating.
    emit slider.slider()->sliderPressed();
    EXPECT_EQ(seen, 5);
    // Zero is a real score and must stay distinct from unrated: the clear button remains, and
    // clicking it is what reports nullopt.
    slider.slider()->setValue(0);
    EXPECT_EQ(seen, 0);
    EXPECT_TRUE(slider.clearButton()->isVisibleTo(&slider));
    slider.clearButton()->click();
    EXPECT_EQ(seen, std::nullopt);
    EXPECT_FALSE(slider.clearButton()->isVisibleTo(&slider));
    EXPECT_EQ(slider.clearButton()->objectName(), "match-rating-passing-clear");
}

TEST(MatchRatingPieces, StarsWordsBarsAndTheNotRatedLine) {
    StarRatingLabel seven(7, 18);
    // Out-of-range values are treated differently by each piece: the spoken name repeats the 7 as
    // given, the row fills just its five stars, and starWord() reads 7 as the top word but gives
    // no word for -2.
    EXPECT_EQ(seven.accessibleName(), "7 of 5 stars");
    EXPECT_EQ(findAll(&seven, "star-filled").size(), 5);
    StarRatingLabel none(0, 18);
    EXPECT_EQ(findAll(&none, "star-empty").size(), 5);
    EXPECT_EQ(matchratings::starWord(7), "Outstanding");
    EXPECT_EQ(matchratings::starWord(-2), "");

    // The joined list, with its commas and final "and", depends on the locale, so the default is
    // fixed before the text is compared.
    QLocale::setDefault(QLocale(QLocale::English));
    MatchRating rating;
    rating.overall = 3;
    EXPECT_EQ(matchratings::notRatedLine(rating),
              "Not rated: Serving, Passing, Setting, Attacking, Blocking, and Defense");
    rating.serving = rating.passing = rating.setting = rating.attacking = rating.blocking = 4;
    // Defense at 0 counts as rated. It is left out of the not-rated line and still gets its bar,
    // which makes six bars below.
    rating.defense = 0;
    EXPECT_EQ(matchratings::notRatedLine(rating), "");
    rating.notes = " \n ";
    MatchRatingSummary summary(rating);
    EXPECT_EQ(findAll(&summary, "discipline-bar-").size(), 6);
    EXPECT_TRUE(findAll(&summary, "match-rating-notes").isEmpty()) << "a blank note shows no block";

    MatchRatings::Entry entry{MatchRatings::Person{"c1", "Coach <Kim>", std::nullopt}, "coach", std::nullopt, rating};
    MatchRatingCard card(nullptr, entry, MatchRatingVisibility::wholeTeam());
    EXPECT_EQ(find<QLabel>(&card, "rating-card-role")->text(), "Player") << "only \"COACH\" reads Coach";
    // The angle brackets in the name could be taken for a tag if the label guessed its format, so
    // plain text is required.
    EXPECT_EQ(find<QLabel>(&card, "rating-card-name")->textFormat(), Qt::PlainText);
}

// Adds a server that answers the GET for m1, so that the section loads through the transport and
// not from a seeded store.
class RatingsSectionTest : public MatchRatingViewTest {
protected:
    // Read when the request arrives, not when the route is registered, so a test shapes the answer
    // by changing this before it opens the section.
    MatchRatings served = ratingsOf({});
    void SetUp() override {
        MatchRatingViewTest::SetUp();
        transport->on("GET", kApi + "events/m1/match-rating", [this](const HTTPRequest&) {
            MatchRatings answer = served;
            // Once a save has gone through the PUT handler, later loads include it as the viewer's
            // own rating, with its overall score and nothing else.
            if (!saved.isEmpty()) {
                MatchRating own;
                own.overall = saved["overall"].toInt();
                answer.viewer.rating = own;
            }
            return FakeReply::json(200, coding::encodeJson(answer, coding::wire()).toObject());
        });
    }
    std::unique_ptr<MatchRatingsSection> openSection() {
        auto section = std::make_unique<MatchRatingsSection>(*store, "m1");
        section->resize(600, 800);
        section->show();
        // The wait ends on loaded ratings or on a load error, so the failure test can use the same
        // helper. Its result is not checked here; the extra settle() lets the widgets catch up
        // with the store.
        waitFor([&] { settle(); return store->matchRatings().contains("m1") || store->matchRatingErrors().contains("m1"); });
        settle();
        return section;
    }
};

TEST_F(RatingsSectionTest, ClosedRatingsShowNothing) {
    served.open = false;
    auto section = openSection();
    EXPECT_TRUE(findAll(section.get(), "match-rating-").isEmpty()) << "nothing, for a player or a coach";
    // Checked apart because the name "match-ratings-error" does not contain "match-rating-", so
    // the search above would miss it.
    EXPECT_TRUE(findAll(section.get(), "match-ratings-error").isEmpty());
}

TEST_F(RatingsSectionTest, AnExcludedPlayerWhoMayRateSeesTheBannerAndTheCard) {
    served.viewer.excluded = true;
    served.viewer.required = true;
    auto section = openSection();
    EXPECT_TRUE(find<QWidget>(section.get(), "match-rating-excluded")->isVisible());
    auto* rate = find<BCButton>(section.get(), "match-rating-open");
    // The button is primary here, where the rating is required. The coach test below leaves
    // required unset and expects the secondary look.
    EXPECT_EQ(rate->variant(), BCButton::Variant::primary);
    EXPECT_EQ(find<QLabel>(section.get(), "match-rating-prompt")->text(),
              "How did you play? Only you and your coaches will see it.");
    // playerRatings is unset for this viewer, so the entry to the team's self ratings must be
    // absent.
    EXPECT_TRUE(findAll(section.get(), "match-self-ratings").isEmpty());
}

TEST_F(RatingsSectionTest, ACoachSeesTheOverviewCountAndReflectionsAndASaveShowsTheToast) {
    // Set but empty: the viewer is a coach and no player has submitted, which gives "0 of 0
    // submitted" below.
    served.playerRatings = QList<MatchRatings::Entry>{};
    MatchRating reflection;
    reflection.overall = 4;
    served.coachRatings = {MatchRatings::Entry{{"c1", "Kim", std::nullopt}, "COACH", std::nullopt, reflection},
                           MatchRatings::Entry{{"c2", "Lee", std::nullopt}, "COACH", std::nullopt, reflection}};
    auto section = openSection();
    auto* overview = find<QAbstractButton>(section.get(), "match-self-ratings");
    EXPECT_EQ(MatchRatingsSection::submittedText(served), "0 of 0 submitted");
    EXPECT_EQ(findAll(section.get(), "match-rating-card-").size(), 2);
    EXPECT_TRUE(findAll(section.get(), "match-rating-not-rated").isEmpty()) << "a coach is offered no disciplines";
    EXPECT_EQ(find<BCButton>(section.get(), "match-rating-open")->variant(), BCButton::Variant::secondary);
    QSignalSpy requested(section.get(), &MatchRatingsSection::selfRatingsRequested);
    overview->click();
    EXPECT_EQ(requested.size(), 1);

    find<BCButton>(section.get(), "match-rating-open")->click();
    // The section creates the sheet in answer to the click, so the test waits for the pointer
    // before using it.
    ASSERT_TRUE(waitFor([&] { settle(); return section->ratingSheet() != nullptr; }));
    section->ratingSheet()->setOverall(4);
    section->ratingSheet()->submit();
    ASSERT_TRUE(waitFor([&] { return section->toast().has_value(); }));
    EXPECT_EQ(section->toast()->message, "Rating saved");
    settle();
    EXPECT_EQ(find<QLabel>(section.get(), "match-rating-audience")->text(), "Your team can see this")
        << "the saved rating shows at once, without a reload";
}

TEST_F(RatingsSectionTest, ALoadErrorWithNothingHeldShowsTheRecovery) {
    // Replaces the fixture's answer before the section opens. With no ratings held for m1, there
    // is nothing to show but the recovery.
    transport->on("GET", kApi + "events/m1/match-rating", [](const HTTPRequest&) { return offline(); });
    auto section = openSection();
    EXPECT_TRUE(find<QWidget>(section.get(), "match-ratings-error")->isVisible());
}

TEST_F(RatingsSectionTest, TheCoachMarksAPlayerWhoDidNotPlayAndAFailureKeepsHerListed) {
    MatchRating submitted;
    submitted.overall = 4;
    submitted.serving = 7;
    // One player has submitted and one is pending, with nobody excluded, so the progress reads 1
    // of 2.
    served.playerRatings = QList<MatchRatings::Entry>{
        MatchRatings::Entry{{"p1", "Ana", std::nullopt}, "PLAYER", QString("SETTER"), submitted}};
    served.pendingMembers = QList<MatchRatings::Person>{{"p2", "Ben <3", std::nullopt}};
    served.excludedMembers = QList<MatchRatings::Person>{};
    bool refuse = false;
    // One handler plays both outcomes: the test flips refuse between the two attempts.
    transport->on("PUT", kApi + "events/m1/match-rating/exclusions/p2", [&](const HTTPRequest&) {
        if (refuse)
            return serverError(500, "Nope");
        // The answer is the whole set of ratings with p2 moved from pending to excluded, and the
        // view redraws from it.
        MatchRatings after = served;
        after.pendingMembers = QList<MatchRatings::Person>{};
        after.excludedMembers = QList<MatchRatings::Person>{{"p2", "Ben <3", std::nullopt}};
        return FakeReply::json(200, coding::encodeJson(after, coding::wire()).toObject());
    });
    MatchSelfRatingsView view(*store, "m1");
    view.resize(600, 900);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(&view, "match-self-ratings-progress").isEmpty(); }));
    EXPECT_EQ(find<BCProgressBar>(&view, "match-self-ratings-progress")->labelText()->text(), "1 of 2 submitted");
    EXPECT_TRUE(findAll(&view, "match-rating-include-").isEmpty()) << "nobody marked, no \"Didn’t play\" section";
    // The line names rated disciplines in short form; the overall score of 4 is not part of it.
    EXPECT_EQ(MatchSelfRatingsView::detailLine(submitted), QString::fromUtf8("Serve 7"));

    refuse = true;
    // Called directly, so the failure is tested without the menu. The player has to stay in the
    // pending list, with her exclude menu, and the error has to show.
    view.setExcluded(served.pendingMembers->first(), true);
    ASSERT_TRUE(waitFor([&] { settle(); return view.exclusionError().has_value(); }));
    EXPECT_FALSE(findAll(&view, "match-rating-exclusion-error").isEmpty());
    EXPECT_FALSE(findAll(&view, "match-rating-exclude-p2").isEmpty()) << "still to rate";

    refuse = false;
    auto* menu = find<BCRowMenu>(&view, "match-rating-exclude-p2");
    // Fills the menu without popping it up, so that its first action can be triggered from the
    // test.
    menu->rebuildMenu();
    menu->menu()->actions().first()->trigger();
    ASSERT_TRUE(waitFor([&] { settle(); return !findAll(&view, "match-rating-include-p2").isEmpty(); }));
    EXPECT_FALSE(view.exclusionError()) << "a new change clears the old notice";
    // An excluded player leaves the total: of Ana and Ben, Ana alone still counts, so 1 of 2
    // becomes 1 of 1.
    EXPECT_EQ(find<BCProgressBar>(&view, "match-self-ratings-progress")->labelText()->text(), "1 of 1 submitted");
    EXPECT_TRUE(BCAnnouncer::instance().announcements().contains(QString::fromUtf8("Ben <3 marked as didn’t play")));
}

} // namespace
