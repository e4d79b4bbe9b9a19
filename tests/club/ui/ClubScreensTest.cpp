// The club's screens offscreen, by identifier: the fine board's states and menus, the fine
// catalogue, the hall grid's geometry, the hall editors' rules and the referee texts.
#include "support/devbackend/DevBackendViewTest.h"
#include "design/BCRefusal.h"

#include "club/FineMoney.h"
#include "club/RefereeTexts.h"
#include "club/desktop/DesktopClubHallTimesView.h"
#include "club/desktop/DesktopHallEditors.h"
#include "club/desktop/DesktopHallGridPanel.h"
#include "club/desktop/DesktopHallLists.h"
#include "club/desktop/DesktopRefereeSheets.h"
#include "club/desktop/DesktopRefereesView.h"
#include "club/ui/FineCatalogView.h"
#include "club/ui/FineRow.h"
#include "club/ui/FineSheets.h"
#include "club/ui/TeamFinesView.h"
#include "design/BCAlert.h"
#include "design/BCBadge.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCDesktopTable.h"
#include "design/BCEnvironment.h"
#include "design/BCKeptColumn.h"
#include "design/BCRows.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextLabel.h"
#include "store/AppStore.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const QDateTime kClubScreensNow(QDate(2026, 3, 11), QTime(10, 0), Qt::UTC);

class ClubScreensTest : public devbackendtest::DevBackendViewTest {
protected:
    ClubScreensTest() : DevBackendViewTest(kClubScreensNow) {}

    QStringList menuItems(QWidget* root, const QString& id) {
        auto* menu = find<BCRowMenu>(root, id);
        if (!menu)
            return {};
        menu->rebuildMenu();
        QStringList titles;
        for (QAction* action : menu->menu()->actions())
            if (!action->isSeparator())
                titles << action->text();
        return titles;
    }
};

HallTimes::Slot gridSlot(const QString& id, const QString& start, const QString& end) {
    HallTimes::Slot slot;
    slot.id = id;
    slot.hallId = "h1";
    slot.hallSectionId = "a";
    slot.teamId = "t1";
    slot.weekday = 1;
    slot.startTime = start;
    slot.endTime = end;
    slot.seasonStartsOn = "2025-08-01";
    slot.seasonEndsOn = "2026-07-31";
    return slot;
}

} // namespace

TEST_F(ClubScreensTest, TheCoachesBoardOffersEachStatusItsActions) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    TeamFinesView view(*store);
    view.resize(700, 1200);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->fineBoard().has_value(); }, std::chrono::seconds(10)));
    settle();
    EXPECT_TRUE(find<QWidget>(&view, "issue-fine")->isVisibleTo(&view));
    EXPECT_TRUE(find<QWidget>(&view, "fines-summary"));
    EXPECT_TRUE(find<QWidget>(&view, "fine-catalog-link"));
    view.setFilter(TeamFinesView::Filter::all);
    settle();
    using Status = FineBoard::Fine::Status;
    const FineBoard board = *store->fineBoard();
    for (const FineBoard::Fine& fine : board.fines) {
        const QString id = "fine-actions-" + fine.id;
        auto* menu = find<BCRowMenu>(&view, id);
        ASSERT_TRUE(menu) << id.toStdString();
        switch (fine.status) {
        case Status::open:
            EXPECT_EQ(menuItems(&view, id), (QStringList{"Mark as paid", "Edit", "Waive", "Delete"}));
            EXPECT_TRUE(menu->isEnabled());
            break;
        case Status::pendingPayment:
            EXPECT_TRUE(menuItems(&view, id).isEmpty());
            EXPECT_FALSE(menu->isEnabled());
            break;
        case Status::paid:
        case Status::waived:
            EXPECT_EQ(menuItems(&view, id), QStringList{"Reopen"});
            break;
        }
    }

    // A refused write shows its text under the summary; a cancellation would show nothing.
    view.perform([]() -> QCoro::Task<void> { throw APIError::server(409, "A change is already being saved."); co_return; });
    ASSERT_TRUE(waitFor([&] { settle(); return view.actionError().has_value(); }));
    EXPECT_EQ(find<BCTextLabel>(&view, "fines-action-error")->text(), "A change is already being saved.");
}

// A fine's row built at the usual text size and switched to the largest while it shows is laid
// out as one built at the largest: its amount under its texts, its status badge whole (it kept
// the amount beside the texts and the badge's first width, "Payment pending" cut), and back.
TEST_F(ClubScreensTest, AFineRowFollowsATextSizeChangedWhileItShows) {
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    FineBoard::Fine fine;
    fine.id = "f1";
    fine.title = "Late to training";
    fine.amountCents = 500;
    fine.currency = "EUR";
    fine.status = FineBoard::Fine::Status::pendingPayment;
    fine.issuedTo = FineBoard::Person{"u1", QString("Dario Rossi"), std::nullopt};
    fine.issuedAt = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    QWidget page;
    auto* column = new QVBoxLayout(&page);
    auto* row = new FineRow(fine);
    column->addWidget(row);
    column->addStretch(1);
    page.resize(360, 600);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    settle();
    auto* amount = find<QWidget>(row, "fine-amount");
    auto* badge = find<QWidget>(row, "fine-status");
    const auto amountUnderTexts = [&] { return amount->geometry().top() > badge->geometry().top(); };
    EXPECT_FALSE(amountUnderTexts());
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    EXPECT_TRUE(waitFor([&] { return amountUnderTexts(); }));
    EXPECT_TRUE(waitFor([&] { return badge->width() >= badge->sizeHint().width(); }))
        << badge->width() << " for " << badge->sizeHint().width();
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    EXPECT_TRUE(waitFor([&] { return !amountUnderTexts(); }));
}

TEST_F(ClubScreensTest, FinesFilterAndMemberRowsReadAsTheBoardSays) {
    FineBoard::Fine fine;
    fine.title = "Late";
    fine.amountCents = 1234;
    fine.currency = "EUR";
    fine.status = FineBoard::Fine::Status::open;
    fine.overdue = true;
    EXPECT_EQ(FineStatusBadge::look(fine).title, "Overdue");
    fine.status = FineBoard::Fine::Status::paid;
    EXPECT_EQ(FineStatusBadge::look(fine).title, "Paid");
    fine.paidAt = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    fine.paidByImport = FineBoard::ImportRef{"i1", "spielerplus"};
    EXPECT_TRUE(FineRow::statusDetail(fine)->endsWith(" · imported from SpielerPlus"));
    fine.paidBy = FineBoard::Person{"u1", QString("  "), std::nullopt};
    EXPECT_TRUE(FineRow::statusDetail(fine)->endsWith(" · confirmed by Team member"));
    fine.status = FineBoard::Fine::Status::waived;
    fine.waivedBy.reset();
    fine.waiveReason = "Birthday";
    EXPECT_EQ(FineRow::statusDetail(fine), QString::fromUtf8("Waived · Birthday"));

    FineBoard::MemberTotal member{"u1", std::nullopt, std::nullopt, 0, 0, 0, 3};
    EXPECT_EQ(MemberTotalRow::spokenSummary(member, "EUR"), "all settled");
}

