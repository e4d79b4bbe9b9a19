// Forms against the development backend as the club's coach: a confirming button that greys
// says why beside the field that holds it back, and goes on once that field is mended; the New
// team sheet refuses a name in itself and keeps it, instead of closing and losing it.
#include "support/devbackend/DevBackendViewTest.h"
#include <QIntValidator>
#include "design/BCCharacterLimit.h"
#include "base/TypedNumber.h"
#include "design/BCSpinEntry.h"

#include "account/SignInView.h"
#include "club/desktop/DesktopHallEditors.h"
#include "club/desktop/DesktopRefereeSheets.h"
#include "club/ui/FineCatalogView.h"
#include "club/ui/FineSheets.h"
#include "events/desktop/DesktopEventSummary.h"
#include "matches/ui/DesktopMatchPlanSectionEditor.h"
#include "matches/ui/MatchPlanCardSheet.h"
#include "matches/ui/MatchPlanEditSheets.h"
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCHeroField.h"
#include "design/BCPopover.h"
#include "design/BCRefusal.h"
#include "design/BCTextField.h"
#include "design/views/RichNoteEditor.h"
#include "members/AddPlayerSheet.h"
#include "members/DesktopClubTeamsView.h"
#include "playercards/desktop/DesktopBenchmarkSheets.h"
#include "reports/ui/ReportSeasonSheet.h"
#include "support/Await.h"
#include "support/ui/FormChecks.h"
#include "support/ui/ViewFixture.h"
#include "video/review/ui/MatchVideoReviewsSection.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTimeEdit>

using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::shownRefusal;
using testsupport::ui::unexplainedRefusals;
using testsupport::ui::unlimitedFreeTexts;
using testsupport::ui::waitFor;

namespace {

const QDateTime kFormsNow(QDate(2026, 11, 11), QTime(10, 0), Qt::UTC);

class FormRefusalsTest : public devbackendtest::DevBackendViewTest {
protected:
    FormRefusalsTest() : DevBackendViewTest(kFormsNow) {}
    void SetUp() override {
        DevBackendViewTest::SetUp();
        signIn(QString::fromLatin1(devbackend::DemoWorld::coachEmail));
    }
    // The first coming event of this type of the first team.
    const Event* firstComing(QStringView type) const {
        const auto& world = backend->world();
        for (const Event& event : world.events)
            if (event.teamId == world.teams.first().id && event.date >= kFormsNow && event.type == type)
                return &event;
        return nullptr;
    }
    static MatchPlan::Section serveTargets() {
        MatchPlan::Section section;
        section.key = MatchPlan::SectionKey::serveTargets;
        section.text = QStringLiteral("Serve at 5");
        section.revision = 1;
        return section;
    }
};

// Types into the line edit of this name (or inside the widget of this name) as a person would,
// replacing what it holds.
void retype(QWidget* root, const QString& name, const QString& text) {
    QWidget* named = root->findChild<QWidget*>(name);
    QWidget* line = qobject_cast<QLineEdit*>(named);
    // A one-line text that wraps is a plain text field.
    if (!line)
        line = qobject_cast<QPlainTextEdit*>(named);
    if (!line && named)
        line = named->findChild<QLineEdit*>();
    ASSERT_TRUE(line) << name.toStdString();
    line->setFocus();
    QTest::keySequence(line, QKeySequence::SelectAll);
    QTest::keyClick(line, Qt::Key_Backspace);
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        QTest::keyClicks(line, text);
    } else {
        // Keys for what a keyboard has no key for: the text arrives as a paste.
        QGuiApplication::clipboard()->setText(text);
        QTest::keySequence(line, QKeySequence::Paste);
    }
}

bool hasTeamNamed(const devbackend::DemoWorld& world, const QString& name) {
    return std::any_of(world.teams.cbegin(), world.teams.cend(), [&](const auto& t) { return t.name == name; });
}

} // namespace

