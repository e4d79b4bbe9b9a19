// The review views that need no server: the result row, the step card and builder, the
// match video player bar and the review video's choices, offscreen.
#include "design/BCButton.h"
#include "base/async/Sleep.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "design/BCFeedback.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextLabel.h"
#include "support/Await.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"
#include "support/video/ScriptedPlaybackEngine.h"
#include "video/player/TrainingVideoPlayback.h"
#include "video/review/ui/MatchVideoPlayerView.h"
#include "video/review/ui/ReviewResultRow.h"
#include "video/review/ui/ReviewStepBuilder.h"
#include "video/review/ui/ReviewVideo.h"
#include "video/review/ui/StepCard.h"

#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using testsupport::ScriptedPlaybackEngine;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using StepTeam = ReviewFilter::Team;

namespace {

// Adds nothing to ViewTest and only groups the tests. They share BCEnvironment's single instance,
// so a test that changes the appearance has to set it back at its end.
class ReviewViewsTest : public testsupport::ui::ViewTest {};

// Leaving out `ms` gives an untimed touch, which the tests on start times depend on. Number, skill
// and quality may each be nullopt on their own, and the chip texts have a separate form for each
// gap.
ReviewTouch touchOf(bool ours, std::optional<qint64> number, std::optional<ScoutSkill> skill,
                    std::optional<ScoutQuality> quality, std::optional<qint64> ms = std::nullopt) {
    return ReviewTouch{ours, number, skill, quality, ms};
}

// Touches alternate from ours at index 0, all of them attacks of ok quality without number or
// time. `matched` holds indices into the touches: resultWith(3, {1}) is ours, theirs, ours with
// their touch matched. `won` and `focus` keep their defaults, so a test that needs them sets them
// afterwards.
ReviewResult resultWith(qsizetype touches, QList<qint64> matched) {
    ReviewResult r;
    r.key = QStringLiteral("s:1:0");
    r.setNumber = 2;
    r.rallyNumber = 7;
    r.matchTitle = QStringLiteral("Cup final against a long list of opponents");
    for (qsizetype i = 0; i < touches; ++i)
        r.touches << touchOf(i % 2 == 0, std::nullopt, ScoutSkill::attack, ScoutQuality::ok);
    r.matched = std::move(matched);
    return r;
}

// Section headings are separators that carry a text; the brackets tell them apart from entries one
// can choose. Each heading takes a place in the list, so positions here equal those in the menu's
// actions().
QStringList menuTexts(QMenu* menu) {
    QStringList out;
    for (QAction* action : menu->actions())
        out << (action->isSeparator() ? QStringLiteral("[") + action->text() + u']' : action->text());
    return out;
}

} // namespace

