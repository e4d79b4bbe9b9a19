// Disclosure row and no-team view: layout, colours of a destructive row, the hit area and
// literal titles.
#include "design/BCBadge.h"
#include "design/BCFeedback.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/views/DisclosureRow.h"
#include "design/views/ViewsFixture.h"
#include "design/BCEnvironment.h"
#include "support/ui/TextChecks.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using testsupport::ui::settle;

class DisclosureRowTest : public testsupport::ui::EnglishViewTest {};

TEST_F(DisclosureRowTest, PlainRowIsOneLineWithTheChevronAtTheTrailingEdge) {
    // The arguments are the title, the subtitle, the symbol, whether the row is destructive, and
    // the badge text.
    DisclosureRow row("account.devices.title", std::nullopt, "laptopcomputer", false, std::nullopt);
    row.resize(400, row.sizeHint().height());
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    settle();
    EXPECT_EQ(row.titleLabel()->text(), "account.devices.title") << "shown literally";
    // Parts that were not given are null rather than empty labels, so callers must check the
    // pointers before using them.
    EXPECT_EQ(row.subtitleLabel(), nullptr);
    EXPECT_EQ(row.badge(), nullptr);
    EXPECT_GE(row.height(), 56);
    EXPECT_EQ(row.icon()->width(), 32);
    EXPECT_EQ(row.icon()->x(), 16);
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1: with a margin of
    // 16 in a row of 400 the chevron ends at pixel 383.
    EXPECT_EQ(row.chevron()->geometry().right(), 400 - 16 - 1);
    EXPECT_EQ(row.titleLabel()->colorToken(), BC::Colors::ink);
    EXPECT_EQ(row.icon()->colorToken(), BC::Desktop::Colors::textSecondary);
    EXPECT_TRUE(row.icon()->property("bc.a11y.hidden").toBool());
    EXPECT_TRUE(row.chevron()->property("bc.a11y.hidden").toBool());
}

TEST_F(DisclosureRowTest, DestructiveRowWithSubtitleAndBadge) {
    DisclosureRow row("Delete account", QStringLiteral("This can’t be undone"), "trash", true, QStringLiteral("New"));
    row.resize(360, row.sizeHint().height());
    row.show();
    settle();
    // The danger colour is limited to the title and the icon; the subtitle and the chevron keep
    // their quiet colours.
    EXPECT_EQ(row.titleLabel()->colorToken(), BC::Colors::danger);
    EXPECT_EQ(row.icon()->colorToken(), BC::Colors::danger);
    // Stops the test before the pointer is used, as a missing subtitle would be null.
    ASSERT_NE(row.subtitleLabel(), nullptr);
    EXPECT_EQ(row.subtitleLabel()->colorToken(), BC::Colors::muted);
    ASSERT_NE(row.badge(), nullptr);
    EXPECT_EQ(row.badge()->tone(), BCBadge::Tone::accent);
    EXPECT_TRUE(row.badge()->isCompact());
    EXPECT_EQ(row.chevron()->colorToken(), BC::Desktop::Colors::textTertiary);
    // The name joins title and subtitle with a comma; the badge's "New" is not part of it.
    EXPECT_EQ(row.accessibleName(), "Delete account, This can’t be undone");
}

TEST_F(DisclosureRowTest, LongTitleKeepsRoomBeforeTheBadge) {
    DisclosureRow row(QString(40, QLatin1Char('W')), std::nullopt, "bell", false, QStringLiteral("3"));
    row.resize(300, 120);
    row.show();
    settle();
    // The 1 is taken off because right() is the title's last pixel: a title ending at 200 and a
    // badge starting at 205 leave exactly 4 free.
    EXPECT_GE(row.badge()->geometry().left() - row.titleLabel()->geometry().right() - 1, 4);
}

TEST_F(DisclosureRowTest, AClickAnywhereReachesTheEnclosingButton) {
    auto* row = new DisclosureRow("Devices", std::nullopt, "laptopcomputer", false, std::nullopt);
    DisclosureButton button(row);
    button.resize(400, button.sizeHint().height());
    button.show();
    settle();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    // The label's geometry is in the row's coordinates but is used as a point of the button, which
    // fits as long as the row starts at the button's top left corner.
    QTest::mouseClick(&button, Qt::LeftButton, {}, row->titleLabel()->geometry().center());
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(300, button.height() / 2)); // between text and chevron
    QTest::mouseClick(&button, Qt::LeftButton, {}, row->chevron()->geometry().center());
    EXPECT_EQ(clicked.count(), 3);
    EXPECT_EQ(button.accessibleName(), "Devices");
}

// In a column narrower than its texts on one line (the smallest window at the largest text
// size) the button asks no more than its row needs with the texts wrapped, and laid out there
// its title and subtitle take more lines, whole.
TEST_F(DisclosureRowTest, AButtonInANarrowColumnWrapsItsTextsRatherThanWidenTheColumn) {
    // Set before the row is built, so that its size hints are already those of the largest text.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    auto* row = new DisclosureRow(QStringLiteral("Video, statistics and your touches"),
                                  QStringLiteral("Here after the match: watch it, see the figures and jump to your touches"),
                                  "play.rectangle", false, std::nullopt);
    DisclosureButton button(row);
    const int narrow = 420;
    // Makes sure the case is a real one: if the preferred width fitted into 420, nothing would
    // have to wrap.
    EXPECT_GT(button.sizeHint().width(), narrow);
    // A layout does not normally shrink a widget below its minimum hint, so a larger value here
    // would widen the column.
    EXPECT_LE(button.minimumSizeHint().width(), narrow);
    // The height is asked for at the narrow width, since wrapped texts need more of it than the
    // one-line size hint gives.
    button.resize(narrow, button.heightForWidth(narrow));
    button.show();
    settle();
    // The casts give both labels one common pointer type, without which the braced list has no
    // element type to deduce.
    for (const QLabel* label : {static_cast<QLabel*>(row->titleLabel()), static_cast<QLabel*>(row->subtitleLabel())}) {
        EXPECT_LE(label->geometry().right(), narrow) << label->text().toStdString();
        EXPECT_TRUE(testsupport::ui::labelTextFits(label)) << label->text().toStdString();
    }
    // The type size belongs to the shared environment, so it is put back for the tests that
    // follow, after the last check that depends on it.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

TEST_F(DisclosureRowTest, NoTeamView) {
    NoTeamView view;
    EXPECT_EQ(view.objectName(), "no-team");
    EXPECT_EQ(view.emptyState()->titleLabel()->text(), "No team yet");
    // The message label is a pointer that may be null, so its presence is settled before its text
    // is read.
    ASSERT_NE(view.emptyState()->messageLabel(), nullptr);
    EXPECT_EQ(view.emptyState()->messageLabel()->text(),
              "Ask your coach to add you. Your team shows up here once you’re in.");
}

} // namespace
