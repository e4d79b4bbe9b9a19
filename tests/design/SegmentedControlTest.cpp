#include "design/BCSegmentedControl.h"

#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using testsupport::ui::ViewTest;

namespace {

enum class Lens { week, month, season };

QString lensName(const Lens& lens) {
    switch (lens) {
    case Lens::week:
        return QStringLiteral("Week");
    case Lens::month:
        return QStringLiteral("Month");
    case Lens::season:
        return QStringLiteral("Season");
    }
    return {};
}

class SegmentedControlTest : public ViewTest {
protected:
    std::unique_ptr<BCSegmentedControl> make(Lens selection, int width = 304) {
        std::unique_ptr<BCSegmentedControl> control(BCSegmentedControl::create<Lens>(
            QStringLiteral("Range"), {Lens::week, Lens::month, Lens::season}, selection, &lensName));
        control->resize(width, 44);
        control->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(control.get()));
        return control;
    }
};

TEST_F(SegmentedControlTest, ThumbSitsInsideItsSegmentWithTheFixedInsets) {
    // Three segments of 100 points each in a 304-point control (2 points padding per side).
    auto control = make(Lens::week);
    ASSERT_EQ(control->segmentCount(), 3);
    struct Row {
        Lens selection;
        QRectF thumb;
    };
    const Row rows[] = {
        {Lens::week, QRectF(3, 3, 98, 38)},
        {Lens::month, QRectF(103, 3, 98, 38)},
        {Lens::season, QRectF(203, 3, 98, 38)},
    };
    for (const Row& row : rows) {
        control->setSelection(QVariant::fromValue(row.selection));
        EXPECT_EQ(control->thumbRect(), row.thumb);
    }
    for (int i = 0; i < 3; ++i) {
        QAbstractButton* segment = control->segment(i);
        EXPECT_EQ(segment->geometry(), QRect(2 + 100 * i, 0, 100, 44)) << i;
    }
    // The last thumb ends 3 points before the control's right edge.
    EXPECT_DOUBLE_EQ(control->width() - control->thumbRect().right(), 3.0);
}

TEST_F(SegmentedControlTest, SelectionOutsideTheOptionsDrawsNoThumbAndMutesEveryLabel) {
    std::unique_ptr<BCSegmentedControl> control(new BCSegmentedControl(
        QStringLiteral("Range"), {1, 2, 3}, 7, [](const QVariant& v) { return QString::number(v.toInt()); }));
    control->resize(304, 44);
    control->show();
    EXPECT_EQ(control->selectedIndex(), -1);
    EXPECT_TRUE(control->thumbRect().isEmpty());
    for (int i = 0; i < control->segmentCount(); ++i) {
        EXPECT_FALSE(control->segment(i)->isChecked());
        EXPECT_FALSE(control->segment(i)->property("bc.a11y.selected").toBool());
    }
    // Nor does the picker of the accessibility sizes, made when one comes into effect.
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility1);
    ASSERT_TRUE(control->isMenuLayout());
    EXPECT_EQ(control->menu()->currentIndex(), -1);
}

TEST_F(SegmentedControlTest, ClickSelectsAndReportsEveryChoiceIncludingTheSameOne) {
    auto control = make(Lens::week);
    QSignalSpy spy(control.get(), &BCSegmentedControl::selectionChanged);

    // A click in the transparent edge of a segment still counts.
    QTest::mouseClick(control->segment(2), Qt::LeftButton, {}, QPoint(4, 40));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<Lens>(), Lens::season);
    EXPECT_EQ(control->selection().value<Lens>(), Lens::season);
    EXPECT_TRUE(control->segment(2)->property("bc.a11y.selected").toBool());
    EXPECT_FALSE(control->segment(0)->property("bc.a11y.selected").toBool());
    EXPECT_EQ(control->thumbRect(), QRectF(203, 3, 98, 38)); // reduce motion: no glide

    QTest::mouseClick(control->segment(2), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).value<Lens>(), Lens::season);
    EXPECT_TRUE(control->segment(2)->isChecked()); // a second click does not clear it
    EXPECT_FALSE(control->isAnimating());
}