// A quantity typed out of range stays in the box, so the sheet counts no total on the one
// before and issues nothing until the box holds a quantity.
TEST_F(ClubScreensTest, AnIssuedFineCountsTheQuantityTheBoxShows) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    TeamFinesView fines(*store);
    fines.resize(700, 900);
    fines.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->fineBoard().has_value(); }, std::chrono::seconds(10)));
    const qsizetype before = store->fineBoard()->fines.size();
    QSet<QString> earlier;
    const FineBoard shownBefore = *store->fineBoard();
    for (const FineBoard::Fine& fine : shownBefore.fines)
        earlier.insert(fine.id);
    fines.openIssueSheet();
    auto* issue = qobject_cast<IssueFineSheet*>(fines.presented().data());
    ASSERT_TRUE(issue);
    ASSERT_TRUE(waitFor([&] { settle(); return store->fineCatalogLoaded() && store->rosterLoaded(); },
                        std::chrono::seconds(10)));
    std::optional<FineCatalogItem> serves;
    for (const FineCatalogItem& item : issue->activeItems())
        if (item.unitLabel)
            serves = item;
    ASSERT_TRUE(serves);
    issue->setItemID(serves->id);
    QStringList chosen;
    for (const TeamMember& member : issue->members())
        if (member.role != u"COACH" && chosen.size() < 2 && !member.user.isUnclaimed) {
            issue->toggle(member.userId);
            chosen << member.userId;
        }
    ASSERT_EQ(chosen.size(), 2);
    settle();
    auto* box = find<QSpinBox>(issue, "fine-quantity");
    const auto typeQuantity = [&](const char* text) {
        box->setFocus();
        box->selectAll();
        if (*text)
            QTest::keyClicks(box, text);
        else
            QTest::keyClick(box, Qt::Key_Backspace);
        settle();
    };
    typeQuantity("12");
    EXPECT_EQ(find<QWidget>(issue, "fine-total")->property("text").toString(),
              currencyText(2 * 12 * serves->defaultAmountCents, "EUR"));
    // Every key stays as typed: what is no whole number of the box shows with its reason and
    // issues nothing (a plain spin box made "12.5" 125 and "1e3" 13).
    for (const char* typed : {"0", "-0", "", "12.5", "12,5", "1e3", "1:05", "+7", "0x10", "99999999999999999999"}) {
        typeQuantity(typed);
        EXPECT_EQ(box->text(), QString::fromLatin1(typed));
        EXPECT_TRUE(testsupport::ui::findAll(issue, "fine-total").isEmpty()) << typed;
        EXPECT_TRUE(testsupport::ui::findAll(issue, "fine-per-person").isEmpty()) << typed;
        EXPECT_EQ(find<QWidget>(issue, "fine-quantity-error")->property("text").toString(),
                  "Enter a whole number from 1 to 999.");
        {
            // A typing mistake, not a failure: the kit's reason colour.
            auto* line = qobject_cast<BCTextLabel*>(find<QWidget>(issue, "fine-quantity-error"));
            ASSERT_TRUE(line);
            EXPECT_EQ(line->resolvedColor(), BCKit::color(line, BCRefusal::reasonColor)) << typed;
        }
        EXPECT_FALSE(issue->confirmButton()->isEnabled()) << typed;
        EXPECT_FALSE(issue->canIssue()) << typed;
    }
    typeQuantity("3");
    EXPECT_TRUE(testsupport::ui::findAll(issue, "fine-quantity-error").isEmpty());
    ASSERT_TRUE(issue->confirmButton()->isEnabled());
    issue->confirmButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return store->fineBoard()->fines.size() == before + 2; },
                        std::chrono::seconds(10)));
    const FineBoard shownAfter = *store->fineBoard();
    for (const FineBoard::Fine& fine : shownAfter.fines) {
        if (!earlier.contains(fine.id)) {
            EXPECT_EQ(fine.quantity, 3);
        }
    }
}

// A hall time's texts stop at the server's limit, which the sheet names; a longer one that
// reaches the server (as another device may send it) is refused as too long, not as times
// out of order.
TEST_F(ClubScreensTest, AHallTimesNoteStopsAtItsLimitAndItsRefusalSaysSo) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopClubHallTimesView halls(*store, [] { return QStringLiteral("2026-03-11"); });
    halls.resize(1200, 900);
    halls.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->hallTimes().has_value(); }, std::chrono::seconds(10)));
    const qsizetype before = store->hallTimes()->hallSlots.size();
    halls.addHallTime();
    auto* editor = qobject_cast<DesktopHallSlotEditor*>(halls.presented().data());
    ASSERT_TRUE(editor);
    HallSlotDraft draft = editor->draft();
    draft.hallSectionId = store->hallTimes()->halls.first().sections.first().id;
    draft.weekday = 0;
    draft.startTime = "06:00";
    draft.endTime = "07:00";
    editor->setDraft(draft);
    EXPECT_EQ(find<QWidget>(editor, "hallSlot-textLimit")->property("text").toString(),
              "Booked with, Key and Note: up to 200 characters each.");
    auto* note = find<QLineEdit>(editor, "hallSlot-note");
    note->setFocus();
    QTest::keyClicks(note, QString(250, u'n'));
    EXPECT_EQ(note->text(), QString(200, u'n'));
    EXPECT_EQ(editor->draft().note, QString(200, u'n'));

    HallSlotDraft longer = editor->draft();
    longer.note = QString(201, u'n');
    editor->setDraft(longer);
    editor->primaryButton()->click();
    auto* error = find<QWidget>(editor, "hallSheet-error");
    ASSERT_TRUE(waitFor([&] { settle(); return error->isVisibleTo(editor); }, std::chrono::seconds(10)));
    EXPECT_EQ(error->property("text").toString(), "Booked with, Key and Note take up to 200 characters each.");

    draft.note = note->text();
    editor->setDraft(draft);
    QTest::keyClicks(note, "!"); // the field is full: nothing more goes in
    EXPECT_EQ(editor->draft().note, QString(200, u'n'));
    editor->primaryButton()->click();
    ASSERT_TRUE(waitFor([&] { settle(); return store->hallTimes()->hallSlots.size() == before + 1; },
                        std::chrono::seconds(10)));
    EXPECT_EQ(store->hallTimes()->hallSlots.last().note, QString(200, u'n'));
}

// The hall times' toolbar is the kit's: its creating buttons the small primary button of every
// screen's "New event", Close Hall…, the period and the inspector's toggle the kit's plain toolbar look, the
// arrows and the compact bar's Actions the kit's icon buttons; and Actions still opens its menu.
TEST_F(ClubScreensTest, TheHallTimesToolbarIsTheKits) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopClubHallTimesView halls(*store, [] { return QStringLiteral("2026-03-11"); });
    halls.resize(1200, 900);
    halls.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->hallTimes().has_value(); }, std::chrono::seconds(10)));
    const struct {
        const char* name;
        BCButton::Variant variant;
        const char* title;
    } cases[] = {{"hallTimes-addHall", BCButton::Variant::primary, "Add hall"},
                 {"hallTimes-addSlot", BCButton::Variant::primary, "Add hall time"},
                 {"hallTimes-closeHall", BCButton::Variant::ghost, "Close Hall…"},
                 {"hallTimes-inspector", BCButton::Variant::ghost, "Inspector"},
                 {"hallTimes-previous", BCButton::Variant::ghost, ""},
                 {"hallTimes-next", BCButton::Variant::ghost, ""},
                 {"hallTimes-actions", BCButton::Variant::ghost, ""},
                 // The period reads as the bar's title, a plain button back to the current one.
                 {"hallTimes-period", BCButton::Variant::ghost, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* button = qobject_cast<BCButton*>(find<QWidget>(&halls, c.name));
        ASSERT_TRUE(button) << "a stock button";
        EXPECT_EQ(button->variant(), c.variant);
        EXPECT_EQ(button->buttonSize(), BCButton::Size::small);
        if (c.title) {
            EXPECT_EQ(button->title(), QString::fromUtf8(c.title));
        } else {
            EXPECT_FALSE(button->title().isEmpty());
        }
    }
    auto* actions = find<QAbstractButton>(&halls, "hallTimes-actions");
    auto* menu = actions->findChild<QMenu*>();
    ASSERT_TRUE(menu);
    actions->click();
    settle();
    ASSERT_TRUE(menu->isVisible());
    QStringList items;
    for (QAction* action : menu->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"Add hall", "Close Hall…", "Add hall time", "Inspector"}));
    menu->close();
}

