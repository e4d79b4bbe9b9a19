// The run sheet's row detail as its fields meet the plan changing under them: after an undo
// each field shows what the plan holds again, and a commit of one field moves none of the others.
#include "PlannerFixture.h"
#include "planner/desktop/DesktopRunSheetRowDetail.h"
#include "planner/desktop/DesktopRunSheetView.h"
#include "store/AppStore.h"
#include "design/BCTextField.h"
#include "support/ui/FormChecks.h"
#include "support/ui/LifetimeChecks.h"
#include "support/ui/ViewFixture.h"
#include "design/BCEnvironment.h"
#include "support/ui/TextChecks.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using plannertest::Planner;

namespace {

TrainingBlock runSheetFollowBlock(QString id, std::optional<QString> title, std::optional<qint64> minutes) {
    TrainingBlock block = TrainingBlock::make(std::move(title));
    block.id = std::move(id);
    block.durationMin = minutes;
    block.drillContent.phases.clear();
    DrillContent::Phase phase;
    phase.id = block.id + QStringLiteral("-p1");
    block.drillContent.phases.append(phase);
    return block;
}

class RunSheetFollowTest : public ::testing::Test {
protected:
    explicit RunSheetFollowTest(std::optional<qint64> minutes = 1440)
        : planner(runSheetFollowBlock("A", QString("Serve pass"), minutes)) {}

    void SetUp() override {
        testsupport::ui::resetEnvironment();
        QList<TrainingBlock> blocks = planner.store->blocks();
        blocks << runSheetFollowBlock("B", QString("Cool down"), std::nullopt);
        planner.store->commit(blocks);
        event.id = "e1";
        event.title = "Tuesday training";
        event.date = QDateTime(QDate(2026, 3, 10), QTime(18, 0));
        openSheet();
    }

    // The sheet shown, active, with the first row open.
    void openSheet() {
        sheet = std::make_unique<DesktopRunSheetView>(
            app, planner.store, event, [] { return QStringLiteral("9 going"); }, [](const QString&) {}, [] {});
        sheet->resize(1100, 800);
        sheet->show();
        QApplication::setActiveWindow(sheet.get());
        testsupport::ui::settle();
        sheet->open("A");
        testsupport::ui::settle();
        ASSERT_TRUE(sheet->detail());
        length = sheet->detail()->findChild<QLineEdit*>("plannerRunSheetLength");
        stepper = sheet->detail()->findChild<QSpinBox*>("plannerRunSheetDuration");
        ASSERT_TRUE(length && stepper);
    }

    QString storedLength() const {
        const auto minutes = planner.store->blocks().first().durationMin;
        return minutes ? QString::number(*minutes) : QString();
    }

    QTemporaryDir support;
    AppStore app{support.path()};
    Planner planner;
    Event event;
    std::unique_ptr<DesktopRunSheetView> sheet;
    QLineEdit* length = nullptr;
    QSpinBox* stepper = nullptr;
};

class RunSheetFirstLengthTest : public RunSheetFollowTest {
protected:
    RunSheetFirstLengthTest() : RunSheetFollowTest(std::nullopt) {}
};

} // namespace

// 30 and Return, two steps up, then undo after undo: the field says what the plan holds each
// time, though it still has the focus, and the next step goes on from there.
TEST_F(RunSheetFollowTest, TheLengthFieldShowsWhatEachUndoPutsBack) {
    length->setFocus();
    length->selectAll();
    QTest::keyClicks(length, "30");
    QTest::keyClick(length, Qt::Key_Return);
    testsupport::ui::settle();
    stepper->stepUp();
    testsupport::ui::settle();
    stepper->stepUp();
    testsupport::ui::settle();
    ASSERT_EQ(storedLength(), "40");
    ASSERT_TRUE(length->hasFocus());
    const QList<testsupport::ui::BoundField> fields{{length, [this] { return storedLength(); }},
                                                    {stepper, [this] { return storedLength(); }}};
    for (const char* expected : {"35", "30", "1440"}) {
        const QStringList stale = testsupport::ui::fieldsLeftStaleByUndo([this] { planner.store->undo(); }, fields);
        EXPECT_TRUE(stale.isEmpty()) << stale.join("\n").toStdString();
        EXPECT_EQ(storedLength(), expected);
    }
    stepper->stepDown();
    EXPECT_EQ(storedLength(), "1435");
    EXPECT_EQ(length->text(), "1435");
}

