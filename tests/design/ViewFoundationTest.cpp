#include "base/async/Sleep.h"
#include "design/BCAlert.h"
#include "design/BCAnnouncer.h"
#include "design/BCPresentation.h"
#include "design/BCRender.h"
#include "design/BCSheet.h"
#include "design/BCButton.h"
#include "design/BCViewTasks.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::settle;
using testsupport::ui::ViewTest;

// A store-like source of bindable state.
struct Source {
    QProperty<int> count{0};
    QProperty<QString> name{QStringLiteral("Team")};
};

// Its render reads the outer Source and the view's own m_compact, so a change of either can lead
// to a new apply. m_render is declared last on purpose: its lambdas use the members above it,
// which are therefore built before it and destroyed after it. The label is made only in the
// constructor's body, so the apply step must not run while the members are being built.
class CounterView : public QWidget {
public:
    struct Model {
        QString title;
        bool empty = true;
        // Compares both fields, so a model that differs only in `empty` still counts as a change
        // although the label would look the same.
        bool operator==(const Model&) const = default;
    };
    // With the name Team and a count of 2 the title is "Team (2)", or just "Team" when compact.
    // The count is read for `empty` in both modes, so it stays a dependency of the render even
    // when the title leaves it out.
    static Model compute(const Source& s, bool compact) {
        const QString title = compact ? s.name.value() : QStringLiteral("%1 (%2)").arg(s.name.value()).arg(s.count.value());
        return {title, s.count.value() == 0};
    }

    explicit CounterView(Source& s) : m_source(s) { m_label = new QLabel(this); }
    QLabel* m_label;
    Source& m_source;
    QProperty<bool> m_compact{false};
    // Counts runs of the apply step, not of compute, so a test can tell a skipped apply from one
    // that wrote the same text again.
    int applies = 0;
    BCRender<Model> m_render{this, [this] { return compute(m_source, m_compact.value()); },
                             [this](const Model& m) {
                                 ++applies;
                                 m_label->setText(m.title);
                             }};
};

// A store-like object whose properties live in its binding table, which Qt 6.4 grows as
// properties are first read from a binding.
class Wide : public QObject {
public:
    // Leaves out `a`, the property that decides whether this is called at all. Called from a
    // binding, it makes all seven others dependencies in one go.
    int rest() const {
        return b.value() + c.value() + d.value() + e.value() + f.value() + g.value() + h.value();
    }
    // Each property starts at 0, so the sums in the test come only from the values it sets.
    Q_OBJECT_BINDABLE_PROPERTY(Wide, int, a)
    Q_OBJECT_BINDABLE_PROPERTY(Wide, int, b)
    Q_OBJECT_BINDABLE_PROPERTY(Wide, int, c)
    Q_OBJECT_BINDABLE_PROPERTY(Wide, int, d)
    Q_OBJECT_BINDABLE_PROPERTY(Wide, int, e)
    Q_OBJECT_BINDABLE_PROPERTY(Wide, int, f)
    Q_OBJECT_BINDABLE_PROPERTY(Wide, int, g)
    Q_OBJECT_BINDABLE_PROPERTY(Wide, int, h)
};

// Reads the rest of the object only once `a` is set.
class WideView : public QWidget {
public:
    explicit WideView(Wide& wide) : m_wide(wide) {}
    Wide& m_wide;
    // Stays empty until the first apply, which keeps "never applied" apart from an applied total
    // of 0.
    std::optional<int> shown;
    // While `a` is 0 the conditional stops there and `a` is the only dependency. Once it is 1, the
    // same evaluation goes on to read b to h for the first time, in the middle of handling the
    // change of `a`.
    BCRender<int> m_render{this, [this] { return m_wide.a.value() == 0 ? 0 : m_wide.a.value() + m_wide.rest(); },
                           [this](const int& total) { shown = total; }};
};

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class ViewFoundationTest : public ViewTest {};