// The short form is the union of every matched index and the one on either side of it, cut off at
// the rally's ends. With ten touches and matches 0 and 5, 0 gives 0 and 1, and 5 gives 4, 5 and 6;
// the jump from 1 to 4 becomes a gap and the other three links are plain.
TEST_F(ReviewViewsTest, ShortChainsKeepTheMatchedTouchesAndTheirNeighbours) {
    struct Case {
        qsizetype touches;
        QList<qint64> matched;
        // Ascending indices into the touches; empty when nothing matched, since the form is built
        // around the matches alone.
        QList<qint64> compact;
        QStringList separators; // of the short form
    };
    const QList<Case> cases = {
        {3, {1}, {0, 1, 2}, {"reviewChainNext", "reviewChainNext"}},
        {10, {0, 5}, {0, 1, 4, 5, 6}, {"reviewChainNext", "reviewChainGap", "reviewChainNext", "reviewChainNext"}},
        {4, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const ReviewResult r = resultWith(c.touches, c.matched);
        EXPECT_EQ(ReviewChain::compactIndices(r), c.compact);
        ReviewChain chain(r);
        QStringList separators;
        // The names are compared as an ordered list, so this relies on findChildren giving the
        // separators in the order they stand in the form.
        for (QWidget* w : chain.compactForm()->findChildren<QWidget*>())
            if (w->objectName().startsWith("reviewChainNext") || w->objectName().startsWith("reviewChainGap"))
                separators << w->objectName();
        EXPECT_EQ(separators, c.separators);
        // The full form has to mark each matched touch once and no other, whatever the short form
        // leaves out.
        int filled = 0;
        for (QWidget* w : findAll(chain.fullForm(), "reviewChip-"))
            filled += qobject_cast<ReviewChainChip*>(w)->matched() ? 1 : 0;
        EXPECT_EQ(filled, c.matched.size());
    }
    // A narrow row shows the short form; a wide one the whole rally.
    ReviewChain chain(resultWith(10, {0, 5}));
    // Shown before it is resized, because Qt holds back the resize event of a hidden widget until
    // it is shown. Going from narrow to wide on one chain also proves that the choice is made
    // again at each width and not just at the start.
    chain.show();
    chain.resize(120, 40);
    settle();
    EXPECT_TRUE(chain.showsCompact());
    chain.resize(2000, 40);
    settle();
    EXPECT_FALSE(chain.showsCompact());
}

TEST_F(ReviewViewsTest, ChipsSpeakAndNameTheirPlayer) {
    // Perfect on an attack is spoken as "Kill": the quality's word depends on the skill it belongs
    // to.
    const ReviewTouch kill = touchOf(true, 7, ScoutSkill::attack, ScoutQuality::perfect);
    EXPECT_EQ(ReviewChainChip(kill, true).accessibleName(), "Us number 7, Attack Kill, matched");
    // A matched chip wears no outline in the focus colour (it read as the keyboard's ring): its
    // sides keep the chip's fill; a bar of the accent marks its foot.
    {
        ReviewChainChip chip(kill, true);
        // The minimum size leaves room between the two sampled spots, the middle of the left edge
        // and the foot, so that neither picks up the other's paint.
        chip.resize(chip.sizeHint().expandedTo(QSize(36, 40)));
        const QImage shot = chip.grab().toImage();
        // Colour tokens differ between light and dark, so they are resolved for the scheme the
        // chip itself is drawn in.
        const QColor focus = BC::Colors::focus.resolve(BCEnvironment::instance().colorScheme(&chip));
        // An outline would pass through the leftmost pixel at half height. The distance is the sum
        // of the three channel differences: 30, 20 and 15 make 65, which is over 60 and counts as
        // another colour.
        const QColor side = shot.pixelColor(0, shot.height() / 2);
        EXPECT_GT(std::abs(side.red() - focus.red()) + std::abs(side.green() - focus.green()) +
                      std::abs(side.blue() - focus.blue()),
                  60)
            << side.name().toStdString();
        const QColor accent = BC::Colors::accent.resolve(BCEnvironment::instance().colorScheme(&chip));
        // The second pixel row from the bottom, in the middle, where the bar lies. The limit of 40
        // allows for a little blending at its edge, where an exact comparison would not.
        const QColor foot = shot.pixelColor(shot.width() / 2, shot.height() - 2);
        EXPECT_LT(std::abs(foot.red() - accent.red()) + std::abs(foot.green() - accent.green()) +
                      std::abs(foot.blue() - accent.blue()),
                  40)
            << foot.name().toStdString();
    }
    const ReviewTouch bare = touchOf(false, std::nullopt, std::nullopt, std::nullopt);
    // "Touch" takes the place of a missing skill, and the space before the missing quality stays,
    // so the expected text ends in a blank.
    EXPECT_EQ(ReviewChainChip::accessibilityText(bare), "Them, Touch ");
    EXPECT_EQ(bare.code(), "?");
    EXPECT_EQ(ReviewChainChip::playerLine(bare), "Them");
    EXPECT_EQ(ReviewChainChip::playerLine(kill), "#7");
    // A code is the skill's letter followed by the quality's sign. A missing skill becomes "?",
    // while a missing quality adds nothing, as the plain "A" below shows.
    EXPECT_EQ(touchOf(true, 1, std::nullopt, ScoutQuality::positive).code(), "?+");
    EXPECT_EQ(touchOf(true, 1, ScoutSkill::attack, std::nullopt).code(), "A");
    // Without a skill the quality keeps its general word; the same quality on an attack would read
    // "Blocked".
    EXPECT_EQ(ReviewChainChip::accessibilityText(touchOf(true, std::nullopt, std::nullopt, ScoutQuality::poor)),
              "Us, Touch Poor");
}

TEST_F(ReviewViewsTest, RowHeadingTimeOutcomeAndMarks) {
    ReviewResult r = resultWith(3, {1});
    // Only touches 0 and 1 are timed, and out of that pair the cases below change touch 1 alone;
    // touch 0 stays at 61000 as the time to fall back on.
    r.touches[1].videoTimeMs = 65000;
    r.touches[0].videoTimeMs = 61000;
    struct Case {
        // An index into the touches, or nullopt when no touch is singled out.
        std::optional<qint64> focus;
        std::optional<qint64> focusTime;
        std::optional<QString> shown;
    };
    // Each start is three seconds early: 65000 - 3000 = 62000 ms reads 1:02, and 61000 - 3000 =
    // 58000 ms reads 0:58. In the last case 2500 - 3000 would be negative, so the time is held at
    // 0:00.
    const QList<Case> cases = {
        {1, 65000, QString("1:02")},       // three seconds before the focused touch
        {1, std::nullopt, QString("0:58")}, // an untimed focus: the rally's first timed touch
        {std::nullopt, 65000, QString("0:58")},
        {1, 2500, QString("0:00")},
    };
    for (const Case& c : cases) {
        // A copy for each case, so that one case's focus and time do not carry over into the next.
        ReviewResult shown = r;
        shown.focus = c.focus;
        shown.touches[1].videoTimeMs = c.focusTime;
        ReviewResultRow row(shown, false, false, std::nullopt, false);
        ASSERT_TRUE(row.timeLabel());
        EXPECT_EQ(row.timeLabel()->text(), *c.shown);
    }
    ReviewResult untimed = resultWith(2, {0});
    ReviewResultRow plain(untimed, false, false, std::nullopt, false);
    // With no timed touch the label is missing altogether, not blank, so callers have to check for
    // null. The same holds for the match label and the pin mark when they are not asked for.
    EXPECT_EQ(plain.timeLabel(), nullptr);
    EXPECT_EQ(plain.titleLabel()->text(), "Set 2 · Rally 7");
    EXPECT_EQ(plain.matchLabel(), nullptr);
    EXPECT_EQ(plain.pinMark(), nullptr);
    EXPECT_EQ(plain.opacity(), 1);
    // `won` has three states: left unset the rally is "Open", and false makes it "Lost" in the row
    // below.
    EXPECT_NE(plain.findChild<QWidget*>("reviewOutcome-Open"), nullptr);

    untimed.won = false;
    // The tags in the note check that it is shown as typed. As rich text the label would swallow
    // them and draw the word in bold.
    ReviewResultRow marked(untimed, true, true, QStringLiteral("<b>Watch</b> the block"), true);
    EXPECT_EQ(marked.pinMark()->accessibleName(), "Pinned");
    EXPECT_NE(marked.hiddenMark(), nullptr);
    EXPECT_EQ(marked.opacity(), 0.5);
    EXPECT_EQ(marked.matchLabel()->text(), untimed.matchTitle);
    EXPECT_EQ(marked.noteLabel()->textFormat(), Qt::PlainText);
    EXPECT_NE(marked.findChild<QWidget*>("reviewOutcome-Lost"), nullptr);
}

// An empty list means any. Skills are written out as words in list order, joined by "or", while
// qualities appear as their signs, # for perfect and = for error.
TEST_F(ReviewViewsTest, StepCardWordsAndTeams) {
    ReviewFilter::Step step;
    EXPECT_EQ(StepCard::summary(step), "Any skill, any Quality");
    step.skills = {ScoutSkill::attack, ScoutSkill::serve};
    step.qualities = {ScoutQuality::perfect, ScoutQuality::error};
    EXPECT_EQ(StepCard::summary(step), "Attack or Serve, # =");
    EXPECT_EQ(StepCard::qualityWord(ScoutQuality::perfect, {ScoutSkill::attack}), "Kill");
    EXPECT_EQ(StepCard::qualityWord(ScoutQuality::poor, {ScoutSkill::attack}), "Blocked");
    EXPECT_EQ(StepCard::qualityWord(ScoutQuality::perfect, {ScoutSkill::serve}), "Ace");
    // A skill's own word is used only when that skill stands alone. Attack would say "Kill" and
    // serve "Ace", so a step with both falls back to the general "Perfect".
    EXPECT_EQ(StepCard::qualityWord(ScoutQuality::perfect, {ScoutSkill::attack, ScoutSkill::serve}), "Perfect");
    EXPECT_EQ(StepCard::playerText({7, std::nullopt, QStringLiteral("Ana Lund")}), "#7 Ana Lund");
    EXPECT_EQ(StepCard::playerText({7, std::nullopt, std::nullopt}), "#7");

    // `them` forgets a team member, keeps a shirt number; other teams keep both.
    ReviewFilter::Step member;
    // The member id ties this player to our team, and that is why `them` has to drop it. The shirt
    // number 21 further down carries no id and could belong to either side.
    member.player = ReviewPlayer{7, QStringLiteral("m7"), std::nullopt};
    EXPECT_FALSE(StepCard::withTeam(member, StepTeam::them).player);
    // This holds only because the call above left `member` alone: withTeam returns a changed step
    // and does not edit the one it is given.
    EXPECT_TRUE(StepCard::withTeam(member, StepTeam::either).player);
    ReviewFilter::Step number;
    number.player = ReviewPlayer{21, std::nullopt, std::nullopt};
    EXPECT_TRUE(StepCard::withTeam(number, StepTeam::them).player);
    // Toggling twice restores the list; the others keep their order.
    const QList<ScoutSkill> skills{ScoutSkill::dig, ScoutSkill::set};
    EXPECT_EQ(StepCard::toggled(StepCard::toggled(skills, ScoutSkill::serve), ScoutSkill::serve), skills);
    EXPECT_EQ(StepCard::toggled(skills, ScoutSkill::dig), QList<ScoutSkill>{ScoutSkill::set});
}

// A section appears only if the step's team allows it and it has entries. "Any player" stands
// first in each case, so with both lists empty it is the whole menu.
TEST_F(ReviewViewsTest, StepCardMenuFollowsTheTeamAndChipsWriteTheStep) {
    const QList<ReviewPlayer> ours{{4, QStringLiteral("m4"), QStringLiteral("Bea")}};
    const QList<qint64> theirs{21};
    struct Case {
        StepTeam team;
        QList<ReviewPlayer> players;
        QList<qint64> numbers;
        QStringList entries;
    };
    const QList<Case> cases = {
        {StepTeam::them, ours, theirs, {"Any player", "[Their players]", "#21"}},
        {StepTeam::us, ours, theirs, {"Any player", "[Our players]", "#4 Bea"}},
        {StepTeam::either, ours, theirs, {"Any player", "[Our players]", "#4 Bea", "[Their players]", "#21"}},
        {StepTeam::either, {}, {}, {"Any player"}},
    };
    for (const Case& c : cases) {
        ReviewFilter::Step step;
        step.team = c.team;
        StepCard card(1, step, c.players, c.numbers, false);
        EXPECT_EQ(menuTexts(card.playerMenu()), c.entries);
        // isHidden() and not isVisible(): the card is never shown, so isVisible() would be false
        // for every button, whether the card hid it or not.
        EXPECT_TRUE(card.removeButton()->isHidden());
    }
    ReviewFilter::Step step;
    StepCard card(2, step, ours, theirs, true);
    std::optional<ReviewFilter::Step> written;
    // The signal carries the whole step and not just the part that changed. Nothing is handed back
    // to the card here, so its chips, words and player button must follow from its own copy of the
    // step.
    QObject::connect(&card, &StepCard::stepChanged, [&](const ReviewFilter::Step& s) { written = s; });
    card.skillChip(ScoutSkill::attack)->click();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->skills, QList<ScoutSkill>{ScoutSkill::attack});
    EXPECT_TRUE(card.skillChip(ScoutSkill::attack)->isChecked());
    // Choosing attack as the only skill also renames the quality chips; before that click no skill
    // was set to give them such a word.
    EXPECT_EQ(card.qualityChip(ScoutQuality::perfect)->accessibleName(), "Kill");
    card.qualityChip(ScoutQuality::error)->click();
    EXPECT_EQ(written->qualities, QList<ScoutQuality>{ScoutQuality::error});
    // The heading counts as an action too: 0 is "Any player", 1 the heading and 2 the first of our
    // players.
    card.playerMenu()->actions().at(2)->trigger(); // "#4 Bea"
    EXPECT_EQ(written->player->teamMemberId, "m4");
    EXPECT_EQ(card.playerButton()->accessibleName(), "Player: #4 Bea");
    // Stands in for a click on the picker and passes the team as its enum's int. The player chosen
    // just before has the member id m4, so the change to `them` must clear it in the step that
    // goes out.
    card.teamPicker()->selectionChanged(int(StepTeam::them));
    EXPECT_FALSE(written->player);
    EXPECT_EQ(card.titleLabel()->text(), "Touch 2");
    EXPECT_FALSE(card.removeButton()->isHidden());
}

