// The date and time fields of the sheets against the development backend: every key typed stays,
// the text is read as a time or a date by one rule, and a text it refuses says why beside the
// field with the confirming button greyed.
#include "support/devbackend/DevBackendViewTest.h"

#include "club/desktop/DesktopHallEditors.h"
#include "design/BCDateTimeEdit.h"
#include "design/BCRefusal.h"
#include "design/BCTextField.h"
#include "events/ui/EventEditorView.h"
#include "reports/ReportStore.h"
#include "reports/ui/ReportSeasonSheet.h"
#include "support/Await.h"
#include "support/ui/FormChecks.h"
#include "support/ui/ViewFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::shownRefusal;
using testsupport::ui::waitFor;

namespace {

const QDateTime kDateTimeKeysNow(QDate(2026, 11, 11), QTime(10, 0), Qt::UTC);

class DateTimeKeysTest : public devbackendtest::DevBackendViewTest {
protected:
    DateTimeKeysTest() : DevBackendViewTest(kDateTimeKeysNow) {}
    void SetUp() override {
        DevBackendViewTest::SetUp();
        signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    }
};

// Replaces the whole text as a person does: Ctrl+A, Backspace, then each key.
void dateTimeKeysRetype(QLineEdit* editor, const QString& text) {
    editor->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
}

// A click in the middle of the text leaves the caret inside a part; the time at the end is then
// rubbed out key by key and typed anew.
void dateTimeKeysRetypeTheTime(QLineEdit* editor, const QString& time) {
    QTest::mouseClick(editor, Qt::LeftButton, {}, editor->rect().center());
    static const QRegularExpression shownTime(QStringLiteral("\\d{1,2}:\\d{2}(\\s?[AaPp][Mm])?$"));
    const qsizetype at = editor->text().indexOf(shownTime);
    ASSERT_GT(at, 0) << editor->text().toStdString();
    QTest::keyClick(editor, Qt::Key_End);
    for (qsizetype i = editor->text().size(); i > at; --i)
        QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, time);
}

// Shows `made` as the app opens a sheet; `dialog` is left empty when it does not show.
void dateTimeKeysOpen(QDialog* made, QPointer<QDialog>& dialog) {
    dialog = made;
    ASSERT_TRUE(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!dialog->isVisible())
        dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
}

// Closes a sheet with what was typed in it, asking nothing.
void dateTimeKeysClose(QDialog* dialog) {
    if (auto* sheet = qobject_cast<BCSheet*>(dialog))
        sheet->setDismissRefused(false);
    dialog->done(QDialog::Rejected);
    settle();
}

} // namespace