TEST_F(SegmentedControlTest, ClickGlidesTheThumbWhenMotionIsAllowedButCallerChangesJump) {
    BCEnvironment::instance().setReduceMotion(false);
    auto control = make(Lens::week);
    QTest::mouseClick(control->segment(2), Qt::LeftButton);
    EXPECT_TRUE(control->isAnimating());
    EXPECT_EQ(control->selection().value<Lens>(), Lens::season);
    // The labels swap at once; only the thumb travels.
    EXPECT_TRUE(control->segment(2)->isChecked());
    EXPECT_TRUE(testsupport::ui::waitFor([&] { return !control->isAnimating(); }));
    EXPECT_EQ(control->thumbRect(), QRectF(203, 3, 98, 38));

    control->setSelection(QVariant::fromValue(Lens::week));
    EXPECT_FALSE(control->isAnimating());
    EXPECT_EQ(control->thumbRect(), QRectF(3, 3, 98, 38));
}

// In a row too narrow for it at the largest text size, the menu keeps its chosen option
// whole ("Season", not "Seas…"): only its title gives way.
TEST_F(SegmentedControlTest, TheMenuIsNeverNarrowerThanItsOptions) {
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* control = BCSegmentedControl::create<Lens>(QStringLiteral("Range"), {Lens::week, Lens::month, Lens::season},
                                                      Lens::season, &lensName);
    layout->addWidget(control);
    row.resize(120, 80);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
    ASSERT_TRUE(control->isMenuLayout());
    QComboBox* menu = control->menu();
    EXPECT_GE(menu->width(), menu->fontMetrics().horizontalAdvance(QStringLiteral("Season")));
    bool seasonWhole = false;
    for (const testsupport::ui::DrawnText& drawn : testsupport::ui::drawnTexts(menu))
        seasonWhole = seasonWhole || drawn.text == u"Season";
    EXPECT_TRUE(seasonWhole);
}

// Squeezed by its layout, a row shares out what it is given and cuts its titles; one that keeps
// its titles whole asks for their width as its least and gets it (the layout then overflows or
// moves it). At the accessibility sizes the menu keeps its own least width either way.
TEST_F(SegmentedControlTest, ARowThatKeepsItsTitlesWholeIsNeverSqueezedBelowThem) {
    struct Case {
        const char* name;
        BC::DynamicTypeSize size;
        bool keeps;
        bool whole; // the row is as wide as its titles need
    };
    for (const Case c : {Case{"shares", BC::DynamicTypeSize::large, false, false},
                         Case{"keeps", BC::DynamicTypeSize::large, true, true},
                         Case{"keeps at the largest size below the menu", BC::DynamicTypeSize::xxxLarge, true, true}}) {
        SCOPED_TRACE(c.name);
        BCEnvironment::instance().setTypeSize(c.size);
        QWidget row;
        auto* layout = new QHBoxLayout(&row);
        auto* control = BCSegmentedControl::create<Lens>(QStringLiteral("Range"), {Lens::week, Lens::month, Lens::season},
                                                          Lens::season, &lensName);
        control->setKeepsTitlesWhole(c.keeps);
        layout->addWidget(control);
        row.resize(120, 80);
        row.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
        testsupport::ui::settle();
        ASSERT_FALSE(control->isMenuLayout());
        EXPECT_EQ(control->width() >= control->sizeHint().width(), c.whole)
            << control->width() << " of " << control->sizeHint().width();
        EXPECT_EQ(control->segment(2)->width() >= control->segment(2)->sizeHint().width(), c.whole);
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    auto kept = make(Lens::season, 120);
    kept->setKeepsTitlesWhole(true);
    ASSERT_TRUE(kept->isMenuLayout());
    EXPECT_EQ(kept->minimumSizeHint().width(), kept->menu()->minimumSizeHint().width());
}

TEST_F(SegmentedControlTest, AccessibilitySizesSwapTheRowForAMenuWithTheSameSelection) {
    auto control = make(Lens::month);
    EXPECT_FALSE(control->isMenuLayout());
    // Below the accessibility sizes the picker is not made at all.
    EXPECT_EQ(control->menu(), nullptr);
    EXPECT_TRUE(control->findChildren<QComboBox*>().isEmpty());
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility1);
    EXPECT_TRUE(control->isMenuLayout());
    QComboBox* menu = control->menu();
    EXPECT_TRUE(menu->isVisible());
    // The picker and its list in the text style of the size in effect, from the first show.
    EXPECT_EQ(menu->font().pixelSize(), BC::Typography::body().pixelSize());
    EXPECT_EQ(menu->view()->font().pixelSize(), BC::Typography::body().pixelSize());
    EXPECT_EQ(menu->accessibleName(), "Range");
    EXPECT_EQ(menu->currentIndex(), 1);
    EXPECT_EQ(menu->itemText(2), "Season");
    EXPECT_GE(menu->height(), 44);

    QSignalSpy spy(control.get(), &BCSegmentedControl::selectionChanged);
    emit menu->activated(2); // what the popup emits on a choice
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(control->selection().value<Lens>(), Lens::season);

    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::xxxLarge);
    EXPECT_FALSE(control->isMenuLayout());
    EXPECT_TRUE(control->segment(2)->isChecked());
}