TEST_F(ClubScreensTest, HallTimesFitANarrowPaneAtTheLargestTextSize) {
    // The toolbar flows onto further lines, and where the pane is too narrow for the grid's
    // column beside the inspector, the inspector lies below the lists in the same page: the
    // page keeps the pane's width and the inspector's texts show whole. The grid's column is
    // what shows its hall names and times at the text size: at the largest text a whole
    // screen's pane gives it the width and the inspector lies below. Wide, it is a column
    // beside the grid again. Its actions are the design's buttons.
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopClubHallTimesView halls(*store, [] { return QStringLiteral("2026-03-11"); });
    halls.resize(1200, 900);
    halls.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->hallTimes().has_value(); }, std::chrono::seconds(10)));
    halls.select(store->hallTimes()->hallSlots.first().id);
    settle();
    const struct {
        BC::DynamicTypeSize size;
        int width;
        bool beside;
    } cases[] = {{BC::DynamicTypeSize::large, 1200, true},
                 {BC::DynamicTypeSize::large, 500, false},
                 {BC::DynamicTypeSize::accessibility5, 612, false},
                 {BC::DynamicTypeSize::accessibility5, 892, false},
                 {BC::DynamicTypeSize::accessibility5, 1060, false},
                 {BC::DynamicTypeSize::accessibility5, 1900, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.size)) + " at " + std::to_string(c.width));
        BCEnvironment::instance().setTypeSize(c.size);
        halls.resize(c.width, 600);
        settle();
        settle();
        EXPECT_LE(halls.minimumSizeHint().width(), c.width);
        EXPECT_EQ(halls.isInspectorBeside(), c.beside);
        // Flowing onto several lines at the largest text, the toolbar still stands above the
        // page: scrolling down to the halls never takes the period and the actions away.
        bool toolbarScrolls = false;
        for (QWidget* w = find<QWidget>(&halls, "hallTimes-toolbar"); w && w != &halls; w = w->parentWidget())
            toolbarScrolls = toolbarScrolls || qobject_cast<QScrollArea*>(w);
        EXPECT_FALSE(toolbarScrolls);
        if (c.size == BC::DynamicTypeSize::accessibility5 && c.width >= 1000) {
            // The halls' names in the grid's first column read whole (squeezed beside the
            // inspector, "Riverside S…").
            auto* grid = find<QWidget>(&halls, "hallGridPanel");
            const double names = DesktopHallGridPanel::labelWidthAt(150, grid->width());
            QStringList elided;
            for (const auto& drawn : testsupport::ui::drawnTexts(grid))
                if (drawn.line.left() < names && drawn.text.endsWith(QChar(0x2026)))
                    elided << drawn.text;
            EXPECT_TRUE(elided.isEmpty()) << elided.join(" | ").toStdString();
        }
        for (auto* area : halls.findChildren<QScrollArea*>()) {
            const QWidget* page = area->widget();
            if (page && area->isVisible()) {
                EXPECT_LE(page->minimumSizeHint().expandedTo(page->minimumSize()).width(), area->viewport()->width());
            }
        }
        auto* inspector = find<QWidget>(&halls, "hallSlotInspector");
        ASSERT_TRUE(inspector && inspector->isVisible());
        // Beside the grid the inspector scrolls on its own; below it, it is whole in the page.
        auto* area = find<QScrollArea>(&halls, "hallTimes-inspectorArea");
        ASSERT_TRUE(area);
        if (!c.beside) {
            EXPECT_GE(area->height(), inspector->height());
        }
        for (QLabel* label : inspector->findChildren<QLabel*>())
            EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
        for (const char* action : {"hallSlot-edit", "hallSlot-delete"}) {
            auto* button = find<BCButton>(inspector, action);
            ASSERT_TRUE(button) << action;
            EXPECT_TRUE(testsupport::ui::cutTexts(button).isEmpty()) << action;
        }
    }
    find<BCButton>(&halls, "hallSlot-edit")->click();
    EXPECT_TRUE(qobject_cast<DesktopHallSlotEditor*>(halls.presented().data())) << "Edit opens the hall time's editor";
}

TEST_F(ClubScreensTest, APlayerReadsTheCatalogueAndACoachEditsIt) {
    signIn("ana@brindlecot.test");
    {
        FineCatalogView view(*store);
        view.show();
        ASSERT_TRUE(waitFor([&] { settle(); return store->fineCatalogLoaded(); }, std::chrono::seconds(10)));
        settle();
        EXPECT_FALSE(find<QWidget>(&view, "add-catalog-item")->isVisibleTo(&view));
        EXPECT_TRUE(testsupport::ui::findAll(&view, "catalog-item-").isEmpty());
    }
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    FineCatalogView view(*store);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->fineCatalogLoaded(); }, std::chrono::seconds(10)));
    settle();
    EXPECT_TRUE(find<QWidget>(&view, "add-catalog-item")->isVisibleTo(&view));
    view.openEditor(std::nullopt);
    auto* editor = qobject_cast<FineCatalogItemEditor*>(view.presented().data());
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->canSave());
    // The payment period says its unit as the number shown needs it, stepped or typed.
    {
        editor->periodToggle()->setChecked(true);
        QSpinBox* days = editor->daysStepper();
        auto* shown = days->findChild<QLineEdit*>();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->text(), "Due after 14 days");
        struct Period {
            std::function<void()> change;
            const char* text;
        };
        for (const Period& p : {Period{[days] { days->setValue(1); }, "Due after 1 day"},
                                Period{[days] { days->stepUp(); }, "Due after 2 days"},
                                Period{[days] { days->stepDown(); }, "Due after 1 day"},
                                Period{[days] { days->setValue(365); }, "Due after 365 days"},
                                Period{[days, shown] {
                                           days->setFocus();
                                           shown->setSelection(10, 3);
                                           QTest::keyClicks(days, "1");
                                       },
                                       "Due after 1 day"},
                                Period{[days] { QTest::keyClicks(days, "0"); }, "Due after 10 days"}}) {
            p.change();
            EXPECT_EQ(shown->text(), p.text);
        }
        EXPECT_EQ(days->value(), 10);
        days->setValue(14);
        editor->periodToggle()->setChecked(false);
    }
    editor->titleField()->setText("Phone in the hall");
    struct Row {
        const char* amount;
        bool saves;
    };
    for (const Row& row : {Row{"2,50", true}, Row{"2.50", true}, Row{"2,5,0", false}, Row{" 2.5 ", true}, Row{"2.505", false}, Row{"1.2.3", false},
                           Row{"12a", false}, Row{"0", false}, Row{"10000.01", false}, Row{"10000", true}}) {
        editor->amountField()->setText(row.amount);
        EXPECT_EQ(editor->canSave(), row.saves) << row.amount;
    }
    editor->perUnitToggle()->setChecked(true);
    EXPECT_FALSE(editor->canSave());
    editor->unitField()->setText("  call ");
    EXPECT_TRUE(editor->canSave());
    const qsizetype before = store->fineCatalog().size();
    // Return in a field saves, as the sheet's Save does.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    QTest::keyClick(editor->unitField(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { settle(); return store->fineCatalog().size() == before + 1; }, std::chrono::seconds(10)));
    EXPECT_EQ(store->fineCatalog().last().unitLabel, QString("call"));
    EXPECT_EQ(store->fineCatalog().last().defaultAmountCents, 1000000);

    // Cancel drops nothing typed without asking, as issuing a fine does; an untouched form
    // closes at once, and so does an edited fine put back as it was.
    struct Leaving {
        std::optional<FineCatalogItem> item;
        std::function<void(FineCatalogItemEditor&)> type;
        bool asks;
    };
    const FineCatalogItem saved = store->fineCatalog().last();
    const QList<Leaving> leavings{
        {std::nullopt, [](FineCatalogItemEditor&) {}, false},
        {std::nullopt, [](FineCatalogItemEditor& e) { e.titleField()->setText("Late"); }, true},
        {std::nullopt, [](FineCatalogItemEditor& e) { e.periodToggle()->setChecked(true); }, true},
        {saved, [](FineCatalogItemEditor& e) { e.amountField()->setText("3"); }, true},
        {saved,
         [](FineCatalogItemEditor& e) {
             const QString was = e.titleField()->text();
             e.titleField()->setText(was + "!");
             e.titleField()->setText(was);
         },
         false},
    };
    for (const Leaving& leaving : leavings) {
        view.openEditor(leaving.item);
        QPointer<FineCatalogItemEditor> open = qobject_cast<FineCatalogItemEditor*>(view.presented().data());
        ASSERT_TRUE(open);
        leaving.type(*open);
        const QString typed = open->titleField()->text();
        open->cancelButton()->click();
        settle();
        auto* question = open ? open->findChild<QMessageBox*>("catalog-discard") : nullptr;
        EXPECT_EQ(question != nullptr && question->isVisible(), leaving.asks) << typed.toStdString();
        if (!question) {
            EXPECT_TRUE(!open || !open->isVisible());
            continue;
        }
        EXPECT_EQ(question->text(), "Discard this fine?");
        BCAlert::button(question, "Keep editing")->click();
        settle();
        ASSERT_TRUE(open && open->isVisible());
        EXPECT_EQ(open->titleField()->text(), typed) << "kept as typed";
        open->cancelButton()->click();
        settle();
        question = open->findChild<QMessageBox*>("catalog-discard");
        ASSERT_TRUE(question);
        BCAlert::button(question, "Discard")->click();
        settle();
        EXPECT_TRUE(!open || !open->isVisible());
    }
    EXPECT_EQ(store->fineCatalog().last(), saved);
}

