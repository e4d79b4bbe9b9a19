// The planner's desk parts: focus colours and mix, the fit badge's looks, and the drill
// diagram's geometry and drawing at two scales.
#include "planner/desktop/DeskParts.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "planner/desktop/DiagramPalette.h"
#include "support/ui/ViewFixture.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Share = TrainingSchedule::FocusShare;

PlannerContracts::DrillCategory category(QString id, QString key, QString label) {
    return PlannerContracts::DrillCategory{std::move(id), "SKILL", std::move(key), std::move(label), std::nullopt, 0};
}

QImage drawn(const DrillContent& content, int phase, DeskDrillDiagram::Size size, QSize at,
             const QList<TrainingBlock::Assignment>& assignments = {}) {
    QImage image(at, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DeskDrillDiagram::paint(painter, QSizeF(at), content, phase, size, assignments);
    return image;
}

class DeskPartsTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::ui::resetEnvironment(); }
};

} // namespace

TEST_F(DeskPartsTest, FocusStylesAndTheMix) {
    using namespace BC::Desktop::Colors;
    struct Case {
        QString key;
        BCColor strong;
    };
    for (const Case& c : {Case{"part.warm-up", focusAmber}, Case{"skill.serve-receive", focusBlue},
                          Case{"skill.free-ball", focusViolet}, Case{"skill.block", focusRed},
                          Case{"skill.transition", focusGreen}, Case{"team.own", focusSlate}})
        EXPECT_EQ(deskparts::focusColors(focusStyle(c.key)).strong, c.strong) << c.key.toStdString();

    const QList<Share> mix{{category("c1", "skill.serve", "Serve"), 30}, {std::nullopt, 15}};
    EXPECT_EQ(deskparts::mixValue(mix), "30 minutes Serve, 15 minutes No focus");
    EXPECT_EQ(deskparts::shareColor(mix[1]), control);
    struct Widths {
        QList<Share> mix;
        double width;
        QList<double> widths;
    };
    const QList<Widths> cases{
        {mix, 92, {60, 30}},                                    // a 2-point gap; widths by minutes
        {{{std::nullopt, 20}}, 100, {100}},                     // one share fills the bar
        {{{std::nullopt, 1}, {std::nullopt, 0}}, 52, {50, 2}}, // a total below 2 counts as 1; at least 2 points
        {{}, 100, {}},
    };
    for (const Widths& c : cases)
        EXPECT_EQ(deskparts::mixWidths(c.mix, c.width), c.widths);

    DeskFocusMix empty({});
    EXPECT_EQ(empty.findChild<QWidget*>("deskFocusMixLegend"), nullptr);
    DeskFocusMix shown(mix);
    EXPECT_EQ(shown.bar()->accessibleName(), "Focus mix");
    EXPECT_TRUE(shown.findChild<QWidget*>("deskFocusShare-none"));
    DeskFocusChip chip(category("c1", "skill.serve", "Serve"));
    EXPECT_EQ(chip.accessibleName(), "Focus: Serve");
}

TEST_F(DeskPartsTest, FitBadgeLooks) {
    using namespace BC::Desktop::Colors;
    PlannerContracts::DrillFit ok;
    ok.status = "ok";
    PlannerContracts::DrillFit shortOf;
    shortOf.status = "short";
    shortOf.missing = {{"SETTER", 1, 0}};
    PlannerContracts::DrillFit size;
    size.status = "size";
    size.slotCount = 6;
    size.going = 4;
    struct Case {
        std::optional<PlannerContracts::DrillFit> fit;
        bool shortText;
        std::optional<deskparts::FitLook> look;
    };
    const QList<Case> cases{
        {std::nullopt, true, std::nullopt},
        {ok, true, deskparts::FitLook{"Fits", "checkmark", focusGreen, focusGreenSurface}},
        {ok, false, deskparts::FitLook{"Fits tonight", "checkmark", focusGreen, focusGreenSurface}},
        {shortOf, true,
         deskparts::FitLook{shortOf.shortText(), "exclamationmark.triangle.fill", focusAmber, focusAmberSurface}},
        {size, true, deskparts::FitLook{size.shortText(), "", textSecondary, control}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(deskparts::fitLook(c.fit, c.shortText), c.look) << (c.fit ? c.fit->status.toStdString() : "none");
    DeskFitBadge none(std::nullopt, true);
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));
}