// Where a label beside the control names it (a form's row, a buddy), the menu it becomes at
// the accessibility sizes shows the chosen option alone: "Range  Month" once, not "Range" twice.
TEST_F(SegmentedControlTest, AMenuBesideItsLabelShowsItsTitleOnce) {
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility1);
    const auto build = [](bool labelled) {
        auto window = std::make_unique<QWidget>();
        auto* form = new QFormLayout(window.get());
        auto* control = BCSegmentedControl::create<Lens>(QStringLiteral("Range"), {Lens::week, Lens::month, Lens::season},
                                                         Lens::month, &lensName, window.get());
        if (labelled)
            form->addRow(QStringLiteral("Range"), control);
        else
            form->addRow(control);
        window->resize(700, 120);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return std::make_pair(std::move(window), control);
    };
    auto [alone, bare] = build(false);
    auto [inForm, labelled] = build(true);
    ASSERT_TRUE(bare->isMenuLayout());
    ASSERT_TRUE(labelled->isMenuLayout());
    const int title = QFontMetrics(BC::Typography::subheadline()).horizontalAdvance(QStringLiteral("Range"));
    EXPECT_LE(labelled->menu()->sizeHint().width(), bare->menu()->sizeHint().width() - title);
    // Its leading part is the picker's fill alone: no title is drawn there.
    QComboBox* menu = labelled->menu();
    const QImage drawn = menu->grab().toImage();
    const QColor fill = drawn.pixelColor(drawn.width() / 2, 2);
    int inked = 0;
    for (int x = 16; x < drawn.width() / 3; ++x)
        for (int y = drawn.height() / 4; y < 3 * drawn.height() / 4; ++y)
            inked += drawn.pixelColor(x, y) != fill;
    EXPECT_EQ(inked, 0);
    const QImage titled = bare->menu()->grab().toImage();
    int titleInk = 0;
    for (int x = 16; x < titled.width() / 3; ++x)
        for (int y = titled.height() / 4; y < 3 * titled.height() / 4; ++y)
            titleInk += titled.pixelColor(x, y) != titled.pixelColor(titled.width() / 2, 2);
    EXPECT_GT(titleInk, 0) << "without a label beside it, the picker names itself";
}

