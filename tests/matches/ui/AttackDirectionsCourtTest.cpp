// The read-only court of attack arrows and its legend, drawn offscreen.
#include "support/ui/ViewFixture.h"

#include "design/BCAccessible.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "matches/ui/AttackDirectionsCourt.h"

#include <QImage>
#include <functional>
#include <string>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using Arrow = MatchPlan::AttackDirection;

QImage drawn(const QList<Arrow>& arrows, std::optional<QString> selected = std::nullopt) {
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    AttackDirectionsCourt::paint(painter, 200, arrows, selected, nullptr);
    return image;
}

TEST(AttackDirectionsCourt, SummaryCountsMainAndSecondaryArrows) {
    const Arrow main{"a", {0.1, 0.1}, {0.9, 0.9}, Arrow::Emphasis::main};
    const Arrow secondary{"b", {0.5, 0.5}, {0.5, 0.5}, Arrow::Emphasis::secondary};
    AttackDirectionsCourt court;
    EXPECT_EQ(BCAccessible::label(&court), "Attack directions: 0 main, 0 secondary");
    court.setDirections({main, secondary, main}, std::nullopt);
    EXPECT_EQ(BCAccessible::label(&court), "Attack directions: 2 main, 1 secondary");
    AttackDirectionsLegend legend;
    EXPECT_EQ(BCAccessible::label(&legend), "Solid arrows are main directions, dashed arrows secondary");
}

TEST(AttackDirectionsCourt, ArrowsAreDrawnInTheCourtsCoordinates) {
    const QColor accent = BC::Colors::accent.resolve(BCEnvironment::instance().colorScheme(nullptr));
    const Arrow across{"a", {0.0, 0.5}, {1.0, 0.5}, Arrow::Emphasis::main};
    // The shaft's middle lies at the court's centre: (6 + 44, 4 + 44) per hundred.
    const QImage image = drawn({across});
    EXPECT_EQ(image.pixelColor(100, 96).rgb(), accent.rgb());
    EXPECT_NE(drawn({}).pixelColor(100, 96).rgb(), accent.rgb());
    // A zero-length arrow draws only its dot; a selected one gets handles in the surface colour.
    const Arrow dot{"d", {0.5, 0.5}, {0.5, 0.5}, Arrow::Emphasis::secondary};
    EXPECT_EQ(drawn({dot}).pixelColor(100, 96).rgb(), accent.rgb());
    const QColor surface = BC::Colors::surface.resolve(BCEnvironment::instance().colorScheme(nullptr));
    EXPECT_EQ(drawn({across}, QStringLiteral("a")).pixelColor(12, 96).rgb(), surface.rgb());
    EXPECT_NE(drawn({across}, QStringLiteral("zz")).pixelColor(12, 96).rgb(), surface.rgb());
}

// The court as its widget paints it, and as the pen draws the same arrows at its origin, on a
// screen of `ratio` pixels to a point.
QImage courtImage(const AttackDirectionsCourt& court, int ratio) {
    QImage image(court.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

QImage widgetDrawn(AttackDirectionsCourt& court, int ratio) {
    QImage image = courtImage(court, ratio);
    court.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

QImage penDrawn(const AttackDirectionsCourt& court, const std::optional<QString>& selected, int ratio) {
    QImage image = courtImage(court, ratio);
    QPainter painter(&image);
    painter.translate(court.origin());
    AttackDirectionsCourt::paint(painter, court.side(), court.directions(), selected, &court);
    return image;
}

// The widget keeps its shafts' outlines while the arrows keep their places: pixel for pixel
// it draws what the pen draws, at every size (thin pens too), in either scheme, on a screen of
// one or two pixels to a point, and after arrows move, change emphasis, or come and go.
TEST(AttackDirectionsCourt, TheCourtDrawsWhatThePenDrawsAsArrowsChange) {
    QList<Arrow> arrows;
    for (int i = 0; i < 12; ++i) {
        const double t = double((i * 7 + 3) % 100) / 100;
        arrows << Arrow{QString::number(i), {t, 0.1 + 0.02 * (i % 10)}, {1 - t, 0.6 + 0.03 * i},
                        i % 4 == 0 ? Arrow::Emphasis::main : Arrow::Emphasis::secondary};
    }
    arrows << Arrow{"still", {0.3, 0.3}, {0.3, 0.3}, Arrow::Emphasis::main};
    arrows << Arrow{"level", {0.1, 0.5}, {0.9, 0.5}, Arrow::Emphasis::secondary};
    const QString selected = QStringLiteral("5");
    struct Change {
        const char* what;
        std::function<void(QList<Arrow>&)> apply;
    };
    const Change changes[] = {
        {"first paint", [](QList<Arrow>&) {}},
        {"an arrow moved", [](QList<Arrow>& a) { a[5] = a[5].moved(0.071, -0.033); }},
        {"dashed made main", [](QList<Arrow>& a) { a[2].emphasis = Arrow::Emphasis::main; }},
        {"an end re-aimed", [](QList<Arrow>& a) { a[5].to = {0.9, 0.95}; }},
        {"the start re-aimed", [](QList<Arrow>& a) { a[5].from = {0.05, 0.3}; }},
        {"left as it is", [](QList<Arrow>&) {}},
        {"a level arrow's start drawn in", [](QList<Arrow>& a) { a.last().from.x = 0.3; }}, // its head stays
        {"main made dashed", [](QList<Arrow>& a) { a[2].emphasis = Arrow::Emphasis::secondary; }},
        {"one removed", [](QList<Arrow>& a) { a.removeAt(3); }},
        {"the arrows of another card", [](QList<Arrow>& a) {
             for (Arrow& arrow : a) {
                 arrow.id += QStringLiteral("-b");
                 arrow = arrow.moved(0.02, 0.01);
             }
         }},
    };
    struct Screen {
        const char* scheme;
        int ratio; // pixels to a point
    };
    for (const Screen screen : {Screen{"light", 1}, Screen{"dark", 1}, Screen{"light", 2}, Screen{"dark", 2}})
        for (const QSize size : {QSize(70, 70), QSize(151, 150), QSize(301, 300), QSize(360, 360)}) {
            const int ratio = screen.ratio;
            SCOPED_TRACE(std::string(screen.scheme) + " " + std::to_string(size.width()) + "x" +
                         std::to_string(size.height()) + " at " + std::to_string(ratio) + "x");
            testsupport::ui::resetEnvironment();
            BCEnvironment::instance().setPreferredAppearance(QString::fromLatin1(screen.scheme));
            AttackDirectionsCourt court(arrows, selected);
            court.resize(size);
            QList<Arrow> shown = arrows;
            for (const Change& change : changes) {
                SCOPED_TRACE(change.what);
                change.apply(shown);
                court.setDirections(shown, selected);
                ASSERT_TRUE(widgetDrawn(court, ratio) == penDrawn(court, selected, ratio));
            }
        }
}

} // namespace