TEST_F(FormRefusalsTest, AGreyedConfirmingButtonSaysWhyBesideItsField) {
    testsupport::await(store->loadHallTimes());
    ASSERT_TRUE(store->hallTimes() && !store->hallTimes()->halls.isEmpty());
    std::unique_ptr<DesktopClubTeamsView> clubTeams;

    struct Step {
        const char* what;
        std::function<void(QDialog*)> act;
        QString reason; // "" = the button goes on
    };
    struct Case {
        const char* name;
        std::function<QDialog*()> open;
        std::function<QAbstractButton*(QDialog*)> confirm;
        QList<Step> steps;
    };
    const auto primary = [](QDialog* d) -> QAbstractButton* { return static_cast<DesktopHallSheet*>(d)->primaryButton(); };
    const auto sheetConfirm = [](QDialog* d) -> QAbstractButton* { return static_cast<BCSheet*>(d)->confirmButton(); };
    const QString longName = QString(101, u'x');
    const QList<Case> cases{
        {"Hall time",
         [&] {
             return new DesktopHallSlotEditor(*store, *store->hallTimes(), std::nullopt,
                                              HallGrid::Period::week(QStringLiteral("2026-11-09")));
         },
         primary,
         {{"opened at 18:00 to 20:00", {}, ""},
          {"ends before it starts",
           [](QDialog* d) { find<QDateTimeEdit>(d, "hallSlot-ends")->setTime(QTime(17, 0)); },
           "End the hall time after it starts."},
          {"ends as it starts",
           [](QDialog* d) { find<QDateTimeEdit>(d, "hallSlot-ends")->setTime(QTime(18, 0)); },
           "End the hall time after it starts."},
          {"ends after it starts", [](QDialog* d) { find<QDateTimeEdit>(d, "hallSlot-ends")->setTime(QTime(21, 0)); }, ""},
          {"the season ends before it begins",
           [](QDialog* d) {
               auto* from = find<QDateTimeEdit>(d, "hallSlot-seasonFrom");
               find<QDateTimeEdit>(d, "hallSlot-seasonUntil")->setDate(from->date().addDays(-1));
           },
           "End the season on or after its first day."},
          {"a one-day season",
           [](QDialog* d) {
               auto* from = find<QDateTimeEdit>(d, "hallSlot-seasonFrom");
               find<QDateTimeEdit>(d, "hallSlot-seasonUntil")->setDate(from->date());
           },
           ""}}},
        {"New hall", [&] { return new DesktopHallEditor(*store, std::nullopt); }, primary,
         {{"opened", {}, "Enter the hall’s name."},
          {"named", [](QDialog* d) { retype(d, "hall-name", "North Hall"); }, ""},
          {"a section without a name", [](QDialog* d) { retype(d, "hall-section-0", " "); }, "Name every section."}}},
        {"Add player", [&] { return new AddPlayerSheet(*store); }, sheetConfirm,
         {{"opened", {}, "Enter the player’s name."},
          {"named", [](QDialog* d) { retype(d, "player-name", "Mia Lund"); }, ""},
          {"shirt 100", [](QDialog* d) { retype(d, "player-jersey", "100"); }, "Jersey number must be between 1 and 99."},
          {"shirt 0", [](QDialog* d) { retype(d, "player-jersey", "0"); }, "Jersey number must be between 1 and 99."},
          {"shirt 7", [](QDialog* d) { retype(d, "player-jersey", "7"); }, ""},
          {"a name too long", [&](QDialog* d) { retype(d, "player-name", longName); }, "Enter a name up to 100 characters."}}},
        {"Add fine to the catalogue", [&] { return new FineCatalogItemEditor(*store, std::nullopt); }, sheetConfirm,
         {{"opened", {}, "Enter a title."},
          {"titled", [](QDialog* d) { retype(d, "catalog-title", "Late"); }, "Enter an amount."},
          {"no amount", [](QDialog* d) { retype(d, "catalog-amount", "2,5,0"); },
           "Enter an amount from 0.01 to 10000, e.g. 2.50."},
          {"too much", [](QDialog* d) { retype(d, "catalog-amount", "10000.01"); },
           "Enter an amount from 0.01 to 10000, e.g. 2.50."},
          {"nothing", [](QDialog* d) { retype(d, "catalog-amount", "0"); }, "Enter an amount from 0.01 to 10000, e.g. 2.50."},
          {"an amount", [](QDialog* d) { retype(d, "catalog-amount", "2.50"); }, ""},
          {"per unit",
           [](QDialog* d) { static_cast<FineCatalogItemEditor*>(d)->perUnitToggle()->click(); },
           "Enter the unit, e.g. minute."},
          {"a unit", [](QDialog* d) { retype(d, "catalog-unit", "minute"); }, ""}}},
        {"Issue fine", [&] { return new IssueFineSheet(*store); }, sheetConfirm,
         {{"loaded",
           [](QDialog* d) {
               auto* sheet = static_cast<IssueFineSheet*>(d);
               ASSERT_TRUE(waitFor([&] { settle(); return !sheet->activeItems().isEmpty() && !sheet->members().isEmpty(); }));
           },
           "Choose a fine."},
          {"a flat fine chosen",
           [](QDialog* d) {
               auto* sheet = static_cast<IssueFineSheet*>(d);
               for (const FineCatalogItem& item : sheet->activeItems())
                   if (!item.unitLabel)
                       sheet->setItemID(item.id);
           },
           "Choose who gets the fine."},
          {"someone chosen",
           [](QDialog* d) {
               auto* sheet = static_cast<IssueFineSheet*>(d);
               sheet->toggle(sheet->members().first().user.id);
           },
           ""},
          {"a fine per unit, its quantity shown",
           [](QDialog* d) {
               auto* sheet = static_cast<IssueFineSheet*>(d);
               for (const FineCatalogItem& item : sheet->activeItems())
                   if (item.unitLabel)
                       sheet->setItemID(item.id);
           },
           ""}}},
        {"Report season",
         [&] {
             auto reports = std::make_shared<ReportStore>(backend->world().teams.first().id, &store->api(), Report::Kind::serve, nullptr);
             return new ReportSeasonSheet(reports, kFormsNow.date());
         },
         sheetConfirm,
         {{"opened on today", {}, ""},
          {"the last day before the first",
           [](QDialog* d) { find<QDateTimeEdit>(d, "seasonLastDay")->setDate(kFormsNow.date().addDays(-1)); },
           "End the season on or after its first day."},
          {"the first day moved back", [](QDialog* d) { find<QDateTimeEdit>(d, "seasonFirstDay")->setDate(kFormsNow.date().addDays(-30)); },
           ""}}},
        {"Add licence",
         [&] {
             return new DesktopLicenceSheet(std::nullopt, {RefereeLicences::Person{"u1", QStringLiteral("Mia Lund")}},
                                            [](RefereeLicenceInput) -> QCoro::Task<void> { co_return; });
         },
         [](QDialog* d) -> QAbstractButton* { return find<QAbstractButton>(d, "licence-save"); },
         {{"opened", {}, "Choose who holds the licence."},
          {"a person", [](QDialog* d) { static_cast<DesktopLicenceSheet*>(d)->setHolder(QStringLiteral("u1")); },
           "Choose the licence level."},
          {"a level", [](QDialog* d) { static_cast<DesktopLicenceSheet*>(d)->setLevel(RefereeLicenceLevel::c); }, ""},
          {"by name, none typed", [](QDialog* d) { static_cast<DesktopLicenceSheet*>(d)->setByName(true); },
           "Enter the holder’s name."},
          {"a name", [](QDialog* d) { retype(d, "licence-name", "Mia Lund"); }, ""}}},
        {"New Benchmark",
         [&] {
             return new DesktopBenchmarkEditor(QStringLiteral("New Benchmark"),
                                               benchmarksheets::startDefinition(std::nullopt),
                                               [](PlayerCards::Definition) -> QCoro::Task<void> { co_return; });
         },
         [](QDialog* d) -> QAbstractButton* { return static_cast<DesktopBenchmarkEditor*>(d)->saveButton(); },
         {{"opened", {}, "Enter the Benchmark’s name."},
          {"named", [](QDialog* d) { retype(d, "benchmark-editor-name", "Block jump"); }, ""},
          {"a pasted wall of text is cut to the limit",
           [](QDialog* d) { retype(d, "benchmark-editor-name", QString(10017, u'\u00e9')); }, ""},
          {"two decimal points", [](QDialog* d) { retype(d, "benchmark-editor-target", "12,5,0"); },
           "Enter Floor and Target as numbers, such as 12.5."},
          {"in centimetres", [](QDialog* d) {
               retype(d, "benchmark-editor-target", "300");
               retype(d, "benchmark-editor-unit", "cm");
           }, ""},
          {"beyond a jump's reach", [](QDialog* d) { retype(d, "benchmark-editor-target", "3000"); },
           "Floor and Target go up to 400 cm."}}},
        {"New team",
         [&] {
             clubTeams = std::make_unique<DesktopClubTeamsView>(*store);
             clubTeams->resize(900, 600);
             clubTeams->show();
             EXPECT_TRUE(waitFor([&] { settle(); return store->club().has_value(); }));
             clubTeams->newTeam();
             return qobject_cast<QDialog*>(clubTeams->presented().data());
         },
         [](QDialog* d) -> QAbstractButton* { return find<QAbstractButton>(d, "macClubTeams-create"); },
         {{"opened", {}, "Enter a team name."},
          {"only spaces", [](QDialog* d) { retype(d, "macClubTeams-newTeamName", "   "); }, "Enter a team name."},
          {"100 characters", [](QDialog* d) { retype(d, "macClubTeams-newTeamName", QString(100, u'y')); }, ""},
          {"101 characters", [&](QDialog* d) { retype(d, "macClubTeams-newTeamName", longName); },
           "Use up to 100 characters."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The watch walks each form as it opens and at every greyed button, beside the steps,
        // and types the table of numbers into each number field it meets.
        testsupport::ui::FormWatch watch;
        watch.setTypesNumbers(true);
        watch.setPressesConfirm(true);
        QPointer<QDialog> dialog = c.open();
        ASSERT_TRUE(dialog);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        if (!dialog->isVisible())
            dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.what);
            if (step.act)
                step.act(dialog);
            settle();
            QAbstractButton* confirm = c.confirm(dialog);
            ASSERT_TRUE(confirm);
            EXPECT_EQ(confirm->isEnabled(), step.reason.isEmpty());
            EXPECT_EQ(shownRefusal(dialog, confirm), std::optional(step.reason));
            EXPECT_EQ(unexplainedRefusals(dialog), QStringList());
            if (!step.reason.isEmpty()) {
                EXPECT_EQ(confirm->accessibleDescription(), step.reason);
            }
        }
        // What people type keeps to a limit.
        const QStringList unlimited = unlimitedFreeTexts(dialog);
        EXPECT_TRUE(unlimited.isEmpty()) << unlimited.join(u", ").toStdString();
        settle();
        watch.walkNow();
        EXPECT_TRUE(watch.faults().isEmpty()) << watch.faults().join(u'\n').toStdString();
        if (auto* sheet = qobject_cast<BCSheet*>(dialog.data()))
            sheet->setDismissRefused(false);
        dialog->done(QDialog::Rejected);
        settle();
    }
}

// Send code says why it waits, under the address.
TEST_F(FormRefusalsTest, TheEmailStepSaysWhatItWaitsFor) {
    QWidget host;
    auto* step = new EmailStep(*store, QString(), {}, QStringLiteral("We send the code here."),
                               [](QString email) -> QCoro::Task<QString> { co_return email; }, {}, &host);
    // Laid out in its window as it is in the program: the reason must stand in view.
    (new QVBoxLayout(&host))->addWidget(step);
    host.resize(600, 700);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const struct {
        const char* typed;
        QString reason;
    } cases[] = {
        {"", "Enter your email address."},
        {"   ", "Enter your email address."},
        {"mia.lund", "Enter the whole address, with its @."},
        {"mia@club.test", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        retype(&host, step->field()->input()->objectName(), QString::fromUtf8(c.typed));
        settle();
        EXPECT_EQ(step->sendButton()->isEnabled(), c.reason.isEmpty());
        EXPECT_EQ(shownRefusal(&host, step->sendButton()), std::optional(c.reason));
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(step->field()->messageText(), c.reason);
        }
    }
    // With the reason gone, the field's hint is back.
    EXPECT_EQ(step->field()->messageText(), "We send the code here.");
}

// The New team sheet stays open until the team is made: a name the sheet or the server refuses
// stays typed with the reason under it, a pasted line break is saved as the space it shows as.
TEST_F(FormRefusalsTest, TheNewTeamSheetKeepsItsNameUntilTheTeamIsMade) {
    DesktopClubTeamsView view(*store);
    view.resize(900, 600);
    view.show();
    ASSERT_TRUE(waitFor([&] { settle(); return store->club().has_value(); }));
    view.newTeam();
    QPointer<QDialog> sheet = qobject_cast<QDialog*>(view.presented().data());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    auto* name = find<QLineEdit>(sheet, "macClubTeams-newTeamName");
    auto* create = find<QAbstractButton>(sheet, "macClubTeams-create");
    auto* message = find<BCFieldMessage>(sheet, "macClubTeams-newTeamMessage");

    // Refused in the sheet: Return leaves it open with the name and the reason.
    const QString tooLong = QString(101, u'z');
    retype(sheet, "macClubTeams-newTeamName", tooLong);
    QTest::keyClick(name, Qt::Key_Return);
    settle();
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(name->text(), tooLong);
    EXPECT_EQ(message->shownText(), "Use up to 100 characters.");
    // The name's own reason, as every reason beside a field; only a failed create reads in danger.
    EXPECT_FALSE(message->showsError());
    EXPECT_FALSE(create->isEnabled());

    // Thirty flags are thirty characters on both sides: the sheet takes them and so does the
    // server (which once counted them as 120 code units and refused what the sheet allowed).
    QString flags;
    for (int i = 0; i < 30; ++i)
        flags += QStringLiteral("\U0001F1E9\U0001F1EA");
    retype(sheet, "macClubTeams-newTeamName", flags);
    settle();
    EXPECT_TRUE(create->isEnabled());
    testsupport::await(store->createClubTeam(flags));
    EXPECT_TRUE(hasTeamNamed(backend->world(), flags));
    retype(sheet, "macClubTeams-newTeamName", tooLong);
    QTest::keyClick(name, Qt::Key_Return);
    settle();

    // The refused name keeps the focus, to be mended there. A pasted line break shows and is
    // saved as a space; the sheet closes once the team is made.
    EXPECT_TRUE(name->hasFocus());
    name->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("U14\nGirls"));
    QTest::keySequence(name, QKeySequence::Paste);
    EXPECT_EQ(name->text(), "U14 Girls");
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { settle(); return !sheet || !sheet->isVisible(); }));
    EXPECT_TRUE(hasTeamNamed(backend->world(), QStringLiteral("U14 Girls")));
}

