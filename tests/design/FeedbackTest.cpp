/*
 * Checks the banner, toast, empty state, volleyball mark and progress bar, both for their look and
 * for how they change over time. Toast tests write to a bindable property and then settle, which
 * lets the presenter create, update or remove its card. Toast lifetimes run on a fake clock that
 * the fixture installs as the presenter's sleeper, so time passes when a test advances it. The
 * announcer, the environment and that sleeper are shared by the whole process, so what one test
 * leaves in them could reach the next.
 */
#include "design/BCAccessible.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCFeedback.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "support/ui/FakeClock.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QBoxLayout>
#include <QProgressBar>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testsupport::ui::FakeClock;
using testsupport::ui::settle;
using testsupport::ui::ViewTest;

class FeedbackTest : public ViewTest {
protected:
    // Announcements are cleared because tests compare the whole list or its size, and the
    // announcer outlives a single test. The sleeper hands each wait to this fixture's clock
    // together with its cancellation token.
    void SetUp() override {
        ViewTest::SetUp();
        BCAnnouncer::instance().clear();
        BCToastPresenter::setSleeper([this](std::chrono::milliseconds d, CancellationToken t) {
            return clock.sleep(d, std::move(t));
        });
    }
    // The sleeper holds a pointer to this fixture and its clock, so it has to be taken out before
    // the fixture is destroyed. The base class is torn down last, mirroring SetUp.
    void TearDown() override {
        BCToastPresenter::setSleeper({});
        ViewTest::TearDown();
    }
    FakeClock clock;
};

TEST_F(FeedbackTest, BannerTonesAndDismiss) {
    struct Row {
        BCBanner::Tone tone;
        const char* symbol;
        quint32 background;
    };
    const Row rows[] = {{BCBanner::Tone::info, "info.circle.fill", 0xEBEEFF},
                        {BCBanner::Tone::success, "checkmark.circle.fill", 0xE4F6EC},
                        {BCBanner::Tone::warning, "exclamationmark.triangle.fill", 0xFFF1D6},
                        {BCBanner::Tone::danger, "exclamationmark.circle.fill", 0xFFECEF}};
    for (const auto& r : rows) {
        BCBanner banner(QStringLiteral("Shown from the saved copy"), std::nullopt, r.tone);
        EXPECT_EQ(BCBanner::symbol(r.tone), QLatin1String(r.symbol));
        banner.resize(360, banner.heightForWidth(360));
        // The sample sits at half the width, 3 above the bottom edge, to hit the background and
        // not the text. pixel() returns alpha in the top byte; the mask drops it, so an opaque
        // 0xFFEBEEFF compares equal to 0xEBEEFF.
        EXPECT_EQ(banner.grab().toImage().pixel(180, banner.height() - 3) & 0xFFFFFF, r.background);
        // No handler was passed, so there must be no button that does nothing.
        EXPECT_EQ(banner.dismissButton(), nullptr);
    }

    int dismissed = 0;
    BCBanner banner(QStringLiteral("Offline"), QStringLiteral("Changes will sync later."), BCBanner::Tone::warning,
                    [&] { ++dismissed; });
    banner.resize(360, banner.heightForWidth(360));
    banner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&banner));
    ASSERT_NE(banner.dismissButton(), nullptr);
    EXPECT_GE(banner.height(), 24 + 28);
    EXPECT_EQ(banner.dismissButton()->height(), 44);
    // The target is 44 high and starts at 14 - 10 = 4, so it ends at 48.
    EXPECT_EQ(banner.dismissButton()->y(), 14 - 10) << "reaches 10 points into the top padding";
    EXPECT_EQ(BCAccessible::label(banner.dismissButton()), QStringLiteral("Dismiss"));
    QTest::mouseClick(banner.dismissButton(), Qt::LeftButton);
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(banner.messageLabel()->text(), QStringLiteral("Changes will sync later."));
}