// At the normal and the largest text size, in both appearances, in a card as wide as the
// builder's column: the chips' titles grow with the text and fit their chips (they take fewer
// columns), the chosen quality's title reads on its fill, and the number fits its circle.
TEST_F(ReviewViewsTest, AStepCardsChipsAndNumberHoldTheirTextsAtEveryTextSize) {
    for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5})
        for (const char* appearance : {"light", "dark"}) {
            SCOPED_TRACE(appearance);
            SCOPED_TRACE(int(size));
            // Size and appearance are set before the card is made, so each of the four rounds
            // measures a card built under its own settings.
            BCEnvironment::instance().setTypeSize(size);
            BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(appearance));
            QWidget window;
            auto* layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            ReviewFilter::Step step;
            step.skills = {ScoutSkill::reception};
            auto* card = new StepCard(1, step, {}, {}, false);
            layout->addWidget(card);
            // The stretch takes up the spare height. Without it the layout would pull the card to
            // the window's full 1600, and chips too low for their text could pass the height
            // check.
            layout->addStretch(1);
            window.resize(385, 1600);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            QPushButton* chosen = card->qualityChip(ScoutQuality::poor);
            chosen->click();
            settle();
            ASSERT_TRUE(chosen->isChecked());
            QList<QPushButton*> chips;
            for (const char* prefix : {"reviewSkill-", "reviewQuality-"})
                for (QWidget* w : findAll(card, QString::fromLatin1(prefix)))
                    chips << qobject_cast<QPushButton*>(w);
            // Skill and quality chips together. The count guards the loop below, which would pass
            // without measuring anything if the name prefixes stopped matching.
            ASSERT_EQ(chips.size(), 13);
            for (QPushButton* chip : chips) {
                SCOPED_TRACE(chip->objectName().toStdString());
                EXPECT_EQ(chip->font().pixelSize(), BC::Typography::subheadline().pixelSize());
                // A title such as "A Attack" is measured in two parts: the code up to the first
                // space in bold, and the rest, space included, in the chip's own font. Measuring
                // it all in the regular font would come out too narrow.
                QFont bold = chip->font();
                bold.setBold(true);
                const QString code = chip->text().section(QLatin1Char(' '), 0, 0);
                const int title = QFontMetrics(bold).horizontalAdvance(code) +
                                  chip->fontMetrics().horizontalAdvance(chip->text().mid(code.size()));
                // The 8 pixels are kept back for both sides together, so a title that just touches
                // the chip's edges fails.
                EXPECT_LE(title, chip->width() - 8) << chip->text().toStdString();
                EXPECT_LE(chip->fontMetrics().height(), chip->height());
            }
            EXPECT_GE(testsupport::ui::textContrast(chosen, 3), 4.5);
            const QWidget* badge = find<QWidget>(card, "reviewStepBadge");
            const auto* number = badge->findChild<BCTextLabel*>();
            ASSERT_TRUE(number);
            EXPECT_TRUE(testsupport::ui::labelTextFits(number)) << badge->width() << "x" << badge->height();
        }
    // The last round leaves the shared environment in dark, so the choice is withdrawn here before
    // another test builds its widgets.
    BCEnvironment::instance().setPreferredAppearance(QString());
}

