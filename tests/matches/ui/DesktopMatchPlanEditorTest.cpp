// The desktop plan editor's content offscreen: the outline for a coach and a reader, the
// section editor with its counter, Ctrl+S, failures and the overwrite notice across the
// restart for the saved revision, the question before typed text is dropped, the card pane
// and its menu, and the inline card editor.
#include "../../store/StoreFixture.h"
#include "support/ui/ViewFixture.h"

#include "design/BCWrappedField.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/views/RichNoteEditor.h"
#include "design/BCFeedback.h"
#include "design/BCTextLabel.h"
#include "matches/ui/DesktopMatchPlanOutline.h"
#include "matches/ui/DesktopMatchPlanSectionEditor.h"
#include "matches/ui/DesktopMatchPlanView.h"
#include "matches/ui/MatchPlanCardSheet.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QStyle>
#include <QTest>
#include <QToolButton>

using namespace storetest;
using testsupport::await;
using testsupport::ui::find;
using testsupport::ui::findAll;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

// Sections start at revision 1, while the fake server's answer to a save carries 5, so a test can
// tell a section it set up from one that has been saved.
QJsonObject editorSection(const QString& key, const QString& text, qint64 revision = 1) {
    return QJsonObject{{"key", key}, {"text", text}, {"revision", revision}, {"updatedAt", "2026-03-01T10:00:00Z"}};
}

// The label is any JSON value so that a card can come with null, as c2 does, and be titled by its
// players. Player ids are made from the card's id ("pc1") to stay distinct between cards. The
// notes hold white space alone, for the pane's treatment of blank notes. With arrows left at 0 the
// directions are an empty list.
QJsonObject editorCard(const QString& id, const QJsonValue& label, qint64 number, int arrows = 0) {
    QJsonArray directions;
    for (int i = 0; i < arrows; ++i)
        directions.append(QJsonObject{{"id", QString("a%1").arg(i)}, {"kind", "main"}, {"startX", 0.2}, {"startY", 0.2},
                                      {"endX", 0.6}, {"endY", 0.7}});
    return QJsonObject{{"id", id},
                       {"label", label},
                       {"players", QJsonArray{QJsonObject{{"id", "p" + id}, {"jerseyNumber", number}}}},
                       {"notes", "  \n"},
                       {"block", "Line"},
                       {"attackDirections", directions},
                       {"revision", 2},
                       {"updatedAt", "2026-03-01T10:00:00Z"}};
}

// The fixture plays the server for one match. Its JSON members are the server's state: the GET
// route builds its answer from them at each request, and a section save writes back into them. A
// test therefore changes a member and loads again, or replaces sectionWrite, without touching the
// routes. open() must come first in a test, since it makes the view.
class DesktopPlanEditor : public TeamData {
protected:
    bool canManage = true;
    // One section is written and one is empty, which is what separates the two audiences: a coach
    // gets both, a reader gets one.
    QJsonArray sections{editorSection("general", "Watch their quick middle"), editorSection("serveTargets", "")};
    QJsonArray cards{editorCard("c1", "MB", 3), editorCard("c2", QJsonValue::Null, 7), editorCard("c3", "Opp", 9)};
    std::optional<QString> overwrittenBy;
    // The route set in open() calls this member at the time of the request, so a test can assign
    // another function after the view is open. The default stores the text at revision 5 before it
    // answers, so that a later GET agrees with the reply to the save.
    std::function<FakeReply(const HTTPRequest&)> sectionWrite = [this](const HTTPRequest& r) {
        const QString key = r.url.path().section('/', -1);
        const QString text = FakeTransport::bodyObject(r)["text"].toString();
        for (qsizetype i = 0; i < sections.size(); ++i)
            if (sections[i].toObject()["key"].toString() == key)
                sections[i] = editorSection(key, text, 5);
        QJsonObject reply{{"section", editorSection(key, text, 5)}};
        // The name goes into the reply when a test has set overwrittenBy; otherwise the key is
        // missing altogether and the save counts as an ordinary one.
        if (overwrittenBy)
            reply.insert("changedInMeantimeBy", QJsonObject{{"id", "u9"}, {"name", *overwrittenBy}});
        return FakeReply::json(200, reply);
    };
    QWidget host;
    DesktopMatchPlanView* view = nullptr;