// A banner in a narrow pane: at the normal sizes its symbol stands beside the texts; at the
// accessibility sizes, where the grown symbol left the texts a column narrower than the
// title's long word (the pane then gave the banner too little height and its message lost
// its last line), above them. Its texts and its action show whole, with and without a
// dismiss button, which stays at the top.
TEST_F(FeedbackTest, ABannerPutsItsSymbolAboveItsTextsAtTheAccessibilitySizes) {
    for (const auto size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5})
        for (const bool dismissable : {false, true}) {
            SCOPED_TRACE(std::to_string(int(size)) + (dismissable ? " dismissable" : ""));
            BCEnvironment::instance().setTypeSize(size);
            const bool stacked = BC::isAccessibilitySize(size);
            // Pane and banner are built anew in each round, after the type size is set, so this
            // covers the first layout at a size and not a change of size.
            QWidget pane;
            auto* column = new QVBoxLayout(&pane);
            column->setContentsMargins(16, 16, 16, 16);
            auto* action = new BCButton(QStringLiteral("Try Again"), QString(), BCButtonStyle::Variant::secondary,
                                        BCButtonStyle::Size::small);
            auto* banner = new BCBanner(QStringLiteral("Riverside Sports Hall closed"),
                                        QStringLiteral("Floor repairs until Friday. Move the training or cancel it. "
                                                       "Nothing is cancelled until you do."),
                                        BCBanner::Tone::warning, dismissable ? std::function<void()>([] {}) : nullptr,
                                        action);
            column->addWidget(banner);
            column->addStretch(1);
            // Margins of 16 on each side leave the banner 298 or 253; the wider pane goes with the
            // dismiss button, which needs room of its own. The great height and the stretch below
            // mean that a cut text comes from the height the banner asked for, not from a lack of
            // space.
            pane.resize(dismissable ? 330 : 285, 1400);
            pane.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
            settle();
            auto* symbol = banner->findChild<BCSymbolLabel*>();
            ASSERT_TRUE(symbol);
            BCTextLabel* title = banner->titleLabel();
            BCTextLabel* message = banner->messageLabel();
            if (stacked) {
                // bottom() and right() name the last row and column inside a rectangle, so these
                // comparisons allow parts to touch but not to overlap by more than that one pixel.
                EXPECT_GE(title->y(), symbol->geometry().bottom());
                EXPECT_EQ(title->x(), symbol->x()) << "the texts under the symbol, across the banner";
            } else {
                EXPECT_GE(title->x(), symbol->geometry().right());
                EXPECT_EQ(title->y(), symbol->y());
            }
            for (QWidget* part : {static_cast<QWidget*>(title), static_cast<QWidget*>(message),
                                  static_cast<QWidget*>(action)}) {
                EXPECT_EQ(testsupport::ui::cutTexts(part).join('\n').toStdString(), "");
                // geometry() is relative to the parent, so this check relies on title, message and
                // action being direct children of the banner.
                EXPECT_TRUE(banner->rect().contains(part->geometry())) << part->metaObject()->className();
            }
            for (BCTextLabel* label : {title, message})
                EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
            EXPECT_GE(action->y(), message->geometry().bottom());
            if (dismissable) {
                EXPECT_EQ(banner->dismissButton()->y(), 14 - 10) << "the dismiss button stays at the top";
            }
        }
    // The environment is a single shared instance, so the size is put back to large after the last
    // round.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

// A screen keeps its toast in a bindable property of its own.
class ToastState : public QObject {
    Q_OBJECT
signals:
    void toastChanged();

public:
    // A normal write compares old and new value and stays silent when they are equal. A bindable
    // property of this kind has to live in a QObject, which is why the state is a class with a
    // signal and needs the moc include at the end.
    Q_OBJECT_BINDABLE_PROPERTY(ToastState, std::optional<BCToast>, toast, &ToastState::toastChanged)
};

// Member order matters: the presenter takes the addresses of content and state, so both are
// declared before it, and being declared last it is destroyed first. The reference toast is a
// shorthand for the property inside state.
struct ToastHost {
    QWidget content;
    ToastState state;
    decltype(ToastState::toast)& toast = state.toast;
    int actions = 0;
    BCToastPresenter presenter{&content, &state.toast, [this] { ++actions; }};
    // The geometry test computes with this 600 by 400.
    ToastHost() {
        content.resize(600, 400);
        content.show();
    }
};

