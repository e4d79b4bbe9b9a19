// The drill cast list and fit callout, the library palette (search, keys, results,
// preview, adding) and the swap offer, against a planner over the in-memory transport.
#include "support/ManualClock.h"
#include "PlannerFixture.h"
#include "base/DateFieldFormat.h"
#include "design/BCCheckBox.h"
#include "design/BCBadge.h"
#include "design/BCDivider.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextLabel.h"
#include "planner/desktop/DesktopLibraryPalette.h"
#include "planner/desktop/DesktopDrillsSidebar.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "planner/desktop/DesktopSwapOffer.h"
#include "planner/desktop/DrillCastList.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using plannertest::Planner;
using testsupport::FakeReply;
using PlannerContracts::DrillCategory;
using PlannerContracts::LibraryDrill;

namespace {

// The tests compare whole request keys with this route plus its parameters, so both the order of
// the parameters and their absence matter: "?query=serve&sources=team" would not match with the
// two swapped.
const QString searchRoute = QStringLiteral("/api/mobile/events/e1/training-plan/library/search");

// Three slots, two of them OUTSIDE, each shown by one participant marker in a single phase. The
// repeated position gives a cast list two slots that share a role.
DrillContent sixSlots() {
    DrillContent content;
    DrillContent::Phase phase;
    phase.id = "P1";
    const QList<QString> positions{"OUTSIDE", "OUTSIDE", "SETTER"};
    for (int i = 0; i < positions.size(); ++i) {
        DrillContent::Slot slot;
        slot.id = QString("s%1").arg(i + 1);
        slot.position = positions[i];
        content.participantSlots.append(slot);
        DrillContent::Marker marker;
        marker.id = QString("m%1").arg(i + 1);
        marker.kind = "participant";
        // The marker refers to its slot by id, so the ids made in this loop have to agree.
        marker.participantSlotId = slot.id;
        // Gives x = 0.2, 0.5 and 0.8 for the three markers, side by side at one height.
        marker.x = 0.2 + 0.3 * i;
        marker.y = 0.7;
        phase.markers.append(marker);
    }
    content.phases = {phase};
    return content;
}

// A library drill of 15 minutes whose fit follows the status: "ok" has no missing positions,
// "short" also lists the setter as missing, and no status leaves the drill without any fit. The
// slot count of 3 agrees with the content from sixSlots().
LibraryDrill drill(QString id, QString name, std::optional<QString> status = QString("ok")) {
    LibraryDrill d;
    d.id = std::move(id);
    d.name = std::move(name);
    d.scope = "TEAM";
    d.source = QString("team");
    d.defaultDurationMin = 15;
    d.drillContent = sixSlots();
    if (status) {
        PlannerContracts::DrillFit fit;
        fit.status = *status;
        fit.slotCount = 3;
        fit.going = 2;
        if (*status == "short")
            fit.missing = {{"SETTER", 1, 0}};
        d.fit = fit;
    }
    return d;
}

// Encodes the typed answer with the wire coder and parses it back into an object for the fake
// reply, so the tests need not spell out the field names of the JSON.
QJsonObject searchAnswer(const QList<PlannerContracts::LibrarySearch::Section>& sections) {
    return QJsonDocument::fromJson(coding::encode(PlannerContracts::LibrarySearch{sections}, coding::wire())).object();
}

// Makes the numbered categories and then "Passing", one more than the count. A count of 8 gives
// nine: "Serve A" to "Serve H", which all match the text "serve", and "Passing", which is last and
// can be fetched with last().
QList<DrillCategory> serveCategories(int count) {
    QList<DrillCategory> categories;
    for (int i = 0; i < count; ++i)
        categories.append(DrillCategory{QString("c%1").arg(i), "SKILL", QString("k%1").arg(i),
                                        QString("Serve %1").arg(QChar('A' + i)), std::nullopt, i});
    categories.append(DrillCategory{"pass", "SKILL", "pass", "Passing", std::nullopt, 99});
    return categories;
}

// A planner whose library answers two sections and eight categories, with two players going.
struct Library {
    // Static because it runs in the constructor's initialiser list, before the members exist. The
    // shape function changes the block before the planner receives it, so the store starts out
    // with the test's settings.
    static TrainingBlock firstBlock(const std::function<void(TrainingBlock&)>& shape) {
        TrainingBlock b = TrainingBlock::make(QString("Warm-up"));
        b.id = "B";
        if (shape)
            shape(b);
        return b;
    }
    // Must stay declared ahead of the planner: members are initialised in the order of
    // declaration, and the planner is built from this block.
    TrainingBlock block;
    Planner planner{block};
    // Time for the search delay moves only when a test advances this clock, so the tests can stand
    // exactly on either side of the 200 ms limit without waiting.
    testsupport::ManualClock clock;
    // Read anew for each search request, so a test can replace the sections between two searches.
    // "Pepper" stands in both on purpose: rows must be told apart by section as well as by drill.
    QList<PlannerContracts::LibrarySearch::Section> sections{
        {"fits", {drill("d1", "Pepper"), drill("d2", "Serve to target")}},
        {"needs-other-positions", {drill("d3", "Six on six", QString("short")), drill("d1", "Pepper")}},
    };
    // Checked at each request as well. Set it before the action that sends the search, not before
    // the answer is looked at.
    bool failSearch = false;

