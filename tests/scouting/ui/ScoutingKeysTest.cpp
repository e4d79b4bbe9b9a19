// Whole rallies typed as keys on the scouting screen: the log, the score line and
// the hint after every key; keys that are refused; the space bar; the menu.
#include "ScoutingScreenFixture.h"

#include "design/BCButton.h"
#include "design/BCIcon.h"
#include "design/BCSymbolLabel.h"

#include "scouting/ui/ScoutingUiKit.h"

#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QStatusBar>

using namespace scoutui;
using testsupport::ui::find;
using testsupport::ui::settle;

namespace {

struct KeyStep {
    QString key; // one character; "\r" Return, "\b" Delete
    QString log;
    QString score;
    QString hint;
};

TEST_F(ScoutingScreenTest, ADoneScoutsStatusRowSaysWhetherItReachedTheTeam) {
    show(started());
    auto* note = find<QLabel>(screen, "scoutStatusNote");
    auto* symbol = note->parentWidget()->findChild<BCSymbolLabel*>();
    ASSERT_NE(symbol, nullptr);
    struct Case {
        MatchScoutDraft::Status status;
        std::optional<QString> error;
        const char* symbol;
        QString text;
    };
    const Case cases[] = {
        {MatchScoutDraft::Status::synced, std::nullopt, "checkmark.icloud", "Done and saved for the team."},
        {MatchScoutDraft::Status::queued, std::nullopt, "icloud.slash",
         "Done and saved on this computer. It reaches the team once you’re online."},
        {MatchScoutDraft::Status::queued, QString("The server is busy."), "icloud.slash",
         "Done and saved on this computer. Not yet sent to the team: The server is busy."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol + (" " + c.text).toStdString());
        MatchScoutDraft done = workspace->draft();
        done.status = c.status;
        done.lastSyncError = c.error;
        workspace->replaceDraft(done);
        settle();
        EXPECT_TRUE(note->isVisibleTo(screen));
        EXPECT_TRUE(symbol->isVisibleTo(screen));
        EXPECT_EQ(note->text(), c.text);
        EXPECT_EQ(symbol->symbol(), c.symbol);
        EXPECT_TRUE(BCIcon::isKnown(symbol->symbol()));
    }
}

} // namespace

TEST_F(ScoutingScreenTest, TypedRalliesShowTheLogScoreAndHintAfterEveryKey) {
    show(started());
    const QString s10 = "Set 1. Lions 1, Bears 0. Lions serving.";
    const QList<KeyStep> steps{
        {"#", "set", "Set 1. Lions 0, Bears 0. Lions serving.", "Serve · #1 P1 | Type or click where it started"},
        {"\r", "set Sh1#", s10, "Serve · #1 P1 | Choose the Quality"},
        {"+", "set Sh1#", s10, "Serve · #1 P1 | Type or click where it started"},
        {"1", "set Sh1#", s10, "Serve · #1 P1 | Type or click where it landed"},
        {"5", "set Sh1#", s10, "Serve · #1 P1 | Confirm"},
        {"\r", "set Sh1# Sh1+", s10, "Reception · no number | Choose the Quality"},
        {"7", "set Sh1# Sh1+", s10, "Reception · #7 | Choose the Quality"},
        {"#", "set Sh1# Sh1+", s10, "Reception · #7 | Confirm"},
        {"\r", "set Sh1# Sh1+ Ra7#", s10, "Set · no number | Choose the Quality"},
        {"2", "set Sh1# Sh1+ Ra7#", s10, "Set · #2 | Choose the Quality"},
        {"+", "set Sh1# Sh1+ Ra7#", s10, "Set · #2 | Confirm"},
        {"\r", "set Sh1# Sh1+ Ra7# Ea2+", s10, "Attack · no number | Choose the Quality"},
        {"9", "set Sh1# Sh1+ Ra7# Ea2+", s10, "Attack · #9 | Choose the Quality"},
        {"#", "set Sh1# Sh1+ Ra7# Ea2+", s10, "Attack · #9 | Type or click where it started"},
        {"4", "set Sh1# Sh1+ Ra7# Ea2+", s10, "Attack · #9 | Type or click where it landed"},
        {"6", "set Sh1# Sh1+ Ra7# Ea2+", s10, "Attack · #9 | Confirm"},
        {"\r", "set Sh1# Sh1+ Ra7# Ea2+ Aa9#", "Set 1. Lions 1, Bears 1. Bears serving.", "Serve · #12 | Choose the Quality"},
        {"\b", "set Sh1# Sh1+ Ra7# Ea2+", s10, "Attack · no number | Choose the Quality"},
    };
    for (const KeyStep& step : steps) {
        if (step.key == "\r")
            key(Qt::Key_Return);
        else if (step.key == "\b")
            key(Qt::Key_Backspace);
        else
            key(step.key.at(0));
        settle();
        SCOPED_TRACE(step.key.toStdString());
        EXPECT_EQ(log(), step.log);
        EXPECT_EQ(scoreLine(), step.score);
        EXPECT_EQ(hint(), step.hint);
        EXPECT_EQ(failureText(), QString());
    }
    // The entry bar shows the same: the pending quality chosen, the expected skill outlined.
    key('+');
    settle();
    EXPECT_TRUE(find<ScoutEntryButton>(screen, "scoutQuality-Positive")->isChosen());
    EXPECT_TRUE(find<ScoutEntryButton>(screen, "scoutSkill-A")->isChosen());
}