TEST_F(ReviewViewsTest, StepBuilderAddsRemovesAndLinksSteps) {
    ReviewStepBuilder builder;
    QList<ReviewFilter> written;
    // Plays the part of the builder's owner: each filter it sends out comes straight back through
    // setFilter while the signal is still being delivered. The builder must therefore bear having
    // its cards replaced in the middle of handling a click on one of them.
    QObject::connect(&builder, &ReviewStepBuilder::filterChanged, [&](const ReviewFilter& f) {
        written << f;
        builder.setFilter(f, {}, {});
    });
    ReviewFilter filter = ReviewFilter::make(QStringLiteral("Chain"));
    // Cleared so that the test starts from no steps, whatever make() puts into a new filter.
    filter.steps.clear();
    builder.setFilter(filter, {}, {});
    EXPECT_TRUE(builder.cards().isEmpty());
    // There is one text between each two neighbouring steps and one closing text after the last.
    // With no steps only the closing one is left.
    EXPECT_EQ(builder.connectorTexts(), QStringList{"then, the Rally ends"});
    builder.addButton()->click();
    ASSERT_EQ(builder.cards().size(), 1);
    EXPECT_EQ(written.last().steps.first().team, StepTeam::us);
    // A lone step cannot be removed, so the button appears only once there is something else to
    // keep.
    EXPECT_TRUE(builder.cards().first()->removeButton()->isHidden());

    // A step after `them` is `them`, in the same possession.
    ReviewFilter::Step them;
    them.team = StepTeam::them;
    // The builder's edits went into `written`, not into this filter, so the steps are set here in
    // full. The change of team between the two reads as the next possession; the step added after
    // `them` has the same team and so stays in the same possession.
    filter.steps = {ReviewFilter::Step{}, them};
    builder.setFilter(filter, {}, {});
    builder.addButton()->click();
    EXPECT_EQ(written.last().steps.last().team, StepTeam::them);
    EXPECT_EQ(builder.connectorTexts(),
              (QStringList{"then, next possession", "then, same possession", "then, the Rally ends"}));
    // Removing the first renumbers the others.
    builder.cards().first()->removeButton()->click();
    // Three steps less the first leaves the two of `them`, and the titles count from the new
    // positions.
    EXPECT_EQ(written.last().steps.size(), 2);
    EXPECT_EQ(builder.cards().first()->titleLabel()->text(), "Touch 1");
    EXPECT_EQ(builder.cards().first()->step().team, StepTeam::them);

    // Six steps: no "Add step" until one goes; seven arriving are all shown, all removable.
    filter.steps = QList<ReviewFilter::Step>(6, ReviewFilter::Step{});
    builder.setFilter(filter, {}, {});
    EXPECT_TRUE(builder.addButton()->isHidden());
    // Six is the limit for adding, not for showing: a longer filter from elsewhere must not lose
    // steps just by being opened.
    filter.steps.append(ReviewFilter::Step{});
    builder.setFilter(filter, {}, {});
    EXPECT_EQ(builder.cards().size(), 7);
    EXPECT_FALSE(builder.cards().last()->removeButton()->isHidden());
    // Two removals are needed, as seven less one is still the full six. The cards are asked for
    // again each time because the handler above has handed the filter back in between, and a kept
    // pointer could be out of date.
    builder.cards().last()->removeButton()->click();
    builder.cards().last()->removeButton()->click();
    EXPECT_FALSE(builder.addButton()->isHidden());

    // The name goes out as typed, blank included.
    builder.nameField()->clear();
    // QLineEdit sends textEdited only for a user's typing, not for clear(), so the test sends it
    // by hand.
    builder.nameField()->textEdited(QString());
    EXPECT_EQ(written.last().name, QString());
    builder.outcomePicker()->selectionChanged(int(ReviewFilter::Outcome::weScore));
    EXPECT_EQ(written.last().outcome, ReviewFilter::Outcome::weScore);
    builder.showsPicker()->selectionChanged(int(ReviewFilter::Shows::touches));
    EXPECT_EQ(written.last().shows, ReviewFilter::Shows::touches);
}