// The order matters: the view settles with only `a` read, a second observer joins `a`, and then
// one write to `a` makes the view read seven properties it has not touched before.
TEST_F(ViewFoundationTest, AViewMayReadMoreOfAnObjectAfterItAnnouncesAChange) {
    Wide wide;
    WideView view(wide);
    view.show();
    settle();
    EXPECT_EQ(view.shown, 0);
    // Another observer of the announcing property, as views and the store's own reactions are.
    int heard = 0;
    // The notifier unregisters its callback when it is destroyed, so it has to be kept in a
    // variable for the whole test.
    const QPropertyNotifier other = QBindable<int>(&wide.a).addNotifier([&] { ++heard; });
    wide.a = 1;
    // Checked before any settling, because a notifier runs inside the assignment itself.
    EXPECT_EQ(heard, 1) << "every observer hears the change, whatever the view reads next";
    settle();
    EXPECT_EQ(view.shown, 1);
    // What the view first read after the change is tracked from then on.
    wide.h = 5;
    settle();
    // Only `h` changed here: 1 + 5 = 6. A render that had kept just its first dependency, `a`,
    // would still show 1.
    EXPECT_EQ(view.shown, 6);
    wide.a = 2;
    // The write to `h` did not count, since this observer listens to `a` alone.
    EXPECT_EQ(heard, 2);
    settle();
    EXPECT_EQ(view.shown, 7);
}

TEST_F(ViewFoundationTest, RenderAppliesOncePerBatchAndSkipsEqualModels) {
    Source source;
    CounterView view(source);
    view.show();
    settle();
    EXPECT_EQ(view.m_label->text(), QStringLiteral("Team (0)"));
    EXPECT_EQ(view.applies, 1);

    // Three writes to two properties must end in one apply. The passing state with a count of 1 is
    // never shown.
    source.count = 1;
    source.count = 2;
    source.name = QStringLiteral("Lions");
    EXPECT_EQ(view.m_label->text(), QStringLiteral("Team (0)")) << "applied in a queued step";
    settle();
    EXPECT_EQ(view.m_label->text(), QStringLiteral("Lions (2)"));
    // One apply for the first showing and one for the whole batch; an apply for each write would
    // give 4.
    EXPECT_EQ(view.applies, 2);

    // View state is tracked too; a read that no longer matters triggers nothing visible.
    view.m_compact = true;
    settle();
    EXPECT_EQ(view.m_label->text(), QStringLiteral("Lions"));
    const int before = view.applies;
    // The model is {"Lions", false} both before and after this write, so it compares equal and the
    // apply step is skipped, even though the count was read.
    source.count = 3; // compact model ignores the count except for `empty`, which stays false
    settle();
    EXPECT_EQ(view.applies, before);
}

TEST_F(ViewFoundationTest, HiddenViewAppliesWhenShownAgain) {
    Source source;
    CounterView view(source);
    view.show();
    settle();
    view.hide();
    source.count = 5;
    settle();
    // The change happened while the view was hidden, so even a settled event loop leaves the old
    // text in place.
    EXPECT_EQ(view.m_label->text(), QStringLiteral("Team (0)"));
    view.show();
    // No settling in between: the pending change has to be applied by the time show() returns, so
    // the view does not appear with its old text.
    EXPECT_EQ(view.m_label->text(), QStringLiteral("Team (5)"));
}

