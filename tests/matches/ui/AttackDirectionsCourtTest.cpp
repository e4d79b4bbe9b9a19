// The read-only court of attack arrows and its legend, drawn offscreen.
#include "support/ui/ViewFixture.h"

#include "design/BCAccessible.h"
#include "design/BCEnvironment.h"
#include "design/BrindleTokens.h"
#include "matches/ui/AttackDirectionsCourt.h"

#include <QImage>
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

} // namespace