// A step builder built in light and switched to dark paints its cards, chips, badges, rims and
// connector bars as one built in dark does.
TEST_F(ReviewViewsTest, TheStepBuilderFollowsASwitchToTheDarkAppearance) {
    ReviewFilter filter = ReviewFilter::make(QStringLiteral("Chain"));
    ReviewFilter::Step step;
    step.skills = {ScoutSkill::attack};
    step.qualities = {ScoutQuality::perfect};
    // Two steps, so that there is a connector to compare. The first has attack chosen and S not,
    // which covers a filled chip and an empty one on the same card.
    filter.steps = {step, ReviewFilter::Step{}};
    // Keeps both windows alive to the end; each builder is a child of its window and would go with
    // it while still being compared.
    std::vector<std::unique_ptr<QWidget>> windows;
    const auto build = [&] {
        auto window = std::make_unique<QWidget>();
        auto* builder = new ReviewStepBuilder(window.get());
        builder->setFilter(filter, {}, {});
        window->resize(460, 1100);
        // The window has no layout, so the builder is sized by hand, and equally in both builds,
        // or the pictures could differ in more than colour.
        builder->resize(460, 1100);
        window->show();
        settle();
        windows.push_back(std::move(window));
        return builder;
    };
    // Grabs the whole window and cuts out the widget's place, so that whatever the parents paint
    // behind it is in the picture too. Grabbing the widget alone would leave that out.
    const auto shown = [](QWidget* w) {
        QWidget* window = w->window();
        return window->grab().toImage().copy(QRect(w->mapTo(window, QPoint()), w->size()));
    };
    const QStringList ids{"reviewOutcomeCard", "reviewStepLinkBar", "reviewStepBadge", "reviewSkill-A",
                          "reviewSkill-S", "reviewQuality-0", "reviewQuality-5"};
    // Takes the first match in either builder, so the same piece is compared in both, and null if
    // there is none.
    const auto first = [](ReviewStepBuilder* builder, const QString& id) {
        const QList<QWidget*> all = testsupport::ui::findAllExact(builder, id);
        return all.isEmpty() ? nullptr : all.first();
    };
    ReviewStepBuilder* switched = build();
    QMap<QString, QImage> light;
    for (const QString& id : ids) {
        ASSERT_TRUE(first(switched, id)) << id.toStdString();
        // Taken before the switch, since the same widgets are repainted dark afterwards. The check
        // above it matters because the grab uses the pointer at once.
        light[id] = shown(first(switched, id));
    }
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("dark"));
    settle();
    ReviewStepBuilder* fresh = build();
    for (const QString& id : ids) {
        const QImage dark = shown(first(fresh, id));
        if (id != "reviewStepBadge") { // the action colour is the same in both
            EXPECT_NE(light[id], dark) << id.toStdString(); // the case tells the appearances apart
        }
        EXPECT_EQ(shown(first(switched, id)), dark) << id.toStdString();
    }
    BCEnvironment::instance().setPreferredAppearance(QString());
}