    // The search handler keeps a pointer to this object, so a Library has to stay where it was
    // built for as long as its planner can send requests.
    explicit Library(const std::function<void(TrainingBlock&)>& shape = {}) : block(firstBlock(shape)) {
        // The trailing star lets one handler answer the plain route and the route with any
        // parameters behind it.
        planner.transport->on("GET", searchRoute + "*", [this](const HTTPRequest&) {
            if (failSearch)
                return FakeReply::json(500, QJsonObject{{"error", "Library down"}});
            return FakeReply::json(200, searchAnswer(sections));
        });
        planner.transport->on("GET", "/api/mobile/events/e1/training-plan/categories", [](const HTTPRequest&) {
            return FakeReply::json(
                200, QJsonDocument::fromJson(coding::encode(PlannerContracts::Categories{serveCategories(8)},
                                                            coding::wire()))
                         .object());
        });
        // Two players are going, one outside and one libero and no setter. The palette's button
        // text "Fits 2 going" takes its number from them.
        PlannerContracts::Participant ana{"p1", QString("Ana Outside"), QString("OUTSIDE"), {}, {}};
        PlannerContracts::Participant ben{"p2", QString("Ben Libero"), QString("LIBERO"), {}, {}};
        plannertest::loadPlayers(planner, {ana, ben});
    }
    // Picks the searches out of everything the transport has recorded, oldest first. The keys keep
    // their parameters, so the tests can check what was asked as well as how often.
    QStringList searchKeys() const {
        QStringList keys;
        for (const HTTPRequest& request : planner.transport->requests) {
            const QString key = testsupport::FakeTransport::routeKey(request);
            if (request.method == "GET" && key.startsWith(searchRoute))
                keys << key;
        }
        return keys;
    }
    int searches() const { return int(searchKeys().size()); }
    QString lastSearch() const { return searchKeys().isEmpty() ? QString() : searchKeys().last(); }
    // Answers each copy request with a block named after the drill asked for: "d2" comes back as
    // "NEW-d2". With hold set, the answer waits for the transport's release(), which lets a test
    // look at the sheet while the add is still running.
    void answerCopies(bool hold) {
        planner.transport->on("POST", "/api/mobile/events/e1/training-plan/blocks/from-library",
                              [hold](const HTTPRequest& request) {
                                  TrainingBlock copy = TrainingBlock::make(QString("Copied"));
                                  copy.id = "NEW-" + testsupport::FakeTransport::bodyObject(request)["libraryDrillId"].toString();
                                  QJsonObject body{{"block", QJsonDocument::fromJson(coding::encode(copy, coding::wire())).object()}};
                                  FakeReply reply = FakeReply::json(200, body);
                                  reply.hold = hold;
                                  return reply;
                              });
    }
    std::unique_ptr<DesktopLibraryPalette> open(std::function<void(const QString&, bool)> onAdded = {}) {
        auto palette = std::make_unique<DesktopLibraryPalette>(
            planner.store, QDateTime(QDate(2026, 12, 18), QTime(18, 30)), std::move(onAdded));
        // Set before show(), because showing starts the sheet's work. From then on the wait after
        // typing runs on the manual clock. The sleeper points into this object, so the palette
        // must not outlive it.
        palette->setSleeper([this](std::chrono::milliseconds d, CancellationToken t) { return clock.sleep(d, t); });
        palette->show();
        // Key events and focus checks need an active window, and the tests send keys as soon as
        // this returns.
        QApplication::setActiveWindow(palette.get());
        testsupport::ui::settle();
        return palette;
    }
};

class LibraryPaletteTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ui::resetEnvironment();
        // Fixes the language after the environment is reset, since the expected texts contain
        // formatted times that would otherwise follow the machine's settings.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
};

// Lets the events settle after each key, so the field's owner sees every letter as a separate
// change, as in real typing. Only Latin-1 characters work, because the key is taken from
// toLatin1().
void typeInto(QLineEdit* field, const QString& text) {
    for (const QChar c : text) {
        QTest::keyClick(field, c.toLatin1());
        testsupport::ui::settle();
    }
}

} // namespace

// At every text size a cast list in a narrow pane keeps its roles and names whole: the
// names go on over more lines, the roles' column widens for the widest role.
TEST_F(LibraryPaletteTest, CastRowsKeepTheirTextsWholeAtLargeText) {
    using DrillPlacement::CastEntry;
    // Runs at the normal size and at the largest. The type size is global, and SetUp resets the
    // environment before the next test.
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        BCEnvironment::instance().setTypeSize(size);
        // A narrow scrolling column, as the drill detail holds it.
        QScrollArea pane;
        pane.setFixedSize(360, 900);
        pane.setWidgetResizable(true);
        // Without a horizontal bar, anything wider than the pane would be cut off with no way to
        // reach it, so the list has to fit the width by wrapping.
        pane.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        // All three entries have the same role and none fills in, so they join one row. Its names
        // make a line far too long for the pane, which forces the wrap this test is about.
        auto* list = new DrillCastList({CastEntry{"s1", "OPPOSITE", "p1", QString("Ana Kovač"), false, std::nullopt},
                                        CastEntry{"s2", "OPPOSITE", "p2", QString("Emma Lindqvist"), false, std::nullopt},
                                        CastEntry{"s3", "OPPOSITE", "p3", QString("Chloé Martin"), false, std::nullopt}},
                                       content);
        column->addWidget(list);
        column->addStretch(1);
        pane.setWidget(content);
        pane.show();
        testsupport::ui::settle();
        const QList<QLabel*> texts = list->findChildren<QLabel*>();
        ASSERT_FALSE(texts.isEmpty());
        for (const QLabel* label : texts) {
            const std::string shown = label->text().toStdString() + " at size " + std::to_string(int(size));
            EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << shown;
            // Maps the label's right edge into the viewport. A label can hold its own text whole
            // and still stick out of the pane, which the check before this one would not notice.
            EXPECT_LE(label->mapTo(pane.viewport(), QPoint(label->width(), 0)).x(), pane.viewport()->width()) << shown;
            // A role is one word: it keeps one line rather than breaking ("OP" over "P").
            if (label->objectName() == "drillCastRole") {
                // Measures the text on a single line against the room inside the label. A role
                // broken over two lines could still pass the fit check, but not this one.
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width()) << shown;
            }
        }
    }
}

