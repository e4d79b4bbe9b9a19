// The keyboard after the sheet a report's notice opens to choose a match's scout: back on that
// match's button while it is there; once the choice takes the notice away, on a control of the
// report, never on another match's button nor nowhere.
#include "support/devbackend/DevBackendViewTest.h"

#include "reports/desktop/DesktopReportDetail.h"
#include "reports/desktop/DesktopReportsView.h"
#include "reports/ui/CountedMatchScoutSheet.h"
#include "design/BCTextLabel.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using devbackend::DemoWorld;
using testsupport::ui::find;
using testsupport::ui::settle;
using testsupport::ui::waitFor;

namespace {

class ReportChooseKeyboardTest : public devbackendtest::DevBackendViewTest {
protected:
    ReportChooseKeyboardTest() : DevBackendViewTest(QDateTime(QDate(2026, 11, 11), QTime(10, 0), Qt::UTC)) {}

    static bool loaded(const std::shared_ptr<ReportStore>& reports) {
        settle();
        return reports && !reports->loading() && reports->frame().has_value();
    }
    // The "Choose…" button of the notice that names the match, or none.
    static QAbstractButton* chooseButton(QWidget* detail, const QString& title) {
        for (QWidget* notice : testsupport::ui::findAllExact(detail, "reportNotice")) {
            auto* button = notice->findChild<QAbstractButton*>(QStringLiteral("reportNoticeChoose"));
            auto* text = notice->findChild<BCTextLabel*>();
            if (button && button->isVisible() && text && text->text().startsWith(title))
                return button;
        }
        return nullptr;
    }
    static std::string focusName() {
        QWidget* w = QApplication::focusWidget();
        return w ? (QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u' ' +
                    w->accessibleName())
                       .toStdString()
                 : std::string("nowhere");
    }
};

} // namespace

TEST_F(ReportChooseKeyboardTest, TheKeyboardGoesBackToTheSameMatchOrStaysInTheReport) {
    signIn(QString::fromLatin1(DemoWorld::coachEmail));
    DesktopReportsView view(*store);
    view.resize(1300, 850);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ASSERT_TRUE(waitFor([&] { return loaded(view.reports()) && view.mine() && view.mine()->loaded(); },
                        std::chrono::seconds(10)));
    const auto waiting = view.reports()->frame()->matchesNeedingChoice();
    ASSERT_EQ(waiting.size(), 1);
    const QString title = waiting.first().title;
    QWidget* detail = view.detail();
    QAbstractButton* ours = nullptr;
    ASSERT_TRUE(waitFor([&] { return (ours = chooseButton(detail, title)) != nullptr; }));

    // Escape: nothing changes, the keyboard is on the same button.
    ours->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ours, Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return view.detail()->countedScoutSheet() != nullptr; }));
    auto* sheet = qobject_cast<CountedMatchScoutSheet*>(view.detail()->countedScoutSheet());
    ASSERT_TRUE(waitFor([&] { settle(); return sheet->selection().has_value(); }, std::chrono::seconds(10)));
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(waitFor([&] {
        settle();
        return !view.detail()->countedScoutSheet() && QApplication::focusWidget() == chooseButton(detail, title);
    })) << focusName();

    // "Leave Out": the notice goes; the keyboard stays in the report, on no other match's button.
    ours = chooseButton(detail, title);
    ASSERT_TRUE(ours);
    ours->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ours, Qt::Key_Space);
    ASSERT_TRUE(waitFor([&] { return view.detail()->countedScoutSheet() != nullptr; }));
    sheet = qobject_cast<CountedMatchScoutSheet*>(view.detail()->countedScoutSheet());
    QTest::mouseClick(find<QAbstractButton>(sheet, "countedScoutLeaveOut"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] {
        settle();
        return !view.detail()->countedScoutSheet() && loaded(view.reports()) &&
               view.reports()->frame()->matchesNeedingChoice().isEmpty();
    }, std::chrono::seconds(10)));
    const auto inReport = [&] {
        settle();
        QWidget* w = QApplication::focusWidget();
        return w && w->isVisible() && detail->isAncestorOf(w) && !chooseButton(detail, title) &&
               w->objectName() != QLatin1String("reportNoticeChoose");
    };
    EXPECT_TRUE(waitFor(inReport)) << focusName();
}