TEST_F(ScoutingScreenTest, AKeyDecidesAgainstTheStateAtKeyTime) {
    show(started());
    // "#" and Return arrive before anything is redrawn: Return still confirms.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keyClick(target, '#');
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_EQ(log(), "set Sh1#");
    settle();
    EXPECT_EQ(scoreLine(), "Set 1. Lions 1, Bears 0. Lions serving.");
}

TEST_F(ScoutingScreenTest, AShiftedLetterWithNoItemOfItsOwnDoesNothing) {
    // Serve's key equivalent is a plain "s"; Shift+S and Ctrl+Shift+L are no item's.
    const QKeyEvent plain(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, "s");
    ASSERT_TRUE(ScoutingCommands::shortcutFor(plain, false));
    const QKeyEvent shifted(QEvent::KeyPress, Qt::Key_S, Qt::ShiftModifier, "S");
    EXPECT_FALSE(ScoutingCommands::shortcutFor(shifted, false));
    const QKeyEvent shiftedCommand(QEvent::KeyPress, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, "L");
    EXPECT_FALSE(ScoutingCommands::shortcutFor(shiftedCommand, false));
    const QKeyEvent command(QEvent::KeyPress, Qt::Key_L, Qt::ControlModifier, "l");
    EXPECT_TRUE(ScoutingCommands::shortcutFor(command, false));
    // Typed into the screen during a reception, Shift+S changes nothing.
    show(started());
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QTest::keyClick(target, '#');
    QTest::keyClick(target, Qt::Key_Return);
    settle();
    const QString before = hint();
    const QString logged = log();
    QTest::keyClick(target, 'S', Qt::ShiftModifier);
    settle();
    EXPECT_EQ(hint(), before);
    EXPECT_EQ(log(), logged);
}

TEST_F(ScoutingScreenTest, TheTeamButtonsShowWholeNamesWhereThereIsRoom) {
    show(started());
    const QFontMetrics metrics(BC::font(BC::TextStyle::subheadline, QFont::DemiBold));
    const auto wholeNames = [&] {
        for (const QString side : {"home", "away"}) {
            auto* button = find<QAbstractButton>(screen, "scoutSide-" + side);
            SCOPED_TRACE(button->text().toStdString());
            EXPECT_GE(button->width(), metrics.horizontalAdvance(button->text()) + 16);
            // The whole name is painted in the button's text area, not elided.
            EXPECT_EQ(metrics.elidedText(button->text(), Qt::ElideRight, button->width() - 16), button->text());
        }
    };
    for (const QString& away : {QStringLiteral("Tigers Volley"), QStringLiteral("Falcons")}) {
        MatchScoutDraft named = workspace->draft();
        named.record.homeName = QStringLiteral("First Team");
        named.record.awayName = away;
        workspace->replaceDraft(named);
        screen->inputPanel()->setMinimumWidth(0);
        screen->inputPanel()->setMaximumWidth(QWIDGETSIZE_MAX);
        settle();
        wholeNames();
        // In a panel as narrow as the app's side column, the hint beside them wraps instead.
        screen->inputPanel()->setFixedWidth(330);
        settle();
        wholeNames();
    }
}

