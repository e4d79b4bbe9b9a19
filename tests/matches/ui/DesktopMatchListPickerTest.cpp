// The match list at the accessibility sizes: beside a detail that keeps its least width it
// widens until every title draws two words a line, and where it cannot it gives way to a menu
// picker of the same matches over the detail, with the same selection both ways and in the
// list's place in the Tab order; with room again the list comes back. Checked on a bare list
// and on the My matches and Match plans screens.
#include "../../store/StoreFixture.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include "design/BCComboBox.h"
#include "design/BCEnvironment.h"
#include "design/BCSeparator.h"
#include "design/BCTextLabel.h"
#include "matches/ui/DesktopMatchList.h"
#include "matches/ui/DesktopMatchPlanView.h"
#include "matches/ui/DesktopMatchPlansView.h"
#include "matches/ui/DesktopMyMatchesView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTest>
#include <QVBoxLayout>

using namespace storetest;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

const DesktopMatchList::Content kMatches{
    {{QStringLiteral("Upcoming"),
      {{QStringLiteral("m1"), QStringLiteral("First Team vs. Harbour Spikers"), QStringLiteral("Sat, Jan 9"),
        QStringLiteral("Shared")},
       {QStringLiteral("m2"), QStringLiteral("First Team vs. Northside VC"), QStringLiteral("Sat, Jan 16"), std::nullopt}}},
     {QStringLiteral("Played"),
      {{QStringLiteral("m3"), QStringLiteral("First Team vs. Falcons"), QStringLiteral("Sat, Dec 5"), std::nullopt}}}},
    false};

// The title labels of the list's rows, as they draw their lines: each line but a title's last
// holds two words at least.
QStringList titlesAWordALine(DesktopMatchList* list, const QString& prefix) {
    QStringList faults;
    for (QWidget* row : list->findChildren<QWidget*>()) {
        if (!row->objectName().startsWith(prefix))
            continue;
        auto* title = row->findChild<BCTextLabel*>(QString(), Qt::FindDirectChildrenOnly);
        if (!title)
            continue;
        const QList<testsupport::ui::DrawnText> lines = testsupport::ui::drawnTexts(title);
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            if (!lines.at(i).text.simplified().contains(QLatin1Char(' ')))
                faults << title->text() + QStringLiteral(": \"") + lines.at(i).text.simplified() + QLatin1Char('"');
    }
    return faults;
}

class DesktopMatchListPicker : public testsupport::ui::ViewTest {
protected:
    void TearDown() override {
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        settle();
        testsupport::ui::ViewTest::TearDown();
    }
};

// A screen as the owners build it: the list, a divider, the picker's bar over a detail of a
// least width 320 holding two buttons; a button over them all, before them in the Tab order.
struct PickerScreen {
    QWidget screen;
    DesktopMatchList* list = nullptr;
    QFrame* divider = nullptr;
    QWidget* detail = nullptr;
    QPushButton* before = nullptr;
    QPushButton* inDetail = nullptr;

    PickerScreen() {
        auto* outer = new QVBoxLayout(&screen);
        outer->setContentsMargins(0, 0, 0, 0);
        before = new QPushButton(QStringLiteral("Teams"), &screen);
        outer->addWidget(before);
        auto* row = new QHBoxLayout;
        outer->addLayout(row, 1);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        list = new DesktopMatchList(QStringLiteral("row-"), 260, &screen);
        list->setObjectName(QStringLiteral("matches"));
        row->addWidget(list);
        divider = new QFrame(&screen);
        divider->setFrameShape(QFrame::VLine);
        row->addWidget(divider);
        auto* side = new QWidget(&screen);
        auto* column = new QVBoxLayout(side);
        column->setContentsMargins(0, 0, 0, 0);
        detail = new QWidget(side);
        detail->setMinimumWidth(320);
        auto* detailColumn = new QVBoxLayout(detail);
        inDetail = new QPushButton(QStringLiteral("Open"), detail);
        detailColumn->addWidget(inDetail);
        detailColumn->addWidget(new QPushButton(QStringLiteral("Share"), detail));
        detailColumn->addStretch(1);
        column->addWidget(list->giveWayBeside(detail, divider, [this] { return desktopmatches::leastBeside(detail); }));
        column->addWidget(detail, 1);
        row->addWidget(side, 1);
        list->setContent(kMatches);
    }
};