// Each start is matched by one cancellation: the first showing, the key change and the second
// showing give three starts, and the key change and the two hides give three cancellations.
TEST_F(ViewFoundationTest, ViewTasksRunWhileShownAndRestartOnKeyChange) {
    QWidget view;
    BCViewTasks tasks(&view);
    int finished = 0, cancelled = 0;
    auto factory = [&](CancellationToken token) -> QCoro::Task<void> {
        try {
            // An hour is far longer than the test runs, so cancellation is the only way out of the
            // sleep and `finished` has to stay 0.
            co_await sleepFor(std::chrono::hours(1), token);
            ++finished;
        } catch (const CancelledError&) {
            ++cancelled;
        }
    };
    // The last argument is the first key. That is why setKey with 1 changes nothing below, while 2
    // replaces the running task.
    tasks.task(QStringLiteral("load"), factory, 1);
    EXPECT_EQ(tasks.starts(QStringLiteral("load")), 0) << "nothing runs before the view appears";
    view.show();
    // The task starts within show() itself; nothing is settled before this check.
    EXPECT_TRUE(tasks.isRunning(QStringLiteral("load")));
    EXPECT_EQ(tasks.starts(QStringLiteral("load")), 1);

    tasks.setKey(QStringLiteral("load"), 1);
    EXPECT_EQ(tasks.starts(QStringLiteral("load")), 1) << "same key: no restart";
    tasks.setKey(QStringLiteral("load"), 2);
    EXPECT_EQ(tasks.starts(QStringLiteral("load")), 2);
    // The new run is counted at once, but the old one learns of its cancellation through its token
    // and may need the event loop to get to its catch block, hence the wait.
    EXPECT_TRUE(testsupport::ui::waitFor([&] { return cancelled == 1; }));

    view.hide();
    EXPECT_TRUE(testsupport::ui::waitFor([&] { return cancelled == 2; }));
    EXPECT_FALSE(tasks.isRunning(QStringLiteral("load")));
    view.show();
    EXPECT_EQ(tasks.starts(QStringLiteral("load")), 3) << "each appearance restarts it";
    EXPECT_EQ(finished, 0);
    // The last run counts into this test's locals: let it end before they go.
    view.hide();
    EXPECT_TRUE(testsupport::ui::waitFor([&] { return cancelled == 3; }));
}

TEST_F(ViewFoundationTest, PresentationOpensClosesAndResetsState) {
    QWidget host;
    host.show();
    // An empty optional means no sheet; a value means an open sheet made from that value. The
    // state and the sheet are checked in both directions below.
    QProperty<std::optional<QString>> editing;
    // The factory receives the value held by the property and returns a new sheet without a
    // parent.
    BCPresentation<QString> sheet(&host, &editing, [](const QString& name) {
        auto* s = new BCSheet(name);
        s->setObjectName(QStringLiteral("member-sheet"));
        return s;
    });
    EXPECT_EQ(sheet.current(), nullptr);

    editing = QStringLiteral("Anna");
    // Writing the property opens the sheet before the assignment returns. ASSERT is used because
    // the lines below dereference the pointer.
    ASSERT_NE(sheet.current(), nullptr);
    EXPECT_TRUE(sheet.current()->isVisible());
    EXPECT_EQ(sheet.current()->windowTitle(), QStringLiteral("Anna"));
    EXPECT_EQ(sheet.current()->windowModality(), Qt::WindowModal);

    // Cancel in the sheet resets the state.
    auto* bcSheet = qobject_cast<BCSheet*>(sheet.current());
    QTest::mouseClick(bcSheet->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(sheet.current(), nullptr);
    // If the value stayed after Cancel, the state would claim an open sheet where there is none.
    EXPECT_FALSE(editing.value().has_value());

    // Resetting the state closes the sheet.
    editing = QStringLiteral("Ben");
    // A guarded pointer, because the sheet may be deleted as soon as the state is reset. The last
    // check accepts both outcomes, deleted or merely hidden.
    QPointer<QDialog> open = sheet.current();
    editing = std::nullopt;
    EXPECT_EQ(sheet.current(), nullptr);
    EXPECT_TRUE(open.isNull() || !open->isVisible());
}

// Refusal has to hold on each way out that is tried: the Cancel button, Escape, and close(), which
// reports it by returning false. Confirming is not a dismissal and still works.
TEST_F(ViewFoundationTest, SheetCanRefuseDismissal) {
    BCSheet sheet(QStringLiteral("Edit"));
    bool confirmed = false;
    sheet.setConfirm(QStringLiteral("Save"), [&] { confirmed = true; });
    sheet.open();
    sheet.setDismissRefused(true);
    QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.close());
    EXPECT_TRUE(sheet.isVisible());
    QTest::mouseClick(sheet.confirmButton(), Qt::LeftButton);
    EXPECT_TRUE(confirmed);
    // Lifting the refusal makes the same Escape that was ignored above close the sheet.
    sheet.setDismissRefused(false);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.isVisible());
}