TEST(ClubHallGrid, PlacesHoursBlocksAndGapsOnTheTimeAxis) {
    HallTimes plan;
    plan.halls = {HallTimes::Hall{"h1", "North", {}, {{"a", "A"}}}};
    plan.teams = {HallTimes::Team{"t1", "Women 1", HallTimes::Colour::green}};
    const QList<HallTimes::Slot> hallSlots{gridSlot("s1", "18:00", "19:30"), gridSlot("s2", "19:30", "20:00")};
    const HallGrid::Grid grid = HallGrid::grid(plan.halls, hallSlots, HallGrid::Period::season("2025-08-01", "2026-07-31"), {});
    const auto layout = DesktopHallGridPanel::layout(plan, grid, 750, 150);
    ASSERT_EQ(layout.hours.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(layout.hours[i].first, 150 + 100 * i);
    EXPECT_EQ(layout.hours.first().second, "16:00");
    EXPECT_EQ(layout.hours.last().second, "21:00");
    const auto& lane = layout.days.first().lanes.first();
    EXPECT_EQ(lane.sectionLine, "Single court");
    ASSERT_EQ(lane.blocks.size(), 2);
    EXPECT_DOUBLE_EQ(lane.blocks.first().rect.left(), 150 + 203);
    EXPECT_DOUBLE_EQ(lane.blocks.first().rect.width(), 144);
    EXPECT_DOUBLE_EQ(lane.blocks.first().rect.height(), 48);
    EXPECT_EQ(lane.blocks.first().accessibleName, QString::fromUtf8("Women 1, Monday 18:00–19:30, North"));
    ASSERT_EQ(lane.gaps.size(), 2);
    EXPECT_DOUBLE_EQ(lane.gaps.last().rect.left(), 150 + 403);
    EXPECT_DOUBLE_EQ(lane.gaps.last().rect.width(), 194);
    // The panel asks for the height its layout takes, at any width.
    const DesktopHallGridPanel panel(plan, grid, 150);
    for (int width : {750, 333})
        EXPECT_EQ(panel.heightForWidth(width), int(std::ceil(DesktopHallGridPanel::layout(plan, grid, width, 150).height)));

    // A hall time of an unknown team is drawn as "Team" in slate.
    HallTimes orphan = plan;
    orphan.teams.clear();
    const auto unknown = DesktopHallGridPanel::layout(orphan, grid, 750, 150);
    EXPECT_EQ(unknown.days.first().lanes.first().blocks.first().team, "Team");
    EXPECT_EQ(unknown.days.first().lanes.first().blocks.first().colour, HallTimes::Colour::slate);

    // From 07:00 to 23:00 every hour is 37.5 points wide.
    const QList<HallTimes::Slot> wide{gridSlot("s1", "07:30", "22:10")};
    const auto early = DesktopHallGridPanel::layout(
        plan, HallGrid::grid(plan.halls, wide, HallGrid::Period::season("2025-08-01", "2026-07-31"), {}), 750, 150);
    ASSERT_EQ(early.hours.size(), 16);
    EXPECT_DOUBLE_EQ(early.hours[1].first - early.hours[0].first, 37.5);

    EXPECT_EQ(DesktopHallLegend::summary(grid, HallGrid::Period::week("2026-03-09")), "2 free slots this week");
}

TEST(ClubHallGrid, RowsGrowWithTheTextSoNoTextIsCutOrRunsIntoAnother) {
    // Day headers, hall names and section lines, hall times and free gaps, and the hours of
    // the axis, at the normal and at the largest text size.
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    HallTimes plan;
    plan.halls = {HallTimes::Hall{"h1", "Riverside Gym", {}, {{"a", "Court A"}, {"b", "Court B"}}}};
    plan.teams = {HallTimes::Team{"t1", "Women 1", HallTimes::Colour::green}};
    const QList<HallTimes::Slot> hallSlots{gridSlot("s1", "08:00", "11:30"), gridSlot("s2", "17:00", "21:00")};
    const HallGrid::Grid grid = HallGrid::grid(plan.halls, hallSlots, HallGrid::Period::season("2025-08-01", "2026-07-31"), {});
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        DesktopHallGridPanel panel(plan, grid, 150);
        panel.resize(960, panel.heightForWidth(960));
        const QStringList faults = testsupport::ui::cutTexts(&panel) + testsupport::ui::overlappingTexts(&panel);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        EXPECT_GE(testsupport::ui::drawnTexts(&panel).size(), 8);
    }
}

TEST(ClubHallGrid, APanelDrawsAndHitsItsLayoutAtTheWidthItHasNow) {
    // The panel lays itself out when first painted or clicked, at its width then, and again
    // when it gets another: after a resize it draws what a panel built at that width draws,
    // and a click on a hall time where it lies now selects it.
    HallTimes plan;
    plan.halls = {HallTimes::Hall{"h1", "North", {}, {{"a", "A"}, {"b", "B"}}}};
    plan.teams = {HallTimes::Team{"t1", "Women 1", HallTimes::Colour::green},
                  HallTimes::Team{"t2", "Men 2", HallTimes::Colour::blue}};
    QList<HallTimes::Slot> hallSlots{gridSlot("s1", "18:00", "19:30"), gridSlot("s2", "20:00", "21:00")};
    hallSlots[1].teamId = "t2";
    hallSlots[1].hallSectionId = "b";
    const HallGrid::Grid grid = HallGrid::grid(plan.halls, hallSlots, HallGrid::Period::season("2025-08-01", "2026-07-31"), {});
    const QString names = QString::fromUtf8("Women 1, Monday 18:00–19:30, North, A; Men 2, Monday 20:00–21:00, North, B");

    DesktopHallGridPanel panel(plan, grid, 150);
    EXPECT_EQ(panel.accessibleDescription(), names) << "named before it is laid out";
    panel.resize(1200, panel.heightForWidth(1200));
    const QImage wide = panel.grab().toImage();
    for (const int width : {700, 1200}) {
        SCOPED_TRACE(width);
        panel.resize(width, panel.heightForWidth(width));
        DesktopHallGridPanel fresh(plan, grid, 150);
        fresh.resize(width, fresh.heightForWidth(width));
        const QImage drawn = panel.grab().toImage();
        EXPECT_EQ(drawn, fresh.grab().toImage());
        EXPECT_EQ(drawn == wide, width == 1200);
        EXPECT_EQ(panel.accessibleDescription(), names);

        const auto laidOut = DesktopHallGridPanel::layout(plan, grid, width, 150);
        const auto& late = laidOut.days.first().lanes.last().blocks.first();
        ASSERT_EQ(late.slotID, "s2");
        QTest::mouseClick(&panel, Qt::LeftButton, {}, late.rect.center().toPoint());
        EXPECT_EQ(panel.selection(), std::optional<QString>("s2"));
        panel.setSelection(std::nullopt);
    }
}