TEST_F(LibraryPaletteTest, CastRowsNamesAndFillInNotes) {
    using DrillPlacement::CastEntry;
    using DrillPlacement::CastRow;
    struct Case {
        CastRow row;
        QString names;
    };
    // The cases cover the rules of the names text: names come first and the open count after them,
    // "spot" turns plural above one, a name of only spaces counts as no name, and a row with
    // neither names nor open spots reads "Open".
    const QList<Case> cases{
        {CastRow{"OUTSIDE", {"Ana"}, std::nullopt, 1}, "Ana, 1 open spot"},
        {CastRow{"MIDDLE", {}, std::nullopt, 3}, "3 open spots"},
        {CastRow{"SETTER", {"Sam", "Kim"}, std::nullopt, 0}, "Sam, Kim"},
        {CastRow{"Player", {}, std::nullopt, 0}, "Open"},
        {CastRow{"Player", {"  "}, std::nullopt, 0}, "Open"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DrillCastList::namesText(c.row), c.names) << c.names.toStdString();
    // The usual position appears in its short form and only when it is known; otherwise the note
    // is reduced to "fills in".
    EXPECT_EQ(DrillCastList::fillInNote(CastEntry{"s", "SETTER", "p", QString("Ana"), true, QString("OUTSIDE")}),
              "usually OH \u00B7 fills in");
    EXPECT_EQ(DrillCastList::fillInNote(CastEntry{"s", "SETTER", "p", QString("Ana"), true, std::nullopt}), "fills in");
    EXPECT_EQ(DrillCastList::roleText("OUTSIDE"), "OH");
    // A role without a short form is shown as it was given, so an unfamiliar position from the
    // server still has a text.
    EXPECT_EQ(DrillCastList::roleText("Tosser"), "Tosser");

    // Two outside slots (one open) join one row; a fill-in stands apart; dividers only between.
    DrillCastList list({CastEntry{"s1", "OUTSIDE", "p1", QString("Ana"), false, QString("OUTSIDE")},
                        CastEntry{"s2", "OUTSIDE", std::nullopt, std::nullopt, false, std::nullopt},
                        CastEntry{"s3", "OUTSIDE", "p2", QString("Ben"), true, QString("LIBERO")},
                        CastEntry{"s4", "Player", std::nullopt, std::nullopt, false, std::nullopt}});
    EXPECT_EQ(list.objectName(), "drillCastList");
    // Four entries make three rows: s1 and s2 merge under OUTSIDE, s3 stands alone as a fill-in,
    // and s4 has a role of its own. Role rows are named after the role, fill-in rows after the
    // slot, as the lookups below rely on.
    ASSERT_EQ(list.rows().size(), 3);
    auto* first = list.findChild<QWidget*>("drillCastRow-role-OUTSIDE");
    auto* fill = list.findChild<QWidget*>("drillCastRow-fill-s3");
    // The lines below use both pointers directly, so a missing row has to end the test here.
    ASSERT_TRUE(first && fill);
    EXPECT_EQ(first->findChild<BCTextLabel*>("drillCastNames")->text(), "Ana, 1 open spot");
    EXPECT_EQ(fill->findChild<BCTextLabel*>("drillCastNames")->colorToken(), BC::Colors::warning);
    EXPECT_EQ(fill->findChild<BCTextLabel*>("drillCastFillIn")->text(), "usually L \u00B7 fills in");
    EXPECT_EQ(fill->findChild<BCTextLabel*>("drillCastRole")->text(), "OH");
    // Three rows have two gaps between them; a third divider would mean one above the first row or
    // below the last.
    EXPECT_EQ(list.findChildren<BCDivider*>().size(), 2);
    EXPECT_TRUE(DrillCastList({}).rows().isEmpty());

    // Turns 300 letters into 150 one-letter words, "w w w ...", a text that can break almost
    // anywhere and so must fill several lines.
    DrillFitCallout callout(QString(300, 'w').replace("ww", "w "));
    // heightForWidth() gives -1 for a widget without such a layout; the fixed 200 then keeps the
    // callout at a usable height.
    callout.resize(300, callout.heightForWidth(300) > 0 ? callout.heightForWidth(300) : 200);
    EXPECT_EQ(callout.objectName(), "drillFitCallout");
    EXPECT_GT(callout.findChild<BCTextLabel*>()->heightForWidth(260),
              QFontMetrics(BC::font(BC::TextStyle::callout, QFont::Normal)).lineSpacing() * 2);
}

TEST_F(LibraryPaletteTest, SearchesAtOnceThenAfterTypingStops) {
    Library library;
    auto palette = library.open();
    EXPECT_EQ(palette->objectName(), "macLibraryPalette");
    EXPECT_EQ(palette->size(), QSize(940, 620));
    // The clock has not moved yet, so an answer here proves that the opening search does not wait
    // for the typing delay.
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return palette->loaded(); }));
    EXPECT_EQ(library.searches(), 1);
    EXPECT_EQ(library.lastSearch(), searchRoute); // no parameters at all
    EXPECT_EQ(palette->resultsState(), "list");
    EXPECT_EQ(palette->focusWidget(), palette->searchField());
    EXPECT_EQ(palette->fitsOnlyButton()->text(), "Fits 2 going");
    EXPECT_EQ(palette->addButton()->text(), "Add at " + shortTimeText(QDateTime(QDate(2026, 12, 18), QTime(18, 30))));

    // Five quick letters: one search, 0.2 s after the last.
    typeInto(palette->searchField(), "serve");
    // Stops one millisecond short of the limit, measured from the last letter. The count must
    // still be 1 here and reach 2 after the final millisecond; a timer left running from an
    // earlier letter would already have fired.
    library.clock.advance(std::chrono::milliseconds(199));
    testsupport::ui::settle();
    EXPECT_EQ(library.searches(), 1);
    library.clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return library.searches() == 2; }));
    EXPECT_EQ(library.lastSearch(), searchRoute + "?query=serve");

    // A trailing space sends nothing and offers the same categories (at most six).
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return palette->offeredCategories().size() == 6; }));
    // The field now holds "serve " but the query is the same once trimmed, so a whole second
    // passes without a request.
    typeInto(palette->searchField(), " ");
    library.clock.advance(std::chrono::seconds(1));
    testsupport::ui::settle();
    EXPECT_EQ(library.searches(), 2);
    EXPECT_EQ(palette->offeredCategories().size(), 6);
    EXPECT_EQ(palette->offeredCategories().first().label, "Serve A");

    // Ctrl+3: Team from anywhere in the sheet, searched 0.2 s later.
    QTest::keyClick(palette.get(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(palette->search().scope, LibrarySource::team);
    // The third shortcut selects index 2, since the segments count from 0.
    EXPECT_EQ(palette->scopeControl()->selectedIndex(), 2);
    library.clock.advance(std::chrono::milliseconds(200));
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return library.searches() == 3; }));
    // The query is still "serve" without its trailing space, although the field keeps the space.
    EXPECT_EQ(library.lastSearch(), searchRoute + "?query=serve&sources=team");
}

