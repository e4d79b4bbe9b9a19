// The new-scout sheet: who can play (members and the event's guests, tagged), the
// number fields, and a refusal that keeps the sheet open.
#include "ScoutListViewFixture.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCComponentKit.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "scouting/lists/ui/NewMatchScoutView.h"
#include "support/ui/FormChecks.h"
#include "support/ui/TextChecks.h"

#include <QLineEdit>
#include <QTest>

namespace {

using namespace listviewtest;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::waitFor;

class NewMatchScoutViewTest : public ScoutListViewTest {
protected:
    std::unique_ptr<NewMatchScoutView> sheet;
    std::optional<MatchScoutDraft> created;

    NewMatchScoutView& showSheet() {
        testsupport::await(store->loadEventDetail("e1"));
        sheet = std::make_unique<NewMatchScoutView>(*store, "e1", std::nullopt,
                                                    [this](const MatchScoutDraft& d) { created = d; });
        sheet->open();
        EXPECT_TRUE(waitFor([&] { return sheet->isLoaded() && !sheet->candidates().isEmpty(); }));
        testsupport::ui::settle();
        return *sheet;
    }
    void TearDown() override {
        sheet.reset();
        ScoutListViewTest::TearDown();
    }
};

TEST_F(NewMatchScoutViewTest, FillsTheNamesAndListsWhoCanPlay) {
    showSheet();
    EXPECT_EQ(find<QLineEdit>(sheet.get(), "scoutOwnName")->text(), store->activeTeam()->name);
    EXPECT_EQ(find<QLineEdit>(sheet.get(), "scoutOpponentName")->text(), "Ridge Hawks");
    const QList<QWidget*> numbers = findAll(sheet.get(), "scoutCandidateNumber");
    ASSERT_EQ(numbers.size(), 7);
    EXPECT_EQ(numbers[0]->accessibleName(), "Jersey number for Player A");
    EXPECT_EQ(qobject_cast<QLineEdit*>(numbers[6])->text(), "");
    const QList<QWidget*> tags = findAll(sheet.get(), "scoutCandidateTag");
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(qobject_cast<QLabel*>(tags[0])->text(), "Coach");
}

TEST_F(NewMatchScoutViewTest, RefusesTooFewNumbersAndKeepsTheSheetOpen) {
    showSheet();
    const QList<QWidget*> numbers = findAll(sheet.get(), "scoutCandidateNumber");
    // Five numbers grey Create as the sixth is emptied, the reason beside the list in the kit's
    // reason line; nothing waits for the press.
    qobject_cast<QLineEdit*>(numbers[0])->clear();
    EXPECT_FALSE(find<BCButton>(sheet.get(), "scoutCreate")->isEnabled());
    auto* reason = find<BCFieldMessage>(sheet.get(), "scoutNewJerseyReason");
    EXPECT_EQ(reason->shownText(), "Give at least six players a jersey number.");
    EXPECT_FALSE(reason->showsError());
    QTest::mouseClick(find<BCButton>(sheet.get(), "scoutCreate"), Qt::LeftButton);
    EXPECT_FALSE(created);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(find<BCTextLabel>(sheet.get(), "scoutNewFailure")->isVisibleTo(sheet.get()));

    // A number worn twice greys Create as it is typed, the reason on its fields.
    qobject_cast<QLineEdit*>(numbers[6])->setText("3");
    EXPECT_FALSE(find<BCButton>(sheet.get(), "scoutCreate")->isEnabled());
    EXPECT_EQ(numbers[6]->accessibleDescription(), "Two players wear #3.");
    qobject_cast<QLineEdit*>(numbers[6])->setText("42");
    QTest::mouseClick(find<BCButton>(sheet.get(), "scoutCreate"), Qt::LeftButton);
    ASSERT_TRUE(created);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(created->record.roster.size(), 6);
    EXPECT_EQ(created->record.awayName, "Ridge Hawks");
}

TEST_F(NewMatchScoutViewTest, ARefusalShowsInViewBeforeCreate) {
    showSheet();
    // The smallest sheet: the list of who can play reaches below the fold.
    sheet->resize(sheet->minimumSize());
    testsupport::ui::settle();
    const QList<QWidget*> numbers = findAll(sheet.get(), "scoutCandidateNumber");
    for (QWidget* number : numbers)
        qobject_cast<QLineEdit*>(number)->clear();
    testsupport::ui::settle();
    EXPECT_FALSE(find<BCButton>(sheet.get(), "scoutCreate")->isEnabled());
    auto* reason = find<BCFieldMessage>(sheet.get(), "scoutNewJerseyReason");
    EXPECT_EQ(reason->shownText(), "Give at least six players a jersey number.");
    // Shown whole, without scrolling, however far down the list reaches.
    EXPECT_EQ(reason->visibleRegion().boundingRect(), reason->rect());
    QTest::mouseClick(find<BCButton>(sheet.get(), "scoutCreate"), Qt::LeftButton);
    EXPECT_FALSE(created);
}

// A refused number marks the fields that hold it (in the danger colour, the refusal as their
// description) as it is typed, Create greyed, until they change; the other fields stay as they were.
TEST_F(NewMatchScoutViewTest, ARefusedNumberMarksTheFieldsThatHoldIt) {
    showSheet();
    QList<QLineEdit*> numbers;
    for (QWidget* w : findAll(sheet.get(), "scoutCandidateNumber"))
        numbers.append(qobject_cast<QLineEdit*>(w));
    numbers[6]->setText("2");
    testsupport::ui::settle();
    EXPECT_FALSE(find<BCButton>(sheet.get(), "scoutCreate")->isEnabled());
    const QColor danger = BCKit::color(numbers[0], BC::Colors::danger);
    QList<int> marked;
    for (int i = 0; i < numbers.size(); ++i) {
        const bool isMarked = numbers[i]->accessibleDescription() == "Two players wear #2.";
        EXPECT_EQ(isMarked, numbers[i]->palette().color(QPalette::Text) == danger) << i;
        if (isMarked)
            marked.append(i);
    }
    ASSERT_EQ(marked.size(), 2);
    EXPECT_EQ(marked.last(), 6);
    EXPECT_EQ(numbers[marked.first()]->text(), "2");
    // Past the range on either end: refused the same way, as it is typed.
    for (const char* typed : {"100", "0"}) {
        SCOPED_TRACE(typed);
        numbers[6]->setText(typed);
        testsupport::ui::settle();
        EXPECT_EQ(numbers[6]->accessibleDescription(), "Jersey number must be between 1 and 99.");
        EXPECT_EQ(numbers[6]->palette().color(QPalette::Text), danger);
        EXPECT_TRUE(numbers[marked.first()]->accessibleDescription().isEmpty());
        EXPECT_FALSE(find<BCButton>(sheet.get(), "scoutCreate")->isEnabled());
    }
    numbers[6]->setText("42");
    EXPECT_TRUE(numbers[6]->accessibleDescription().isEmpty());
    EXPECT_NE(numbers[6]->palette().color(QPalette::Text), danger);
    EXPECT_TRUE(find<BCButton>(sheet.get(), "scoutCreate")->isEnabled());
}

} // namespace

// The walk of every form: each jersey number field says why a typed number is refused.
TEST_F(NewMatchScoutViewTest, ARefusedNumberSaysWhyBesideTheList) {
    showSheet();
    testsupport::ui::settle();
    ASSERT_FALSE(findAll(sheet.get(), "scoutCandidateNumber").isEmpty());
    const QStringList faults = testsupport::ui::numberRuleFaults(sheet.get());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}