TEST(ClubHallEditors, CompareTimesAsTimesAndKeepSectionsApart) {
    HallSlotDraft draft;
    for (const auto& [start, end, saves] : std::vector<std::tuple<QString, QString, bool>>{
             {"18:00", "18:00", false}, {"18:00", "18:01", true}, {"20:00", "18:00", false}, {"7:30", "20:00", true}}) {
        draft.startTime = start;
        draft.endTime = end;
        EXPECT_EQ(DesktopHallSlotEditor::canSave(draft), saves) << start.toStdString() << "–" << end.toStdString();
    }
    HallTimes plan;
    plan.halls = {HallTimes::Hall{"h0", "Empty", {}, {}}, HallTimes::Hall{"h1", "North", {}, {{"a", "A"}}}};
    const HallSlotDraft fresh = DesktopHallSlotEditor::initialDraft(plan, std::nullopt, HallGrid::Period::week("2026-03-09"));
    EXPECT_EQ(fresh.hallSectionId, ""); // the first hall has no sections; later halls are not consulted
    EXPECT_EQ(fresh.seasonStartsOn, "2025-08-01");
    EXPECT_EQ(fresh.seasonEndsOn, "2026-07-31");

    HallDraft hall;
    EXPECT_TRUE(hall.sections.size() == 1 && hall.sections.first().name == "Halle 1");
    hall.name = "  ";
    EXPECT_FALSE(DesktopHallEditor::canSave(hall));
    hall.name = " Gym ";
    EXPECT_TRUE(DesktopHallEditor::canSave(hall));
    hall.sections.first().name = " ";
    EXPECT_FALSE(DesktopHallEditor::canSave(hall));

    HallTimes::Closure ended{"c1", "h1", {}, "2026-03-01", "2026-03-10", "Works", "North", {}};
    HallTimes::Closure today{"c2", "h1", {}, "2026-03-11", "2026-03-11", "Leak", "North", {}};
    plan.closures = {ended, today};
    const auto current = DesktopHallClosureList::currentClosures(plan, "2026-03-11");
    ASSERT_EQ(current.size(), 1);
    EXPECT_EQ(current.first().id, "c2");
    today.trainings = {HallTimes::AffectedTraining{}, HallTimes::AffectedTraining{}};
    EXPECT_EQ(DesktopHallClosureList::detailText(today), "Leak · 2 trainings wait for their coaches");
}

TEST(ClubHallTimesScreen, StepsWeeksAndSeasons) {
    EXPECT_EQ(DesktopClubHallTimesView::mondayOf("2026-03-11"), "2026-03-09");
    EXPECT_EQ(DesktopClubHallTimesView::mondayOf("2026-03-15"), "2026-03-09"); // a Sunday
    EXPECT_EQ(DesktopClubHallTimesView::mondayOf("2026-03-09"), "2026-03-09");
}

TEST(ClubReferees, OpenDutiesSayHowManyAreFree) {
    RefereeDuties board;
    board.canEdit = true;
    RefereeDuties::Duty duty;
    EXPECT_EQ(DesktopRefereeDutiesPane::dutyStatus(board, duty), "Open");
    duty.qualifiedFree = 0;
    EXPECT_EQ(DesktopRefereeDutiesPane::dutyStatus(board, duty), QString::fromUtf8("Open · 0 qualified free"));
    duty.qualifiedFree = 1;
    EXPECT_EQ(DesktopRefereeDutiesPane::dutyStatus(board, duty), QString::fromUtf8("Open · 1 qualified free"));
    board.canEdit = false;
    EXPECT_EQ(DesktopRefereeDutiesPane::dutyStatus(board, duty), "Open");
}

// At the largest text size the register's column titles show whole ("Name" was cut by its
// stretching column): all six where the columns stand side by side, the names' alone where
// the others are folded under the names.
TEST_F(ClubScreensTest, TheLicenceRegistersTitlesShowWholeAtTheLargestTextSize) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    DesktopRefereesView view(*store);
    view.resize(1200, 800);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->refereeLicences().has_value(); }));
    for (const auto& [room, shown] : {std::pair{QSize(1200, 800), qsizetype(1)}, std::pair{QSize(2400, 1000), qsizetype(6)}}) {
        SCOPED_TRACE(std::to_string(room.width()));
        view.resize(room);
        settle();
        settle();
        QWidget* titles = view.table()->horizontalHeader()->viewport();
        const QStringList cut = testsupport::ui::cutTexts(titles);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        EXPECT_GE(testsupport::ui::drawnTexts(titles).size(), shown);
    }
}

// Whether all of `w` lies within `root`: no widget between them cuts it.
bool shownWhole(const QWidget* w, const QWidget* root) {
    const QRect whole(w->mapTo(root, QPoint()), w->size());
    QRect shown = whole;
    for (const QWidget* up = w->parentWidget(); up && up != root; up = up->parentWidget())
        shown &= QRect(up->mapTo(root, QPoint()), up->size());
    return w->isVisible() && shown == whole && QRect(QPoint(), root->size()).contains(whole);
}

// Brought into view by the areas that scroll it (within `root`), `w` shows whole.
bool reachableWhole(QWidget* w, QWidget* root) {
    for (QWidget* up = w->parentWidget(); up && up != root; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up); area && area->widget()) {
            const QRect rect(w->mapTo(area->widget(), QPoint()), w->size());
            for (auto [bar, start, end, room] : {std::tuple{area->horizontalScrollBar(), rect.left(), rect.right(), area->viewport()->width()},
                                                 std::tuple{area->verticalScrollBar(), rect.top(), rect.bottom(), area->viewport()->height()}}) {
                if (end >= bar->value() + room)
                    bar->setValue(end - room + 1);
                if (start < bar->value())
                    bar->setValue(start);
            }
        }
    settle();
    return shownWhole(w, root);
}

// In the room the section has at the largest text in the smallest window (1000×640) the
// duties and the licences share it so that each is usable: the licences keep their names as
// the columns scroll (at least a line's width of them, at most half the table) and show two
// rows at once, and the duties come into view whole with no text cut; where the licences fold
// their columns under the names, both show all their rows, the page alone scrolling them, and
// each of the duties' texts comes into view whole. At the normal size the
// duties stand beside the licences, 340 to 520 px wide, where the room holds them and every
// column of the licences, else above them. The toolbar stays above the page throughout. The view
// follows a live switch of the text size and a live resize, and the search being typed in keeps
// the focus through them.
TEST_F(ClubScreensTest, AtTheLargestTextInTheSmallestWindowTheDutiesAndTheLicencesShareTheRoom) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    const QSize smallest(600, 457); // the section in a 1000×640 window at the largest text
    DesktopRefereesView view(*store);
    view.resize(smallest);
    view.show();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return store->refereeLicences().has_value() && store->refereeDuties().has_value();
    }));
    settle();
    ASSERT_FALSE(store->refereeDuties()->matches.isEmpty());
    ASSERT_GE(store->refereeLicences()->licences.size(), 3);
    auto* pane = find<QWidget>(&view, "refereeDutiesPane");
    QTableWidget* table = view.table();
    ASSERT_TRUE(pane && table);
    // Someone types a search as the text size and the window change.
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* search = find<QLineEdit>(&view, "referees-search");
    search->setFocus(Qt::OtherFocusReason);
    const struct {
        BC::DynamicTypeSize size;
        QSize room;
        bool beside;
    } steps[] = {
        {BC::DynamicTypeSize::large, smallest, false},
        {BC::DynamicTypeSize::accessibility5, smallest, false},
        {BC::DynamicTypeSize::accessibility5, QSize(612, 497), false},
        {BC::DynamicTypeSize::accessibility5, QSize(1400, 800), false},
        {BC::DynamicTypeSize::accessibility5, smallest, false},
        {BC::DynamicTypeSize::large, smallest, false},
        {BC::DynamicTypeSize::large, QSize(1400, 800), true},
    };
    auto* toolbar = find<QWidget>(&view, "referees-toolbar");
    auto* page = find<QScrollArea>(&view, "referees-page");
    for (const auto& step : steps) {
        SCOPED_TRACE(QStringLiteral("%1 at %2×%3").arg(int(step.size)).arg(step.room.width()).arg(step.room.height()).toStdString());
        BCEnvironment::instance().setTypeSize(step.size);
        view.resize(step.room);
        settle();
        settle();
        EXPECT_EQ(QApplication::focusWidget(), search) << "the search lost the focus";
        EXPECT_FALSE(page->isAncestorOf(toolbar)) << "the toolbar scrolls with the page";
        EXPECT_TRUE(shownWhole(toolbar, &view));
        if (step.beside) {
            EXPECT_GE(pane->width(), 340);
            EXPECT_LE(pane->width(), 520);
            EXPECT_LE(pane->mapTo(&view, QPoint(pane->width(), 0)).x(), table->mapTo(&view, QPoint()).x())
                << "the duties stand beside the licences";
        } else {
            EXPECT_LE(pane->mapTo(&view, QPoint(0, pane->height())).y(), table->mapTo(&view, QPoint()).y())
                << "the duties stand above the licences";
        }
        // The duties: brought into view whole (narrow, as tall as all their rows: each text),
        // their rows and texts uncut.
        const bool narrow = BCDesktopTable::of(table)->isNarrow();
        if (!narrow) {
            EXPECT_TRUE(reachableWhole(pane, &view)) << "the duties cannot be brought into view whole";
        } else {
            // A match with its duties is taller than the view: each of its texts comes into view.
            for (QLabel* text : pane->findChildren<QLabel*>())
                if (text->isVisible() && !text->text().isEmpty()) {
                    EXPECT_TRUE(reachableWhole(text, &view)) << text->text().toStdString();
                }
        }
        for (QWidget* row : pane->findChildren<QWidget*>()) {
            if (!row->objectName().startsWith("refereed-match-") || row->objectName().startsWith("refereed-match-actions"))
                continue;
            EXPECT_GE(row->width(), row->minimumSizeHint().width()) << row->objectName().toStdString();
        }
        const QStringList cut = testsupport::ui::cutTexts(pane);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        // The licences: two rows at once, and the names kept as the columns scroll (narrow, the
        // columns folded under the names, every row shown and the page alone scrolling them).
        if (!narrow) {
            EXPECT_TRUE(reachableWhole(table, &view)) << "the licences cannot be brought into view whole";
        } else {
            EXPECT_EQ(table->verticalScrollBar()->maximum(), 0) << "the licences scroll inside the page";
        }
        int rowsShown = 0;
        for (int row = 0; row < table->rowCount(); ++row)
            rowsShown += table->rowViewportPosition(row) >= 0 &&
                         table->rowViewportPosition(row) + table->rowHeight(row) <= table->viewport()->height();
        EXPECT_GE(rowsShown, 2) << "in " << table->viewport()->height() << " px";
        QScrollBar* sideways = table->horizontalScrollBar();
        if (sideways->maximum() > 0) {
            BCKeptColumn* kept = BCKeptColumn::of(table);
            ASSERT_TRUE(kept);
            sideways->setValue(sideways->maximum());
            settle();
            EXPECT_TRUE(kept->isShowing()) << "the names scrolled away in a view of " << table->viewport()->width() << " px";
            EXPECT_GE(kept->keptWidth(), QFontMetrics(table->font()).height()) << "the kept names hold less than a line";
            EXPECT_LE(kept->keptWidth(), table->viewport()->width() / 2);
            sideways->setValue(0);
        }
    }
}