// Switched to dark while the screen is shown, the score line and the step hint take the dark
// colours of their tokens (they kept the light ones, dark on dark).
TEST_F(ScoutingScreenTest, TheScoreAndTheHintFollowTheAppearanceWhileShown) {
    show(started());
    BCEnvironment::instance().setPreferredAppearance(QStringLiteral("dark"));
    settle();
    const QList<QColor> dark{BC::Assets::primaryText.resolve(BCColorScheme::dark),
                             BC::Assets::secondaryText.resolve(BCColorScheme::dark)};
    int checked = 0;
    for (QWidget* part : {find<QWidget>(screen, "scoutScore"), find<QWidget>(screen, "scoutStepHint")})
        for (QLabel* label : part->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            ++checked;
            EXPECT_TRUE(dark.contains(label->palette().color(QPalette::WindowText))) << label->text().toStdString();
        }
    EXPECT_GE(checked, 4);
    BCEnvironment::instance().setPreferredAppearance(QString());
}

// The text made the largest while the screen shows, and back: the score, the AI draft line,
// the step hint and the entry buttons (teams, Confirm, qualities with their words, skills and
// zones) take the new size's fonts, as at a start at that size (they kept the fonts they were
// built with until the workspace was opened again).
TEST_F(ScoutingScreenTest, TheScoreHintAndEntryButtonsFollowTheTextSizeWhileShown) {
    show(started());
    settle();
    QList<QWidget*> texts;
    for (const char* part : {"scoutScore", "scoutAIDraftStatus", "scoutStepHint"})
        for (QLabel* label : find<QWidget>(screen, part)->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts.append(label);
    const QList<ScoutEntryButton*> buttons = screen->inputPanel()->findChildren<ScoutEntryButton*>();
    for (ScoutEntryButton* button : buttons)
        texts.append(button);
    // The set, two teams and their scores, "AI draft" and its note, the hint's two lines; two
    // teams, Confirm, six qualities, seven skills and 18 zones.
    ASSERT_GE(texts.size(), 9 + 2 + 1 + 6 + 7 + 18);
    QHash<QWidget*, int> built;
    for (QWidget* w : texts)
        built.insert(w, w->font().pixelSize());
    // Every text style's size at the largest text is its size at the usual one times the scale.
    const double scale = BC::typeScale(BC::DynamicTypeSize::accessibility5) / BC::typeScale(BC::DynamicTypeSize::large);
    const auto qualityHeight = [] {
        return QFontMetrics(BC::Typography::title3()).height() +
               QFontMetrics(BC::font(BC::TextStyle::caption2, QFont::Normal)).height() + 8;
    };
    ScoutEntryButton* quality = nullptr;
    for (ScoutEntryButton* button : buttons)
        if (!quality && button->objectName().startsWith(u"scoutQuality-"))
            quality = button;
    ASSERT_TRUE(quality);
    for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::accessibility5, BC::DynamicTypeSize::large}) {
        const bool largest = size == BC::DynamicTypeSize::accessibility5;
        SCOPED_TRACE(largest ? "made the largest" : "back to the usual size");
        BCEnvironment::instance().setTypeSize(size);
        settle();
        for (QWidget* w : texts) {
            const QString text = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                          : qobject_cast<QAbstractButton*>(w)->text();
            const int expected = largest ? qRound(built.value(w) * scale) : built.value(w);
            EXPECT_EQ(w->font().pixelSize(), expected) << w->objectName().toStdString() << " \"" << text.toStdString() << '"';
        }
        // The quality's word under its symbol takes its new size too.
        EXPECT_EQ(quality->sizeHint().height(), std::max(44, qualityHeight()));
    }
}