TEST_F(FeedbackTest, ToastTimesOutAfterFiveSecondsAndAReplacementGetsItsOwn) {
    ToastHost host;
    const BCToast a = BCToast::make(QStringLiteral("Saved"));
    host.toast = a;
    settle();
    ASSERT_NE(host.presenter.view(), nullptr);
    BCToastView* card = host.presenter.view();
    EXPECT_EQ(card->messageLabel()->text(), QStringLiteral("Saved"));
    EXPECT_EQ(BCAnnouncer::instance().announcements(), QStringList{QStringLiteral("Saved")});

    // Timeline of this test: A starts at 0 and would end at 5 s. B replaces it at 3 s and so ends
    // at 8 s. The later steps stop at 5.5 s, where A's time is over and B must still stand, and at
    // 8 s.
    clock.advance(3s);
    const BCToast b = BCToast::make(QStringLiteral("Copied"), QStringLiteral("Paste it into WhatsApp."));
    host.toast = b;
    settle();
    EXPECT_EQ(host.presenter.view(), card) << "the card stays and takes the new content";
    EXPECT_EQ(card->detailLabel()->text(), QStringLiteral("Paste it into WhatsApp."));
    EXPECT_EQ(BCAnnouncer::instance().announcements().last(), QStringLiteral("Copied"));

    clock.advance(2500ms); // A's five seconds have passed: it must not clear B
    settle();
    ASSERT_TRUE(host.toast.value().has_value());
    EXPECT_EQ(host.toast.value()->id, b.id);

    // Same id, new text: in place, no new announcement, same timer.
    BCToast edited = b;
    edited.message = QStringLiteral("Copied again");
    // Equal by id, so the write goes in place and notifies once, as in-place edits do.
    host.toast.setValueBypassingBindings(edited);
    host.toast.notify();
    settle();
    EXPECT_EQ(card->messageLabel()->text(), QStringLiteral("Copied again")) << "in-place update";
    // The two are "Saved" and "Copied"; the edit adds none.
    EXPECT_EQ(BCAnnouncer::instance().announcements().size(), 2);
    // This reaches 8 s, exactly B's end. Had the edit restarted the timer at 5.5 s, the toast
    // would stay until 10.5 s and the wait below would fail.
    clock.advance(2500ms);
    EXPECT_TRUE(testsupport::ui::waitFor([&] { return !host.toast.value().has_value(); }));
    settle();
    EXPECT_EQ(host.presenter.view(), nullptr);
}

TEST_F(FeedbackTest, ToastWithActionStaysUntilPressedOrDismissed) {
    ToastHost host;
    host.toast = BCToast::make(QStringLiteral("Member removed"), std::nullopt, BCToast::Tone::info,
                               QStringLiteral("Undo"));
    settle();
    // Twelve times the usual five seconds: a toast with an action has no timeout.
    clock.advance(60s);
    settle();
    ASSERT_TRUE(host.toast.value().has_value());
    BCToastView* card = host.presenter.view();
    EXPECT_TRUE(card->actionButton()->isVisibleTo(card));
    EXPECT_EQ(card->actionButton()->title(), QStringLiteral("Undo"));
    QTest::mouseClick(card->actionButton(), Qt::LeftButton);
    EXPECT_EQ(host.actions, 1);
    EXPECT_FALSE(host.toast.value().has_value());

    host.toast = BCToast::make(QStringLiteral("Member removed"), std::nullopt, BCToast::Tone::info,
                               QStringLiteral("Undo"));
    settle();
    QTest::mouseClick(host.presenter.view()->dismissButton(), Qt::LeftButton);
    EXPECT_EQ(host.actions, 1) << "dismiss runs no action";
    EXPECT_FALSE(host.toast.value().has_value());

    // A toast dismissed by hand: its timer later finds another toast and leaves it alone.
    host.toast = BCToast::make(QStringLiteral("One"));
    settle();
    // "One" would end at 5 s, but it is cleared at 2 s and "Two" starts at once, to end at 7 s.
    // The clock then stops at 5.5 s, between the two ends, so a clear at this point could come
    // from the old timer alone.
    clock.advance(2s);
    host.toast = std::nullopt;
    const BCToast other = BCToast::make(QStringLiteral("Two"));
    host.toast = other;
    settle();
    clock.advance(3500ms);
    settle();
    ASSERT_TRUE(host.toast.value().has_value());
    EXPECT_EQ(host.toast.value()->id, other.id);
}

TEST_F(FeedbackTest, ToastGeometryOnNarrowAndWideContent) {
    ToastHost host;
    host.toast = BCToast::make(QStringLiteral("Saved"));
    settle();
    BCToastView* card = host.presenter.view();
    EXPECT_EQ(card->width(), 420);
    // At 600 the card has its full 420 and is centred at x 90. At 400 it no longer fits, so it
    // takes the content's width less 32, which is 368. In both cases 12 stay free below, and the
    // same card follows the resize.
    EXPECT_EQ(card->x(), (600 - 420) / 2);
    EXPECT_EQ(card->geometry().bottom() + 1, 400 - 12);
    host.content.resize(400, 300);
    settle();
    EXPECT_EQ(card->width(), 400 - 32);
    EXPECT_EQ(card->geometry().bottom() + 1, 300 - 12);
    EXPECT_GE(card->height(), 44) << "the buttons' targets give the toast its height";
}

TEST_F(FeedbackTest, EmptyStateGraphicAndTexts) {
    // Without a symbol name the graphic falls back to the volleyball mark, and without a message
    // no label is created.
    BCEmptyState mark(QStringLiteral("No events yet"), std::nullopt, std::nullopt);
    EXPECT_NE(dynamic_cast<BCVolleyballMark*>(mark.graphic()), nullptr);
    EXPECT_EQ(mark.graphic()->size(), QSize(52, 52));
    EXPECT_EQ(mark.messageLabel(), nullptr);
    EXPECT_TRUE(BCAccessible::isHidden(mark.graphic()));

    BCEmptyState symbol(QStringLiteral("No members"), QStringLiteral("Invite your team to get started with a longer line."),
                        QStringLiteral("person.3"));
    auto* icon = dynamic_cast<BCSymbolLabel*>(symbol.graphic());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->symbol(), QStringLiteral("person.3"));
    EXPECT_EQ(icon->colorToken(), BC::Colors::muted);
    EXPECT_LE(symbol.messageLabel()->maximumWidth(), 300);
}