// A sheet is as tall as its content needs where its screen has room; taller content scrolls
// inside it, the sheet's bar and its bottom stay on the screen, and a field Tab reaches at
// the bottom scrolls into view.
TEST_F(ViewFoundationTest, ASheetTallerThanItsScreenScrolls) {
    QWidget host;
    host.show();
    // The available geometry leaves out areas the desktop reserves, such as a task bar, so it is a
    // tighter limit than the full screen.
    const int screenHeight = host.screen()->availableGeometry().height();
    // One case fits and one cannot: on a screen with 1000 usable pixels the label asks for 500,
    // then for 2000.
    for (const double share : {0.5, 2.0}) {
        SCOPED_TRACE(share);
        auto* sheet = new BCSheet(QStringLiteral("Delete account"), &host);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* tall = new QLabel(QStringLiteral("What will be removed"));
        tall->setMinimumHeight(int(screenHeight * share));
        // Wider than the 300 set as the sheet's own least width below, so a sheet that followed
        // only its own minimum would squeeze the content and fail the width check.
        tall->setMinimumWidth(500);
        column->addWidget(tall);
        auto* last = new QLineEdit;
        last->setObjectName(QStringLiteral("last-field"));
        column->addWidget(last);
        sheet->setContent(content);
        // A narrower least size of its own does not squeeze the content.
        sheet->setMinimumSize(300, 200);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        settle();
        auto* scroll = sheet->findChild<QScrollArea*>(QStringLiteral("bcSheet-scroll"));
        ASSERT_TRUE(scroll);
        EXPECT_LE(sheet->frameGeometry().height(), screenHeight);
        // A window cannot be smaller than its minimum, so a minimum above the screen's height
        // would push its bottom off the screen.
        EXPECT_LE(sheet->minimumHeight(), screenHeight);
        if (share < 1) {
            // Room enough: the whole content shows, nothing scrolls.
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
            EXPECT_GE(content->height(), content->minimumSizeHint().height());
        } else {
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
            // The content keeps its least height and width: it is scrolled, never squeezed.
            EXPECT_GE(content->height(), tall->minimumHeight());
            EXPECT_GE(content->width(), tall->minimumWidth());
            // The vertical scroll bar takes some of the width. The sheet has to allow for it, or
            // the content would no longer fit beside the bar.
            EXPECT_LE(content->width(), scroll->viewport()->width()) << "the content scrolls sideways";
            // Starts from Cancel because the field follows it in the tab order; the label between
            // them takes no focus. The assertion below confirms that a single Tab gets there.
            sheet->cancelButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(sheet->cancelButton(), Qt::Key_Tab);
            settle();
            ASSERT_EQ(QApplication::focusWidget(), last);
            // The field's place as the viewport sees it, after scrolling. In a viewport 600 tall,
            // a field 24 tall lies inside at y 570 but not at y 590.
            const QRect shown(last->mapTo(scroll->viewport(), QPoint()), last->size());
            EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << "the field Tab reached is out of view";
        }
        sheet->close();
        settle();
    }
}