// A name that does not come from the sheet is kept to one line by the store as well.
TEST_F(FormRefusalsTest, TheStoreKeepsTeamNamesToOneLine) {
    testsupport::await(store->loadClub());
    testsupport::await(store->createClubTeam(QStringLiteral("Mixed\r\nU12\tB")));
    EXPECT_TRUE(hasTeamNamed(backend->world(), QStringLiteral("Mixed U12 B")));
}

// The long texts of a hall time count toward their limit where they are typed: a paste past it
// stops there, the counter says so, and the hall time keeps what the field shows.
TEST_F(FormRefusalsTest, HallTextsCountTowardTheirLimit) {
    testsupport::await(store->loadHallTimes());
    ASSERT_TRUE(store->hallTimes() && !store->hallTimes()->halls.isEmpty());
    QPointer<QDialog> dialog = new DesktopHallSlotEditor(*store, *store->hallTimes(), std::nullopt,
                                                         HallGrid::Period::week(QStringLiteral("2026-11-09")));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    auto* note = find<QLineEdit>(dialog, "hallSlot-note");
    auto* count = find<QLabel>(dialog, "hallSlot-note-count");
    EXPECT_EQ(count->text(), "0/200");
    note->setFocus();
    QGuiApplication::clipboard()->setText(QString(250, u'n'));
    QTest::keySequence(note, QKeySequence::Paste);
    settle();
    EXPECT_EQ(note->text(), QString(200, u'n'));
    EXPECT_EQ(count->text(), "200/200");
    EXPECT_EQ(static_cast<DesktopHallSlotEditor*>(dialog.data())->draft().note, QString(200, u'n'));
    // The pasted note is dropped without the question the sheet asks.
    static_cast<BCSheet*>(dialog.data())->closeWithoutAsking();
    settle();
}