TEST_F(LibraryPaletteTest, KeysMoveTheHighlightAndTurnCategoriesIntoTokens) {
    Library library;
    auto palette = library.open();
    // Two sections of two rows each make four options, with "Pepper" counted once per section.
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return palette->loaded() && palette->options().size() == 4; }));
    QLineEdit* field = palette->searchField();
    // Up from the first wraps to the last; Down from the last to the first.
    QTest::keyClick(field, Qt::Key_Up);
    // The highlight starts at 0, so one step up lands on 3, the last of four.
    EXPECT_EQ(palette->search().activeIndex, 3);
    // The id is built from the section and the drill. With the drill's id alone, both "Pepper"
    // rows would be highlighted at once.
    EXPECT_EQ(palette->activeOption()->id(), "drill-needs-other-positions-d1");
    // The same drill twice: the second row is highlighted, the preview shows the first found.
    EXPECT_TRUE(palette->resultRow("drill-needs-other-positions-d1")->property("bc.a11y.selected").toBool());
    EXPECT_FALSE(palette->resultRow("drill-fits-d1")->property("bc.a11y.selected").toBool());
    EXPECT_EQ(palette->previewDrill()->id, "d1");
    QTest::keyClick(field, Qt::Key_Down);
    EXPECT_EQ(palette->search().activeIndex, 0);
    QTest::keyClick(field, Qt::Key_Down);
    testsupport::ui::settle();
    EXPECT_EQ(palette->previewDrill()->name, "Serve to target");

    // Typing offers categories at the end; Return on one makes it a token and empties the text.
    typeInto(field, "pass");
    // The highlight stood on the second row; typing puts it back to the first, as the options
    // under it are about to change.
    EXPECT_EQ(palette->search().activeIndex, 0);
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return palette->resultRow("category-pass") != nullptr; }));
    EXPECT_EQ(palette->resultRow("category-pass")->findChild<BCTextLabel*>("macLibraryCategoryText")->text(),
              "Skill \u00B7 Passing");
    // Highlights the category directly instead of stepping down to it, so the test does not depend
    // on how many drills stand before it.
    palette->select(LibrarySearchState::Option::category("pass"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(palette->search().tokens.size(), 1);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(field->placeholderText(), "Add words or another category");
    EXPECT_TRUE(palette->findChild<QWidget*>("macLibraryToken-pass"));
    // A token is never offered again; choosing it again changes nothing, the text included.
    typeInto(field, "pa");
    // "pa" matches only "Passing", and that is already a token, so nothing is left to offer.
    EXPECT_TRUE(palette->offeredCategories().isEmpty());
    // last() is "Passing" again. The text must survive, because a successful choice empties the
    // field and this one must have no effect.
    palette->chooseCategory(serveCategories(8).last());
    EXPECT_EQ(palette->search().text, "pa");
    // Backspace deletes characters first, then the last token.
    QTest::keyClick(field, Qt::Key_Backspace);
    // The second Backspace removes the last letter of "pa" and must leave the token alone; only
    // the next one, pressed in an empty field, takes the token.
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(palette->search().tokens.size(), 1);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_TRUE(palette->search().tokens.isEmpty());
    EXPECT_EQ(field->placeholderText(), "Search drills or categories");

    // Fits-only keeps only the "fits" section, counted as shown; it sends no search.
    library.clock.advance(std::chrono::seconds(1));
    // The typing above has left a search waiting. The clock moves past its delay and the query
    // must be empty again before the count is taken, or a late request could be blamed on the
    // button.
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return palette->search().libraryQuery().queryString().isEmpty(); }));
    testsupport::ui::settle();
    const int before = library.searches();
    palette->fitsOnlyButton()->click();
    testsupport::ui::settle();
    EXPECT_EQ(palette->filteredSections().size(), 1);
    // Only the two drills of the "fits" section remain. The text is empty, so no category adds to
    // the count.
    EXPECT_EQ(palette->options().size(), 2);
    // Moves well past the 200 ms delay, so a search that the button had merely scheduled would
    // show up in the count.
    library.clock.advance(std::chrono::seconds(1));
    testsupport::ui::settle();
    EXPECT_EQ(library.searches(), before);
}

TEST_F(LibraryPaletteTest, ResultStatesAndTheEmptyPreview) {
    {
        Library library;
        // Set before opening, because the palette sends its first search at once.
        library.failSearch = true;
        auto palette = library.open();
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return palette->loaded(); }));
        EXPECT_EQ(palette->resultsState(), "error");
        auto* error = palette->findChild<BCEmptyState*>("macLibraryError");
        EXPECT_EQ(error->titleLabel()->text(), "The library couldn\u2019t be searched");
        EXPECT_EQ(error->messageLabel()->text(), library.planner.store->librarySearchError().value());
        EXPECT_FALSE(palette->addButton()->isEnabled());
        EXPECT_FALSE(palette->addAndOpenButton()->isEnabled());
        // With no drill found there is nothing to preview, and both add buttons are off for the
        // same reason.
        EXPECT_EQ(palette->findChild<QWidget*>("macLibraryPreview"), nullptr);
    }
    {
        // An earlier answer stays when a later search fails; an empty answer reads "No drills match".
        Library library;
        auto palette = library.open();
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return palette->loaded(); }));
        library.failSearch = true;
        typeInto(palette->searchField(), "x");
        library.clock.advance(std::chrono::milliseconds(200));
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return library.searches() == 2; }));
        testsupport::ui::settle();
        // The failed search was sent, as the count of 2 shows, and the list from the first answer
        // is still there.
        EXPECT_EQ(palette->resultsState(), "list");
        library.failSearch = false;
        // No sections at all is an answer, not a failure, so it replaces the old list, where the
        // failed search did not.
        library.sections.clear();
        typeInto(palette->searchField(), "y");
        library.clock.advance(std::chrono::milliseconds(200));
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return palette->resultsState() == "empty"; }));
    }
}

TEST_F(LibraryPaletteTest, PreviewShowsTonightsCastAndTheFitNote) {
    Library library;
    auto palette = library.open();
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return palette->loaded(); }));
    // The drill with the "short" fit, which is what brings up the callout. The section is named
    // too, since an option stands for one row and not just one drill.
    palette->select(LibrarySearchState::Option::drill("d3", "needs-other-positions"));
    testsupport::ui::settle();
    auto* preview = palette->findChild<QWidget*>("macLibraryPreview");
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->findChild<BCTextLabel*>("macLibraryPreviewName")->text(), "Six on six");
    // Three parts joined by dots: source, length and players. The first and last come from the
    // drill's own texts, so the test checks how they are put together and not their wording.
    EXPECT_EQ(preview->findChild<BCTextLabel*>("macLibraryPreviewDetail")->text(),
              library.sections[1].drills[0].sourceLabel() + " \u00B7 15 min \u00B7 " +
                  library.sections[1].drills[0].playersText());
    EXPECT_TRUE(preview->findChild<DrillFitCallout*>("drillFitCallout"));
    EXPECT_TRUE(preview->findChild<BCTextLabel*>("macLibraryCastHeading"));
    auto* cast = preview->findChild<DrillCastList*>("drillCastList");
    ASSERT_TRUE(cast);
    // Ana plays outside; the second outside spot and the setter stay open (Ben fills in).
    EXPECT_FALSE(cast->rows().isEmpty());
    // A drill that fits shows no callout.
    palette->select(LibrarySearchState::Option::drill("d1", "fits"));
    testsupport::ui::settle();
    // Looked up again after the selection changed, so the check does not rest on a widget that
    // belonged to the drill shown before.
    preview = palette->findChild<QWidget*>("macLibraryPreview");
    EXPECT_EQ(preview->findChild<DrillFitCallout*>(), nullptr);
    // Hovering a row highlights it.
    QWidget* row = palette->resultRow("drill-fits-d2");
    // It says the fit as its badge shows it.
    auto* badge = row->findChild<BCBadge*>();
    ASSERT_TRUE(badge);
    // The accessible name is a list separated by commas. Splitting it demands the badge's text as
    // a part of its own, so a longer phrase that merely contains it does not pass.
    EXPECT_TRUE(row->accessibleName().split(", ").contains(badge->text())) << row->accessibleName().toStdString();
    // Sends the enter event straight to the row, which makes hovering independent of where the
    // real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(row, &enter);
    EXPECT_EQ(palette->activeOption()->id(), "drill-fits-d2");
}