// The ace that ends the set leaves the keys on for the receiver's contact, which joins its
// rally; then the set is over and entry waits for the next set.
TEST_F(ScoutingScreenTest, TheKeysStayOnForTheContactThatContinuesTheSetsLastPoint) {
    show(started());
    workspace->correctScore(24, 20, ScoutSide::home);
    settle();
    key('#');
    key(Qt::Key_Return);
    settle();
    ASSERT_EQ(log(), "set score Sh1#");
    ASSERT_EQ(workspace->session().state().sets.size(), 1);
    ASSERT_TRUE(screen->controls().has_value());
    EXPECT_TRUE(screen->controls()->inputsEnabled);
    workspace->switchEntrySide();
    key('r');
    key('=');
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(log(), "set score Sh1# Ra=");
    EXPECT_EQ(failureText(), QString());
    EXPECT_EQ(workspace->session().state().sets,
              (QList<ScoutSetResult>{{1, 25, 20, ScoutSide::home, ScoutSetResult::Reason::rules}}));
    ASSERT_TRUE(screen->controls().has_value());
    EXPECT_FALSE(screen->controls()->inputsEnabled);
}

TEST_F(ScoutingScreenTest, RefusedAndWithdrawnKeys) {
    // A scout whose set is not started: the setup sheet opens at once and entry is off.
    show(open(newDraft()));
    ASSERT_EQ(screen->sheet(), ScoutingScreen::Sheet::setup);
    ASSERT_TRUE(screen->currentSheet());
    EXPECT_FALSE(screen->controls().has_value());
    screen->setSheet(std::nullopt);
    settle();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(screen->controls().has_value());
    EXPECT_FALSE(screen->controls()->inputsEnabled);
    EXPECT_FALSE(screen->inputPanel()->isEnabled());
    EXPECT_DOUBLE_EQ(static_cast<QGraphicsOpacityEffect*>(screen->inputPanel()->graphicsEffect())->opacity(), 0.4);
    key('#');
    key(Qt::Key_Return);
    EXPECT_EQ(log(), "");
    // However the screen's and the bar's redraws fall, the bar stays off until the set starts.
    window->activateWindow();
    screen->setConfirmingDelete(true);
    screen->setConfirmingDelete(false);
    workspace->bindableFailure().setValue(QStringLiteral("Start the set first."));
    settle();
    EXPECT_FALSE(screen->inputPanel()->isEnabled());
    workspace->bindableFailure().setValue(std::nullopt);
    settle();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(find<BCButton>(screen, "scoutNextSet")->isVisibleTo(screen));
    EXPECT_EQ(find<BCButton>(screen, "scoutNextSet")->text(), "Start set 1");

    // The engine's refusal shows above the entry area.
    workspace->startSet({1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, ScoutSide::away);
    settle();
    key('+');
    key(Qt::Key_Return);
    key('9');
    key('9');
    key('#');
    key(Qt::Key_Return);
    settle();
    EXPECT_EQ(failureText(), "Choose the player first.");
    EXPECT_EQ(log(), "set Sa11+");

    // A sheet withdraws the controls: typed keys never reach the scout.
    screen->setSheet(ScoutingScreen::Sheet::substitution);
    settle();
    QTest::keyClick(static_cast<QWidget*>(screen->currentSheet()), '#');
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(log(), "set Sa11+");
    screen->setSheet(std::nullopt);
    settle();

    // A done scout takes no keys and shows its status row instead of the entry bar.
    MatchScoutDraft done = workspace->draft();
    done.status = MatchScoutDraft::Status::synced;
    workspace->replaceDraft(done);
    settle();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    key('s');
    key(Qt::Key_Backspace);
    EXPECT_EQ(log(), "set Sa11+");
    EXPECT_TRUE(find<QLabel>(screen, "scoutStatusNote")->isVisibleTo(screen));
    EXPECT_FALSE(screen->inputPanel()->isVisibleTo(screen));
    EXPECT_FALSE(find<BCButton>(screen, "scoutUndo")->isEnabled());
}

TEST_F(ScoutingScreenTest, SpaceTogglesPlaybackOncePerPress) {
    show(started());
    auto* field = new QLineEdit;
    window->statusBar()->addWidget(field);
    settle();
    video->length = 0;
    key(Qt::Key_Space);
    EXPECT_EQ(video->toggles, 0); // no video: the space passes on

    video->length = 120;
    emit video->playbackChanged();
    settle();
    key(Qt::Key_Space);
    EXPECT_EQ(video->toggles, 1);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
    QApplication::sendEvent(target, &repeat);
    EXPECT_EQ(video->toggles, 1); // holding it down toggles once
    key(Qt::Key_Space, Qt::ShiftModifier);
    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(video->toggles, 1);
    commands->refresh();
    EXPECT_EQ(commands->item("space")->text(), "Pause");

    // Typing in a text field keeps the space.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Space);
    EXPECT_EQ(video->toggles, 1);
    EXPECT_EQ(field->text(), " ");
    field->clearFocus();

    // A failed video, or an open sheet, leaves the space alone.
    video->problem = QStringLiteral("broken");
    key(Qt::Key_Space);
    EXPECT_EQ(video->toggles, 1);
    video->problem.reset();
    screen->setSheet(ScoutingScreen::Sheet::correction);
    settle();
    QTest::keyClick(window.get(), Qt::Key_Space);
    EXPECT_EQ(video->toggles, 1);
    screen->setSheet(std::nullopt);
    settle();

    // Skips stay inside the video.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    video->position = 4;
    window->setFocus();
    key(Qt::Key_Left, Qt::ShiftModifier);
    video->position = 116;
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(video->seeks, (QList<double>{0, 120}));
}

// The scouting keys are the scouting screen's: with the keyboard on a control beside the screen
// (the sidebar's rows, the status bar) Return, Space and the arrows do what they do there, and
// Tab leaves it; back on the screen they scout again.
TEST_F(ScoutingScreenTest, KeysOnAControlBesideTheScreenAreThatControls) {
    show(started());
    video->length = 120;
    emit video->playbackChanged();
    auto* beside = new QPushButton(QStringLiteral("Calendar"));
    auto* next = new QPushButton(QStringLiteral("Squad"));
    int pressed = 0;
    QObject::connect(beside, &QPushButton::clicked, beside, [&] { ++pressed; });
    window->statusBar()->addWidget(beside);
    window->statusBar()->addWidget(next);
    settle();
    const QString before = log();
    beside->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), beside);
    struct Press {
        Qt::Key key;
        int pressedAfter;
    } const presses[] = {{Qt::Key_Return, 1}, {Qt::Key_Space, 2}, {Qt::Key_Down, 2}, {Qt::Key_Right, 2}};
    for (const Press& p : presses) {
        SCOPED_TRACE(QKeySequence(p.key).toString().toStdString());
        QTest::keyClick(beside, p.key);
        settle();
        EXPECT_EQ(pressed, p.pressedAfter);
        EXPECT_EQ(log(), before) << "a scouting key taken from the button";
        EXPECT_EQ(video->toggles, 0);
        EXPECT_EQ(failureText(), QString());
    }
    // Tab goes on from the button.
    beside->setFocus();
    QTest::keyClick(beside, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), beside) << "the keyboard is held on the button";

    // Back on the screen, a key scouts again.
    screen->setFocus();
    key(Qt::Key_Space);
    EXPECT_EQ(video->toggles, 1);
}