TEST_F(ReviewViewsTest, PlayerBarFollowsThePlayerAndItsFailure) {
    auto* engine = new ScriptedPlaybackEngine;
    TrainingVideoPlayback playback(engine);
    // Whatever playback waits for through `sleep` would take an hour, so no delay runs out during
    // the test. The token is passed on so that the wait can still be cancelled.
    playback.sleep = [](std::chrono::milliseconds, CancellationToken cancel) -> QCoro::Task<void> {
        co_await sleepFor(std::chrono::hours(1), cancel);
    };
    MatchVideoPlayerView view(playback);
    view.resize(640, 420);
    view.show();
    settle();
    EXPECT_EQ(view.positionLabel()->text(), "0:00");
    EXPECT_EQ(view.lengthLabel()->text(), "0:00");
    // With no length yet the slider keeps a range of 100 and not an empty one.
    EXPECT_EQ(view.slider()->maximum(), 100);
    EXPECT_FALSE(view.playButton()->isEnabled());
    EXPECT_EQ(MatchVideoPlayerView::positionValue(0, 0), "0 of 0 seconds");

    QTemporaryDir dir;
    const QString movie = dir.filePath("clip.mp4");
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One byte is enough: the scripted engine decodes nothing, and the length comes from ready()
    // below.
    file.write("x");
    file.close();
    auto load = playback.load(QUrl::fromLocalFile(movie));
    // ready() has to come after the load has reached the engine and before the await. Awaiting
    // first would wait for an answer that only the next line gives.
    ASSERT_TRUE(testsupport::spinUntil([&] { return engine->current == PlaybackEngine::Status::loading; }));
    engine->ready(125000);
    testsupport::await(std::move(load));
    engine->report(59900);
    settle();
    // Part seconds are cut off, not rounded: 59900 ms is still 0:59. The length of 125000 ms gives
    // 2:05.
    EXPECT_EQ(view.positionLabel()->text(), "0:59");
    EXPECT_EQ(view.lengthLabel()->text(), "2:05");
    EXPECT_EQ(MatchVideoPlayerView::positionValue(view.scrubTime(), playback.duration()), "59 of 125 seconds");
    EXPECT_TRUE(view.playButton()->isEnabled());
    EXPECT_EQ(view.playButton()->accessibleName(), "Play video");
    view.playButton()->click();
    EXPECT_TRUE(playback.playing());
    // The name says what the next press does, so it turns to "Pause" while the video plays.
    EXPECT_EQ(view.playButton()->accessibleName(), "Pause video");

    // A drag leads the slider; the player is sought where it ends and stays paused.
    view.beginDrag();
    EXPECT_FALSE(playback.playing());
    view.dragTo(30);
    // A position report during the drag must not move the label, which would otherwise jump back
    // from 0:30 to 0:59 under the user's hand.
    engine->report(59900);
    settle();
    EXPECT_EQ(view.positionLabel()->text(), "0:30");
    view.endDrag();
    // The view counts in seconds and the engine in milliseconds, so second 30 is sought as 30000.
    EXPECT_EQ(engine->seeks.last(), 30000);
    EXPECT_FALSE(playback.playing());

    playback.setFailure(QStringLiteral("The video couldn’t load. Close it and try again."));
    settle();
    EXPECT_TRUE(view.showsUnavailable());
    EXPECT_EQ(view.unavailable()->accessibleDescription(), "The video couldn’t load. Close it and try again.");
    // Clearing the failure brings the player back; the panel follows the current state and does
    // not stay once shown.
    playback.setFailure(std::nullopt);
    settle();
    EXPECT_FALSE(view.showsUnavailable());
}