// At the largest text the names' column follows the room, but a width the person drags it to
// stays as the window changes and the rows are built again, until the text size changes.
// (Where the columns fold under the names, as in the smallest window, the names take the
// table's width: there is no column beside them to drag it from.)
TEST_F(ClubScreensTest, ADraggedNamesWidthStaysUntilTheTextSizeChanges) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    DesktopRefereesView view(*store);
    view.resize(2400, 1000);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->refereeLicences().has_value(); }));
    settle();
    ASSERT_FALSE(BCDesktopTable::of(view.table())->isNarrow());
    QHeaderView* header = view.table()->horizontalHeader();
    const int fitted = header->sectionSize(0);
    const int dragged = fitted + 40;
    header->resizeSection(0, dragged); // what a drag of its edge does
    settle();
    view.resize(2800, 1000);
    settle();
    view.setSearch(QStringLiteral("a"));
    settle();
    view.setSearch(QString());
    view.resize(2400, 1000);
    settle();
    ASSERT_FALSE(BCDesktopTable::of(view.table())->isNarrow());
    EXPECT_EQ(header->sectionSize(0), dragged);
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility4);
    settle();
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    settle();
    settle();
    EXPECT_EQ(header->sectionSize(0), fitted);
}

TEST_F(ClubScreensTest, TheLicenceRegisterShowsLevelAndStateAsPillsAndSortsByWireState) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopRefereesView view(*store);
    view.resize(1200, 800);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->refereeLicences().has_value(); }));
    settle();
    view.sortBy(4, Qt::AscendingOrder);
    settle();
    QTableWidget* table = view.table();
    const QList<RefereeLicences::Licence> rows = view.visibleLicences();
    ASSERT_GE(rows.size(), 2);
    ASSERT_EQ(table->rowCount(), rows.size());
    QStringList states;
    for (int row = 0; row < rows.size(); ++row) {
        const RefereeLicences::Licence& licence = rows[row];
        states << coding::raw(licence.state);
        QWidget* levelCell = table->cellWidget(row, 1);
        QWidget* stateCell = table->cellWidget(row, 4);
        ASSERT_TRUE(levelCell && stateCell);
        auto* level = levelCell->findChild<BCBadge*>();
        auto* state = stateCell->findChild<BCBadge*>();
        ASSERT_TRUE(level && state);
        EXPECT_EQ(level->text(), Referees::label(licence.level));
        EXPECT_EQ(level->foregroundToken(), BCBadge::foreground(BCBadge::Tone::accent));
        EXPECT_EQ(table->item(row, 4)->data(Qt::AccessibleTextRole).toString(), state->text());
        const BCBadge::Tone tone = licence.state == RefereeLicenceState::valid          ? BCBadge::Tone::success
                                   : licence.state == RefereeLicenceState::refresherDue ? BCBadge::Tone::warning
                                                                                        : BCBadge::Tone::danger;
        EXPECT_EQ(state->foregroundToken(), BCBadge::foreground(tone)) << state->text().toStdString();
        EXPECT_EQ(state->backgroundToken(), BCBadge::background(tone));
        // A missing number reads as a dash in the secondary colour.
        if (!licence.number) {
            EXPECT_EQ(table->item(row, 2)->text(), QString::fromUtf8("—"));
            EXPECT_EQ(table->item(row, 2)->foreground().color(), BCKit::color(&view, BC::Colors::muted));
        }
    }
    QStringList sorted = states;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(states, sorted);
    EXPECT_TRUE(states.contains("VALID") && states.contains("REFRESHER_DUE"));
}