// The screen opens with the keyboard on itself; Tab reaches each of its tools, Return presses
// the focused one and Escape brings the keyboard back to the scouting keys. The More menu's
// commands stand in the window's Scout menu too.
TEST_F(ScoutingScreenTest, TheToolsAreTabStopsAndTheirCommandsAreInTheScoutMenu) {
    show(started());
    ASSERT_EQ(QApplication::focusWidget(), screen);
    QStringList reached;
    for (int n = 0; n < 40; ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QWidget* now = QApplication::focusWidget(); now && screen->isAncestorOf(now))
            reached << now->objectName();
    }
    for (const char* tool : {"scoutClose", "scoutTheater", "scoutVoice", "scoutUndo", "scoutMore"})
        EXPECT_TRUE(reached.contains(QString::fromLatin1(tool))) << tool << " in " << reached.join(' ').toStdString();

    auto* theater = find<BCButton>(screen, "scoutTheater");
    theater->setFocus();
    QTest::keyClick(theater, Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), screen);
    const QString before = hint();
    key('#');
    settle();
    EXPECT_NE(hint(), before) << "back on the screen, a key scouts";

    commands->refresh();
    QStringList titles;
    for (QAction* action : commands->menu()->actions())
        if (action->isVisible())
            titles << action->text();
    for (const char* command : {"Substitution or libero\u2026", "Fix score or rotation\u2026", "Mark scout done\u2026",
                                "Delete scout\u2026"})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(command))) << command << " in " << titles.join(" | ").toStdString();
    for (QAction* action : commands->menu()->actions())
        if (action->text() == QString::fromUtf8("Substitution or libero\u2026"))
            action->trigger();
    EXPECT_EQ(screen->sheet(), ScoutingScreen::Sheet::substitution);
    screen->setSheet(std::nullopt);
    settle();
}

