// A coach's match through the application's real window on an X server against the
// development backend: two sets scouted by keyboard while the match video plays, the video
// added through the file dialog and uploaded, a touch clicked in the log to see it again,
// the scout marked done, the box score and the attack report of exactly the typed rallies,
// a video review of the scout, the player's own touches on her match page jumping the video
// to their moments, and the Rally Check controls over the playing video.
#include "ScoutJourney.h"
#include "ShellFixture.h"

#include "app/ui/AppStack.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "reports/desktop/ReportGrid.h"
#include "reports/ui/CountedMatchScoutSheet.h"
#include "ScoutsShare.h"
#include "scouting/rally/ScoutTouchLog.h"
#include "scouting/services/RallyCheckStore.h"
#include "scouting/ui/ScoutingScreen.h"
#include "support/ui/FileDialogDriver.h"
#include "support/video/RealPlayback.h"
#include "support/video/VideoFixtures.h"
#include "video/player/TrainingVideoPlayback.h"
#include "scouting/services/PlayerMatchStore.h"
#include "video/review/ui/PlayerMatchView.h"
#include "video/review/ui/RallyCheckView.h"

#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using namespace shelltest;
using namespace scoutjourney;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;
using testsupport::video::barHues;
using testsupport::video::whitePixels;

namespace {

// A report table's numbers as shown: each line by its player ("Team" for the total), each
// number by its column's headings from the top ("Attack K", "Serve SA", "Pts").
QMap<QString, QMap<QString, QString>> reportCells(const ReportGridView* grid) {
    QMap<QString, QMap<QString, QString>> lines;
    const ReportGrid::Model& model = grid->model();
    for (int line = 0; line < model.lines.size(); ++line) {
        QMap<QString, QString> cells;
        QString player;
        for (int column = 0; column < model.lines.at(line).values.size(); ++column) {
            const QRectF value = grid->valueRect(line, column);
            QStringList headings;
            for (int row = 0; row < model.header.size(); ++row)
                for (int cell = 0; cell < model.header.at(row).size(); ++cell) {
                    const QRectF box = grid->headerRect(row, cell);
                    if (box.left() <= value.center().x() && value.center().x() < box.right() &&
                        !model.header.at(row).at(cell).text.isEmpty())
                        headings << model.header.at(row).at(cell).text;
                }
            const QString text = model.lines.at(line).values.at(column).text;
            if (headings == QStringList{"Player"})
                player = text;
            else
                cells.insert(headings.join(' '), text);
        }
        lines.insert(player, cells);
    }
    return lines;
}

// Whether the window shows the test pattern's bars where `widget` lies, as the X server has it.
bool showsPicture(QWidget* widget) {
    if (!widget || !widget->isVisible())
        return false;
    settle();
    QWidget* window = widget->window();
    const QImage image = window->screen()->grabWindow(window->winId()).toImage();
    return barHues(image, QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())) >= 4;
}

// Whether the picture where `widget` lies moves on, as a playing video's does: a grab differs
// from the one before.
bool pictureMoves(QWidget* widget) {
    if (!showsPicture(widget))
        return false;
    QWidget* window = widget->window();
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    const QImage first = window->screen()->grabWindow(window->winId()).toImage().copy(area);
    return waitFor([&] {
        settle();
        return window->screen()->grabWindow(window->winId()).toImage().copy(area) != first;
    });
}

// The video times the server holds for the touches of the coach's scout of that match, in order.
QList<qint64> storedTouchTimes(const devbackend::DevBackend& backend, const QString& eventID) {
    QList<qint64> times;
    if (const devbackend::ScoutsShare* share = devbackend::scoutsShare(backend))
        for (const PrivateMatchScout& draft : share->drafts())
            if (draft.eventId == eventID)
                for (const MatchScoutDocument::Touch& touch : draft.activeVersion.document.touches)
                    if (touch.videoTimeMs)
                        times << *touch.videoTimeMs;
    return times;
}