// The licence sheet shows a label only with its field: "Person" for a club member, "Name"
// and "Email" for a name only, "Valid until" unless a scorer's licence does not expire.
// At the normal and the largest text size each shown field has its height and its row
// lies clear of the others.
TEST_F(ClubScreensTest, TheLicenceSheetShowsEachLabelWithItsField) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopRefereesView view(*store);
    view.resize(1200, 800);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->refereeLicences().has_value(); }));
    ASSERT_FALSE(store->refereeLicences()->people.isEmpty());
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        SCOPED_TRACE(int(size));
        BCEnvironment::instance().setTypeSize(size);
        view.openLicenceSheet(std::nullopt);
        QPointer<DesktopLicenceSheet> sheet = qobject_cast<DesktopLicenceSheet*>(view.presented().data());
        ASSERT_TRUE(sheet);
        auto* form = sheet->findChild<QFormLayout*>();
        ASSERT_TRUE(form);
        auto* kind = find<QComboBox>(sheet, "licence-holderKind");
        auto* level = find<QComboBox>(sheet, "licence-level");
        struct Step {
            int holderKind; // 0 club member, 1 name only
            RefereeLicenceLevel level;
            QStringList shown;
            QStringList hidden;
        };
        const QList<Step> steps{
            {0, RefereeLicenceLevel::b, {"Holder", "Person", "Level", "Valid until"}, {"Name", "Email"}},
            {1, RefereeLicenceLevel::b, {"Holder", "Name", "Email", "Level", "Valid until"}, {"Person"}},
            {1, RefereeLicenceLevel::scorer, {"Holder", "Name", "Email", "Level"}, {"Person", "Valid until"}},
            {0, RefereeLicenceLevel::c, {"Holder", "Person", "Level", "Valid until"}, {"Name", "Email"}},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.shown.join(", ").toStdString());
            kind->setFocus();
            QTest::keyClick(kind, step.holderKind == 0 ? Qt::Key_Up : Qt::Key_Down);
            level->setFocus();
            QTest::keyClick(level, Qt::Key_Home);
            while (level->currentData().toInt() != int(step.level) && level->currentIndex() + 1 < level->count())
                QTest::keyClick(level, Qt::Key_Down);
            // A scorer's licence that does not expire has no date.
            auto* expires = sheet->findChild<QCheckBox*>();
            ASSERT_TRUE(expires);
            if (step.level == RefereeLicenceLevel::scorer && expires->isChecked())
                QTest::mouseClick(expires, Qt::LeftButton, {}, QPoint(4, expires->height() / 2));
            settle();
            QStringList seen;
            QList<QRect> rows;
            for (int r = 0; r < form->rowCount(); ++r) {
                auto* label = qobject_cast<QLabel*>(form->itemAt(r, QFormLayout::LabelRole)
                                                        ? form->itemAt(r, QFormLayout::LabelRole)->widget()
                                                        : nullptr);
                QLayoutItem* fieldItem = form->itemAt(r, QFormLayout::FieldRole);
                QWidget* field = fieldItem ? fieldItem->widget() : nullptr;
                ASSERT_TRUE(field);
                if (label) {
                    // A label stands only beside its field.
                    EXPECT_EQ(label->isVisible(), field->isVisible()) << label->text().toStdString();
                    if (label->isVisible())
                        seen << label->text();
                }
                if (field->isVisible()) {
                    EXPECT_GE(field->height(), field->sizeHint().height()) << r;
                    rows << field->geometry().united(label && label->isVisible() ? label->geometry() : field->geometry());
                }
            }
            for (const QString& text : step.shown)
                EXPECT_TRUE(seen.contains(text)) << text.toStdString();
            for (const QString& text : step.hidden)
                EXPECT_FALSE(seen.contains(text)) << text.toStdString();
            for (qsizetype i = 0; i < rows.size(); ++i)
                for (qsizetype j = i + 1; j < rows.size(); ++j)
                    EXPECT_FALSE(rows[i].intersects(rows[j])) << i << " / " << j;
        }
        // What was chosen is dropped without the question the sheet asks.
        sheet->closeWithoutAsking();
        ASSERT_TRUE(waitFor([&] { settle(); return !sheet || !sheet->isVisible(); }));
        delete sheet.data();
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

TEST_F(ClubScreensTest, TheLicenceRegisterStartsByNameAscendingAndTheNameHeaderReversesIt) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopRefereesView view(*store);
    view.resize(1200, 800);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->refereeLicences().has_value(); }));
    settle();
    QHeaderView* header = view.table()->horizontalHeader();
    const auto names = [&] {
        QList<std::u32string> keys;
        for (const RefereeLicences::Licence& licence : view.visibleLicences()) {
            const QList<uint> points = Referees::holderName(licence).normalized(QString::NormalizationForm_C).toUcs4();
            keys.append(std::u32string(points.begin(), points.end()));
        }
        return keys;
    };
    const QList<std::u32string> first = names();
    ASSERT_GE(first.size(), 2);
    EXPECT_EQ(header->sortIndicatorSection(), 0);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 20, header->height() / 2));
    settle();
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    const QList<std::u32string> reversed = names();
    EXPECT_TRUE(std::is_sorted(reversed.rbegin(), reversed.rend()));
}

TEST_F(ClubScreensTest, OnlyACoachIsOfferedTheDutyRewardsBoard) {
    signIn("ana@brindlecot.test");
    {
        DesktopRefereesView view(*store);
        view.show();
        settle();
        EXPECT_FALSE(find<QWidget>(&view, "referees-dutyRewards")->isVisibleTo(&view));
    }
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopRefereesView view(*store);
    // Wide enough for every tool on one line, whenever the board and the register arrive (a
    // narrower toolbar folds them into its menu).
    view.resize(1400, 800);
    view.show();
    settle();
    std::optional<QString> opened;
    QObject::connect(&view, &DesktopRefereesView::destinationRequested, &view,
                     [&](const QString& name, const QString& id) { opened = name + ":" + id; });
    auto* button = find<BCButton>(&view, "referees-dutyRewards");
    ASSERT_TRUE(button->isVisibleTo(&view));
    button->click();
    EXPECT_EQ(opened, "dutyRewards:");
}

TEST_F(ClubScreensTest, TheHallGridIsOneStopWalkedWithTheArrowsInTheWeekAndTheSeason) {
    // A coach reaches the grid with Tab from the toolbar's Inspector, moves from time to time
    // with the arrows, free times too (the inspector following each hall time) and opens the
    // selected one with Return, a free time as a new hall time there; the season's grid likewise.
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    DesktopClubHallTimesView halls(*store, [] { return QStringLiteral("2026-03-11"); });
    halls.resize(1300, 900);
    halls.show();
    halls.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&halls));
    ASSERT_TRUE(waitFor([&] { settle(); return store->hallTimes().has_value(); }, std::chrono::seconds(10)));
    settle();
    const auto grid = [&] { return find<DesktopHallGridPanel>(&halls, "hallGridPanel"); };
    const auto freeName = [](int day, int lane, int gap) { return QStringLiteral("free %1 %2 %3").arg(day).arg(lane).arg(gap); };
    // The stops in reading order, as the grid shows them: hall times by their identifiers, free
    // times by their places; and the lane of each.
    struct Stop {
        QString name;
        int lane = 0;
        QRectF rect;
    };
    const auto shownOrder = [&] {
        QList<Stop> stops;
        const auto& days = grid()->currentLayout().days;
        int laneIndex = 0;
        for (int d = 0; d < days.size(); ++d)
            for (int l = 0; l < days.at(d).lanes.size(); ++l) {
                const auto& lane = days.at(d).lanes.at(l);
                QList<Stop> inLane;
                for (const auto& block : lane.blocks)
                    if (block.rect.width() > 0)
                        inLane.append({block.slotID, laneIndex, block.rect});
                if (!lane.closed)
                    for (int g = 0; g < lane.gaps.size(); ++g)
                        if (lane.gaps.at(g).rect.width() > 0)
                            inLane.append({freeName(d, l, g), laneIndex, lane.gaps.at(g).rect});
                std::stable_sort(inLane.begin(), inLane.end(),
                                 [](const Stop& a, const Stop& b) { return a.rect.left() < b.rect.left(); });
                stops << inLane;
                if (!inLane.isEmpty())
                    ++laneIndex;
            }
        return stops;
    };
    const auto current = [&] {
        if (const auto free = grid()->freeStop())
            return freeName(free->day, free->lane, free->gap);
        return halls.selection().value_or(QString());
    };
    for (const bool season : {false, true}) {
        SCOPED_TRACE(season ? "season" : "week");
        if (season) {
            find<BCSegmentedControl>(&halls, "hallTimes-view")->segment(1)->click();
            settle();
        }
        halls.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&halls));
        ASSERT_TRUE(grid());
        const QList<Stop> order = shownOrder();
        ASSERT_GE(order.size(), 2);
        const auto isFree = [](const Stop& stop) { return stop.name.startsWith(QStringLiteral("free ")); };
        ASSERT_TRUE(std::any_of(order.begin(), order.end(), isFree)) << "the demo week has free times";
        auto* inspectorButton = find<QWidget>(&halls, "hallTimes-inspector");
        inspectorButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(inspectorButton, Qt::Key_Tab);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), grid()) << "Tab goes from Inspector to the grid";
        const struct {
            Qt::Key key;
            int at; // in `order`
        } steps[] = {{Qt::Key_Home, 0}, {Qt::Key_Right, 1}, {Qt::Key_Left, 0}, {Qt::Key_Left, 0},
                     {Qt::Key_End, int(order.size()) - 1}, {Qt::Key_Home, 0}};
        for (const auto& step : steps) {
            SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
            QTest::keyClick(QApplication::focusWidget(), step.key);
            settle();
            EXPECT_EQ(current(), order.at(step.at).name);
            EXPECT_EQ(QApplication::focusWidget(), grid()) << "the grid rebuilt for the time keeps the focus";
            if (!isFree(order.at(step.at))) {
                EXPECT_FALSE(find<QWidget>(&halls, "hallSlotInspector-team")->isHidden()) << "the inspector shows the time";
            }
        }
        // Right walks every stop, free times too, in reading order.
        for (int i = 1; i < order.size(); ++i) {
            QTest::keyClick(grid(), Qt::Key_Right);
            settle();
            EXPECT_EQ(current(), order.at(i).name) << i;
        }
        // Down goes to a stop in another lane, and Up back to one in the first lane.
        QTest::keyClick(grid(), Qt::Key_Home);
        QTest::keyClick(grid(), Qt::Key_Down);
        settle();
        const auto laneOf = [&](const QString& name) {
            for (const Stop& stop : order)
                if (stop.name == name)
                    return stop.lane;
            return -1;
        };
        EXPECT_EQ(laneOf(current()), 1);
        QTest::keyClick(grid(), Qt::Key_Up);
        settle();
        EXPECT_EQ(laneOf(current()), 0);
        // Return on a hall time edits it.
        const auto firstTime = std::find_if_not(order.begin(), order.end(), isFree);
        ASSERT_NE(firstTime, order.end());
        QTest::keyClick(grid(), Qt::Key_Home);
        for (auto it = order.begin(); it != firstTime; ++it)
            QTest::keyClick(grid(), Qt::Key_Right);
        settle();
        ASSERT_EQ(current(), firstTime->name);
        QTest::keyClick(grid(), Qt::Key_Return);
        settle();
        auto* editor = qobject_cast<DesktopHallSlotEditor*>(halls.presented().data());
        ASSERT_TRUE(editor) << "Return opens the selected time";
        const HallTimes plan = *store->hallTimes();
        for (const HallTimes::Slot& slot : plan.hallSlots)
            if (slot.id == firstTime->name) {
                EXPECT_EQ(editor->draft(), HallSlotDraft::from(slot)) << "the editor holds the selected time";
            }
        editor->close();
        settle();
        // Return on a free time opens Add hall time for that day, section and time.
        const auto firstFree = std::find_if(order.begin(), order.end(), isFree);
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_Home);
        for (auto it = order.begin(); it != firstFree; ++it)
            QTest::keyClick(grid(), Qt::Key_Right);
        settle();
        ASSERT_EQ(current(), firstFree->name);
        EXPECT_EQ(halls.selection(), std::nullopt) << "a free time is no hall time";
        const auto free = *grid()->freeStop();
        const HallGrid::Lane lane = grid()->grid().days.at(free.day).lanes.at(free.lane);
        const HallGrid::Gap gap = lane.gaps.at(free.gap);
        const int weekday = grid()->grid().days.at(free.day).weekday;
        QTest::keyClick(grid(), Qt::Key_Return);
        settle();
        auto* adding = qobject_cast<DesktopHallSlotEditor*>(halls.presented().data());
        ASSERT_TRUE(adding) << "Return on a free time adds a hall time there";
        EXPECT_EQ(adding->draft().weekday, weekday);
        EXPECT_EQ(adding->draft().hallSectionId, lane.section.id);
        EXPECT_EQ(adding->draft().startTime, gap.startTime);
        EXPECT_EQ(adding->draft().endTime, gap.endTime);
        adding->close();
        settle();
    }
}