// A number field keeps every key typed up to the typed number's limit, whichever sheet holds it.
TEST_F(FormRefusalsTest, NumberFieldsKeepToTheTypedNumbersLimit) {
    const struct {
        const char* name;
        std::function<QDialog*()> open;
        QString field;
    } cases[] = {
        {"jersey number", [&] { return new AddPlayerSheet(*store); }, "player-jersey"},
        {"catalogue price", [&] { return new FineCatalogItemEditor(*store, std::nullopt); }, "catalog-amount"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog(c.open());
        dialog->show();
        settle();
        auto* line = qobject_cast<QLineEdit*>(dialog->findChild<QWidget*>(c.field));
        if (!line)
            line = find<QWidget>(dialog.get(), c.field)->findChild<QLineEdit*>();
        ASSERT_TRUE(line);
        EXPECT_EQ(BCCharacterLimit::limitOf(line), TypedNumber::kLongestText);
        retype(dialog.get(), c.field, QString(TypedNumber::kLongestText + 6, u'7'));
        EXPECT_EQ(line->text(), QString(TypedNumber::kLongestText, u'7'));
        dialog->close();
        settle();
    }
}

// The walk of numbers finds a field off the rule: a spin box that drops keys (a plain one made
// "12.5" 125), a line edit whose validator drops them, and a form that stays on for a text the
// rule refuses; the program's spin box keeps to it.
TEST_F(FormRefusalsTest, TheNumbersWalkFindsAFieldOffTheRule) {
    const struct {
        const char* what;
        std::function<QWidget*(QWidget*)> field;
        bool refuses; // the form greys its button while the field holds no number
        bool fault;
        bool seconds = false; // the form reads minutes and seconds ("1:05" is 65)
    } cases[] = {
        {"a plain spin box", [](QWidget* p) { auto* b = new QSpinBox(p); b->setRange(1, 999); return b; }, true, true},
        {"the program's spin box", [](QWidget* p) { auto* b = new BCSpinBox(p); b->setRange(1, 999); return b; }, true, false},
        {"a line edit that drops keys",
         [](QWidget* p) {
             auto* line = new QLineEdit(QStringLiteral("7"), p);
             BCCharacterLimit::markNumber(line);
             line->setValidator(new QIntValidator(0, 99, line));
             return line;
         },
         true, true},
        {"a number field whose form stays on",
         [](QWidget* p) {
             auto* line = new QLineEdit(QStringLiteral("7"), p);
             BCCharacterLimit::markNumber(line);
             return line;
         },
         false, true},
        // "1:05" is a time there: the walk takes it as one, and types a time no clock shows.
        {"a seconds field marked so",
         [](QWidget* p) {
             auto* line = new QLineEdit(QStringLiteral("7"), p);
             BCCharacterLimit::markNumber(line);
             BCCharacterLimit::markSeconds(line);
             return line;
         },
         true, false, true},
        {"a seconds field not marked",
         [](QWidget* p) {
             auto* line = new QLineEdit(QStringLiteral("7"), p);
             BCCharacterLimit::markNumber(line);
             return line;
         },
         true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        QWidget* field = c.field(&dialog);
        layout->addWidget(field);
        auto* save = new QPushButton(QStringLiteral("Save"), &dialog);
        save->setObjectName(QStringLiteral("save"));
        save->setDefault(true);
        layout->addWidget(save);
        auto* reason = new QLabel(&dialog);
        layout->addWidget(reason);
        QLineEdit* editor = qobject_cast<QLineEdit*>(field) ? qobject_cast<QLineEdit*>(field) : field->findChild<QLineEdit*>();
        QObject::connect(editor, &QLineEdit::textChanged, &dialog, [&] {
            const auto* box = qobject_cast<QSpinBox*>(field);
            const bool number = box          ? BC::shownSpinValue(*box).has_value()
                                : c.seconds ? TypedNumber::seconds(editor->text()).has_value()
                                            : TypedNumber::decimal(editor->text()).has_value();
            const std::optional<QString> why =
                c.refuses && !number ? std::optional(QStringLiteral("Enter a number.")) : std::nullopt;
            reason->setText(why.value_or(QString()));
            BCRefusal::apply(save, why);
        });
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QStringList faults = testsupport::ui::numberRuleFaults(&dialog);
        EXPECT_EQ(!faults.isEmpty(), c.fault) << faults.join(u'\n').toStdString();
        EXPECT_EQ(editor->text(), qobject_cast<QSpinBox*>(field) ? QStringLiteral("1") : QStringLiteral("7"))
            << "the field gets its text back";
    }
}

// The walk takes what it typed (the focus leaves) and finds a field that then shows another number
// than was typed, or that stores an emptied text as it goes, without a word beside it: a field that
// rounds to a tenth, one that fills in a default, one that clears a value; one that says what it
// keeps, and one that keeps what was typed, pass.
TEST_F(FormRefusalsTest, TheNumbersWalkFindsAFieldThatChangesWhatWasTaken) {
    const struct {
        const char* what;
        bool rounds;              // left, it shows the number to a tenth
        bool saysRounding;        // while a text of more decimals is typed, a line says what it keeps
        QString emptyBecomes;     // left empty, it shows this
        bool saysEmpty;           // while it is empty, a line says what it stores
        bool confirms;            // the form has a Save; otherwise it stores as it goes
        bool fault;
    } cases[] = {
        {"a field that rounds to a tenth as it is left", true, false, QString(), true, false, true},
        {"a field that says what it keeps before it rounds", true, true, QString(), true, false, false},
        {"a field that keeps what was typed", false, false, QString(), true, false, false},
        {"a field that clears its value when emptied, without a word", false, false, QString(), false, false, true},
        {"a form's field emptied until Save", false, false, QString(), false, true, false},
        {"a form's field that fills in a default when emptied", false, false, QStringLiteral("0"), false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* field = new QLineEdit(QStringLiteral("7"), &form);
        field->setObjectName(QStringLiteral("fixture"));
        BCCharacterLimit::markNumber(field);
        layout->addWidget(field);
        layout->addWidget(new QLineEdit(&form)); // where the focus may go
        auto* line = new BCFieldMessage(std::nullopt, std::nullopt, &form);
        layout->addWidget(line);
        QPushButton* save = nullptr;
        if (c.confirms) {
            save = new QPushButton(QStringLiteral("Save"), &form);
            save->setDefault(true);
            layout->addWidget(save);
        }
        QObject::connect(field, &QLineEdit::textChanged, &form, [&c, field, line, save] {
            const QString text = field->text();
            const auto number = TypedNumber::decimal(text);
            if (save)
                BCRefusal::apply(save, number || TypedNumber::trimmed(text).isEmpty()
                                           ? std::nullopt
                                           : std::optional(QStringLiteral("Enter a number.")));
            if (TypedNumber::trimmed(text).isEmpty())
                line->setMessages(c.saysEmpty ? std::optional(QStringLiteral("Nothing stored")) : std::nullopt,
                                  std::nullopt);
            else if (!number)
                line->setMessages(std::nullopt, std::nullopt, QStringLiteral("Enter a number."));
            else if (c.rounds && c.saysRounding && QString::number(*number, 'f', 1).toDouble() != *number)
                line->setMessages(QStringLiteral("Kept as ") + QString::number(*number, 'f', 1), std::nullopt);
            else
                line->setMessages(std::nullopt, std::nullopt);
        });
        QObject::connect(field, &QLineEdit::editingFinished, &form, [&c, field] {
            const auto number = TypedNumber::decimal(field->text());
            if (TypedNumber::trimmed(field->text()).isEmpty() && !c.emptyBecomes.isEmpty())
                field->setText(c.emptyBecomes);
            else if (number && c.rounds)
                field->setText(QString::number(*number, 'f', 1));
        });
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        const QStringList faults = testsupport::ui::numberRuleFaults(&form);
        EXPECT_EQ(!faults.isEmpty(), c.fault) << faults.join(u'\n').toStdString();
        if (c.fault) {
            EXPECT_EQ(faults.filter(QStringLiteral("says nothing of what it keeps")), faults) << "only what it keeps";
        }
    }
}

// A form of a screen (no sheet) greyed while it saves gives the keyboard back to the control that
// had it once the answer comes: the match plan's section editor, its card editor and the event
// pane's answer, each saving on the loopback backend.
TEST_F(FormRefusalsTest, AFormGreyedWhileItSavesGivesTheKeyboardBack) {
    const Event* match = firstComing(u"GAME");
    const Event* training = firstComing(u"TRAINING");
    ASSERT_TRUE(match && training);
    const MatchPlan::Section section = serveTargets();
    testsupport::await(store->loadEventDetail(training->id));
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget* host)> open;
        // Puts the keyboard on a control of the form, changes what it holds; the control.
        std::function<QWidget*(QWidget*)> edit;
        std::function<QAbstractButton*(QWidget*)> save;
    };
    const QList<Case> cases{
        {"Match plan section, desktop",
         [&](QWidget* host) { return new DesktopMatchPlanSectionEditor(*store, match->id, section, true, std::nullopt, {}, host); },
         [](QWidget* w) -> QWidget* {
             auto* editor = static_cast<DesktopMatchPlanSectionEditor*>(w);
             auto* text = editor->editor()->findChild<QTextEdit*>();
             text->setFocus(Qt::MouseFocusReason);
             QTest::keyClicks(text, QStringLiteral(" and 1"));
             return text;
         },
         [](QWidget* w) -> QAbstractButton* { return static_cast<DesktopMatchPlanSectionEditor*>(w)->saveButton(); }},
        {"Match plan card",
         [&](QWidget* host) { return new MatchPlanCardEditor(*store, match->id, MatchPlanCardEditing::newCard(), {}, {}, host); },
         [](QWidget* w) -> QWidget* {
             retype(w, "matchPlanCardPlayers", "#15 Berg OH");
             return QApplication::focusWidget();
         },
         [](QWidget* w) -> QAbstractButton* { return static_cast<MatchPlanCardEditor*>(w)->saveButton(); }},
        {"Event pane answer",
         [&](QWidget* host) { return new DesktopEventSummary(*store, *training, true, host); },
         [&](QWidget* w) -> QWidget* {
             EXPECT_TRUE(waitFor([&] {
                 settle();
                 return store->details().contains(training->id) && !store->loadingDetails().contains(training->id) &&
                        find<QAbstractButton>(w, "macEventSummary-save");
             }));
             const ResponseStatus other =
                 store->responseStatus(*training) == ResponseStatus::maybe ? ResponseStatus::notGoing : ResponseStatus::maybe;
             auto* answer = find<QAbstractButton>(w, QStringLiteral("macEventSummary-") + ResponseStatuses::rawValue(other));
             answer->setFocus(Qt::TabFocusReason);
             QTest::keyClick(answer, Qt::Key_Space);
             return answer;
         },
         [](QWidget* w) -> QAbstractButton* { return find<QAbstractButton>(w, "macEventSummary-save"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        auto* layout = new QVBoxLayout(&host);
        QWidget* form = c.open(&host);
        layout->addWidget(form);
        host.resize(640, 640);
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        settle();
        QPointer<QWidget> control = c.edit(form);
        settle();
        ASSERT_TRUE(control);
        ASSERT_EQ(QApplication::focusWidget(), control.data());
        QAbstractButton* save = c.save(form);
        ASSERT_TRUE(save && save->isEnabled());
        save->click(); // as Ctrl+S does: the keyboard stays where it was
        EXPECT_FALSE(control && control->isEnabled() && control->hasFocus()) << "greyed while it saves";
        EXPECT_TRUE(waitFor([&] {
            settle();
            return control && control->isEnabled() && QApplication::focusWidget() == control.data();
        })) << "the keyboard is on "
            << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");
    }
}

// The watch walks a popover's form as it walks a sheet: a greyed Save without a shown reason is a
// fault, one greyed while its form works is not.
TEST_F(FormRefusalsTest, TheWatchWalksPopoversAndTakesBusyButtonsAsBusy) {
    QWidget host;
    host.resize(400, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const struct {
        const char* what;
        std::optional<QString> reason;
        bool busy;
        bool shown; // the reason's line shows
        bool fault;
    } cases[] = {
        {"greyed without a word", std::nullopt, false, false, true},
        {"a reason nobody sees", QStringLiteral("Tick who is here to save."), false, false, true},
        {"a reason beside it", QStringLiteral("Tick who is here to save."), false, true, false},
        {"busy saving", std::nullopt, true, false, false},
        {"on", std::nullopt, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::ui::FormWatch watch;
        auto* popover = new BCPopover(&host);
        popover->setObjectName(QStringLiteral("watched-popover"));
        popover->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(popover);
        auto* line = new QLabel(c.reason.value_or(QString()));
        line->setVisible(c.shown);
        layout->addWidget(line);
        auto* save = new QPushButton(QStringLiteral("Save"));
        save->setDefault(true);
        layout->addWidget(save);
        popover->popUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
        settle();
        if (c.reason || c.busy)
            BCRefusal::apply(save, c.reason, c.busy);
        else if (c.fault)
            save->setEnabled(false);
        settle();
        EXPECT_EQ(watch.faults().isEmpty(), !c.fault) << watch.faults().join(u", ").toStdString();
        popover->close();
        settle();
    }
}

// The edit forms of the match plan and the fines, the event pane's answer and the video review's
// start: each greyed button says why where it stands, and one greyed while it saves is busy, not
// refused. The sheets are walked by the watch as they open and at each greyed button.
TEST_F(FormRefusalsTest, EditFormsSayWhyTheirButtonIsGreyed) {
    const Event* match = firstComing(u"GAME");
    const Event* training = firstComing(u"TRAINING");
    ASSERT_TRUE(match && training);
    const MatchPlan::Section section = serveTargets();
    FineBoard::Fine fine;
    fine.id = QStringLiteral("fine-late");
    fine.title = QStringLiteral("Late");
    fine.reason = QStringLiteral("Ten minutes");
    fine.quantity = 2;
    fine.unitAmountCents = 50;
    fine.unitLabel = QStringLiteral("minute");
    fine.amountCents = 100;
    fine.currency = QStringLiteral("EUR");
    fine.issuedTo.name = QStringLiteral("Mia Lund");
    testsupport::await(store->loadEventDetail(training->id));

    struct Step {
        const char* what;
        std::function<void(QWidget*)> act;
        QString reason; // "" = the button goes on
    };
    struct Case {
        const char* name;
        std::function<QWidget*(QDialog* host)> open; // a sheet of its own, or a form inside `host`
        std::function<QAbstractButton*(QWidget*)> confirm;
        QList<Step> steps;
    };
    const auto sheetConfirm = [](QWidget* w) -> QAbstractButton* { return static_cast<BCSheet*>(w)->confirmButton(); };
    const QString unchanged = QStringLiteral("No changes to save.");
    const QList<Case> cases{
        {"Match plan section",
         [&](QDialog*) { return new MatchPlanSectionSheet(*store, match->id, section, {}); }, sheetConfirm,
         {{"opened", {}, unchanged},
          {"edited", [](QWidget* w) { static_cast<MatchPlanSectionSheet*>(w)->setText(QStringLiteral("Serve at 1")); }, ""},
          {"edited back", [](QWidget* w) { static_cast<MatchPlanSectionSheet*>(w)->setText(QStringLiteral("Serve at 5")); },
           unchanged}}},
        {"Edit fine", [&](QDialog*) { return new EditFineSheet(*store, fine); }, sheetConfirm,
         {{"opened", {}, unchanged},
          {"a note", [](QWidget* w) { static_cast<EditFineSheet*>(w)->setNote(QStringLiteral("Twenty minutes")); }, ""},
          {"the note as it was", [](QWidget* w) { static_cast<EditFineSheet*>(w)->setNote(QStringLiteral("Ten minutes")); },
           unchanged},
          {"a quantity that can't be",
           [](QWidget* w) {
               auto* box = w->findChild<QSpinBox*>();
               ASSERT_TRUE(box);
               box->setFocus();
               box->selectAll();
               QTest::keyClick(box, Qt::Key_Backspace);
           },
           QStringLiteral("Enter a whole number from 1 to 999.")},
          {"three minutes",
           [](QWidget* w) {
               auto* box = w->findChild<QSpinBox*>();
               QTest::keyClicks(box, QStringLiteral("3"));
           },
           ""}}},
        {"Edit fine, its note stored with a line break",
         [&](QDialog*) {
             FineBoard::Fine typed = fine;
             typed.reason = QStringLiteral("Ten minutes\n");
             return new EditFineSheet(*store, typed);
         },
         sheetConfirm, {{"opened", {}, unchanged}}},
        {"Match plan section, desktop",
         [&](QDialog* host) {
             return new DesktopMatchPlanSectionEditor(*store, match->id, section, true, std::nullopt, {}, host);
         },
         [](QWidget* w) -> QAbstractButton* { return static_cast<DesktopMatchPlanSectionEditor*>(w)->saveButton(); },
         {{"opened", {}, unchanged},
          {"edited", [](QWidget* w) { static_cast<DesktopMatchPlanSectionEditor*>(w)->setText(QStringLiteral("Serve at 6")); }, ""},
          {"edited back",
           [](QWidget* w) { static_cast<DesktopMatchPlanSectionEditor*>(w)->setText(QStringLiteral("Serve at 5")); },
           unchanged}}},
        {"Match plan card",
         [&](QDialog* host) {
             return new MatchPlanCardEditor(*store, match->id, MatchPlanCardEditing::newCard(), {}, {}, host);
         },
         [](QWidget* w) -> QAbstractButton* { return static_cast<MatchPlanCardEditor*>(w)->saveButton(); },
         {{"opened", {}, "Add at least one player."},
          {"a player", [](QWidget* w) { retype(w, "matchPlanCardPlayers", "#15 Berg OH"); }, ""},
          {"no number", [](QWidget* w) { retype(w, "matchPlanCardPlayers", "Berg"); },
           QString::fromUtf8("Start each player with their jersey number (1–99), like “#15 Berg AA”.")},
          {"number 0", [](QWidget* w) { retype(w, "matchPlanCardPlayers", "#0 Berg"); },
           "Jersey number must be between 1 and 99."},
          {"no player", [](QWidget* w) { retype(w, "matchPlanCardPlayers", ""); }, "Add at least one player."}}},
        {"Event pane answer",
         [&](QDialog* host) { return new DesktopEventSummary(*store, *training, true, host); },
         [](QWidget* w) -> QAbstractButton* { return find<QAbstractButton>(w, "macEventSummary-save"); },
         {{"opened",
           [&](QWidget*) {
               ASSERT_TRUE(waitFor([&] {
                   settle();
                   return store->details().contains(training->id) && !store->loadingDetails().contains(training->id);
               }));
           },
           store->responseStatus(*training) ? unchanged : QStringLiteral("Choose Going, Maybe or Not going.")},
          {"an answer",
           [&](QWidget* w) {
               const ResponseStatus other =
                   store->responseStatus(*training) == ResponseStatus::maybe ? ResponseStatus::notGoing : ResponseStatus::maybe;
               QTest::mouseClick(find<QAbstractButton>(w, QStringLiteral("macEventSummary-") + ResponseStatuses::rawValue(other)),
                                 Qt::LeftButton);
           },
           ""}}},
        {"Video review, no scout",
         [&](QDialog* host) { return new MatchVideoReviewsSection(*store, match->id, {}, host); },
         [](QWidget* w) -> QAbstractButton* { return static_cast<MatchVideoReviewsSection*>(w)->startButton(); },
         {{"opened", {}, "Mark a scout done to filter its Rallies and Touches with the team."}}},
        {"Video review, a scout",
         [&](QDialog* host) { return new MatchVideoReviewsSection(*store, match->id, {QStringLiteral("scout-1")}, host); },
         [](QWidget* w) -> QAbstractButton* { return static_cast<MatchVideoReviewsSection*>(w)->startButton(); },
         {{"opened", {}, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ui::FormWatch watch;
        watch.setTypesNumbers(true);
        watch.setPressesConfirm(true);
        // A form of a screen stands in a window of its own here, so the watch walks it too.
        QPointer<QDialog> host = new QDialog;
        host->setObjectName(QStringLiteral("form-host"));
        host->setAttribute(Qt::WA_DeleteOnClose);
        QWidget* form = c.open(host);
        ASSERT_TRUE(form);
        QPointer<QDialog> dialog = qobject_cast<QDialog*>(form);
        if (dialog) {
            delete host;
            dialog->setAttribute(Qt::WA_DeleteOnClose);
        } else {
            auto* layout = new QVBoxLayout(host);
            layout->addWidget(form);
            host->resize(640, 640);
            dialog = host;
        }
        dialog->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.what);
            if (step.act)
                step.act(form);
            settle();
            QAbstractButton* confirm = c.confirm(form);
            ASSERT_TRUE(confirm);
            EXPECT_EQ(confirm->isEnabled(), step.reason.isEmpty());
            EXPECT_EQ(shownRefusal(dialog, confirm), std::optional(step.reason));
            if (!step.reason.isEmpty()) {
                EXPECT_EQ(confirm->accessibleDescription(), step.reason);
            }
        }
        settle();
        watch.walkNow();
        // No button greyed without a reason, no text that takes any length, no number field
        // off the rule.
        EXPECT_TRUE(watch.faults().isEmpty()) << watch.faults().join(u'\n').toStdString();
        if (auto* sheet = qobject_cast<BCSheet*>(dialog.data()))
            sheet->setDismissRefused(false);
        dialog->done(QDialog::Rejected);
        settle();
    }
}

// A sheet greyed while it saves shows its progress, not a reason: the watch takes it as busy.
// Escape on an edited fine asks before its note goes; cancelled, the note stays.
TEST_F(FormRefusalsTest, EscapeOnAnEditedFineAsksBeforeItsNoteGoes) {
    FineBoard::Fine fine;
    fine.id = QStringLiteral("fine-late");
    fine.title = QStringLiteral("Late");
    fine.reason = QStringLiteral("Ten minutes");
    fine.quantity = 1;
    fine.currency = QStringLiteral("EUR");
    QPointer<EditFineSheet> sheet = new EditFineSheet(*store, fine);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    auto* note = find<QPlainTextEdit>(sheet, "edit-fine-note");
    note->setFocus();
    note->moveCursor(QTextCursor::End);
    QTest::keyClicks(note, QStringLiteral(" late"));
    QTest::keyClick(note, Qt::Key_Escape);
    settle();
    ASSERT_TRUE(sheet && sheet->isVisible());
    ASSERT_TRUE(sheet->discardQuestion());
    BCAlert::button(sheet->discardQuestion(), "Keep editing")->click();
    settle();
    ASSERT_TRUE(sheet && sheet->isVisible());
    EXPECT_EQ(note->toPlainText(), "Ten minutes late");
    sheet->closeWithoutAsking();
    settle();
}

TEST_F(FormRefusalsTest, ASavingEditSheetIsBusyNotRefused) {
    FineBoard::Fine fine;
    fine.id = QStringLiteral("fine-none");
    fine.title = QStringLiteral("Late");
    fine.quantity = 1;
    fine.currency = QStringLiteral("EUR");
    const testsupport::ui::FormWatch watch;
    QPointer<EditFineSheet> sheet = new EditFineSheet(*store, fine);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    sheet->setNote(QStringLiteral("Twenty minutes"));
    settle();
    sheet->save();
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    EXPECT_TRUE(BCRefusal::isBusy(sheet->confirmButton()));
    EXPECT_EQ(sheet->confirmButton()->text(), QString::fromUtf8("Saving…"));
    // The fine is none of the board's: the save fails and the sheet says so, its Save on again.
    ASSERT_TRUE(waitFor([&] { settle(); return sheet && sheet->error().has_value(); }));
    EXPECT_TRUE(sheet->confirmButton()->isEnabled());
    EXPECT_FALSE(BCRefusal::isBusy(sheet->confirmButton()));
    EXPECT_EQ(watch.faults(), QStringList());
    sheet->closeWithoutAsking();
    settle();
}