TEST_F(DateTimeKeysTest, TypedTimesAreTakenOrRefusedBesideTheField) {
    testsupport::await(store->loadHallTimes());
    ASSERT_TRUE(store->hallTimes() && !store->hallTimes()->halls.isEmpty());
    struct Case {
        const char* what;
        std::function<QDialog*()> open;
        const char* field;
        std::function<void(QLineEdit*)> keys;
        QString shown;                          // the field's text after the keys: every key kept
        std::function<bool(QDialog*)> taken;    // the sheet holds the value (none for a refusal)
        QString reason;                         // beside the field; the confirming button greys with it
        std::function<QAbstractButton*(QDialog*)> confirm;
    };
    const auto addHallTime = [&]() -> QDialog* {
        return new DesktopHallSlotEditor(*store, *store->hallTimes(), std::nullopt,
                                         HallGrid::Period::week(QStringLiteral("2026-11-09")));
    };
    const auto hallStarts = [](const char* time) {
        return [time](QDialog* d) { return static_cast<DesktopHallSlotEditor*>(d)->draft().startTime == QLatin1String(time); };
    };
    const auto primary = [](QDialog* d) -> QAbstractButton* { return static_cast<DesktopHallSheet*>(d)->primaryButton(); };
    const auto typed = [](const char* text) { return [text](QLineEdit* e) { dateTimeKeysRetype(e, QString::fromLatin1(text)); }; };
    const QString dayRange = QStringLiteral("Enter a time between 00:00 and 23:59");
    const QList<Case> cases{
        {"Add hall time, Starts 1830", addHallTime, "hallSlot-starts", typed("1830"), "1830", hallStarts("18:30"), {}, primary},
        {"Add hall time, Starts 7:5", addHallTime, "hallSlot-starts", typed("7:5"), "7:5", hallStarts("07:05"), {}, primary},
        {"Add hall time, Starts 25:00", addHallTime, "hallSlot-starts", typed("25:00"), "25:00", {}, dayRange, primary},
        {"Add hall time, Starts abc", addHallTime, "hallSlot-starts", typed("abc"), "abc", {}, "Enter a time such as 18:30",
         primary},
        {"New event, a click inside a part, Starts 19:30", [&] { return EventEditorView::openNewEvent(*store, nullptr); },
         "event-date", [](QLineEdit* e) { dateTimeKeysRetypeTheTime(e, QStringLiteral("19:30")); }, {},
         [](QDialog* d) { return static_cast<EventEditorView*>(d)->draft().date.toLocalTime().time() == QTime(19, 30); },
         {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<QDialog> dialog;
        ASSERT_NO_FATAL_FAILURE(dateTimeKeysOpen(c.open(), dialog));
        auto* field = find<BCDateTimeEdit>(dialog, c.field);
        auto* editor = field->findChild<QLineEdit*>();
        const QString before = editor->text();
        c.keys(editor);
        settle();
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(editor->text(), c.shown);
        } else {
            EXPECT_TRUE(editor->text().endsWith(QStringLiteral(", 19:30")) && editor->text().size() > 7)
                << editor->text().toStdString() << " from " << before.toStdString();
        }
        if (c.taken) {
            EXPECT_TRUE(c.taken(dialog));
        }
        EXPECT_EQ(find<BCFieldMessage>(dialog, QString::fromLatin1(c.field) + QStringLiteral("-reason"))->shownText(),
                  c.reason);
        if (c.confirm) {
            QAbstractButton* confirm = c.confirm(dialog);
            EXPECT_EQ(confirm->isEnabled(), c.reason.isEmpty());
            EXPECT_EQ(shownRefusal(dialog, confirm), std::optional(c.reason));
        }
        dateTimeKeysClose(dialog);
    }
}

// "1830" typed is what the backend keeps.
TEST_F(DateTimeKeysTest, ATimeTypedWithoutItsColonIsSaved) {
    testsupport::await(store->loadHallTimes());
    ASSERT_TRUE(store->hallTimes() && !store->hallTimes()->halls.isEmpty());
    const auto at1830 = [&] {
        const QList<HallTimes::Slot> held = store->hallTimes()->hallSlots;
        return std::count_if(held.cbegin(), held.cend(), [](const HallTimes::Slot& s) { return s.startTime == "18:30"; });
    };
    const auto before = at1830();
    QPointer<QDialog> dialog = new DesktopHallSlotEditor(*store, *store->hallTimes(), std::nullopt,
                                                         HallGrid::Period::week(QStringLiteral("2026-11-09")));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dateTimeKeysRetype(find<BCDateTimeEdit>(dialog, "hallSlot-starts")->findChild<QLineEdit*>(), QStringLiteral("1830"));
    settle();
    static_cast<DesktopHallSheet*>(dialog.data())->primaryButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return !dialog; }));
    testsupport::await(store->loadHallTimes());
    EXPECT_EQ(at1830(), before + 1);
}

