// A menu picker whose size hints are kept for the program: whatever it holds, it asks for the
// sizes a stock combo box holding the same asks for, also where another menu measured other
// choices before it, and after a change of its choices or font.
#include "design/BCComboBox.h"
#include "design/BCEnvironment.h"
#include "design/BCIcon.h"
#include "support/ui/ViewFixture.h"

#include <QComboBox>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::ViewTest;

class ComboBoxTest : public ViewTest {};

// Sets up a stock box and a kept one alike.
using BoxSetup = std::function<void(QComboBox&)>;

void expectSameHints(const BoxSetup& setup) {
    QComboBox stock;
    BCComboBox kept;
    setup(stock);
    setup(kept);
    EXPECT_EQ(kept.sizeHint(), stock.sizeHint());
    EXPECT_EQ(kept.minimumSizeHint(), stock.minimumSizeHint());
}

TEST_F(ComboBoxTest, AsksForTheSizesAStockBoxHoldingTheSameAsksFor) {
    const QIcon icon = BCIcon::icon(QStringLiteral("calendar"), 14, Qt::black);
    struct Case {
        const char* name;
        BoxSetup setup;
    };
    const Case cases[] = {
        {"three choices", [](QComboBox& b) { b.addItems({"All events", "Trainings", "Matches"}); }},
        {"no choice", [](QComboBox&) {}},
        {"a longer choice", [](QComboBox& b) { b.addItems({"All events", "Trainings and friendly matches"}); }},
        {"icons", [&](QComboBox& b) {
             b.addItem(icon, "All events");
             b.addItem("Trainings");
         }},
        {"a least length, with an icon", [](QComboBox& b) {
             b.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
             b.setMinimumContentsLength(12);
             b.addItems({"All", "Trainings"});
         }},
        {"a least length beside the choices", [](QComboBox& b) {
             b.setMinimumContentsLength(5);
             b.addItems({"All events", "Trainings"});
         }},
        {"a placeholder wider than the choices", [](QComboBox& b) {
             b.setPlaceholderText("Choose the kind of event to list");
             b.addItems({"All", "Trainings"});
         }},
        {"editable", [](QComboBox& b) {
             b.setEditable(true);
             b.addItems({"All events", "Trainings"});
         }},
        {"no frame", [](QComboBox& b) {
             b.setFrame(false);
             b.addItems({"All events", "Trainings"});
         }},
        {"a larger font", [](QComboBox& b) {
             QFont font = b.font();
             font.setPixelSize(28);
             b.setFont(font);
             b.addItems({"All events", "Trainings"});
         }},
        {"right to left", [](QComboBox& b) {
             b.setLayoutDirection(Qt::RightToLeft);
             b.addItems({"All events", "Trainings"});
         }},
    };
    // Twice: the second round finds every case measured by the first one's boxes.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (round ? ", measured before" : ""));
            expectSameHints(c.setup);
        }
}

// A style that notes whether a combo box's size was asked of it.
class NotingStyle : public QProxyStyle {
public:
    NotingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        if (type == CT_ComboBox)
            asked = true;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
    mutable bool asked = false;
};

// A menu made again with the same choices takes the sizes the first one measured.
TEST_F(ComboBoxTest, AMenuMadeAgainIsNotMeasuredAgain) {
    NotingStyle style;
    const auto made = [&] {
        auto box = std::make_unique<BCComboBox>();
        box->setStyle(&style);
        box->addItems({"All events", "Trainings", "Matches"});
        return std::pair(box->sizeHint(), box->minimumSizeHint());
    };
    const auto first = made();
    EXPECT_TRUE(style.asked);
    style.asked = false;
    EXPECT_EQ(made(), first);
    EXPECT_FALSE(style.asked);
}

TEST_F(ComboBoxTest, FollowsItsChoicesAndFontBeforeItShows) {
    BCComboBox first;
    first.addItems({"All events", "Trainings", "Matches"});
    const QSize measured = first.sizeHint();

    // Another box with one choice renamed longer is measured for its own choices.
    BCComboBox renamed;
    renamed.addItems({"All events", "Trainings", "Matches and friendly games"});
    EXPECT_GT(renamed.sizeHint().width(), measured.width());

    // A change of a box's choices or font before it shows is measured afresh.
    first.setItemText(2, "Matches and friendly games");
    EXPECT_EQ(first.sizeHint(), renamed.sizeHint());
    QFont font = first.font();
    font.setPixelSize(font.pixelSize() > 0 ? 2 * font.pixelSize() : 30);
    first.setFont(font);
    QComboBox stock;
    stock.addItems({"All events", "Trainings", "Matches and friendly games"});
    stock.setFont(font);
    EXPECT_EQ(first.sizeHint(), stock.sizeHint());
    EXPECT_EQ(first.minimumSizeHint(), stock.minimumSizeHint());
}

// Shown, it follows its choices as the stock box does: one added, renamed or removed, another
// font, a least length (the least size stays what it first was, as the stock box's does, until
// the style changes).
TEST_F(ComboBoxTest, ShownFollowsItsChoicesAsTheStockBoxDoes) {
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    QWidget page;
    QComboBox stock(&page);
    BCComboBox kept(&page);
    const QList<QComboBox*> boxes{&stock, &kept};
    for (QComboBox* box : boxes) {
        box->addItems({"All", "Trainings"});
        (void)box->minimumSizeHint(); // asked before it shows
    }
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    struct Change {
        const char* name;
        std::function<void(QComboBox&)> apply;
    };
    const Change changes[] = {
        {"none", [](QComboBox&) {}},
        {"a longer choice added", [](QComboBox& b) { b.addItem("Matches and friendly games of the season"); }},
        {"a choice renamed", [](QComboBox& b) { b.setItemText(0, "Every event of the team this season"); }},
        {"the longest removed", [](QComboBox& b) { b.removeItem(0); }},
        {"another font", [](QComboBox& b) {
             QFont font = b.font();
             font.setPixelSize(24);
             b.setFont(font);
         }},
        {"a longer choice added in that font", [](QComboBox& b) { b.addItem("The whole season, every team"); }},
        {"a least length", [](QComboBox& b) { b.setMinimumContentsLength(40); }},
        {"another style", [&](QComboBox& b) { b.setStyle(fusion.get()); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        for (QComboBox* box : boxes)
            c.apply(*box);
        EXPECT_EQ(kept.sizeHint(), stock.sizeHint());
        EXPECT_EQ(kept.minimumSizeHint(), stock.minimumSizeHint());
    }
}

// The design's picker is drawn as the kit's (the inset capsule), not as the stock button body
// a stock combo box keeps: the two differ where the screen shows them.
TEST_F(ComboBoxTest, TheDesignsPickerIsDrawnInTheKitsInsetBody) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* stock = new QComboBox;
    auto* designed = new BCComboBox;
    for (QComboBox* box : {stock, static_cast<QComboBox*>(designed)}) {
        box->addItem(QStringLiteral("Matchday 9"));
        box->setMinimumWidth(220);
        layout->addWidget(box);
    }
    window.resize(400, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    testsupport::ui::settle();
    // A flat spot of the body past the text, short of the chevron.
    const auto body = [](QComboBox* box) {
        const QImage image = box->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(int(box->width() * 0.7 * ratio), int(box->height() / 2 * ratio));
    };
    const QColor inset = BC::Colors::inset.resolve(BCEnvironment::instance().colorScheme(designed));
    EXPECT_EQ(body(designed).rgb(), inset.rgb());
    EXPECT_NE(body(stock).rgb(), inset.rgb());
}

} // namespace