class ScoutJourneyTest : public ShellTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "plays video on an X server";
        // No sound server can be reached: the videos play all the same.
        ASSERT_TRUE(testsupport::video::reachNoSoundServer()) << "a sound server answered";
        ShellTest::SetUp();
    }

    // Types one touch's keys once the video has played on since the last one, and waits
    // for the log to list it.
    void typeTouch(ScoutingScreen* screen, QSlider* position, const QString& keys) {
        ASSERT_TRUE(waitFor([&] { return position->value() >= lastTouchAt + 300; }, kStepWait))
            << "the video stopped at " << position->value();
        const qsizetype before = touchCodes(screen).size();
        typeKeys(app->mainWindow(), keys);
        ASSERT_TRUE(waitFor([&] { return touchCodes(screen).size() == before + 1; }, kStepWait))
            << keys.toStdString() << ": " << failureText(screen).toStdString();
        EXPECT_EQ(failureText(screen), QString()) << keys.toStdString();
        lastTouchAt = position->value();
        touchTimes << lastTouchAt;
    }

    // "Add video…", the file's path typed into the dialog's name field, Return.
    bool chooseVideoFile(const QString& path) {
        return clickShown(QStringLiteral("scoutAddVideo")) &&
               testsupport::ui::chooseInFileDialog(
                   testsupport::ui::shownFileDialog(QStringLiteral("scoutVideoFileChooser")), {path});
    }

    int lastTouchAt = -1000;
    QList<int> touchTimes; // where the video stood as each touch was confirmed, in ms
    // Each touch as typed: the quality, a jersey number where the log predicts none, Return.
    const QStringList set1{"#\r", "=\r", "+\r",   "7#\r", "2#\r", "9#\r", "#\r",
                           "=\r", "+\r", "11+\r", "2+\r", "9=\r", "=\r"};
    const QStringList set2{"+\r", "1#\r", "2#\r", "11#\r", "#\r", "=\r", "=\r", "#\r"};
    // The touches those keys make, as the log reads them out, newest first ("%1" the opponent).
    const QStringList loggedTouches{"Serve, Ace, First Team #11 · set 2",
                                    "Serve, Error, %1 · set 2",
                                    "Serve, Error, First Team #7 · set 2",
                                    "Serve, Ace, First Team #7 · set 2",
                                    "Attack, Kill, First Team #11 · set 2",
                                    "Set, Perfect, First Team #2 · set 2",
                                    "Reception, Perfect, First Team #1 · set 2",
                                    "Serve, Positive, %1 · set 2",
                                    "Serve, Error, %1 · set 1",
                                    "Attack, Error, First Team #9 · set 1",
                                    "Set, Positive, First Team #2 · set 1",
                                    "Reception, Positive, First Team #11 · set 1",
                                    "Serve, Positive, %1 · set 1",
                                    "Serve, Error, First Team #7 · set 1",
                                    "Serve, Ace, First Team #7 · set 1",
                                    "Attack, Kill, First Team #9 · set 1",
                                    "Set, Perfect, First Team #2 · set 1",
                                    "Reception, Perfect, First Team #7 · set 1",
                                    "Serve, Positive, %1 · set 1",
                                    "Serve, Error, First Team #2 · set 1",
                                    "Serve, Ace, First Team #2 · set 1"};

    // The report of one match, once loaded: the match picked from the scope menu, and the
    // coach's new scout counted when the match waits for the choice.
    bool showMatchReport(const QString& kind, const QString& title) {
        const auto loaded = [&] {
            auto* heading = shown<QLabel>("reportTitle");
            return heading && heading->text().startsWith(kind) && !shown<QWidget>("reportProgress");
        };
        if (!waitFor(loaded, kStepWait) ||
            !waitFor([] { return shown<QToolButton>("reportScope") != nullptr; }, kStepWait))
            return false;
        // The earliest match is the last of its name in the menu.
        if (shown<QToolButton>("reportScope")->text() != title &&
            !pickFromMenu(shown<QToolButton>("reportScope"), title, true, true))
            return false;
        if (!waitFor([&] { return loaded() && shown<QToolButton>("reportScope")->text() == title; },
                     kStepWait))
            return false;
        // A match with a second scout waits for the coach's choice: the notice of that match
        // (several matches may share its name) offers the new scout.
        // The notices are made again after each sheet: looked up afresh for each try.
        const auto matchNotices = [&] {
            QList<QAbstractButton*> buttons;
            for (QWidget* notice : findAll(shown<QWidget>("reportDetail"), "reportNotice")) {
                auto* choose = notice->findChild<QAbstractButton*>("reportNoticeChoose");
                QLabel* text = notice->findChild<QLabel*>();
                if (notice->objectName() == "reportNotice" && choose && text &&
                    text->text().startsWith(title))
                    buttons << choose;
            }
            return buttons;
        };
        for (int tried = 0; tried < matchNotices().size(); ++tried) {
            QAbstractButton* choose = matchNotices().at(tried);
            QTest::mouseClick(choose, Qt::LeftButton, {}, choose->rect().center());
            if (!waitFor([] { return shownOf<CountedMatchScoutSheet>() != nullptr; }, kStepWait))
                return false;
            auto* sheet = shownOf<CountedMatchScoutSheet>();
            QAbstractButton* ours = nullptr;
            const auto findOurs = [&] {
                for (QWidget* row : findAll(sheet, "countedScout-"))
                    if (row->accessibleDescription().contains(QString::fromUtf8("2 sets · 21 Touches")))
                        ours = qobject_cast<QAbstractButton*>(row);
                return ours != nullptr;
            };
            if (!waitFor(findOurs, std::chrono::seconds(3))) {
                sheet->reject();
                waitFor([] { return !shownOf<CountedMatchScoutSheet>(); });
                continue;
            }
            QTest::mouseClick(ours, Qt::LeftButton, {}, ours->rect().center());
            if (!waitFor([&] { return sheet->confirmButton()->isEnabled(); }, kStepWait))
                return false;
            QTest::mouseClick(sheet->confirmButton(), Qt::LeftButton, {},
                              sheet->confirmButton()->rect().center());
            if (!waitFor([] { return !shownOf<CountedMatchScoutSheet>(); }, kStepWait))
                return false;
            break;
        }
        return waitFor([&] { return loaded() && shown<QLabel>("reportTitle")->text().contains(title); },
                       kStepWait);
    }

    // Each player's numbers the report shows, as expected.
    // With `exactLines`, the players listed are exactly those expected.
    void expectReport(const QMap<QString, QMap<QString, QString>>& expected, bool exactLines) {
        QMap<QString, QMap<QString, QString>> cells;
        for (ReportGridView* grid : shown<QWidget>("reportDetail")->findChildren<ReportGridView*>())
            if (grid->isVisible())
                cells.insert(reportCells(grid));
        QStringList shownLines;
        for (auto line = cells.begin(); line != cells.end(); ++line) {
            QStringList parts;
            for (auto cell = line->begin(); cell != line->end(); ++cell)
                parts << cell.key() + " " + cell.value();
            shownLines << line.key() + ": " + parts.join(", ");
        }
        if (exactLines) {
            EXPECT_EQ(QStringList(cells.keys()).join(", ").toStdString(),
                      QStringList(expected.keys()).join(", ").toStdString())
                << shownLines.join("\n").toStdString();
        }
        for (auto line = expected.begin(); line != expected.end(); ++line)
            for (auto cell = line->begin(); cell != line->end(); ++cell)
                EXPECT_EQ(cells.value(line.key()).value(cell.key(), "(none)").toStdString(),
                          cell.value().toStdString())
                    << line.key().toStdString() << " " << cell.key().toStdString() << " in\n"
                    << shownLines.join("\n").toStdString();
    }

    // The first team's latest played match: the demo's AI scouting of it waits for a Rally Check.
    QString latestPlayedMatch() const {
        const Event* latest = nullptr;
        for (const Event& event : backend->world().events)
            if (event.teamId == backend->world().teams.first().id && event.type == u"GAME" &&
                event.date < backend->now() && (!latest || event.date > latest->date))
                latest = &event;
        return latest ? latest->id : QString();
    }

    // The first team's earliest played match: its only scout is the coach's published one.
    QString earliestPlayedMatch() const {
        const Event* earliest = nullptr;
        for (const Event& event : backend->world().events)
            if (event.teamId == backend->world().teams.first().id && event.type == u"GAME" &&
                event.date < backend->now() && (!earliest || event.date < earliest->date))
                earliest = &event;
        return earliest ? earliest->id : QString();
    }
};