TEST_F(LibraryPaletteTest, AddingClosesTheSheetOnceAndReportsTheBlock) {
    Library library;
    // Held answers keep the first add running while the second key press arrives, which is the
    // moment a double add could happen.
    library.answerCopies(true);
    QList<std::pair<QString, bool>> added;
    auto palette = library.open([&](const QString& id, bool openCourt) { added.append({id, openCourt}); });
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return palette->loaded(); }));
    EXPECT_TRUE(palette->addAndOpenButton()->isEnabled());
    // Ctrl+Return twice: one add.
    QTest::keyClick(palette->searchField(), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(palette->searchField(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return library.planner.transport->heldCount() == 1; }));
    EXPECT_TRUE(palette->adding());
    EXPECT_FALSE(palette->addButton()->isEnabled());
    library.planner.transport->release();
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return !added.isEmpty(); }));
    // The highlighted first drill was copied, and true means that Ctrl+Return also asks for the
    // court to be opened.
    EXPECT_EQ(added, (QList<std::pair<QString, bool>>{{"NEW-d1", true}}));
    // Counts requests sent, not blocks reported: a second request would be a mistake even if its
    // answer were dropped.
    EXPECT_EQ(library.planner.transport->count("POST", "/api/mobile/events/e1/training-plan/blocks/from-library"), 1);
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(palette->result(), QDialog::Accepted);
}

TEST_F(LibraryPaletteTest, AnAddOutlivesTheSheetAndAFailureKeepsItOpen) {
    Library library;
    library.answerCopies(true);
    QList<std::pair<QString, bool>> added;
    auto palette = library.open([&](const QString& id, bool openCourt) { added.append({id, openCourt}); });
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return palette->loaded(); }));
    palette->addButton()->click();
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return library.planner.transport->heldCount() == 1; }));
    // The answer has to arrive after the palette is gone, so the running add must not need the
    // sheet to reach the callback. What the callback itself uses, the list of added blocks, is a
    // local of the test and is still there.
    palette.reset(); // closed and destroyed while the add runs
    library.planner.transport->release();
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return !added.isEmpty(); }));
    // The plain add button passes false: the block is added and its court is not opened.
    EXPECT_EQ(added.first(), std::make_pair(QString("NEW-d1"), false));

    // A failed add: the sheet stays, its footer tells why, and the buttons come back.
    library.planner.transport->on("POST", "/api/mobile/events/e1/training-plan/blocks/from-library",
                                  [](const HTTPRequest&) { return FakeReply::json(500, QJsonObject{{"error", "Nope"}}); });
    auto again = library.open([&](const QString& id, bool openCourt) { added.append({id, openCourt}); });
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return again->loaded(); }));
    QTest::keyClick(again->searchField(), Qt::Key_Return);
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return library.planner.store->operationError().has_value(); }));
    testsupport::ui::settle();
    EXPECT_TRUE(again->isVisible());
    EXPECT_FALSE(again->adding());
    EXPECT_TRUE(again->addButton()->isEnabled());
    auto* error = again->findChild<BCTextLabel*>("macLibraryOperationError");
    EXPECT_TRUE(error->isVisibleTo(again.get()));
    EXPECT_EQ(error->colorToken(), BC::Colors::warning);
    // Still the one entry from the first half: a failed add does not call the callback.
    EXPECT_EQ(added.size(), 1);
    // Escape closes the sheet without adding.
    QTest::keyClick(again->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(added.size(), 1);
}

TEST_F(LibraryPaletteTest, SwapOfferListsOtherFittingDrillsAndSwapsOnce) {
    // The block is focused on passing, lasts 20 minutes and came from d1. These three values
    // decide the offer's title, what it promises to keep and which drill it leaves out.
    Library library([](TrainingBlock& b) {
        b.focusCategoryId = QString("pass");
        b.durationMin = 20;
        b.sourceLibraryDrillId = QString("d1");
    });
    // The title shows the category's name while the block holds only its id, so the categories
    // have to be loaded before the offer is built.
    testsupport::await(library.planner.store->loadCategories());
    library.answerCopies(true);
    // A copy taken before the swap. It still names d1 as its source after the store's own block
    // has been replaced, and the second half of the test depends on that.
    const TrainingBlock block = *library.planner.store->selectedBlock();
    int done = 0;
    DesktopSwapOffer offer(library.planner.store, block, QDateTime(QDate(2026, 12, 18), QTime(18, 30)), [&] { ++done; });
    EXPECT_EQ(offer.title(), "Swap for another Passing drill");
    EXPECT_EQ(offer.subtitle(), "Fits tonight \u00B7 Keeps " + shortTimeText(QDateTime(QDate(2026, 12, 18), QTime(18, 30))) + " and 20 min");
    EXPECT_EQ(offer.state(), "loading");
    offer.show();
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return offer.state() == "list"; }));
    // The focus goes out as a category filter. Leaving out the block's own drill and those that do
    // not fit happens on the received answer, which still holds all of them.
    EXPECT_EQ(library.lastSearch(), searchRoute + "?categories=pass");
    // d1 is the block's own drill; d3 needs other positions: only d2 is offered.
    const auto candidates = offer.candidates();
    ASSERT_EQ(candidates.size(), 1);
    EXPECT_EQ(candidates.first().id, "d2");
    auto* row = offer.findChild<QPushButton*>("macSwapDrill-d2");
    ASSERT_TRUE(row);
    row->click();
    testsupport::ui::settle();
    EXPECT_EQ(offer.swapping(), QString("d2"));
    // The button is fetched again instead of using the earlier pointer, since the rows may have
    // been rebuilt to show the progress.
    EXPECT_FALSE(offer.findChild<QPushButton*>("macSwapDrill-d2")->isEnabled());
    EXPECT_TRUE(offer.findChild<QWidget*>("macSwapProgress"));
    // Asks for the swap directly, past the disabled button. The guard must therefore be in swap()
    // itself, and the single request counted below shows that it is.
    offer.swap(candidates.first());
    library.planner.transport->release();
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return done == 1; }));
    EXPECT_EQ(library.planner.transport->count("POST", "/api/mobile/events/e1/training-plan/blocks/from-library"), 1);
    const TrainingBlock swapped = library.planner.store->blocks().first();
    EXPECT_EQ(swapped.id, "NEW-d2");
    // The copy from answerCopies() carries only a title and an id, so the length and the focus
    // must have been brought over from the block that was replaced.
    EXPECT_EQ(swapped.durationMin, 20);
    EXPECT_EQ(swapped.focusCategoryId, QString("pass"));

    // Only the block's own drill fits: the none state names the focus; without one, plainly.
    library.sections = {{"fits", {drill("d1", "Pepper")}}};
    TrainingBlock own = block;
    DesktopSwapOffer none(library.planner.store, own, QDateTime(QDate(2026, 12, 18), QTime(18, 30)), [] {});
    none.show();
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return none.state() == "none"; }));
    // Without a focus the title has no category to name, and without a length the line keeps only
    // the start time.
    own.focusCategoryId.reset();
    own.durationMin.reset();
    DesktopSwapOffer plain(library.planner.store, own, QDateTime(QDate(2026, 12, 18), QTime(18, 30)), [] {});
    EXPECT_EQ(plain.title(), "Swap for another drill");
    EXPECT_EQ(plain.subtitle(), "Fits tonight \u00B7 Keeps " + shortTimeText(QDateTime(QDate(2026, 12, 18), QTime(18, 30))));
    // Set between building and showing the offer: the search starts with show(), so this one is
    // the first to fail.
    library.failSearch = true;
    plain.show();
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return plain.state() == "failed"; }));
}