// An emptied length, or 0, takes the block's timer away: the line under the field says so as it is
// typed, before the plan takes it, and still says so once the plan holds no length; a length
// typed again takes the line away.
TEST_F(RunSheetFollowTest, AnEmptiedLengthSaysNoTimerBeforeThePlanTakesIt) {
    auto* line = sheet->detail()->findChild<BCFieldMessage*>("plannerRunSheetLengthReason");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->shownText(), "");
    for (const char* typed : {"", "0", "00"}) {
        SCOPED_TRACE(typed);
        length->setFocus();
        length->selectAll();
        QTest::keyClick(length, Qt::Key_Backspace);
        QTest::keyClicks(length, QString::fromLatin1(typed));
        testsupport::ui::settle();
        EXPECT_EQ(storedLength(), "1440") << "not taken yet";
        EXPECT_EQ(line->shownText(), DesktopRunSheetRowDetail::noTimerText());
        QTest::keyClick(length, Qt::Key_Return);
        testsupport::ui::settle();
        EXPECT_EQ(storedLength(), "");
        EXPECT_EQ(length->text(), "");
        EXPECT_EQ(line->shownText(), DesktopRunSheetRowDetail::noTimerText());
        length->selectAll();
        QTest::keyClicks(length, "1440");
        QTest::keyClick(length, Qt::Key_Return);
        testsupport::ui::settle();
        EXPECT_EQ(storedLength(), "1440");
        EXPECT_EQ(line->shownText(), "");
    }
}

// What is typed and not yet taken stays as typed when the plan changes under it.
TEST_F(RunSheetFollowTest, ALengthBeingTypedIsKeptWhenThePlanChanges) {
    length->setFocus();
    length->selectAll();
    QTest::keyClicks(length, "2");
    planner.store->setTitle("Serve and pass", "A");
    testsupport::ui::settle();
    EXPECT_EQ(length->text(), "2");
    QTest::keyClicks(length, "5");
    QTest::keyClick(length, Qt::Key_Return);
    testsupport::ui::settle();
    EXPECT_EQ(storedLength(), "25");
}

// The first length of the plan commits without moving the fields around it: a click meant for
// the length (or the objective) must not land in the drill's name. Also in a pane too narrow for
// the focus mix beside the titles, where it stands under them.
TEST_F(RunSheetFirstLengthTest, CommittingTheFirstLengthMovesNoField) {
    sheet->resize(560, 800);
    testsupport::ui::settle();
    length->setFocus();
    length->selectAll();
    QTest::keyClicks(length, "20");
    const QStringList moved = testsupport::ui::fieldsMovedByCommit(length, [this] {
        QTest::keyClick(length, Qt::Key_Return);
        testsupport::ui::settle();
    });
    EXPECT_TRUE(moved.isEmpty()) << moved.join("\n").toStdString();
    EXPECT_EQ(storedLength(), "20");
    const QStringList stepped = testsupport::ui::fieldsMovedByCommit(stepper, [this] { stepper->stepUp(); });
    EXPECT_TRUE(stepped.isEmpty()) << stepped.join("\n").toStdString();
}

// An objective is a sentence: longer than its field is wide (the largest text in a narrow detail),
// it wraps onto more lines at its word breaks and shows whole, the field as tall as them, and at
// the normal text it stands on one line again. As in every one-line field, Return adds no line and
// a pasted line break or tab is a space in the field and in the plan.
TEST_F(RunSheetFollowTest, TheObjectiveWrapsToShowWholeAndKeepsToOneLineOfText) {
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    auto* objective = sheet->detail()->findChild<QPlainTextEdit*>("plannerRunSheetObjective");
    ASSERT_TRUE(objective);
    const auto storedObjective = [this] { return planner.store->blocks().first().objective.value_or(QString()); };
    objective->setFocus();
    QTest::keyClicks(objective, "Serve, pass, set and hit in one flow");
    QTest::keyClick(objective, Qt::Key_Return);
    testsupport::ui::settle();
    EXPECT_EQ(storedObjective(), "Serve, pass, set and hit in one flow");
    const int oneLine = objective->height();
    const struct {
        BC::DynamicTypeSize size;
        int width; // the sheet's
        bool wraps;
    } cases[] = {{BC::DynamicTypeSize::large, 1100, false},
                 {BC::DynamicTypeSize::accessibility5, 600, true},
                 {BC::DynamicTypeSize::large, 1100, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.size)) + " at " + std::to_string(c.width));
        BCEnvironment::instance().setTypeSize(c.size);
        sheet->resize(c.width, 800);
        testsupport::ui::settle();
        testsupport::ui::settle();
        QWidget* shown = objective->viewport();
        const QList<testsupport::ui::DrawnText> lines = testsupport::ui::drawnTexts(shown);
        QStringList words;
        for (const testsupport::ui::DrawnText& line : lines)
            words << line.text.simplified();
        EXPECT_EQ(words.join(u' '), "Serve, pass, set and hit in one flow");
        EXPECT_EQ(lines.size() > 1, c.wraps);
        for (const testsupport::ui::DrawnText& line : lines)
            EXPECT_TRUE(QRectF(shown->rect()).contains(line.ink)) << line.text.toStdString() << " cut";
        if (!c.wraps) {
            EXPECT_EQ(objective->height(), oneLine);
        } else {
            EXPECT_GT(objective->height(), oneLine);
        }
    }
    QApplication::clipboard()->setText(QStringLiteral("Low\nand\tfast"));
    objective->selectAll();
    objective->paste();
    testsupport::ui::settle();
    EXPECT_EQ(objective->toPlainText(), "Low and fast");
    EXPECT_EQ(storedObjective(), "Low and fast");
}