TEST_F(DeskPartsTest, DiagramGeometryAndDrawing) {
    EXPECT_EQ(DeskDrillDiagram::canvasRect(QSizeF(300, 100)), QRectF(50, 0, 200, 100));
    EXPECT_EQ(DeskDrillDiagram::canvasRect(QSizeF(200, 200)), QRectF(0, 50, 200, 100));

    DrillContent content;
    content.court.mode = "HALF";
    DrillContent::Slot slot{"s1", QString("SETTER"), std::nullopt};
    DrillContent::Slot bare{"s2", std::nullopt, std::nullopt};
    content.participantSlots = {slot, bare};
    DrillContent::Phase phase;
    phase.id = "P";
    DrillContent::Marker setter{"m1", "participant", QString("s1"), {}, 0.5, 0.5, true};
    DrillContent::Marker other{"m2", "participant", QString("s2"), {}, 0.2, 0.5, true};
    phase.markers = {setter, other};
    content.phases = {phase};
    // A slot's position tag without a cast player; the cast player's initials; nothing else.
    EXPECT_EQ(DeskDrillDiagram::discLabel(content, {}, setter), "S");
    EXPECT_EQ(DeskDrillDiagram::discLabel(content, {}, other), "");
    for (const auto& [position, tag] : {std::pair{"OUTSIDE", "OH"}, {"MIDDLE", "MB"}, {"OPPOSITE", "OPP"},
                                        {"LIBERO", "L"}, {"UNIVERSAL", ""}}) {
        DrillContent tagged = content;
        tagged.participantSlots.first().position = QString(position);
        EXPECT_EQ(DeskDrillDiagram::discLabel(tagged, {}, setter), tag) << position;
    }
    // A note shows its first 18 characters; a longer one says it goes on.
    EXPECT_EQ(DeskDrillDiagram::noteCardText("Call the ball early"), QString::fromUtf8("Call the ball earl…"));
    EXPECT_EQ(DeskDrillDiagram::noteCardText("Eighteen letters!!"), "Eighteen letters!!");
    EXPECT_EQ(DeskDrillDiagram::noteCardText("Short"), "Short");
    TrainingBlock::Assignment cast{"s1", QString("p1"), QString("Ana Lima"), "MATCHED", QString("RELATED")};
    EXPECT_EQ(DeskDrillDiagram::discLabel(content, {cast}, setter), "AL");

    // A half court's net runs down the canvas's left part; with the markers inside, the
    // free zone is 0.55 m around it.
    const DrillThumbnailFrame box = DrillThumbnailFrame::make(content);
    const QPointF net = DeskDrillDiagram::canvasPoint(box, {1, 0}, true, QSizeF(200, 100));
    const QPointF end = DeskDrillDiagram::canvasPoint(box, {0, 1}, true, QSizeF(200, 100));
    EXPECT_LT(net.x(), end.x());
    EXPECT_LT(net.y(), end.y());

    // The same picture at 96×48 and at 600×300, scaled by 6.25.
    const QImage small = drawn(content, 0, DeskDrillDiagram::Size::thumb, QSize(96, 48), {cast});
    const QImage large = drawn(content, 0, DeskDrillDiagram::Size::thumb, QSize(600, 300), {cast});
    const QPointF marker = DeskDrillDiagram::canvasPoint(box, {0.5, 0.5}, true, QSizeF(96, 48));
    // In the court editor's colours: a half court's players are all on the near side.
    const QColor nearSide = DiagramPalette::playerNear.resolve();
    EXPECT_EQ(small.pixelColor(marker.toPoint()), nearSide);
    EXPECT_EQ(large.pixelColor((marker * 6.25).toPoint()), nearSide);
    // Nobody cast on the slot: an open slot, a pale disc of that colour, as the editor shows it.
    const QImage open = drawn(content, 0, DeskDrillDiagram::Size::thumb, QSize(600, 300));
    const QColor openCentre = open.pixelColor((marker * 6.25).toPoint());
    EXPECT_NE(openCentre, nearSide);
    EXPECT_GT(openCentre.blue(), openCentre.red()) << openCentre.name().toStdString();
    // A phase out of range draws only the court.
    const QImage bare1 = drawn(content, 3, DeskDrillDiagram::Size::thumb, QSize(96, 48));
    const QImage bareMinus = drawn(content, -1, DeskDrillDiagram::Size::thumb, QSize(96, 48));
    EXPECT_NE(bare1.pixelColor(marker.toPoint()), nearSide);
    EXPECT_EQ(bare1, bareMinus);
}