// "tonight" only for an evening training, in every text that says a drill fits: the swap
// offer's line and its empty state, and the Drills sort's first choice, as the Drills
// detail's training line.
TEST_F(LibraryPaletteTest, FitTextsSayTonightOnlyFromTheEvening) {
    struct Case {
        QTime at;
        bool tonight;
    };
    // Evening starts at 17:00 sharp. The pair 16:59 and 17:00 pins the limit to the minute, while
    // the outer two times stand well inside each side.
    const Case cases[] = {{QTime(8, 34), false}, {QTime(16, 59), false}, {QTime(17, 0), true}, {QTime(19, 30), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.toString().toStdString());
        Library library([](TrainingBlock& b) {
            b.focusCategoryId = QString("pass");
            b.durationMin = 20;
            b.sourceLibraryDrillId = QString("d1");
        });
        testsupport::await(library.planner.store->loadCategories());
        // With only the block's own drill in the answer the offer ends in the "none" state, whose
        // text is one of those under test.
        library.sections = {{"fits", {drill("d1", "Pepper")}}};
        const QDateTime start(QDate(2026, 12, 18), c.at);
        DesktopSwapOffer offer(library.planner.store, *library.planner.store->selectedBlock(), start, [] {});
        EXPECT_EQ(offer.subtitle(), (c.tonight ? "Fits tonight" : "Fits") + QStringLiteral(" \u00B7 Keeps ") +
                                        shortTimeText(start) + " and 20 min");
        offer.show();
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return offer.state() == "none"; }));
        // Collects every visible label of that kind and compares the whole list, so a second
        // message left on screen would fail the test as well.
        QStringList shown;
        for (auto* label : offer.findChildren<QLabel*>())
            if (label->isVisibleTo(&offer) && label->text().startsWith("No other"))
                shown << label->text();
        EXPECT_EQ(shown, QStringList{c.tonight ? "No other Passing drill fits tonight yet." : "No other Passing drill fits yet."});
        EXPECT_EQ(DesktopDrillCatalog::fitsFirstOrder(start),
                  c.tonight ? "Fits tonight, then most used" : "Fits, then most used");
        // The training line carries the choice the other way round: shortFit is true when
        // "tonight" is left out.
        EXPECT_EQ(DesktopDrillDetail::trainingLine(start, 9).shortFit, !c.tonight);
        // A card of the Drills grid for the training (the grid draws each card as such a card).
        LibraryDrill fitting = drill("d2", "Serve receive");
        fitting.fit = PlannerContracts::DrillFit{QStringLiteral("ok"), {}, 6, 6};
        // The last argument is the same shortened form, so the card has to be given the opposite
        // of tonight.
        DesktopDrillCard card(fitting, false, true, nullptr, !c.tonight);
        auto* badge = card.findChild<BCBadge*>();
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->text(), c.tonight ? "Fits tonight" : "Fits");
        // The commas on both sides matter: ", Fits," cannot be found inside ", Fits tonight,", so
        // each case accepts only its own wording.
        EXPECT_TRUE(card.accessibleName().contains(c.tonight ? ", Fits tonight," : ", Fits,")) << card.accessibleName().toStdString();
    }
}

// A block pinned to the library (its drill is in the library now) has the sidebar search
// again: it kept "No drills yet" while the Drills section listed the pinned drill.
TEST_F(LibraryPaletteTest, DrillsSidebarSearchesAgainOnceABlockIsPinned) {
    Library library;
    testsupport::await(library.planner.store->loadCategories());
    DesktopDrillsSidebar sidebar(library.planner.store, {});
    sidebar.setSleeper([&](std::chrono::milliseconds d, CancellationToken t) { return library.clock.sleep(d, t); });
    sidebar.resize(300, 700);
    sidebar.show();
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return sidebar.state() == "list"; }));
    const int before = library.searches();
    QList<TrainingBlock> blocks = library.planner.store->blocks();
    ASSERT_FALSE(blocks.isEmpty());
    // Changes only the source of an existing block. The number of blocks stays the same, so a
    // sidebar that watched the count alone would miss it.
    blocks.first().sourceLibraryDrillId = QStringLiteral("drill-pinned");
    library.planner.store->commit(blocks);
    // Makes sure the commit took hold, so a failure further down is the sidebar's and not the
    // store's.
    ASSERT_EQ(library.planner.store->blocks().first().sourceLibraryDrillId, "drill-pinned");
    testsupport::ui::settle();
    library.clock.advance(std::chrono::milliseconds(200));
    // Waits for exactly one search more than before; one advance past the delay is enough to send
    // it.
    EXPECT_TRUE(testsupport::ui::waitFor([&] { return library.searches() == before + 1; }));
}