TEST_F(ReviewViewsTest, ReviewVideoStartsAndNotices) {
    ReviewResult r = resultWith(3, {0, 2});
    r.touches[0].videoTimeMs = 1000;
    r.touches[2].videoTimeMs = 10000;
    struct Case {
        std::optional<qint64> focus;
        bool whole;
        std::optional<qint64> start;
    };
    // Focus 2 starts at 10000 - 3000 = 7000. The whole rally goes by its first timed touch, where
    // 1000 - 3000 is held at 0; a result without a focus does the same even when the whole is not
    // asked for.
    const QList<Case> cases = {{2, false, 7000}, {2, true, 0}, {0, false, 0}, {std::nullopt, false, 0}};
    for (const Case& c : cases) {
        ReviewResult shown = r;
        shown.focus = c.focus;
        EXPECT_EQ(ReviewVideo::startMs(shown, c.whole), c.start);
    }
    // Touch 2 loses its time but stays the focus, so the start comes from touch 0: 45000 - 3000 =
    // 42000.
    r.touches[2].videoTimeMs.reset();
    r.touches[0].videoTimeMs = 45000;
    r.focus = 2;
    EXPECT_EQ(ReviewVideo::startMs(r, false), 42000); // an untimed focus falls back to the rally

    // Without any time: the notice, and the surface shows it on the black panel.
    auto* engine = new ScriptedPlaybackEngine;
    ReviewVideo video(nullptr, nullptr, engine);
    // Declared after the video it shows, so it is destroyed first.
    ReviewVideoSurface surface(video);
    surface.resize(480, 270);
    surface.show();
    // resultWith sets no times, so there is no start to play from, and the video has to give up
    // before it touches the engine.
    testsupport::await(video.play(resultWith(2, {0}), false));
    settle();
    EXPECT_EQ(video.notice(), QString::fromUtf8(ReviewVideo::noTimeText));
    EXPECT_FALSE(surface.showsPlayer());
    EXPECT_EQ(surface.noticeLabel()->text(), QString::fromUtf8(ReviewVideo::noTimeText));
    EXPECT_EQ(engine->prepared, 0) << "readied for a result it cannot play";
    // A timed result of a match with no video anywhere: the no-video sentence. The player
    // was readied as the video was looked for, once.
    testsupport::await(video.play(r, false));
    settle();
    // The count runs over both calls: none from the untimed result, one from this one.
    EXPECT_EQ(engine->prepared, 1);
    // Finding no video must also end the preparing state, so that the notice is the final answer
    // and not a step on the way.
    EXPECT_FALSE(video.preparing());
    EXPECT_EQ(video.notice(), QString::fromUtf8(ReviewVideo::noVideoText));
    // stop() is allowed when nothing was found to play, and it leaves no source behind.
    video.stop();
    EXPECT_FALSE(video.source());
}