// One Escape ends the edit of a touch from wherever the keyboard is on the screen: the screen
// itself, or any of its tools (which the same Escape leaves for the scouting keys).
TEST_F(ScoutingScreenTest, OneEscapeEndsATouchsEditFromTheScreenOrAnyTool) {
    show(started());
    key('#');
    key(Qt::Key_Return);
    settle();
    ASSERT_EQ(log(), "set Sh1#");
    for (const char* from : {"", "scoutTheater", "scoutUndo", "scoutMore", "scoutClose"}) {
        SCOPED_TRACE(*from ? from : "the screen");
        workspace->editTouch(workspace->session().state().touches.first().id);
        settle();
        ASSERT_TRUE(workspace->editedTouch());
        QWidget* at = *from ? static_cast<QWidget*>(find<QWidget>(screen, from)) : static_cast<QWidget*>(screen);
        at->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), at);
        QTest::keyClick(at, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(workspace->editedTouch()) << "the edit is still open";
        EXPECT_EQ(QApplication::focusWidget(), screen);
        EXPECT_EQ(log(), "set Sh1#");
    }
}

// The Skill, Quality and Jersey Number submenus are greyed out whenever none of their items can
// be chosen (no scouting screen, a sheet over it), and open where one can.
TEST_F(ScoutingScreenTest, TheScoutSubmenusAreOffWhereNoneOfTheirItemsIsOn) {
    const auto states = [](ScoutingCommands& c) {
        QList<std::pair<bool, bool>> drawnAndAny; // the submenu's item in the Scout menu, any item of it on
        for (QMenu* sub : {c.skillMenu(), c.qualityMenu(), c.digitMenu()}) {
            bool any = false;
            for (QAction* a : sub->actions())
                any = any || (a->isEnabled() && a->isVisible());
            drawnAndAny.append({sub->menuAction()->isEnabled(), any});
        }
        return drawnAndAny;
    };
    const QList<std::pair<bool, bool>> allOff(3, {false, false});
    {
        QMainWindow bare;
        auto* alone = new ScoutingCommands(&bare);
        // Opened as the menu bar opens it.
        emit alone->menu()->aboutToShow();
        EXPECT_EQ(states(*alone), allOff) << "no scouting screen";
    }
    show(started());
    emit commands->menu()->aboutToShow();
    const auto scouting = states(*commands);
    EXPECT_TRUE(scouting[0].first) << "the skills can be keyed";
    for (const auto& [drawn, any] : scouting)
        EXPECT_EQ(drawn, any);
    screen->setSheet(ScoutingScreen::Sheet::correction);
    settle();
    emit commands->menu()->aboutToShow();
    EXPECT_EQ(states(*commands), allOff) << "a sheet over the screen";
    screen->setSheet(std::nullopt);
    settle();
    emit commands->menu()->aboutToShow();
    EXPECT_EQ(states(*commands), scouting) << "back on the screen";
}