TEST_F(DesktopMatchListPicker, TheListWidensOrGivesWayToThePickerAsTheRoomBesideTheDetailAllows) {
    PickerScreen s;
    s.screen.resize(612, 640);
    s.screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.screen));
    s.list->setSelection(QStringLiteral("m2"));
    enum class Shows { list, widenedList, picker };
    const struct Case {
        BC::DynamicTypeSize size;
        int width;
        Shows shows;
    } cases[] = {
        {BC::DynamicTypeSize::large, 612, Shows::list},
        {BC::DynamicTypeSize::accessibility5, 612, Shows::picker},       // the smallest window's pane
        {BC::DynamicTypeSize::accessibility5, 1040, Shows::list},        // two fifths are room enough
        {BC::DynamicTypeSize::accessibility5, 780, Shows::widenedList},  // past two fifths, the detail keeps 320
        {BC::DynamicTypeSize::accessibility5, 612, Shows::picker},
        {BC::DynamicTypeSize::large, 612, Shows::list},                  // the size switched while it shows
        {BC::DynamicTypeSize::accessibility5, 612, Shows::picker},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.size) << " at " << c.width);
        BCEnvironment::instance().setTypeSize(c.size);
        s.screen.resize(c.width, 640);
        settle();
        settle();
        const bool picker = c.shows == Shows::picker;
        EXPECT_EQ(s.list->isVisibleTo(&s.screen), !picker);
        EXPECT_EQ(s.divider->isVisibleTo(&s.screen), !picker);
        EXPECT_EQ(s.list->picker()->isVisibleTo(&s.screen), picker);
        EXPECT_GE(s.detail->width(), 320);
        // The same match chosen, whichever shows it.
        EXPECT_EQ(s.list->selection(), QString("m2"));
        if (picker) {
            EXPECT_EQ(s.list->picker()->currentText(), BCSeparator::joined({"First Team vs. Northside VC", "Sat, Jan 16"}));
            EXPECT_GE(s.list->picker()->width(), c.width - 40) << "over the detail, across it";
            continue;
        }
        ASSERT_EQ(s.list->list()->selectedItems().size(), 1);
        EXPECT_EQ(s.list->list()->selectedItems().first()->data(Qt::AccessibleTextRole).toString(),
                  QString("First Team vs. Northside VC"));
        if (c.shows == Shows::widenedList) {
            EXPECT_EQ(s.list->width(), s.list->twoWordsWidth());
        } else if (c.size == BC::DynamicTypeSize::large) {
            EXPECT_EQ(s.list->width(), 260) << "the normal size keeps its width";
        }
        if (c.size != BC::DynamicTypeSize::large) {
            const QStringList faults = titlesAWordALine(s.list, QStringLiteral("row-"));
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        }
    }
}

