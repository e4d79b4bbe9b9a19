// Rally Calls typed into the scouting screen of the application's window against the
// development backend: each call's row shows in the touch log as the backend read it, also a
// call that only gave a point, and it stays there while touches are typed after it.
#include "ScoutJourney.h"
#include "ShellFixture.h"

#include "design/BCTextLabel.h"

#include <QLineEdit>
#include <QListView>
#include <QTest>

using namespace shelltest;
using namespace scoutjourney;
using testsupport::ui::waitFor;

namespace {

// The log's call rows as drawn, newest first: the words, and the status line after " | ".
QStringList rallyCallJourneyRows(ScoutingScreen* screen) {
    QStringList rows;
    QListView* list = touchList(screen);
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (index.data(ScoutTouchLogModel::KindRole).toInt() == int(ScoutTouchLogModel::Kind::touch))
            continue;
        QWidget* widget = list->indexWidget(index);
        if (!widget || !widget->isVisible()) {
            rows << QStringLiteral("(not drawn)");
            continue;
        }
        auto* words = widget->findChild<BCTextLabel*>(QStringLiteral("scoutRallyCallWordsText"));
        auto* status = widget->findChild<BCTextLabel*>(QStringLiteral("scoutRallyCallStatus"));
        QString shown = words ? words->text() : QString();
        if (status && status->isVisible())
            shown += QStringLiteral(" | ") + status->text();
        rows << shown;
    }
    return rows;
}

class RallyCallJourneyTest : public ShellTest {
protected:
    // Types a call into the field and presses Return.
    // The field shows once the server has said it reads Rally Calls.
    void typeCall(ScoutingScreen* screen, const QString& words) {
        ASSERT_TRUE(
            waitFor([] { return shown<QLineEdit>(QStringLiteral("scoutRallyCall")) != nullptr; }, kStepWait));
        auto* field = shown<QLineEdit>(QStringLiteral("scoutRallyCall"));
        ASSERT_TRUE(screen->isAncestorOf(field));
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        QTest::keyClicks(field, words);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

} // namespace

TEST_F(RallyCallJourneyTest, EveryTypedCallHasItsRowAndKeepsIt) {
    ASSERT_TRUE(waitForPhase(AppStore::Phase::signedOut));
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    ASSERT_TRUE(waitForPhase(AppStore::Phase::ready)) << store().authError().value_or("").toStdString();
    QString match;
    for (const Event& event : backend->world().events)
        if (event.teamId == backend->world().teams.first().id && event.type == u"GAME" &&
            event.date < backend->now() &&
            (match.isEmpty() || event.date < backend->world().event(match)->date))
            match = event.id;
    ASSERT_FALSE(match.isEmpty());
    ScoutingScreen* screen = openNewScout(match);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(startSet(screen));

    // A rally of touches, then a call that only gives the next rally's point.
    ASSERT_NO_FATAL_FAILURE(typeCall(screen, QStringLiteral("1 serve ace")));
    ASSERT_TRUE(waitFor(
        [&] { return rallyCallJourneyRows(screen) == QStringList{"\u201c1 serve ace\u201d"}; }, kStepWait))
        << rallyCallJourneyRows(screen).join('\n').toStdString() << failureText(screen).toStdString();
    ASSERT_NO_FATAL_FAILURE(typeCall(screen, QStringLiteral("point them")));
    const auto pointShown = [&] {
        const QStringList rows = rallyCallJourneyRows(screen);
        return rows.size() == 2 &&
               rows.first().startsWith(QStringLiteral("\u201cpoint them\u201d | Point to "));
    };
    ASSERT_TRUE(waitFor(pointShown, kStepWait))
        << rallyCallJourneyRows(screen).join('\n').toStdString() << failureText(screen).toStdString();

    // Touches typed by keyboard after it (their serve, our reception): the call's row stays.
    screen->setFocus();
    typeKeys(app->mainWindow(), QStringLiteral("+\r"));
    ASSERT_TRUE(waitFor([&] { return touchCodes(screen).size() == 2; }, kStepWait))
        << failureText(screen).toStdString();
    typeKeys(app->mainWindow(), QStringLiteral("2+\r"));
    ASSERT_TRUE(waitFor([&] { return touchCodes(screen).size() == 3; }, kStepWait))
        << failureText(screen).toStdString();
    EXPECT_TRUE(pointShown()) << rallyCallJourneyRows(screen).join('\n').toStdString();

    // Words that can't be read are refused with the reader's reason, and give no point.
    ASSERT_NO_FATAL_FAILURE(typeCall(screen, QStringLiteral("xyzzy blah blah")));
    ASSERT_TRUE(waitFor(
        [&] {
            return rallyCallJourneyRows(screen).value(0) ==
                   QStringLiteral("\u201cxyzzy blah blah\u201d | Couldn\u2019t turn into Touches. Nothing in "
                                  "\u201cxyzzy blah blah\u201d names a Touch or a point.");
        },
        kStepWait))
        << rallyCallJourneyRows(screen).join('\n').toStdString();
}