    QJsonObject read() const {
        QJsonObject plan{{"id", "p1"},
                         {"eventId", "m1"},
                         {"teamId", "t1"},
                         {"opponent", QJsonObject{{"id", "o1"}, {"name", "Falcons"}}},
                         {"event", QJsonObject{{"id", "m1"}, {"title", "vs. Falcons"}, {"date", "2026-03-07T18:00:00Z"}}},
                         {"sections", sections},
                         {"cards", cards},
                         {"createdAt", "2026-03-01T10:00:00Z"},
                         {"updatedAt", "2026-03-01T11:00:00Z"}};
        return QJsonObject{{"plan", plan}, {"canManage", canManage}};
    }
    void SetUp() override {
        TeamData::SetUp();
        testsupport::ui::resetEnvironment();
        host.resize(1200, 900);
    }
    // Message boxes are top-level windows, so they are looked for among the application's windows
    // and closed first. The view goes next, before the base class tears down the data it was built
    // on; deleting it is harmless when open() never ran, as the pointer is then null.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w))
                box->close();
        delete view;
        settle();
        TeamData::TearDown();
    }
    // Sign-in and all three routes come before the view is made, because the view asks for the
    // plan by itself and the wait below depends on that answer. The evidence is empty but valid,
    // which keeps the inspector's load from failing in tests that are about something else.
    void open(const QString& role = "COACH") {
        signInAs(role);
        transport->on("GET", kApi + "events/m1/match-plan", [this](const HTTPRequest&) { return FakeReply::json(200, read()); });
        transport->on("GET", kApi + "events/m1/match-plan/scout-evidence", [](const HTTPRequest&) {
            return FakeReply::json(200, QJsonObject{{"opponent", QJsonObject{{"id", "o1"}, {"name", "Falcons"}}},
                                                    {"matches", QJsonArray{}}, {"unreadableScouts", 0}, {"players", QJsonArray{}}});
        });
        transport->on("PUT", kApi + "events/m1/match-plan/sections/*", [this](const HTTPRequest& r) { return sectionWrite(r); });
        view = new DesktopMatchPlanView(*store, "m1", {}, &host);
        host.show();
        ASSERT_TRUE(waitFor([&] { return view->model().state == DesktopMatchPlanView::State::loaded; }));
        settle();
    }
};

} // namespace

TEST_F(DesktopPlanEditor, TheOutlineListsWhatEachReaderMaySee) {
    open();
    EXPECT_EQ(findAll(view->outline(), "matchPlanSection-").size(), 2) << "a coach sees empty sections too";
    EXPECT_EQ(findAll(view->outline(), "matchPlanCard-").size(), 3);
    EXPECT_TRUE(find<QWidget>(view->outline(), "addMatchPlanCard")->isVisibleTo(view));
    EXPECT_TRUE(view->shareButton()->isVisibleTo(view));

    // The plan is copied out of the store, so the arrow counts below can be changed on a card
    // without altering what the view shows. Resizing the list is enough, as the text depends on
    // the number of arrows: 0, 1 and 3 cover none, the singular and the plural.
    const MatchPlan plan = *store->matchPlans().value("m1").plan;
    EXPECT_EQ(DesktopMatchPlanOutline::arrowsText(plan.cards[0]), "No arrows yet");
    MatchPlan::Card drawn = plan.cards[0];
    drawn.attackDirections.resize(1);
    EXPECT_EQ(DesktopMatchPlanOutline::arrowsText(drawn), "1 arrow");
    drawn.attackDirections.resize(3);
    EXPECT_EQ(DesktopMatchPlanOutline::arrowsText(drawn), "3 arrows");
    // The second card, c2, has a null label, so its title has to be the summary of its players.
    EXPECT_EQ(DesktopMatchPlanOutline::cardTitle(plan.cards[1]), plan.cards[1].playerSummary());
    EXPECT_EQ(DesktopMatchPlanOutline::listedSections(plan, false).size(), 1) << "a reader sees written sections only";

    // The open view is kept and the plan is loaded again with the flag turned, which checks that a
    // view drawn for a coach takes away its sections, buttons and toolbar when the right to manage
    // is lost.
    canManage = false;
    await(store->loadMatchPlan("m1"));
    settle();
    EXPECT_EQ(findAll(view->outline(), "matchPlanSection-").size(), 1);
    EXPECT_TRUE(findAll(view->outline(), "addMatchPlanCard").isEmpty());
    EXPECT_FALSE(view->shareButton()->isVisibleTo(view)) << "no toolbar for a reader";
    ASSERT_TRUE(view->sectionEditor());
    // For a reader the save button does not exist, which is more than being disabled; code that
    // uses it has to allow for null.
    EXPECT_FALSE(view->sectionEditor()->saveButton()) << "read-only";
}