// Each segment is as wide as the widest title in the type of the text size in effect, with
// 14 points either side of it, and 2 points of the inset on each side of the row: it widens
// and narrows with the text size, asked again after every change.
TEST_F(SegmentedControlTest, SegmentsTakeTheWidestTitleAtEveryTextSize) {
    auto control = make(Lens::week);
    const QList<BC::DynamicTypeSize> sizes{BC::DynamicTypeSize::large, BC::DynamicTypeSize::xxxLarge,
                                           BC::DynamicTypeSize::xSmall, BC::DynamicTypeSize::large};
    for (BC::DynamicTypeSize size : sizes) {
        BCEnvironment::instance().setTypeSize(size);
        const QFontMetricsF fm(BC::Typography::labelSm());
        double widest = 0;
        for (const QString& title : {QStringLiteral("Week"), QStringLiteral("Month"), QStringLiteral("Season")})
            widest = std::max(widest, fm.horizontalAdvance(title));
        const int segment = int(std::ceil(widest + 28));
        EXPECT_EQ(control->segment(1)->sizeHint().width(), int(std::ceil(fm.horizontalAdvance("Month") + 28)))
            << int(size);
        EXPECT_EQ(control->sizeHint().width(), 3 * segment + 4) << int(size);
    }
}

// Each segment draws its whole title once, centred in it inside its 14-point paddings, in the
// type of the text size in effect (also after a change of it).
TEST_F(SegmentedControlTest, SegmentsDrawTheirTitlesCentred) {
    auto control = make(Lens::month);
    for (BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::xxxLarge}) {
        BCEnvironment::instance().setTypeSize(size);
        control->resize(control->sizeHint().expandedTo(QSize(304, 44)));
        testsupport::ui::settle();
        for (int i = 0; i < control->segmentCount(); ++i) {
            QAbstractButton* segment = control->segment(i);
            const QList<testsupport::ui::DrawnText> drawn = testsupport::ui::drawnTexts(segment);
            ASSERT_EQ(drawn.size(), 1) << segment->text().toStdString();
            EXPECT_EQ(drawn.first().text, segment->text());
            EXPECT_EQ(drawn.first().font.pixelSize(), BC::Typography::labelSm().pixelSize());
            EXPECT_NEAR(drawn.first().line.center().x(), segment->width() / 2.0, 1.0) << segment->text().toStdString();
            EXPECT_GE(drawn.first().line.left(), 14 - 1);
        }
    }
}

TEST_F(SegmentedControlTest, SingleOptionFillsTheControl) {
    std::unique_ptr<BCSegmentedControl> control(
        new BCSegmentedControl(QStringLiteral("Only"), {QStringLiteral("a")}, QStringLiteral("a"),
                               [](const QVariant& v) { return v.toString(); }));
    control->resize(204, 44);
    control->show();
    EXPECT_EQ(control->segment(0)->geometry(), QRect(2, 0, 200, 44));
    EXPECT_EQ(control->thumbRect(), QRectF(3, 3, 198, 38));
}

TEST_F(SegmentedControlTest, LabelsTitleAndThumbColourFollowTheAppearance) {
    auto control = make(Lens::week);
    EXPECT_EQ(control->accessibleName(), "Range");
    EXPECT_EQ(control->segment(1)->text(), "Month");
    EXPECT_GE(control->sizeHint().height(), 44);

    struct Row {
        const char* appearance;
        QRgb thumb;
        QRgb container;
    };
    const Row rows[] = {{"light", 0xFFFFFF, 0xEFF2FA}, {"dark", 0x2A4170, 0x172A55}};
    for (const Row& row : rows) {
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(row.appearance));
        const QImage image = control->grab().toImage();
        // Inside the first thumb, left of its label; and in the unselected third segment's inset band.
        EXPECT_EQ(image.pixel(8, 22) & 0xFFFFFF, row.thumb) << row.appearance;
        EXPECT_EQ(image.pixel(206, 1) & 0xFFFFFF, row.container) << row.appearance;
    }
}

} // namespace