TEST_F(FeedbackTest, VolleyballMarkFitsTheShorterSide) {
    // In a rectangle of 200 by 100 the mark is 100 across and centred, so it spans x 50 to 150.
    const QPainterPath path = BC::volleyballPath(QRectF(0, 0, 200, 100));
    const QRectF bounds = path.boundingRect();
    EXPECT_NEAR(bounds.width(), 100, 0.5);
    EXPECT_NEAR(bounds.height(), 100, 0.5);
    EXPECT_NEAR(bounds.center().x(), 100, 0.5);
    EXPECT_NEAR(bounds.center().y(), 50, 0.5);
    // The first seam ends on the circle: (583.94, 173.56) scaled by 100/692 about the centre.
    const double s = 100.0 / 692;
    EXPECT_TRUE(path.toSubpathPolygons().size() >= 7);
    const QPointF end(100 + (583.94 - 512) * s, 50 + (173.56 - 512) * s);
    // The seam's end lies 346 from (512, 512), and 346 * 100 / 692 = 50, the radius of the circle
    // drawn here.
    EXPECT_NEAR(QLineF(QPointF(100, 50), end).length(), 50, 0.1);
}

TEST_F(FeedbackTest, ProgressValueTextsAndFill) {
    struct Row {
        std::optional<double> value;
        std::optional<QString> valueText;
        const char* shown;
        const char* spoken;
        double fraction;
    };
    // Text and fill treat the range differently: 1.5 reads "150%" and -0.2 reads "-20%", while the
    // fill is held between 0 and 1. A value text replaces both the shown and the spoken
    // percentage. Without either, the two differ: "Working" on screen, "In progress" when spoken.
    const Row rows[] = {
        {0.0, std::nullopt, "0%", "0%", 0},
        {0.42, std::nullopt, "42%", "42%", 0.42},
        {1.5, std::nullopt, "150%", "150%", 1},
        {-0.2, std::nullopt, "-20%", "-20%", 0},
        {std::nullopt, std::nullopt, "Working", "In progress", 0},
        {0.3, QStringLiteral("3 of 10"), "3 of 10", "3 of 10", 0.3},
        {std::nullopt, QStringLiteral("Uploading"), "Uploading", "Uploading", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.shown);
        BCProgressBar bar(QStringLiteral("Export"), r.value, r.valueText);
        EXPECT_EQ(bar.valueLabel()->text(), QLatin1String(r.shown));
        EXPECT_EQ(BCAccessible::value(&bar), QLatin1String(r.spoken));
        EXPECT_EQ(BCAccessible::label(&bar), QStringLiteral("Export"));
        EXPECT_DOUBLE_EQ(bar.shownFraction(), r.fraction);
        // The missing value decides this, not the text: "Uploading" without a value still shows
        // the indeterminate bar.
        EXPECT_EQ(bar.indeterminateBar()->isVisibleTo(&bar), !r.value.has_value());
    }
}

TEST_F(FeedbackTest, ProgressArrangementAndMotion) {
    BCProgressBar bar(QStringLiteral("Export"), 0.2);
    EXPECT_EQ(bar.labelRow()->direction(), QBoxLayout::LeftToRight);
    BCTextLabel* label = bar.labelText();
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility2);
    EXPECT_EQ(bar.labelRow()->direction(), QBoxLayout::TopToBottom);
    EXPECT_EQ(bar.labelText(), label) << "same children, new arrangement";
    EXPECT_EQ(bar.labelRow()->spacing(), 4);

    // Reduced motion is still on here, so the fill can be read straight after the write.
    bar.setValue(0.8);
    EXPECT_DOUBLE_EQ(bar.shownFraction(), 0.8) << "reduce motion: at once";
    BCEnvironment::instance().setReduceMotion(false);
    bar.setValue(0.2);
    // Read right after the write, the fill is still on its way down from 0.8. The wait below then
    // needs a tolerance, since the end value is a double.
    EXPECT_GT(bar.shownFraction(), 0.2) << "animated";
    EXPECT_TRUE(testsupport::ui::waitFor([&] { return std::abs(bar.shownFraction() - 0.2) < 1e-9; }));
}

} // namespace

#include "FeedbackTest.moc"