// The licences keep every column in view (no sideways scroll to a state or a count) wherever
// the page is wide enough for them: the duties narrow or go above them first. At 1000×640 with
// the normal text the page is 780 px wide, where beside the duties the states and the counts
// had scrolled out of view.
TEST_F(ClubScreensTest, TheLicencesKeepEveryColumnInViewBeforeTheDutiesTakeRoom) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    DesktopRefereesView view(*store);
    view.resize(780, 588);
    view.show();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return store->refereeLicences().has_value() && store->refereeDuties().has_value();
    }));
    const struct {
        BC::DynamicTypeSize size;
        QSize room; // the section in a window of ...
    } cases[] = {
        {BC::DynamicTypeSize::large, QSize(780, 588)},            // 1000×640
        {BC::DynamicTypeSize::large, QSize(1000, 700)},           // 1220×750
        {BC::DynamicTypeSize::large, QSize(1060, 748)},           // 1280×800
        {BC::DynamicTypeSize::accessibility5, QSize(1400, 800)},  // 1800×870
        {BC::DynamicTypeSize::accessibility5, QSize(1600, 900)},  // 2000×970
    };
    QTableWidget* table = view.table();
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2×%3").arg(int(c.size)).arg(c.room.width()).arg(c.room.height()).toStdString());
        BCEnvironment::instance().setTypeSize(c.size);
        view.resize(c.room);
        settle();
        settle();
        ASSERT_GT(table->rowCount(), 0);
        const QHeaderView* header = table->horizontalHeader();
        QStringList out;
        for (int column = 0; column < header->count(); ++column)
            if (header->sectionViewportPosition(column) + header->sectionSize(column) > table->viewport()->width() + 1)
                out.append(table->horizontalHeaderItem(column)->text());
        EXPECT_TRUE(out.isEmpty()) << out.join(", ").toStdString() << " past a view of " << table->viewport()->width() << " px";
        EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    }
}

// Where the actions do not fit beside the search (the largest text in the smallest window),
// they go into a menu after it: the toolbar keeps one line, and each action is still there by
// its name, reached by Tab from the search and opened by the keyboard. With room they are
// buttons again.
TEST_F(ClubScreensTest, AToolbarTooNarrowForItsActionsHoldsThemInAMenuAfterTheSearch) {
    signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    struct NormalSizeAfter {
        ~NormalSizeAfter() { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); }
    } normalSizeAfter;
    DesktopRefereesView view(*store);
    view.resize(780, 588);
    view.show();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return store->refereeLicences().has_value() && store->refereeDuties().has_value();
    }));
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    auto* toolbar = find<QWidget>(&view, "referees-toolbar");
    auto* search = find<QLineEdit>(&view, "referees-search");
    auto* more = find<BCRowMenu>(&view, "referees-moreActions");
    const QStringList actions{"referees-dutyRewards", "referees-addMatch", "referees-addLicence"};
    const struct {
        BC::DynamicTypeSize size;
        QSize room;
        bool folded;
    } cases[] = {
        {BC::DynamicTypeSize::large, QSize(780, 588), false},
        {BC::DynamicTypeSize::accessibility5, QSize(600, 567), true},
        {BC::DynamicTypeSize::large, QSize(600, 567), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2×%3").arg(int(c.size)).arg(c.room.width()).arg(c.room.height()).toStdString());
        BCEnvironment::instance().setTypeSize(c.size);
        view.resize(c.room);
        settle();
        settle();
        EXPECT_EQ(more->isVisible(), c.folded);
        for (const QString& name : actions)
            EXPECT_EQ(find<BCButton>(&view, name)->isVisible(), !c.folded) << name.toStdString();
        // One line: no taller than its tallest control and the room around it.
        int tallest = 0;
        for (QWidget* w : toolbar->findChildren<QWidget*>())
            if (w->isVisible() && w->parentWidget() && w->parentWidget()->objectName() == "referees-tools")
                tallest = std::max(tallest, w->height());
        EXPECT_LE(toolbar->height(), tallest + 16);
        if (auto* tools = find<QWidget>(&view, "referees-tools")) {
            EXPECT_GE(tools->x(), 0);
            EXPECT_LE(tools->geometry().right(), toolbar->width());
        }
    }
    // Folded: Tab goes from the search to the menu, Space opens it, and it holds each action by
    // its name; the one chosen does what its button does.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    view.resize(600, 567);
    settle();
    settle();
    ASSERT_TRUE(more->isVisible());
    EXPECT_FALSE(more->accessibleName().isEmpty());
    search->setFocus(Qt::TabFocusReason);
    QTest::keyClick(search, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), more);
    QTimer::singleShot(0, [&] {
        QMenu* menu = more->menu();
        QStringList names;
        for (QAction* action : menu->actions())
            names << action->text();
        EXPECT_EQ(names, (QStringList{"Duty rewards", "Add match", "Add licence"}));
        for (QAction* action : menu->actions())
            if (action->text() == "Add licence")
                action->trigger();
        menu->close();
    });
    QTest::keyClick(more, Qt::Key_Space);
    settle();
    EXPECT_TRUE(qobject_cast<DesktopLicenceSheet*>(view.presented().data()));
    if (view.presented())
        view.presented()->close();
}