// Thumbnails drawn one after another, of other drills and in either scheme, each show their
// own drill in the scheme in effect: the court clipped to the rounded frame and its line.
TEST_F(DeskPartsTest, ThumbnailsShowTheirOwnDrillInTheSchemeInEffect) {
    DrillContent plain;
    DrillContent marked = plain;
    DrillContent::Phase phase;
    phase.id = "P";
    phase.markers = {DrillContent::Marker{"m1", "cone", std::nullopt, {}, 0.3, 0.4, true}};
    marked.phases = {phase};
    const auto expected = [](const DrillContent& content) {
        QImage image(96, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.save();
        painter.setClipPath(BC::roundedRect(QRectF(0, 0, 96, 48), 6));
        DeskDrillDiagram::paint(painter, QSizeF(96, 48), content, 0, DeskDrillDiagram::Size::thumb, {});
        painter.restore();
        painter.setPen(QPen(BC::Desktop::Colors::separator.resolve(), 1));
        painter.drawPath(BC::roundedRect(QRectF(0.5, 0.5, 95, 47), 6));
        return image;
    };
    const auto cleanup = qScopeGuard([] { BCEnvironment::instance().setPreferredAppearance(QString()); });
    const struct {
        const DrillContent* content;
        const char* appearance;
    } cases[] = {{&plain, "light"}, {&marked, "light"}, {&plain, "dark"}, {&marked, "dark"}, {&plain, "light"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.appearance) + (c.content == &marked ? " marked" : " plain"));
        BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(c.appearance));
        DeskDiagramThumb thumb(*c.content, {});
        QImage shown(96, 48, QImage::Format_ARGB32_Premultiplied);
        shown.fill(Qt::transparent);
        thumb.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(shown, expected(*c.content));
    }
}

// A focus chip or mix left showing while the text size changes (as the app's setting changes
// it) shows what one made at the new size shows: its size, its legend's fonts and its pixels.
TEST_F(DeskPartsTest, AShownChipAndMixFollowTheTextSize) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    const QList<Share> mix{{category("c1", "skill.serve", "Serve"), 30}, {std::nullopt, 15}};
    struct Part {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
    };
    const QList<Part> parts{
        {"chip", [](QWidget* host) { return new DeskFocusChip(category("c1", "skill.serve", "Serve"), host); }},
        {"mix", [&mix](QWidget* host) { return new DeskFocusMix(mix, host); }},
    };
    // The part in a window, at its own size (a chip) or across a fixed width (the mix).
    struct Shown {
        QWidget window;
        QWidget* part = nullptr;
        Shown(const Part& part, bool chip) {
            auto* line = new QHBoxLayout(&window);
            line->setContentsMargins(0, 0, 0, 0);
            this->part = part.make(&window);
            line->addWidget(this->part, chip ? 0 : 1, Qt::AlignTop | (chip ? Qt::AlignLeft : Qt::Alignment()));
            window.resize(352, 200);
            window.show();
            testsupport::ui::settle();
        }
        QStringList legendFonts() const {
            QStringList fonts;
            for (const QLabel* label : part->findChildren<QLabel*>())
                fonts << label->text() + ": " + label->font().toString();
            return fonts;
        }
    };
    for (const Part& part : parts) {
        SCOPED_TRACE(part.name);
        const bool chip = std::string_view(part.name) == "chip";
        BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
        Shown shown(part, chip);
        for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::accessibility5, BC::DynamicTypeSize::xSmall,
                                               BC::DynamicTypeSize::large}) {
            SCOPED_TRACE(int(size));
            BCEnvironment::instance().setTypeSize(size);
            testsupport::ui::settle();
            Shown fresh(part, chip);
            EXPECT_EQ(shown.part->size(), fresh.part->size());
            EXPECT_EQ(shown.legendFonts(), fresh.legendFonts());
            EXPECT_EQ(shown.part->grab().toImage(), fresh.part->grab().toImage());
        }
    }
}