TEST_F(DesktopPlanEditor, ASectionIsSavedWithCtrlSAndTheNoticeOutlivesTheRestart) {
    open();
    // The pointer is kept to recognise the restart: after the save the view replaces this editor
    // by another object, and the wait further down compares the two addresses without reading
    // through the old one.
    DesktopMatchPlanSectionEditor* editor = view->sectionEditor();
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->saveButton()->isEnabled()) << "unchanged";
    editor->setText(QString::fromUtf8("Serve 😀"));
    // "Serve " is six characters and the emoji takes two UTF-16 units, which makes 8. The locale
    // is fixed to English so that the limit is written with a comma.
    EXPECT_EQ(DesktopMatchPlanSectionEditor::counterText(editor->text(), QLocale(QLocale::English)), "8 / 20,000")
        << "a character beyond the BMP counts 2";
    overwrittenBy = "Jonas Weber";
    {
        // The key press has to reach the widget that really takes the typing: the inner text view
        // where the rich editor has one, else the editor itself. Its window is made active and the
        // focus set before the key is sent, since a shortcut is matched against the active window.
        QWidget* typing = editor->editor()->textView() ? static_cast<QWidget*>(editor->editor()->textView())
                                                       : static_cast<QWidget*>(editor->editor());
        typing->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(typing->window()));
        typing->setFocus();
        QTest::keyClick(typing, Qt::Key_S, Qt::ControlModifier);
    }
    ASSERT_TRUE(waitFor([&] { settle(); return view->sectionEditor() && view->sectionEditor() != editor; }));
    editor = view->sectionEditor();
    EXPECT_EQ(editor->section().revision, 5) << "the editor restarted for the saved revision";
    EXPECT_TRUE(editor->notice()->isVisibleTo(view));
    EXPECT_EQ(editor->notice()->text(), "Changed by Jonas Weber in the meantime. Your version was saved over theirs.");

    // A failed save keeps the text and says why; the next save clears the text first.
    sectionWrite = [](const HTTPRequest&) { return serverError(500, "Boom"); };
    // The function assigned just above answers the next PUT. It stores nothing, so the fake server
    // still holds the text of the first save, which the end of this test relies on.
    editor->setText("Serve short");
    editor->save();
    ASSERT_TRUE(waitFor([&] { settle(); return editor->error().has_value(); }));
    EXPECT_EQ(*editor->error(), "Not saved. That didn’t work. Refresh and try again.");
    EXPECT_EQ(editor->text(), "Serve short");

    // Another section with unsaved text asks first; "Keep editing" stays.
    view->chooseItem(MatchPlan::SectionKey::serveTargets);
    // The choice does not take effect yet: the view asks through a message box and stays on its
    // section until the box is answered. Rejecting the box leaves "general" selected; the second
    // attempt answers with "Discard" and moves on.
    ASSERT_TRUE(view->confirmation());
    EXPECT_EQ(view->confirmation()->objectName(), "matchPlanDiscard");
    view->confirmation()->reject();
    settle();
    EXPECT_EQ(view->item(), DesktopMatchPlanView::Item(MatchPlan::SectionKey::general));
    view->chooseItem(MatchPlan::SectionKey::serveTargets);
    for (QAbstractButton* b : view->confirmation()->buttons())
        if (b->text() == "Discard")
            b->click();
    settle();
    EXPECT_EQ(view->item(), DesktopMatchPlanView::Item(MatchPlan::SectionKey::serveTargets));
    view->chooseItem(MatchPlan::SectionKey::general);
    settle();
    EXPECT_EQ(view->sectionEditor()->text(), QString::fromUtf8("Serve 😀")) << "the stored text, not the typed one";
    EXPECT_FALSE(view->sectionEditor()->notice()->isVisibleTo(view)) << "the notice went with the other section";
}

TEST_F(DesktopPlanEditor, TheCardPaneOffersItsMovesAndTheInlineEditor) {
    open();
    view->chooseItem(QString("c1"));
    settle();
    // The button is looked up at each call, because choosing another card redraws the pane.
    // Separators are left out, so the lists compared below are the commands in their order.
    auto menuItems = [&] {
        QStringList names;
        for (QAction* a : find<BCButton>(view, "matchPlanCardMenu")->findChild<QMenu*>()->actions())
            if (!a->isSeparator())
                names << a->objectName();
        return names;
    };
    // The first of three cards cannot move up and the last cannot move down, so c1 and c3 each
    // lack one of the two moves.
    EXPECT_EQ(menuItems(), (QStringList{"duplicateMatchPlanCard", "moveMatchPlanCardDown", "deleteMatchPlanCard"}));
    EXPECT_EQ(findAll(view, "matchPlanCardNotes").size(), 1);
    view->chooseItem(QString("c3"));
    settle();
    EXPECT_EQ(menuItems(), (QStringList{"duplicateMatchPlanCard", "moveMatchPlanCardUp", "deleteMatchPlanCard"}));

    find<BCButton>(view, "editMatchPlanCard-c3")->click();
    settle();
    ASSERT_TRUE(view->cardEditor());
    MatchPlanCardEditor* cardEditor = view->cardEditor();
    // The redraw is asked for while the editor is open; getting the same object back is what shows
    // that typed text would survive a refresh.
    view->refreshContent();
    settle();
    EXPECT_EQ(view->cardEditor(), cardEditor) << "a redraw keeps the card being typed";
    EXPECT_FALSE(view->outline()->isVisibleTo(view)) << "the editor takes the whole width";
    EXPECT_FALSE(view->planMenuButton()->isEnabled());
    view->cardEditor()->cancel();
    settle();
    EXPECT_FALSE(view->cardEditor());
    EXPECT_TRUE(view->outline()->isVisibleTo(view));

    // An id that is not in the plan stays chosen and gets a pane of its own saying so, instead of
    // a jump to another item.
    view->chooseItem(QString("gone"));
    settle();
    EXPECT_EQ(findAll(view, "matchPlanCardDeleted").size(), 1);
}