TEST_F(LibraryPaletteTest, DrillsSidebarSearchesAsTypedFiltersByFocusAndAdds) {
    Library library;
    testsupport::await(library.planner.store->loadCategories());
    library.answerCopies(false);
    QStringList added;
    DesktopDrillsSidebar sidebar(library.planner.store, [&](const QString& id) { added << id; });
    sidebar.setSleeper([&](std::chrono::milliseconds d, CancellationToken t) { return library.clock.sleep(d, t); });
    sidebar.resize(300, 700);
    // Nothing has been asked yet: as with the other views here, the first search belongs to
    // show().
    EXPECT_EQ(sidebar.state(), "loading");
    sidebar.show();
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return sidebar.state() == "list"; }));
    EXPECT_EQ(library.lastSearch(), searchRoute);
    // "Pepper" counts twice, once per section, so the flat list has four entries for three
    // different drills.
    EXPECT_EQ(sidebar.drills().size(), 4); // every section, flat

    // Three quick letters: one search with all three. A trailing space searches again.
    QTest::keyClicks(sidebar.searchField(), "ser");
    library.clock.advance(std::chrono::milliseconds(200));
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return library.searches() == 2; }));
    EXPECT_EQ(library.lastSearch(), searchRoute + "?query=ser");
    QTest::keyClicks(sidebar.searchField(), " ");
    library.clock.advance(std::chrono::milliseconds(200));
    // Unlike the palette, the sidebar searches again after a trailing space, so the count goes up
    // where the palette's stayed.
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return library.searches() == 3; }));

    // Focus chips: "All", then the focus categories; the chosen chip again returns to "All".
    testsupport::ui::settle();
    auto* chip = sidebar.findChild<QToolButton*>("macDrillsSidebarFocus-pass");
    ASSERT_TRUE(chip);
    chip->click();
    library.clock.advance(std::chrono::milliseconds(200));
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return library.searches() == 4; }));
    // The query goes out trimmed even though the field holds "ser ", and the focus follows it as a
    // second parameter.
    EXPECT_EQ(library.lastSearch(), searchRoute + "?query=ser&categories=pass");
    testsupport::ui::settle();
    sidebar.findChild<QToolButton*>("macDrillsSidebarFocus-pass")->click();
    EXPECT_EQ(sidebar.categoryID(), std::nullopt);
    // Both clicks fall within one delay. The first returns to "All" and schedules a search, the
    // second changes nothing, and together they bring the count from 4 to 5.
    sidebar.findChild<QToolButton*>("macDrillsSidebarFocus-all")->click(); // already "All": nothing
    library.clock.advance(std::chrono::milliseconds(200));
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return library.searches() == 5; }));

    // A later failure keeps the list; an answer without drills says so.
    library.failSearch = true;
    sidebar.setQuery("x");
    library.clock.advance(std::chrono::milliseconds(200));
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return sidebar.failed(); }));
    // failed() and the state are separate: the failure is known while the earlier drills stay in
    // view.
    EXPECT_EQ(sidebar.state(), "list");
    library.failSearch = false;
    // A section without drills still counts as empty; what matters is the number of drills, not of
    // sections.
    library.sections = {{"fits", {}}};
    sidebar.setQuery("y");
    library.clock.advance(std::chrono::milliseconds(200));
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return sidebar.state() == "empty"; }));
    library.sections = {{"fits", {drill("d2", "Serve to target")}}};
    sidebar.setQuery("");
    library.clock.advance(std::chrono::milliseconds(200));
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return sidebar.state() == "list"; }));
    testsupport::ui::settle();

    // Adding appends the drill and reports the block; the block count repeats the search.
    const int before = library.searches();
    auto* add = sidebar.findChild<QToolButton*>("macDrillsSidebarAdd-d2");
    ASSERT_TRUE(add);
    EXPECT_EQ(add->accessibleName(), "Add Serve to target");
    add->click();
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return !added.isEmpty(); }));
    EXPECT_EQ(added, QStringList{"NEW-d2"});
    EXPECT_EQ(library.planner.store->blocks().last().id, "NEW-d2");
    testsupport::ui::settle();
    library.clock.advance(std::chrono::milliseconds(200));
    // The added block changes the plan, which schedules one repeat of the search; the clock has to
    // move for it to go out.
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return library.searches() == before + 1; }));
    // A store that can't edit shows no add buttons.
    library.planner.store->setRunning(true);
    testsupport::ui::settle();
    EXPECT_EQ(sidebar.findChild<QToolButton*>("macDrillsSidebarAdd-d2"), nullptr);
}

TEST_F(LibraryPaletteTest, FailedFirstSidebarSearchSaysSo) {
    Library library;
    // Set before the sidebar is shown, so there is no earlier list to fall back on and the failure
    // itself becomes the state. No sleeper is needed, since the first search does not wait for the
    // clock.
    library.failSearch = true;
    DesktopDrillsSidebar sidebar(library.planner.store, {});
    sidebar.show();
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return sidebar.state() == "failed"; }));
    testsupport::ui::settle();
    EXPECT_TRUE(sidebar.findChild<QWidget*>("macDrillsSidebarFailed"));
}
namespace {

// At the largest text size the focus chips wrap onto more lines as the column narrows: the
// column grows to hold them and its footer whole, however short the place it is given (a
// splitter's pane), and its list keeps the rest.
TEST_F(LibraryPaletteTest, TheDrillsSidebarHoldsItsWrappedChipsAtEveryWidth) {
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    // The type size is shared by the whole process. The guard puts it back even when an ASSERT
    // leaves the test early.
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    Library library;
    testsupport::await(library.planner.store->loadCategories());
    for (const int width : {700, 558, 450}) {
        SCOPED_TRACE(width);
        DesktopDrillsSidebar sidebar(library.planner.store, {});
        sidebar.resize(width, 464);
        sidebar.show();
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return sidebar.state() == "list"; }));
        testsupport::ui::settle();
        auto* chips = sidebar.findChild<QWidget*>("macDrillsSidebarFocus");
        ASSERT_TRUE(chips);
        // Asks the chips' own layout how much height they need at the width they were given.
        // Anything less would cut off the last line of wrapped chips.
        EXPECT_GE(chips->height(), chips->layout()->heightForWidth(chips->width()));
        // Leaves out hidden labels and those whose grandparent is a scroll area. A label placed
        // directly in the sidebar has no grandparent there, and qobject_cast accepts null, so it
        // is still checked.
        for (const QLabel* label : sidebar.findChildren<QLabel*>())
            if (label->isVisibleTo(&sidebar) && !qobject_cast<QScrollArea*>(label->parentWidget()->parentWidget())) {
                EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
            }
    }
}

} // namespace

