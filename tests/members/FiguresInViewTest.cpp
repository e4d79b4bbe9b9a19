// At the smallest window (1000×640, the sidebar at its least) a table's figures, status and row
// actions stay in view: a side pane beside the table gives way before they would scroll away.
#include "account/AccountFixture.h"
#include "support/ui/TextChecks.h"

#include "club/desktop/DesktopFinesView.h"
#include "design/BCEnvironment.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

using namespace accounttest;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace figures_in_view_test {

// The content pane of a 1000×640 window beside the sidebar at its least width.
constexpr QSize kSmallestPane(1000 - 220, 640 - 52);

// Quantity is 1, so unit amount and amount are both 1500; a change to one has to reach the other
// and the board's totals.
QJsonObject figuresInViewFine(const char* id, const char* title, const char* note, const char* status) {
    return QJsonObject{{"id", id}, {"title", title}, {"reason", note}, {"quantity", 1}, {"amountCents", 1500},
                       {"unitAmountCents", 1500}, {"overdue", false}, {"issuedBy", QJsonObject{{"id", "u1"}}},
                       {"currency", "EUR"}, {"status", status}, {"issuedAt", "2026-03-01T10:00:00Z"},
                       {"issuedTo", QJsonObject{{"id", "u2"}, {"name", "Bo Lindqvist"}}}};
}

class FiguresInView : public AccountViewTest {
protected:
    void SetUp() override {
        AccountViewTest::SetUp();
        // The sums agree with the two fines: u2 has 1500 open, 1500 paid and an open count of 1.
        // One fine has a long title and a note, the other a short title and none, so one row
        // presses for width and one does not.
        const QJsonObject board{
            {"currency", "EUR"},
            {"fines", QJsonArray{figuresInViewFine("f1", "Missed training without notice", "Said he was ill, seen at the beach", "OPEN"),
                                 figuresInViewFine("f2", "Late", "", "PAID")}},
            {"members", QJsonArray{QJsonObject{{"userId", "u2"}, {"openCents", 1500}, {"paidCents", 1500},
                                               {"waivedCents", 0}, {"openCount", 1}}}},
            {"viewer", QJsonObject{{"userId", "u1"}, {"openCents", 0}}}};
        // The handler keeps its own copy of board, since it can be called after this function has
        // returned and the local is gone. The replies are set up before signIn, so requests made
        // from then on find them.
        transport->on("GET", storetest::kApi + "teams/t1/fines/board", [board](const HTTPRequest&) { return FakeReply::json(200, board); });
        transport->on("GET", storetest::kApi + "teams/t1/fines/catalog*",
                      [](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"items", QJsonArray{}}}); });
        transport->on("GET", storetest::kApi + "teams/t1/members", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"members", QJsonArray{}}});
        });
        signIn(storetest::bootstrapBody({storetest::team("t1", "COACH")}, QString("t1"), storetest::user()));
    }
};

// Each named column lies wholly within the table's view, with no sideways scroll to reach it.
void expectColumnsInView(const QTableView* table, const QStringList& titles) {
    const QHeaderView* header = table->horizontalHeader();
    // The viewport's width leaves out the frame and a vertical scroll bar, so a column partly
    // under either is not in view.
    const int room = table->viewport()->width();
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0) << "the table scrolls sideways";
    for (int column = 0; column < header->count(); ++column) {
        const QString title = table->model()->headerData(column, Qt::Horizontal).toString();
        if (!titles.contains(title))
            continue;
        SCOPED_TRACE(title.toStdString());
        EXPECT_GE(header->sectionViewportPosition(column), 0);
        // Position plus size is the column's right edge, with one pixel of slack: in a viewport
        // 700 wide, a column of 100 at 601 ends at 701 and passes, one at 602 fails.
        EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), room + 1);
    }
}

TEST_F(FiguresInView, FinesKeepAmountAndStatusInViewAndTheTotalsGiveWay) {
    DesktopFinesView view(*store);
    view.resize(kSmallestPane);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopFinesView::Content::loaded; }));
    settle();
    auto* table = view.findChild<QTableWidget*>(QStringLiteral("macFines-table"));
    ASSERT_TRUE(table);
    // Loaded content in the model need not mean filled rows yet, and the columns are measured only
    // once there are rows and the layout has settled again.
    ASSERT_TRUE(waitFor([&] { return table->rowCount() > 0; }));
    settle();
    expectColumnsInView(table, {QStringLiteral("Amount"), QStringLiteral("Status")});
    EXPECT_FALSE(view.isSideBeside()) << "the totals keep the room the amounts need";
}

// The summary cards of one row are as tall and as wide as one another at every width and
// text size, however their captions wrap.
TEST_F(FiguresInView, TheFinesCardsOfARowStandAlike) {
    struct Case {
        const char* name;
        QSize size;
        BC::DynamicTypeSize type;
    };
    const Case cases[] = {
        {"smallest", kSmallestPane, BC::DynamicTypeSize::large},
        {"smallest-largest-text", kSmallestPane, BC::DynamicTypeSize::accessibility5},
        {"wide", QSize(1400, 900), BC::DynamicTypeSize::large},
        {"wide-largest-text", QSize(1400, 900), BC::DynamicTypeSize::accessibility5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the view is built, and the view is new for each case, so no layout from
        // another text size carries over.
        BCEnvironment::instance().setTypeSize(c.type);
        DesktopFinesView view(*store);
        view.resize(c.size);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        ASSERT_TRUE(waitFor([&] { return view.model().content == DesktopFinesView::Content::loaded; }));
        settle();
        QList<QWidget*> cards;
        // A hidden card is left out just like a missing one, and the count of three below catches
        // both; without it the pairwise checks would pass on an empty list.
        for (const char* name : {"macFines-card-own", "macFines-card-open", "macFines-card-collected"})
            if (auto* card = view.findChild<QWidget*>(QString::fromLatin1(name)); card && card->isVisible())
                cards << card;
        ASSERT_EQ(cards.size(), 3);
        // Only cards with the same top are compared: with tops of 0, 0 and 120 the first two must
        // match and the third meets only itself.
        for (QWidget* a : cards)
            for (QWidget* b : cards)
                if (a->y() == b->y()) {
                    EXPECT_EQ(a->height(), b->height()) << a->objectName().toStdString() << " / " << b->objectName().toStdString();
                    // Three cards cannot always share a row evenly: 700 pixels split as 234, 233
                    // and 233, so widths may differ by one. Heights must be equal.
                    EXPECT_EQ(std::abs(a->width() - b->width()) <= 1, true)
                        << a->objectName().toStdString() << " / " << b->objectName().toStdString();
                }
    }
    // The type size belongs to a shared instance and outlives the views; the last case leaves it
    // at accessibility5.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

} // namespace figures_in_view_test