// A sheet placed for its first height whose content then grows (a page of choices that
// replaces a short list) moves up so that its bottom stays on the screen, and past the
// screen's height it scrolls, its top on the screen.
TEST_F(ViewFoundationTest, ASheetThatGrowsWhileItShowsStaysOnItsScreen) {
    QWidget host;
    const QRect area = host.screen()->availableGeometry();
    // The host fills the usable area, so a sheet placed over its middle starts well inside the
    // screen with room above it.
    host.setGeometry(area);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    // At 0.9 the grown sheet still fits but only if it moves up; at 2.0 it cannot fit and has to
    // stop growing and scroll.
    for (const double share : {0.9, 2.0}) {
        SCOPED_TRACE(share);
        auto* sheet = new BCSheet(QStringLiteral("Pick a card"), &host);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* page = new QLabel(QStringLiteral("Choose teammate"));
        page->setMinimumSize(400, 120);
        column->addWidget(page);
        sheet->setContent(content);
        sheet->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        settle();
        // Placed over the middle of its window, well below the screen's top.
        ASSERT_GT(sheet->frameGeometry().top(), area.top() + area.height() / 4);
        page->setMinimumHeight(int(area.height() * share));
        EXPECT_TRUE(QTest::qWaitFor([&] {
            settle();
            // For 1000 usable pixels this waits for a height of 900 in the first case and 960 in
            // the second, where twice the screen is out of reach. The growth may take several
            // rounds of the event loop, so each try settles first.
            return sheet->height() >= std::min(int(area.height() * share), area.height() - 40);
        })) << "the sheet grows with its content";
        EXPECT_TRUE(area.contains(sheet->frameGeometry()))
            << "the sheet lies at " << sheet->frameGeometry().y() << ", " << sheet->frameGeometry().height()
            << " tall, on a screen " << area.height() << " tall";
        sheet->close();
        settle();
    }
}