// The picker holds the list's matches in its order, each its title and date, the sections
// apart; a choice in either shows in the other, an owner that keeps its match puts the picker
// back, and no match chosen leaves the picker on its prompt. The keys reach it where the list
// stood: Tab goes on to the detail, and Down chooses the next match past the sections' line.
TEST_F(DesktopMatchListPicker, ThePickerHoldsTheSameMatchesAndSelectionAndStandsInTheListsTabPlace) {
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    PickerScreen s;
    QList<std::optional<QString>> chosen;
    bool keep = false;
    QObject::connect(s.list, &DesktopMatchList::selectionChanged, &s.screen, [&](const std::optional<QString>& id) {
        chosen << id;
        if (keep)
            s.list->setSelection(QStringLiteral("m1"));
    });
    s.list->setSelection(QStringLiteral("m1"));
    chosen.clear();
    s.screen.resize(612, 640);
    s.screen.show();
    s.screen.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.screen));
    settle();
    BCComboBox* picker = s.list->picker();
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->accessibleName(), QString("Match"));
    QStringList items;
    for (int i = 0; i < picker->count(); ++i)
        items << (picker->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator")
                      ? QStringLiteral("—")
                      : picker->itemText(i));
    EXPECT_EQ(items, (QStringList{BCSeparator::joined({"First Team vs. Harbour Spikers", "Sat, Jan 9"}), BCSeparator::joined({"First Team vs. Northside VC", "Sat, Jan 16"}),
                                  "—", BCSeparator::joined({"First Team vs. Falcons", "Sat, Dec 5"})}));
    EXPECT_EQ(picker->currentIndex(), 0);
    // A wheel notch over it on the way down the page chooses nothing.
    for (const int notch : {-120, 120}) {
        testsupport::ui::wheelAsAPerson(picker, notch);
        settle();
        EXPECT_EQ(picker->currentIndex(), 0) << notch;
        EXPECT_EQ(s.list->selection(), QString("m1")) << notch;
    }
    EXPECT_TRUE(chosen.isEmpty());

    // The keys: the picker in the list's place, after what stands before it, the detail after it.
    s.before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s.before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), picker);
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(s.list->selection(), QString("m2"));
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(s.list->selection(), QString("m3")) << "past the line between the sections";
    EXPECT_EQ(chosen, (QList<std::optional<QString>>{QString("m2"), QString("m3")}));
    QTest::keyClick(picker, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), s.inDetail);
    QTest::keyClick(s.inDetail, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), picker);
    QTest::keyClick(picker, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), s.before);

    // Chosen in the list while it shows (the larger window), the picker follows.
    s.screen.resize(1040, 640);
    settle();
    ASSERT_TRUE(s.list->isVisible());
    QTest::mouseClick(s.list->list()->viewport(), Qt::LeftButton, {},
                      s.list->list()->visualItemRect(s.list->list()->item(1)).center());
    EXPECT_EQ(s.list->selection(), QString("m1"));
    s.screen.resize(612, 640);
    settle();
    EXPECT_EQ(picker->currentIndex(), picker->findData(QStringLiteral("m1")));

    // The owner keeps its match (an answer kept a draft): the picker shows it again.
    keep = true;
    QTest::keyClick(picker, Qt::Key_Down);
    EXPECT_EQ(s.list->selection(), QString("m1"));
    EXPECT_EQ(picker->currentText(), BCSeparator::joined({"First Team vs. Harbour Spikers", "Sat, Jan 9"}));
    keep = false;

    // None chosen: the prompt, as the list shows no row chosen.
    s.list->setSelection(std::nullopt);
    settle();
    EXPECT_EQ(picker->currentIndex(), -1);
    QStringList drawn;
    for (const testsupport::ui::DrawnText& text : testsupport::ui::drawnTexts(picker))
        if (std::any_of(text.text.begin(), text.text.end(), [](QChar c) { return c.isLetter(); }))
            drawn << text.text; // not the chevron's glyph
    EXPECT_EQ(drawn, QStringList{"Choose a match"});
    s.screen.resize(1040, 640);
    settle();
    EXPECT_TRUE(s.list->list()->selectedItems().isEmpty());
}

class DesktopMatchListScreens : public TeamData {
protected:
    QWidget host;
    void SetUp() override {
        TeamData::SetUp();
        testsupport::ui::resetEnvironment();
    }
    void TearDown() override {
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        settle();
        TeamData::TearDown();
    }
};