// Quick clicks on "+" while an add runs each add their drill, in the order clicked; the
// button of the drill being added says so. A refused add drops the clicks behind it.
TEST_F(LibraryPaletteTest, DrillsSidebarAddsEveryQuickClickInTurn) {
    Library library;
    // Numbers the copies in the order the server is asked. Two copies of d2 become "d2-1" and
    // "d2-2", so the ids alone show both the order and that none was lost.
    int copies = 0;
    bool refuse = false;
    library.planner.transport->on("POST", "/api/mobile/events/e1/training-plan/blocks/from-library",
                                  [&](const HTTPRequest& request) {
                                      if (refuse) {
                                          FakeReply refusal = FakeReply::json(403, QJsonObject{{"error", "Forbidden"}});
                                          // The refusal is held as well, so that another click can
                                          // queue up behind it before it arrives.
                                          refusal.hold = true;
                                          return refusal;
                                      }
                                      TrainingBlock copy = TrainingBlock::make(QString("Copied"));
                                      copy.id = testsupport::FakeTransport::bodyObject(request)["libraryDrillId"].toString() +
                                                "-" + QString::number(++copies);
                                      FakeReply reply = FakeReply::json(
                                          200, QJsonObject{{"block", QJsonDocument::fromJson(coding::encode(copy, coding::wire()))
                                                                         .object()}});
                                      reply.hold = true;
                                      return reply;
                                  });
    QStringList added;
    DesktopDrillsSidebar sidebar(library.planner.store, [&](const QString& id) { added << id; });
    sidebar.setSleeper([&](std::chrono::milliseconds d, CancellationToken t) { return library.clock.sleep(d, t); });
    sidebar.resize(300, 700);
    sidebar.show();
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return sidebar.state() == "list"; }));
    testsupport::ui::settle();
    // Finds the button anew for each click, as the list may have redrawn its cards. The ASSERT
    // leaves only this lambda, so a missing button is reported and the test goes on.
    const auto click = [&](const char* drillID) {
        auto* add = sidebar.findChild<QToolButton*>(QString("macDrillsSidebarAdd-") + drillID);
        ASSERT_TRUE(add);
        add->click();
    };
    click("d2");
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return library.planner.transport->heldCount() == 1; }));
    EXPECT_TRUE(testsupport::ui::waitFor([&] {
        auto* busy = sidebar.findChild<QToolButton*>("macDrillsSidebarAdd-d2");
        return busy && busy->text() == QString::fromUtf8("…");
    })) << "the drill being added shows it";
    click("d2"); // a double click
    click("d1");
    // The first click is already being sent and does not count as waiting. The repeated d2 is
    // kept, since each click stands for one block.
    EXPECT_EQ(sidebar.waitingAdds(), (QStringList{"d2", "d1"}));
    for (int answered = 1; answered <= 3; ++answered) {
        // Exactly one answer is held in each round, although more clicks are waiting: the next
        // request goes out only once the one before it has been answered. That is what keeps the
        // blocks in the order of the clicks.
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return library.planner.transport->heldCount() == 1; })) << answered;
        library.planner.transport->release();
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return added.size() == answered; })) << answered;
    }
    EXPECT_EQ(added, (QStringList{"d2-1", "d2-2", "d1-3"}));
    QStringList blocks;
    for (const TrainingBlock& block : library.planner.store->blocks())
        blocks << block.id;
    // The planner's first block stays in front and the copies follow in click order, so the store
    // agrees with what was reported.
    EXPECT_EQ(blocks, (QStringList{"B", "d2-1", "d2-2", "d1-3"}));
    // The refusal part must start from rest; a click made while an add was still running would
    // wait in line instead of being sent.
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return !sidebar.adding(); }));

    // The server refuses: its reason shows, and the clicks waiting behind it are not sent.
    refuse = true;
    testsupport::ui::settle();
    click("d1");
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return library.planner.transport->heldCount() == 1; }));
    click("d2");
    library.planner.transport->release();
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return !sidebar.adding(); }));
    EXPECT_TRUE(sidebar.waitingAdds().isEmpty());
    EXPECT_TRUE(library.planner.store->operationError().has_value());
    // Three adds that worked and one refused make 4. A fifth would be the d2 that was clicked
    // while the refusal was on its way.
    EXPECT_EQ(library.planner.transport->count("POST", "/api/mobile/events/e1/training-plan/blocks/from-library"), 4);
    // The first block and three copies: the refused add left nothing behind in the plan.
    EXPECT_EQ(library.planner.store->blocks().size(), 4);
}

// Up and Down walk the cards' add buttons and stop at the first and the last: the keyboard
// never leaves the list (it wrapped to the search field, or walked on out of the column).
TEST_F(LibraryPaletteTest, DrillsSidebarArrowsStopAtTheFirstAndLastCard) {
    Library library;
    testsupport::await(library.planner.store->loadCategories());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* sidebar = new DesktopDrillsSidebar(library.planner.store, {});
    sidebar->setSleeper([&](std::chrono::milliseconds d, CancellationToken t) { return library.clock.sleep(d, t); });
    layout->addWidget(sidebar);
    // A field below the sidebar gives the focus somewhere to go. Without it, a Down that left the
    // list at the end might not be noticed.
    auto* after = new QLineEdit;
    layout->addWidget(after);
    window.resize(300, 700);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(testsupport::ui::waitFor([&] { return sidebar->state() == "list"; }));
    testsupport::ui::settle();
    // In the list's order (a drill may stand in two sections).
    QList<QWidget*> adds;
    for (QToolButton* add : sidebar->findChildren<QToolButton*>(QRegularExpression("^macDrillsSidebarAdd-")))
        adds.append(add);
    // One button per entry of the list, duplicates included; otherwise the steps below would not
    // line up with the cards.
    ASSERT_EQ(adds.size(), sidebar->drills().size());
    // The walk starts from real keyboard focus, and from here each key goes to whichever widget
    // holds it, so a lost focus shows at the step where it happens.
    adds.first()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(adds.first(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), adds.first()) << "Up at the first card stays";
    for (qsizetype i = 1; i < adds.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), adds.at(i)) << i;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), adds.last()) << "Down at the last card stays";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    // Stopping at the end must not trap the focus: with four cards, one Up from index 3 leads back
    // to index 2.
    EXPECT_EQ(QApplication::focusWidget(), adds.at(adds.size() - 2));
}