TEST_F(ScoutJourneyTest, TwoSetsBesideTheVideoReachTheReportsAndAReview) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready)) << store().authError().value_or("").toStdString();
    DesktopRootView* main = mainView();
    ASSERT_TRUE(main);

    // 1. A played match without a scout of the coach's yet, and a new scout of it.
    const QString match = earliestPlayedMatch();
    ASSERT_FALSE(match.isEmpty());
    const QString matchTitle = backend->world().event(match)->title;
    ScoutingScreen* screen = openNewScout(match);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(startSet(screen));

    // 2. The match video from a file, through the file dialog; it plays beside the scout.
    const QString movie = folder.path() + QStringLiteral("/match.mp4");
    ASSERT_TRUE(testsupport::makeVideo(movie, {320, 240, 40, 25, true, 0}));
    ASSERT_TRUE(chooseVideoFile(movie));
    auto* position = find<QSlider>(screen, "scoutVideoPosition");
    ASSERT_TRUE(waitFor([&] { return position->isVisible() && position->maximum() > 30000; }, kStepWait));
    ASSERT_TRUE(clickShown("scoutPlayPause"));
    ASSERT_TRUE(waitFor([&] { return position->value() > 0; }, kStepWait)) << "the video does not play";

    // 3. Set 1, a touch about every 0.3 s of the video.
    // A touch that fails ends the journey there: each later one would wait out its limit.
    for (const QString& touch : set1)
        ASSERT_NO_FATAL_FAILURE(typeTouch(screen, position, touch));
    ASSERT_TRUE(endSet(screen, "First Team"));

    // 4. Set 2, the other team serving first.
    ASSERT_TRUE(startSet(screen));
    for (const QString& touch : set2)
        ASSERT_NO_FATAL_FAILURE(typeTouch(screen, position, touch));
    ASSERT_TRUE(endSet(screen, "First Team"));
    // The log lists exactly the typed touches, newest first.
    QStringList logged;
    for (const QString& row : touchCodes(screen, Qt::AccessibleTextRole))
        logged << row.section(QStringLiteral(". Set "), 0, 0) + QStringLiteral(" · set ") +
                      row.section(QStringLiteral(". Set "), 1).left(1);
    EXPECT_EQ(logged.join('\n').toStdString(),
              loggedTouches.join('\n').arg(matchTitle.section(QStringLiteral(" vs. "), 1)).toStdString());

    // 5. The video is uploaded under a camera name while the scout stays open.
    ASSERT_TRUE(clickShown("scoutVideoUpload"));
    ASSERT_TRUE(waitFor([] { return shown("scoutVideoUploadSheet") != nullptr; }, kStepWait));
    auto* camera = shown<QLineEdit>("scoutVideoCameraName");
    camera->setFocus();
    camera->selectAll();
    QTest::keyClicks(camera, "Baseline");
    auto* upload = shown<QAbstractButton>("scoutVideoStartUpload");
    ASSERT_TRUE(waitFor([&] { return upload->isEnabled(); }, kStepWait));
    QTest::mouseClick(upload, Qt::LeftButton, {}, upload->rect().center());
    ASSERT_TRUE(waitFor([] { return !shown("scoutVideoUploadSheet"); }, kStepWait));
    ASSERT_TRUE(waitFor([] { return !shown("scoutVideoUploadStatus"); }, std::chrono::seconds(150)))
        << shown<QLabel>("scoutVideoUploadStatus-title")->text().toStdString();

    // 6. A click on the last touch plays the video from just before it.
    // Played on past it (to its end, where a slow machine typed the touches late into it).
    const int pastTheLast = std::min(touchTimes.last() + 5000, position->maximum() - 500);
    ASSERT_TRUE(waitFor([&] { return position->value() > pastTheLast; }, kStepWait))
        << position->value() << " of " << position->maximum() << ", the last touch at " << touchTimes.last();
    QListView* log = touchList(screen);
    const QModelIndex newest = log->model()->index(0, 0);
    ASSERT_EQ(newest.data(Qt::AccessibleTextRole).toString().section('.', 0, 0),
              "Serve, Ace, First Team #11");
    QTest::mouseClick(log->viewport(), Qt::LeftButton, {}, log->visualRect(newest).center());
    const int from = touchTimes.last() - 3000;
    ASSERT_TRUE(waitFor([&] { return position->value() >= from - 250 && position->value() < from + 1500; },
                        kStepWait))
        << "the video stands at " << position->value() << ", not near " << from;

    // 7. The scout is marked done and reaches the team.
    ASSERT_TRUE(pickFromMenu(find<BCButton>(screen, "scoutMore"), QString::fromUtf8("Mark scout done…")));
    ASSERT_TRUE(waitFor([] { return shown<QMessageBox>("scoutDoneConfirmation") != nullptr; }, kStepWait));
    auto* confirmation = shown<QMessageBox>("scoutDoneConfirmation");
    QAbstractButton* markDone = BCAlert::button(confirmation, "Mark done");
    ASSERT_TRUE(markDone) << confirmation->text().toStdString();
    QTest::mouseClick(markDone, Qt::LeftButton, {}, markDone->rect().center());
    auto* note = find<QLabel>(screen, "scoutStatusNote");
    ASSERT_TRUE(waitFor([&] { return note->isVisible() && note->text() == "Done and saved for the team."; },
                        kStepWait))
        << note->text().toStdString();

    ASSERT_TRUE(clickShown("scoutClose"));
    ASSERT_TRUE(waitFor([] { return !shown("scoutingWorkspace") && shown("scoutList"); }, kStepWait));

    // 8. Reports: the box score and the attack report of the match count exactly the typed rallies.
    ASSERT_TRUE(clickShown("macSidebar-reports"));
    ASSERT_TRUE(clickShown("report-box-score"));
    ASSERT_TRUE(showMatchReport("Box score", matchTitle));
    expectReport(
        {
            {"Dario Rossi",
             {{"Attack K", "1"}, {"Attack E", "1"}, {"Attack TA", "2"}, {"Serve TA", "0"}, {"Pts", "1"}}},
            {"Chloé Martin",
             {{"Attack K", "1"},
              {"Attack E", "0"},
              {"Attack TA", "1"},
              {"Serve SA", "1"},
              {"Serve SE", "0"},
              {"Serve TA", "1"},
              {"Reception TA", "1"},
              {"Pts", "2"}}},
            {"Ana Kovač",
             {{"Attack TA", "0"}, {"Serve SA", "1"}, {"Serve SE", "1"}, {"Serve TA", "2"}, {"Pts", "1"}}},
            {"Ben Okafor",
             {{"Attack TA", "0"},
              {"Serve SA", "2"},
              {"Serve SE", "2"},
              {"Serve TA", "4"},
              {"Reception TA", "1"},
              {"Pts", "2"}}},
            {"Emma Lindqvist", {{"Attack TA", "0"}, {"Serve TA", "0"}, {"Reception TA", "1"}, {"Pts", "0"}}},
            {"Team",
             {{"Attack K", "2"},
              {"Attack E", "1"},
              {"Attack TA", "3"},
              {"Serve SA", "4"},
              {"Serve SE", "3"},
              {"Serve TA", "7"},
              {"Reception TA", "3"},
              {"Pts", "6"}}},
        },
        true);
    ASSERT_TRUE(clickShown("report-attack"));
    ASSERT_TRUE(showMatchReport("Attack", matchTitle));
    expectReport(
        {
            {"Dario Rossi", {{"Tot", "2"}, {"#", "1"}, {"=", "1"}, {"Kill", "50%"}, {"Err", "50%"}}},
            {"Chloé Martin", {{"Tot", "1"}, {"#", "1"}, {"=", "0"}, {"Kill", "100%"}}},
            {"Team", {{"Tot", "3"}, {"#", "2"}, {"=", "1"}}},
        },
        false);

    // 9. A video review of the match, started from its scouts: the scout's errors are its
    // rallies, and the selected one plays on the uploaded video.
    ASSERT_TRUE(clickShown("macSidebar-scouting"));
    ASSERT_TRUE(clickShown("macScoutingMatch-" + match));
    ASSERT_TRUE(clickShown("videoReviewStart"));
    ASSERT_TRUE(waitFor([] { return shown("videoReview") != nullptr; }, kStepWait))
        << (shown<QLabel>("videoReviewFailure") ? shown<QLabel>("videoReviewFailure")->text().toStdString()
                                                : "");
    QWidget* review = shown("videoReview");
    ASSERT_TRUE(waitFor([&] { return findAll(review, "reviewResult-").size() == 4; }, kStepWait))
        << findAll(review, "reviewResult-").size();
    auto* reviewPosition = find<QSlider>(review, "matchVideoSlider");
    // The first rally plays from the stream the backend makes of the upload.
    ASSERT_TRUE(waitFor([&] { return reviewPosition->isVisible() && reviewPosition->value() > 500; },
                        std::chrono::seconds(90)))
        << "the review video stands at " << reviewPosition->value();
    // The rally of the second set's serve error plays from three seconds before it.
    const QList<QWidget*> results = findAll(review, "reviewResult-");
    QWidget* secondSet = nullptr;
    for (QWidget* row : results)
        for (QLabel* label : row->findChildren<QLabel*>())
            if (label->text() == QString::fromUtf8("Set 2 · Rally 3"))
                secondSet = row;
    ASSERT_TRUE(secondSet);
    QTest::mouseClick(secondSet, Qt::LeftButton, {}, QPoint(20, 10));
    const int serveError = touchTimes.at(set1.size() + 5) - 3000;
    ASSERT_TRUE(waitFor(
        [&] {
            return reviewPosition->value() >= serveError - 250 && reviewPosition->value() < serveError + 2000;
        },
        kStepWait))
        << "the review video stands at " << reviewPosition->value() << ", not near " << serveError;
    ASSERT_TRUE(waitFor([&] { return reviewPosition->value() > serveError + 500; }, kStepWait))
        << "it does not play";

    // 10. A player of the team, signed in next on this computer, checks the latest match's AI
    // scouting rally by rally: the controls show over the playing video.
    main->sidebar()->accountRow()->click();
    ASSERT_TRUE(waitFor([&] { return shown("settings-sign-out") != nullptr; }, kStepWait));
    ASSERT_TRUE(clickShown("settings-sign-out"));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    app->settingsWindow()->hide();
    signIn(QStringLiteral("ana@brindlecot.test"));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready)) << store().authError().value_or("").toStdString();

    // She opens the match the coach just scouted: the new scout is chosen, her own touches
    // (as #2) are listed, each one jumps the match video to its moment.
    ASSERT_TRUE(clickShown("macSidebar-matches"));
    ASSERT_TRUE(clickShown("myMatch-" + match));
    PlayerMatchView* page = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            page = shownOf<PlayerMatchView>();
            return page && page->match() && page->match()->myTouches() && page->match()->selectedScout() &&
                   page->match()->selectedScout()->id != QStringLiteral("scout-demo-1") && shown("playerMatchTouchList");
        },
        kStepWait));
    const PlayerMatch::MyTouches mine = *page->match()->myTouches();
    qsizetype asTwo = 0;
    for (const QString& touch : loggedTouches)
        asTwo += touch.contains(QStringLiteral("First Team #2 "));
    EXPECT_EQ(mine.touches.size(), asTwo);
    EXPECT_TRUE(mine.hasExactVideoTimes);
    EXPECT_FALSE(shown("playerMatchJumpNote"));
    ASSERT_FALSE(mine.touches.isEmpty());
    const PlayerMatch::Touch jumped = mine.touches.last();
    ASSERT_TRUE(jumped.videoTimeMs);
    auto* touchRow = shown<QPushButton>("playerMatchTouch-" + jumped.id());
    ASSERT_TRUE(touchRow) << "the touch is no button";
    QTest::mouseClick(touchRow, Qt::LeftButton, {}, touchRow->rect().center());
    ASSERT_TRUE(waitFor([] { return showsPicture(shown("matchVideoSurface")); }, std::chrono::seconds(90)))
        << "the match video does not show on the player's page";
    const double at = double(*jumped.videoTimeMs) / 1000;
    EXPECT_TRUE(waitFor([&] { return page->playback().time() >= at - 0.25 && page->playback().time() < at + 2; },
                        kStepWait))
        << "the video stands at " << page->playback().time() << " s, not at the touch's " << at << " s";

    // Then the latest match's Rally Check.
    ASSERT_TRUE(clickShown("macSidebar-matches"));
    ASSERT_TRUE(clickShown("myMatch-" + latestPlayedMatch()));
    // The match video first plays in the page's bar, as wide as the page. The backend makes
    // the demo video on its first request, which a loaded machine takes long for.
    ASSERT_TRUE(clickShown("playerMatchVideo-video-demo-1", std::chrono::seconds(90)));
    ASSERT_TRUE(waitFor([] { return showsPicture(shown("matchVideoSurface")); }, std::chrono::seconds(90)))
        << "the match video does not show on the player's page";
    QWidget* bar = shown("playerMatchBar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(shown("matchVideoSurface")->width(), bar->width() - 40);
    ASSERT_TRUE(clickShown("playerMatchRallyCheckStart"));
    ASSERT_TRUE(waitFor([] { return shownOf<RallyCheckView>() != nullptr; }, kStepWait));
    RallyCheckView* check = shownOf<RallyCheckView>();
    ASSERT_TRUE(waitFor(
        [&] {
            return check->store() && check->store()->phase().kind == RallyCheckStore::Phase::watching &&
                   check->playback().playing() && !check->playback().isLoading() &&
                   check->playback().time() > 0.5;
        },
        std::chrono::seconds(90)))
        << check->playback().failure().value_or("").toStdString();
    QWidget* sheet = check->window();
    ASSERT_TRUE(find<QWidget>(check, "rallyCheckCloseVideo")->isVisible());
    ASSERT_TRUE(find<QWidget>(check, "rallyCheckSet")->isVisible());
    for (const char* control :
         {"rallyCheckCloseVideo", "rallyCheckSet", "rallyCheckPrevious", "rallyCheckNext"}) {
        QWidget* shownControl = find<QWidget>(check, control);
        if (!shownControl->isVisible()) // the first rally has no previous one
            continue;
        const QRect area(shownControl->mapTo(sheet, QPoint(0, 0)), shownControl->size());
        EXPECT_TRUE(waitFor([&] {
            settle();
            const QImage screenImage = sheet->screen()->grabWindow(sheet->winId()).toImage();
            return barHues(screenImage, sheet->rect()) >= 4 && whitePixels(screenImage, area) > 20;
        })) << control
            << " does not show over the picture";
    }
    // The buttons of the bar show their whole titles.
    for (const char* name : {"rallyCheckReplay", "rallyCheckPrevious", "rallyCheckNext"}) {
        auto* button = find<RallyCheckButton>(check, name);
        if (button->isVisible()) {
            EXPECT_EQ(button->shownText().toStdString(), button->text().toStdString()) << name;
        }
    }
    find<QAbstractButton>(check, "rallyCheckCloseVideo")->click();
    EXPECT_TRUE(waitFor([] { return !shownOf<RallyCheckView>(); }, kStepWait));
    // The page's player stopped for the check: no empty player is left on the page.
    EXPECT_TRUE(waitFor([] { return shown("playerMatch") && !shown("playerMatchBar"); }, kStepWait));
}