// The objective and the coaching points typed with the focus in them, then undone while the focus
// stays: each shows what the plan holds again, and typing on goes on from there.
TEST_F(RunSheetFollowTest, TheTextFieldsShowWhatAnUndoPutsBackWithTheFocusInThem) {
    auto* objective = sheet->detail()->findChild<QPlainTextEdit*>("plannerRunSheetObjective");
    ASSERT_TRUE(objective);
    const auto storedObjective = [this] { return planner.store->blocks().first().objective.value_or(QString()); };
    objective->setFocus();
    QTest::keyClicks(objective, "Low");
    testsupport::ui::settle();
    ASSERT_EQ(storedObjective(), "Low");
    ASSERT_TRUE(objective->hasFocus());
    const QStringList stale = testsupport::ui::fieldsLeftStaleByUndo(
        [this] {
            for (int i = 0; i < 10 && planner.store->blocks().first().objective; ++i)
                planner.store->undo();
        },
        {{objective, storedObjective}});
    EXPECT_TRUE(stale.isEmpty()) << stale.join("\n").toStdString();
    QTest::keyClicks(objective, "High");
    EXPECT_EQ(storedObjective(), "High");

    auto* notes = sheet->detail()->findChild<QTextEdit*>();
    ASSERT_TRUE(notes);
    const auto storedNotes = [this] { return planner.store->blocks().first().notes.value_or(QString()); };
    notes->setFocus();
    QTest::keyClicks(notes, "Elbows");
    testsupport::ui::settle();
    ASSERT_EQ(storedNotes(), "Elbows");
    const QStringList staleNotes = testsupport::ui::fieldsLeftStaleByUndo(
        [this] {
            for (int i = 0; i < 10 && planner.store->blocks().first().notes; ++i)
                planner.store->undo();
        },
        {{sheet->detail()->findChild<QTextEdit*>(), storedNotes}});
    EXPECT_TRUE(staleNotes.isEmpty()) << staleNotes.join("\n").toStdString();
}

// A window closed and deleted can reach the sheet's parts after the sheet's own destructor has
// run, as QWidget deletes them after it: its deactivation takes the keyboard from the field being
// typed in, the rows' surface reads its rows through the sheet. Each part that calls into the
// sheet is gone by then, wherever the keyboard is.
TEST_F(RunSheetFollowTest, ItsPartsAreGoneOnceItsOwnDestructorHasRun) {
    for (const bool onRow : {false, true}) {
        SCOPED_TRACE(onRow ? "the keyboard on a row" : "typing a length");
        if (!sheet)
            openSheet();
        auto* rows = sheet->findChild<QWidget*>("macRunSheetRows");
        ASSERT_TRUE(rows);
        QWidget* keyboard = onRow ? rows : length;
        const struct {
            const char* what;
            QPointer<QWidget> part;
        } parts[] = {
            {"the rows' surface", rows},
            {"the open row's detail", sheet->detail()},
            {"the length field", length},
            {"the length's stepper", stepper},
        };
        for (const auto& [what, part] : parts)
            ASSERT_TRUE(part) << what;
        keyboard->setFocus(Qt::TabFocusReason);
        if (keyboard == length)
            QTest::keyClicks(length, "2");
        testsupport::ui::settle();
        ASSERT_TRUE(keyboard->hasFocus());
        QStringList left;
        testsupport::ui::whileGoing(sheet.get(), [&] {
            for (const auto& [what, part] : parts)
                if (part) {
                    left << what;
                    testsupport::ui::sendClosingEvents(part);
                }
        });
        sheet.reset();
        EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
    }
}