// Return in a sheet presses its default button, as in any dialog: from a field, while the
// button can be pressed. A focused button takes Return itself; a multi-line field keeps it.
TEST_F(ViewFoundationTest, ReturnPressesTheSheetsDefaultButton) {
    enum class Focus { line, text, cancel, other };
    // Rows are filled by position, and what a row leaves out keeps its default: confirm enabled
    // and not pending, a plain Return, and no button pressed. A row such as {"a disabled confirm
    // stays", Focus::line, false} therefore expects nothing to happen.
    struct Case {
        const char* name;
        Focus focus;
        bool enabled = true, pending = false, contentDefault = false;
        Qt::Key key = Qt::Key_Return;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        int confirms = 0, others = 0;
        bool rejected = false;
    };
    const Case cases[] = {
        {"Return in a field confirms", Focus::line, true, false, false, Qt::Key_Return, {}, 1},
        {"Enter of the keypad confirms", Focus::line, true, false, false, Qt::Key_Enter, Qt::KeypadModifier, 1},
        {"a disabled confirm stays", Focus::line, false},
        {"a pending confirm stays", Focus::line, true, true},
        {"a multi-line field keeps Return", Focus::text},
        {"Ctrl+Return confirms from a multi-line field", Focus::text, true, false, false, Qt::Key_Return,
         Qt::ControlModifier, 1},
        {"Ctrl+Return confirms from a field", Focus::line, true, false, false, Qt::Key_Return, Qt::ControlModifier, 1},
        {"Shift+Return is no confirm", Focus::line, true, false, false, Qt::Key_Return, Qt::ShiftModifier},
        {"the focused Cancel cancels", Focus::cancel, true, false, false, Qt::Key_Return, {}, 0, 0, true},
        {"a focused button presses itself", Focus::other, true, false, false, Qt::Key_Return, {}, 0, 1},
        {"a button of the content may be the default", Focus::line, true, false, true, Qt::Key_Return, {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget host;
        host.show();
        auto* sheet = new BCSheet(QStringLiteral("Edit"), &host);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        int confirms = 0, others = 0, rejected = 0;
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* line = new QLineEdit;
        auto* text = new QPlainTextEdit;
        // This button counts its own presses, so a Return that goes to the wrong button shows up
        // as a wrong pair of counts, not just as a missing confirm.
        auto* other = new BCButton(QStringLiteral("Other"), QString(), BCButtonStyle::Variant::secondary,
                                   BCButtonStyle::Size::medium, false, false, [&] { ++others; });
        column->addWidget(line);
        column->addWidget(text);
        column->addWidget(other);
        sheet->setContent(content);
        sheet->setConfirm(QStringLiteral("Save"), [&] { ++confirms; });
        if (c.contentDefault)
            sheet->setDefaultButton(other);
        sheet->setConfirmEnabled(c.enabled);
        sheet->setConfirmPending(c.pending);
        // Counts dismissals, so the Cancel row can tell a real rejection from a key press that was
        // swallowed.
        QObject::connect(sheet, &QDialog::rejected, sheet, [&] { ++rejected; });
        sheet->open();
        // hasFocus() is true only in the active window, so the focus check below would fail if the
        // sheet were merely visible.
        ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
        // The casts give all branches one common type, which the conditional operator needs here.
        QWidget* target = c.focus == Focus::line     ? static_cast<QWidget*>(line)
                          : c.focus == Focus::text   ? static_cast<QWidget*>(text)
                          : c.focus == Focus::cancel ? static_cast<QWidget*>(sheet->cancelButton())
                                                     : static_cast<QWidget*>(other);
        target->setFocus();
        ASSERT_TRUE(target->hasFocus());
        QTest::keyClick(target, c.key, c.modifiers);
        // Exact counts also catch a double press: a Return handled by both the field and the
        // dialog would give 2.
        EXPECT_EQ(confirms, c.confirms);
        EXPECT_EQ(others, c.others);
        EXPECT_EQ(rejected, c.rejected ? 1 : 0);
        if (c.focus == Focus::text) {
            // Plain Return must end up in the text as a line break, while Ctrl+Return confirms and
            // must leave no trace there.
            EXPECT_EQ(text->toPlainText(), c.modifiers ? QString() : QStringLiteral("\n"));
        }
    }
}

// A closed sheet hands the keyboard back to the control that opened it.
TEST_F(ViewFoundationTest, FocusReturnsToTheOpenerWhenASheetCloses) {
    // Two ways of rejecting and one of accepting. Escape goes to whichever widget holds the focus,
    // as a real key press would.
    const std::function<void(BCSheet*)> closings[] = {
        [](BCSheet*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
        [](BCSheet* s) { QTest::keyClick(s->cancelButton(), Qt::Key_Space); },
        [](BCSheet* s) { s->accept(); },
    };
    for (const auto& close : closings) {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        // Comes before the opener in the window, so a focus that merely fell back to the first
        // control would not pass for a return to the opener.
        auto* first = new BCButton(QStringLiteral("First"), QString(), BCButtonStyle::Variant::secondary,
                                   BCButtonStyle::Size::medium);
        auto* opener = new BCButton(QStringLiteral("Open"), QString(), BCButtonStyle::Variant::secondary,
                                    BCButtonStyle::Size::medium);
        layout->addWidget(first);
        layout->addWidget(opener);
        QProperty<bool> open{false};
        BCFlagPresentation sheet(&window, &open, [] {
            auto* s = new BCSheet(QStringLiteral("Edit"));
            // Gives the sheet a field that can take the focus.
            s->setContent(new QLineEdit);
            return s;
        });
        opener->setAction([&] { open = true; });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        opener->setFocus();
        QTest::keyClick(opener, Qt::Key_Space);
        QPointer<BCSheet> shown = qobject_cast<BCSheet*>(sheet.current());
        ASSERT_TRUE(shown);
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        // The focus has to be inside the sheet before it closes. Otherwise Escape would go to the
        // wrong widget, and the opener might pass the final check simply by never having lost the
        // focus.
        ASSERT_TRUE(testsupport::ui::waitFor([&] { return shown->isAncestorOf(QApplication::focusWidget()); }));
        close(shown);
        // Whichever way the sheet was closed, the flag is already reset when the closing call
        // returns.
        ASSERT_FALSE(open.value());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_TRUE(testsupport::ui::waitFor([&] { return opener->hasFocus(); }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "no focus");
    }
}

// A render that rebuilds the opener while the sheet is open, or just after it closes, leaves
// the keyboard with the control standing in its place: the one of the same identifier, else
// the one of the same accessible name, else the nearest control left (the rebuilt row's).
TEST_F(ViewFoundationTest, FocusGoesToTheRebuiltOpenerWhenASheetCloses) {
    enum class Rebuild { whileOpen, afterClose };
    // The first two strings describe the opener, the next two the control built in its place. The
    // visible text is "Edit" for both, so it cannot help to tell them apart.
    struct Case {
        const char* name;
        QString id;
        QString accessibleName;
        QString successorId;            // what the rebuilt control is called
        QString successorAccessibleName;
        Rebuild when;
        bool toSuccessor; // else the first control
    };
    const QList<Case> cases{
        {"same identifier", "edit-member", "Edit Ana", "edit-member", "Edit Ana", Rebuild::whileOpen, true},
        {"same identifier, renamed", "edit-member", "Edit Ana", "edit-member", "Edit Ana Lund", Rebuild::whileOpen, true},
        {"same accessible name", {}, "Edit Ana", {}, "Edit Ana", Rebuild::whileOpen, true},
        {"nothing like it: the nearest", "edit-member", "Edit Ana", "remove-member", "Remove Ana", Rebuild::whileOpen,
         true},
        {"rebuilt by the render after the close", "edit-member", "Edit Ana", "edit-member", "Edit Ana",
         Rebuild::afterClose, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* first = new BCButton(QStringLiteral("First"), QString(), BCButtonStyle::Variant::secondary,
                                   BCButtonStyle::Size::medium);
        first->setObjectName(QStringLiteral("first"));
        layout->addWidget(first);
        // The row survives a rebuild and only its button is replaced, so the new button stands
        // where the old one was.
        auto* row = new QWidget(&window);
        auto* rowLayout = new QVBoxLayout(row);
        layout->addWidget(row);
        QProperty<bool> open{false};
        // Null until the rebuild has run. The final wait checks it first, so the case that
        // rebuilds after the close keeps waiting until the new button exists.
        QPointer<BCButton> successor;
        const auto build = [&](const QString& id, const QString& accessibleName) {
            auto* button = new BCButton(QStringLiteral("Edit"), QString(), BCButtonStyle::Variant::secondary,
                                        BCButtonStyle::Size::medium, row);
            button->setObjectName(id);
            button->setAccessibleName(accessibleName);
            button->setAction([&] { open = true; });
            rowLayout->addWidget(button);
            return button;
        };
        QPointer<BCButton> opener = build(c.id, c.accessibleName);
        // The old button is gone before the new one is made, so a remembered pointer to the opener
        // is of no use; it has to be found by identifier, name or place.
        const auto rebuild = [&] {
            delete opener;
            successor = build(c.successorId, c.successorAccessibleName);
        };
        // In the late case the rebuild is queued from the accepted signal, so it runs from the
        // event loop after the sheet has closed and may remove an opener that already has the
        // focus back.
        BCFlagPresentation sheet(&window, &open, [&] {
            auto* s = new BCSheet(QStringLiteral("Edit"));
            s->setContent(new QLineEdit);
            if (c.when == Rebuild::afterClose)
                QObject::connect(s, &QDialog::accepted, &window, [&] { QTimer::singleShot(0, &window, rebuild); });
            return s;
        });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        opener->setFocus();
        QTest::keyClick(opener, Qt::Key_Space);
        QPointer<BCSheet> shown = qobject_cast<BCSheet*>(sheet.current());
        ASSERT_TRUE(shown);
        ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
        if (c.when == Rebuild::whileOpen) {
            rebuild();
            testsupport::ui::settle(); // the render shows what it built
        }
        shown->accept();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The window's focus: the control that has the keyboard whenever the window is active.
        EXPECT_TRUE(testsupport::ui::waitFor(
            [&] { return successor && window.focusWidget() == (c.toSuccessor ? successor.data() : first); }))
            << (window.focusWidget() ? window.focusWidget()->objectName().toStdString() : "no focus");
    }
}

TEST_F(ViewFoundationTest, AlertRunsTheChosenActionAndResetsItsFlag) {
    QWidget host;
    host.show();
    QProperty<bool> confirming{false};
    int deleted = 0;
    BCFlagPresentation alert(&host, &confirming, [&] {
        return BCAlert::make(&host, QStringLiteral("Delete event?"), QStringLiteral("This cannot be undone."),
                             {{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
                              {QStringLiteral("Delete"), BCAlert::Role::destructive, [&] { ++deleted; }}});
    });
    confirming = true;
    auto* box = qobject_cast<QMessageBox*>(alert.current());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Delete event?"));
    // The button is looked up by its text. Its action has run by the time click() returns, while
    // the flag's reset may come later and is waited for.
    BCAlert::button(box, QStringLiteral("Delete"))->click();
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(testsupport::ui::waitFor([&] { return !confirming.value(); }));
}

// An alert is wide enough for its title, in the box and in the window's title bar, whatever
// its message and buttons.
TEST_F(ViewFoundationTest, AnAlertIsWideEnoughForItsTitle) {
    QWidget host;
    host.resize(900, 700);
    host.show();
    // The message is short, so the width has to come from the title. The second title is short too
    // and leaves the lower limit of 360 to decide.
    for (const QString& title : {QStringLiteral("Activate Chemistry Link?"), QStringLiteral("Delete?")}) {
        SCOPED_TRACE(title.toStdString());
        QMessageBox* box = BCAlert::make(&host, title, QStringLiteral("Ana and Ben."),
                                         {{QStringLiteral("Cancel"), BCAlert::Role::cancel, {}},
                                          {QStringLiteral("Activate"), BCAlert::Role::confirm, {}}});
        box->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        QFont bold = box->font();
        bold.setBold(true);
        EXPECT_GE(box->width(), 360);
        // Measured in bold, which usually runs wider. A title of 300 pixels asks for a box of at
        // least 420; one of 200 asks for 320, and then the 360 above is the stricter limit.
        EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(title) + 120);
        // The name Qt itself gives to the text label inside a message box.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_TRUE(label);
        EXPECT_GE(label->width(), QFontMetrics(label->font()).horizontalAdvance(title)) << "the title stays on one line";
        delete box;
    }
}

TEST_F(ViewFoundationTest, AnnouncerKeepsALog) {
    // The announcer is one shared instance, so announcements from earlier tests in the same
    // process would otherwise be in the list.
    BCAnnouncer::instance().clear();
    BCAnnouncer::announce(QStringLiteral("Saved"));
    BCAnnouncer::announce(QStringLiteral("Copied"));
    EXPECT_EQ(BCAnnouncer::instance().announcements(), (QStringList{QStringLiteral("Saved"), QStringLiteral("Copied")}));
}

TEST_F(ViewFoundationTest, FinderRequiresExactlyOneMatch) {
    QWidget root;
    auto* a = new QLabel(&root);
    a->setObjectName(QStringLiteral("event-row-1"));
    auto* b = new QLabel(&root);
    b->setObjectName(QStringLiteral("event-row-2"));
    EXPECT_EQ(testsupport::ui::find<QLabel>(&root, QStringLiteral("event-row-2")), b);
    // findAll matches by the start of the name, so both rows count, whereas find above takes the
    // full name.
    EXPECT_EQ(testsupport::ui::findAll(&root, QStringLiteral("event-row-")).size(), 2);
    b->setObjectName(QStringLiteral("event-row-1"));
    // Passes only if the block records exactly one non-fatal failure whose text contains "found
    // 2". The catch keeps an exception thrown by find from ending the test before that is checked.
    EXPECT_NONFATAL_FAILURE(
        {
            try {
                testsupport::ui::find<QLabel>(&root, QStringLiteral("event-row-1"));
            } catch (const std::runtime_error&) {
            }
        },
        "found 2");
}

} // namespace