// A card "c1" of these players and nothing else.
QJsonObject playersCard(const QJsonArray& players) {
    return QJsonObject{{"id", "c1"},         {"label", QJsonValue::Null}, {"players", players},
                       {"notes", ""},        {"block", ""},               {"attackDirections", QJsonArray{}},
                       {"revision", 1},      {"updatedAt", "2026-03-01T10:00:00Z"}};
}

// A players' line longer than any room the pane has wraps at its word breaks and shows whole.
TEST_F(DesktopPlanEditor, ACardsPlayersLongerThanThePaneWrapAndShowWhole) {
    QJsonArray players;
    for (int i = 1; i <= 8; ++i)
        players.append(QJsonObject{{"id", QString("p%1").arg(i)}, {"jerseyNumber", i}, {"name", "Okafor-Nwosu"}});
    cards = QJsonArray{playersCard(players)};
    // The text size belongs to the whole application, so it must be put back for the tests that
    // follow. The guard does this also when an ASSERT leaves the test early.
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    open();
    // The view is a child of the host without a layout, so the host's 1200 by 900 have to be given
    // to it by hand.
    view->resize(host.size());
    view->chooseItem(QString("c1"));
    settle();
    find<BCButton>(view, "editMatchPlanCard-c1")->click();
    settle();
    settle();
    ASSERT_TRUE(view->cardEditor());
    BCWrappedField* field = view->cardEditor()->playersField();
    // This is the condition for the rest: were the text shorter than the field, the line count
    // below would say nothing about wrapping.
    EXPECT_GT(field->oneLineWidth(), field->width()) << "the line is longer than the field";
    EXPECT_GE(field->lineCount(), 2);
    // The visible part must hold all lines at once: three lines with a spacing of 40, say, need at
    // least 120.
    EXPECT_GE(field->viewport()->height(), field->lineCount() * field->fontMetrics().lineSpacing())
        << "every line of the players shows";
    view->cardEditor()->cancel();
    settle();
}

// A card's players are one line: the editor shows it whole, the scout evidence standing
// beside the detail while the line fits there and going below it where, at a large text, the
// line would otherwise scroll in its field.
TEST_F(DesktopPlanEditor, TheCardsPlayersShowWholeWithTheEvidenceBesideOrBelow) {
    cards = QJsonArray{playersCard(QJsonArray{QJsonObject{{"id", "p1"}, {"jerseyNumber", 15}, {"name", "Bergström"}},
                                              QJsonObject{{"id", "p2"}, {"jerseyNumber", 7}, {"name", "Lindqvist"}},
                                              QJsonObject{{"id", "p3"}, {"jerseyNumber", 3}, {"name", "Okafor-Nwosu"}}})};
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    const struct {
        const char* name;
        BC::DynamicTypeSize size;
        bool evidenceBeside;
    } cases[] = {{"normal text", BC::DynamicTypeSize::large, true},
                 {"largest text", BC::DynamicTypeSize::accessibility5, false}};
    open();
    view->resize(host.size());
    // Both sizes run on the same open view, so each round ends by cancelling the card editor; the
    // next one then starts again from the card's pane.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BCEnvironment::instance().setTypeSize(c.size);
        view->chooseItem(QString("c1"));
        settle();
        find<BCButton>(view, "editMatchPlanCard-c1")->click();
        settle();
        settle();
        ASSERT_TRUE(view->cardEditor());
        ASSERT_TRUE(view->inspector());
        BCWrappedField* players = view->cardEditor()->playersField();
        // An empty field would also be one line that fits, so the text is checked first.
        ASSERT_FALSE(players->text().isEmpty());
        // On one line within the field's frame and margins.
        EXPECT_EQ(players->lineCount(), 1) << players->text().toStdString() << " wraps in a field " << players->width()
                                           << " wide";
        EXPECT_LE(players->oneLineWidth(), players->width());
        EXPECT_EQ(view->arrangement() == DesktopMatchPlanView::Arrangement::beside, c.evidenceBeside);
        view->cardEditor()->cancel();
        settle();
    }
}