// The form walk types a read text and a refused one into each date and time field: the toolkit's
// own time box drops keys and refuses silently with Save on; the kit's field with its reason
// line and a Save that greys with it passes.
TEST_F(DateTimeKeysTest, TheFormWalkTellsAStockTimeBoxFromTheKitsField) {
    const auto form = [](bool kit) {
        auto* dialog = new QDialog;
        dialog->setObjectName(kit ? QStringLiteral("kitTimeForm") : QStringLiteral("stockTimeForm"));
        auto* column = new QVBoxLayout(dialog);
        auto* save = new QPushButton(QStringLiteral("Save"), dialog);
        save->setObjectName(QStringLiteral("save"));
        save->setDefault(true);
        if (kit) {
            BCDateTimeEdit* starts = BCDateTimeEdit::timeField(dialog);
            starts->setObjectName(QStringLiteral("starts"));
            starts->setTime(QTime(18, 5));
            column->addWidget(starts);
            column->addWidget(starts->reasonLine(dialog));
            QObject::connect(starts, &BCDateTimeEdit::shownChanged, save,
                             [starts, save] { BCRefusal::apply(save, starts->refusal(), false); });
        } else {
            auto* starts = new QTimeEdit(QTime(18, 5), dialog);
            starts->setObjectName(QStringLiteral("starts"));
            starts->setDisplayFormat(QStringLiteral("HH:mm"));
            column->addWidget(starts);
        }
        column->addWidget(save);
        return dialog;
    };
    for (const bool kit : {false, true}) {
        SCOPED_TRACE(kit ? "the kit's field" : "a stock QTimeEdit");
        std::unique_ptr<QDialog> dialog(form(kit));
        testsupport::ui::FormWatch watch;
        watch.setTypesNumbers(true);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        settle();
        watch.walkNow();
        const QStringList faults = watch.faults();
        if (kit) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        } else {
            EXPECT_FALSE(faults.filter(QStringLiteral("starts “")).isEmpty()) << faults.join(u'\n').toStdString();
        }
    }
}

// A text typed into a day or time field reads as a day or time on the way ("1/5/20" before
// "1/5/20x"): while the field refuses its text, its own reason is the only one the sheet
// shows, never also the order of the two days or times the part read on the way gave.
TEST_F(DateTimeKeysTest, ARefusedDayOrTimeShowsItsOwnReasonAlone) {
    testsupport::await(store->loadHallTimes());
    ASSERT_TRUE(store->hallTimes() && !store->hallTimes()->halls.isEmpty());
    const auto hallTime = [&]() -> QDialog* {
        return new DesktopHallSlotEditor(*store, *store->hallTimes(), std::nullopt,
                                         HallGrid::Period::week(QStringLiteral("2026-11-09")));
    };
    const auto reportSeason = [&]() -> QDialog* {
        auto reports = std::make_shared<ReportStore>(backend->world().teams.first().id, &store->api(), Report::Kind::serve, nullptr);
        return new ReportSeasonSheet(reports, kDateTimeKeysNow.date());
    };
    struct Case {
        const char* what;
        std::function<QDialog*()> open;
        const char* field;
        const char* typed;
        QString own;   // the field's reason
        QString order; // the reason the part read on the way would give
    };
    const QString anyDate = QStringLiteral("Enter a date such as 2027-01-15");
    const Case cases[] = {
        {"hall time season", hallTime, "hallSlot-seasonUntil", "1/5/20x", anyDate,
         QStringLiteral("End the season on or after its first day.")},
        {"hall time end", hallTime, "hallSlot-ends", "17x", QStringLiteral("Enter a time such as 18:30"),
         QStringLiteral("End the hall time after it starts.")},
        {"report season", reportSeason, "seasonLastDay", "1/5/20x", anyDate,
         QStringLiteral("End the season on or after its first day.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<QDialog> dialog;
        ASSERT_NO_FATAL_FAILURE(dateTimeKeysOpen(c.open(), dialog));
        auto* field = find<BCDateTimeEdit>(dialog, c.field);
        dateTimeKeysRetype(field->findChild<QLineEdit*>(), QString::fromLatin1(c.typed));
        settle();
        EXPECT_EQ(field->refusal(), std::optional(c.own));
        EXPECT_GE(testsupport::ui::timesShown(dialog, c.own), 1);
        EXPECT_EQ(testsupport::ui::timesShown(dialog, c.order), 0);
        dateTimeKeysClose(dialog);
    }
}