TEST_F(ScoutingScreenTest, MenuTitlesInEachState) {
    // No scouting screen: every item off, the fallback titles.
    {
        QMainWindow bare;
        auto* alone = new ScoutingCommands(&bare);
        alone->refresh();
        QStringList titles;
        for (QAction* a : alone->items()) {
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
            titles.append(a->text());
        }
        for (const char* fallback : {"Play", "Confirm Touch", "Turn Voice On", "Enter Theater", "Show Touch Log",
                                     "Point to Our Team", "Point to Opponent"})
            EXPECT_TRUE(titles.contains(fallback)) << fallback;
        EXPECT_EQ(alone->digitMenu()->title(), "Jersey Number");
        EXPECT_EQ(alone->item("character#")->text(), "#  Ace");
    }

    show(started());
    commands->refresh();
    EXPECT_EQ(commands->item("space")->text(), "Play");
    EXPECT_FALSE(commands->item("space")->isEnabled()); // no video loaded
    EXPECT_TRUE(commands->item("characters")->isEnabled());
    EXPECT_EQ(commands->item("character#")->text(), "#  Ace");
    EXPECT_EQ(commands->item("character/")->text(), "/  Poor");
    EXPECT_EQ(commands->item("return")->text(), "Confirm Touch");
    EXPECT_FALSE(commands->item("character.")->isEnabled()); // no words heard
    EXPECT_FALSE(commands->item("characterl-command")->isEnabled());
    EXPECT_FALSE(commands->item("upArrow")->isVisible()); // entered by hand: no check section

    key('a');
    key('1');
    key('#');
    settle();
    commands->refresh();
    EXPECT_EQ(commands->item("character#")->text(), "#  Kill");
    EXPECT_EQ(commands->item("character/")->text(), "/  Blocked");
    EXPECT_EQ(commands->digitMenu()->title(), "Zone");
    key('t');
    settle();
    commands->refresh();
    EXPECT_EQ(commands->item("charactert")->text(), "Leave Theater");
    EXPECT_TRUE(commands->item("characterl-command")->isEnabled());
    EXPECT_EQ(commands->item("characterl-command")->text(), "Show Touch Log");
    key(Qt::Key_L, Qt::ControlModifier);
    settle();
    commands->refresh();
    EXPECT_TRUE(screen->theaterTouchLog());
    EXPECT_EQ(commands->item("characterl-command")->text(), "Hide Touch Log");
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(screen->theater());

    // Voice: off while the server offers no Rally Calls; the title follows the voice input.
    library->setRallyCallsAvailable(false);
    settle();
    commands->refresh();
    EXPECT_FALSE(commands->item("characterv")->isEnabled());
    library->setRallyCallsAvailable(true);
    settle();
    commands->refresh();
    ASSERT_TRUE(commands->item("characterv")->isEnabled());
    key('v');
    settle();
    commands->refresh();
    EXPECT_EQ(commands->item("characterv")->text(), "Turn Voice Off");
    key('v');
    settle();
    commands->refresh();
    EXPECT_EQ(commands->item("characterv")->text(), "Turn Voice On");

    // A sheet turns every item off.
    screen->setSheet(ScoutingScreen::Sheet::correction);
    settle();
    commands->refresh();
    for (QAction* a : commands->items())
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
}

TEST_F(ScoutingScreenTest, ClosingARallyCallKeepsTheWordsUntilItIsTaken) {
    show(started());
    const QList<TimedWord> words{TimedWord{QStringLiteral("serve"), 1000}, TimedWord{QStringLiteral("ace"), 1500}};
    library->setRallyCallsAvailable(false);
    workspace->bindableOpenRallyCall().setValue(words);
    key('.');
    EXPECT_EQ(workspace->openRallyCall(), words);
    EXPECT_TRUE(workspace->draft().rallyCalls.value_or(QList<RallyCall>{}).isEmpty());

    library->setRallyCallsAvailable(true);
    key('.');
    EXPECT_TRUE(workspace->openRallyCall().isEmpty());
    EXPECT_EQ(workspace->draft().rallyCalls.value_or(QList<RallyCall>{}).size(), 1);
}

// Signing out lets the screen and its route go while a Rally Call is still on its way
// to the server: the workspace (and the library it keeps) goes with them, and the
// screen's refresh keeps neither.
TEST_F(ScoutingScreenTest, TheScreensRefreshKeepsNoWorkspaceOnceTheScreenGoes) {
    auto opened = started();
    opened->bindableOpenRallyCall().setValue(
        QList<TimedWord>{TimedWord{QStringLiteral("serve"), 1000}, TimedWord{QStringLiteral("ace"), 1500}});
    opened->closeOpenRallyCall();
    show(std::move(opened));
    ASSERT_EQ(rallyCallRequests, 1); // held: the send is still waiting for its answer
    ASSERT_FALSE(workspace->sendingRallyCalls().isEmpty());

    const std::weak_ptr<ScoutingWorkspace> watched = workspace;
    window.reset();
    commands = nullptr;
    workspace.reset();
    settle();
    EXPECT_TRUE(watched.expired());
}