// On the screens themselves, in the smallest window's pane (612) at the largest text, with titles
// whose two words a line need more than the match beside leaves: the match chosen in the picker
// shows its page (My matches) or its plan (Match plans); with the text back at its normal size
// the list stands beside it with the same match chosen.
TEST_F(DesktopMatchListScreens, ChoosingInThePickerShowsTheMatchAndTheListComesBackWithRoom) {
    const QJsonArray games{
        [] {
            QJsonObject game = event("m1", "t1", "2026-03-07T15:00:00Z", "GAME");
            game.insert("title", "First Team vs. Harbourside Volleyball");
            return game;
        }(),
        [] {
            QJsonObject game = event("m2", "t1", "2026-03-14T15:00:00Z", "GAME");
            game.insert("title", "First Team vs. Northside Volleyball");
            return game;
        }()};
    events = [&](const HTTPRequest&) { return FakeReply::json(200, page(games)); };
    signInAs("COACH");
    transport->on("GET", kApi + "events?period=past*", [](const HTTPRequest&) { return FakeReply::json(200, page({})); });
    // Each match's plan: the editor's parts at their least want their room.
    details = [](const HTTPRequest& r) {
        const QString id = r.url.path().section('/', -2, -2);
        QJsonObject plan{{"id", "p-" + id},
                         {"eventId", id},
                         {"teamId", "t1"},
                         {"opponent", QJsonObject{{"id", "o1"}, {"name", "Harbour Spikers"}}},
                         {"event", QJsonObject{{"id", id}, {"title", "First Team vs. Harbour Spikers"},
                                               {"date", "2026-03-07T15:00:00Z"}}},
                         {"matchNumber", "12"},
                         {"sections", QJsonArray{}},
                         {"cards", QJsonArray{}},
                         {"createdAt", "2026-03-01T10:00:00Z"},
                         {"updatedAt", "2026-03-01T11:00:00Z"}};
        return FakeReply::json(200, QJsonObject{{"plan", plan}, {"canManage", true}});
    };
    QJsonArray scouted;
    for (const QJsonValue& game : games)
        scouted.append(QJsonObject{{"id", game["id"]}, {"title", game["title"]}, {"date", game["date"]}, {"scoutCount", 1}});
    transport->on("GET", kApi + "teams/t1/scouted-matches*",
                  [&](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"matches", scouted}}); });
    transport->on("GET", kApi + "matches/scouted*",
                  [&](const HTTPRequest&) { return FakeReply::json(200, QJsonObject{{"matches", scouted}}); });
    await(store->loadEvents());
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);

    QStringList pages;
    const struct Screen {
        const char* name;
        std::function<QWidget*()> make;
        std::function<DesktopMatchList*(QWidget*)> list;
        std::function<QString(QWidget*)> shown; // the match the detail shows
    } screens[] = {
        {"my matches",
         [&] {
             return new DesktopMyMatchesView(*store, [&](const QString& id) -> QWidget* {
                 pages << id;
                 auto* page = new QWidget;
                 page->setObjectName("page-" + id);
                 page->setMinimumWidth(311);
                 return page;
             });
         },
         [](QWidget* w) { return static_cast<DesktopMyMatchesView*>(w)->list(); },
         [](QWidget* w) {
             const QList<QWidget*> shown = w->findChildren<QWidget*>();
             for (QWidget* page : shown)
                 if (page->objectName().startsWith("page-") && page->isVisibleTo(w))
                     return page->objectName().mid(5);
             return QString();
         }},
        {"match plans", [&] { return new DesktopMatchPlansView(*store); },
         [](QWidget* w) { return static_cast<DesktopMatchPlansView*>(w)->list(); },
         [](QWidget* w) {
             DesktopMatchPlanView* editor = static_cast<DesktopMatchPlansView*>(w)->editor();
             return editor && editor->isVisibleTo(w) ? editor->eventID() : QString();
         }},
    };
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
        std::unique_ptr<QWidget> view(screen.make());
        view->resize(612, 457);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        DesktopMatchList* list = screen.list(view.get());
        ASSERT_TRUE(waitFor([&] { return screen.shown(view.get()) == "m1"; }));
        settle();
        ASSERT_TRUE(waitFor([&] { return list->showsPicker(); }));
        BCComboBox* picker = list->picker();
        EXPECT_TRUE(picker->isVisibleTo(view.get()));
        EXPECT_FALSE(list->isVisibleTo(view.get()));
        EXPECT_EQ(picker->currentIndex(), picker->findData(QStringLiteral("m1")));
        picker->setFocus(Qt::TabFocusReason);
        QTest::keyClick(picker, Qt::Key_Down);
        EXPECT_TRUE(waitFor([&] { return screen.shown(view.get()) == "m2"; })) << screen.shown(view.get()).toStdString();
        EXPECT_TRUE(picker->isVisibleTo(view.get())) << "the next match's detail keeps the picker";

        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        settle();
        settle();
        EXPECT_TRUE(list->isVisibleTo(view.get()));
        EXPECT_FALSE(picker->isVisibleTo(view.get()));
        EXPECT_EQ(list->selection(), QString("m2"));
        ASSERT_EQ(list->list()->selectedItems().size(), 1);
    }
    EXPECT_EQ(pages, (QStringList{"m1", "m2"}));
}

} // namespace