// The theater in and out, before the scout has a video and while it plays: the picture shows
// in the theater and beside the scout again. Touches typed once the video has played to its
// end are stamped with its end, on the server too.
TEST_F(ScoutJourneyTest, ThePictureShowsInAndAfterTheTheaterAndTheEndStampsItsTime) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready)) << store().authError().value_or("").toStdString();
    QWidget* window = app->mainWindow();
    const QString match = earliestPlayedMatch();
    ScoutingScreen* screen = openNewScout(match);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(startSet(screen));

    // 1. Theater and back before there is a video.
    typeKeys(window, "t");
    ASSERT_TRUE(waitFor([] { return shown("scoutTheaterView") != nullptr; }, kStepWait));
    settle(); // the screen takes Escape once it has laid out the theater
    QTest::keyClick(keyTarget(window), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([] { return !shown("scoutTheaterView") && shown("scoutAddVideo"); }, kStepWait));

    // 2. The video added then plays in the picture beside the scout.
    const QString movie = folder.path() + QStringLiteral("/short.mp4");
    ASSERT_TRUE(testsupport::makeVideo(movie, {320, 240, 8, 25, true, 0}));
    ASSERT_TRUE(chooseVideoFile(movie));
    QSlider* position = nullptr;
    ASSERT_TRUE(waitFor(
        [&] {
            position = shown<QSlider>("scoutVideoPosition");
            return position && position->maximum() > 7000;
        },
        kStepWait));
    ASSERT_TRUE(clickShown("scoutPlayPause"));
    ASSERT_TRUE(waitFor([&] { return position->value() > 0; }, kStepWait)) << "the video does not play";
    EXPECT_TRUE(waitFor([] { return showsPicture(shown("scoutVideoSurface")); }, kStepWait))
        << "no picture beside the scout";

    // 3. The theater while it plays, and back: the picture in both, the video playing on.
    typeKeys(window, "t");
    ASSERT_TRUE(waitFor([] { return shown("scoutTheaterView") != nullptr; }, kStepWait));
    EXPECT_TRUE(waitFor([] { return showsPicture(shown("scoutTheaterView")); }, kStepWait))
        << "no picture in the theater";
    EXPECT_TRUE(pictureMoves(shown("scoutTheaterView"))) << "the picture stands still in the theater";
    settle();
    QTest::keyClick(keyTarget(window), Qt::Key_Escape);
    ASSERT_TRUE(waitFor([] { return !shown("scoutTheaterView") && shown("scoutVideoSurface"); }, kStepWait));
    // The video pane is made again.
    position = shown<QSlider>("scoutVideoPosition");
    auto* playPause = shown<BCButton>("scoutPlayPause");
    ASSERT_TRUE(position && playPause);
    EXPECT_EQ(playPause->text(), "Pause");
    EXPECT_TRUE(waitFor([] { return showsPicture(shown("scoutVideoSurface")); }, kStepWait))
        << "no picture after the theater";
    EXPECT_TRUE(pictureMoves(shown("scoutVideoSurface"))) << "the picture stands still after the theater";

    // 4. A touch while it plays; two once it has played to its end.
    const auto typeOne = [&](const QString& keys) {
        const qsizetype before = touchCodes(screen).size();
        typeKeys(window, keys);
        return waitFor([&] { return touchCodes(screen).size() == before + 1; }, kStepWait);
    };
    ASSERT_TRUE(typeOne("#\r")) << failureText(screen).toStdString();
    ASSERT_TRUE(waitFor([&] { return playPause->text() == "Play"; }, kStepWait))
        << "the video does not end: " << position->value() << " of " << position->maximum();
    EXPECT_EQ(position->value(), position->maximum());
    for (const QString& keys : {QStringLiteral("=\r"), QStringLiteral("+\r")})
        ASSERT_TRUE(typeOne(keys)) << keys.toStdString() << ": " << failureText(screen).toStdString();
    const qint64 end = position->maximum();
    EXPECT_TRUE(waitFor([&] { return storedTouchTimes(*backend, match).size() == 3; }, kStepWait));
    const QList<qint64> stored = storedTouchTimes(*backend, match);
    ASSERT_EQ(stored.size(), 3);
    EXPECT_GT(stored.at(0), 0);
    EXPECT_LT(stored.at(0), end);
    EXPECT_EQ(stored.at(1), end);
    EXPECT_EQ(stored.at(2), end);
}

} // namespace
