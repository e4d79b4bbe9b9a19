// The audit's drill pictures check against a window holding pictures of one drill: the
// Drills page's card and the phase navigator's thumbnail agree with the court editor; a
// picture that still turns the court half round, (1 − y, x), is reported.
#include "ScreenAuditCase.h"

#include "planner/desktop/DiagramProjection.h"
#include "planner/desktop/DiagramThumbnail.h"
#include "planner/desktop/DrillDiagram.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QHBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

using screenaudit::Check;
using testsupport::ui::ViewTest;

class ScreenAuditDrills : public ViewTest {};

DrillContent screenAuditDrillsDrill() {
    DrillContent content;
    content.court.mode = QStringLiteral("FULL");
    DrillContent::Phase phase;
    phase.id = QStringLiteral("p1");
    phase.markers = {{QStringLiteral("c1"), QStringLiteral("cone"), std::nullopt, std::nullopt, 0.2, 0.15, std::nullopt},
                     {QStringLiteral("c2"), QStringLiteral("cone"), std::nullopt, std::nullopt, 0.85, 0.7, std::nullopt}};
    content.phases = {phase};
    return content;
}

} // namespace

// A picture placing its markers by the half-turned mapping a picture once had.
class ScreenAuditDrillsHalfTurned : public QWidget {
    Q_OBJECT
public:
    explicit ScreenAuditDrillsHalfTurned(DrillContent content) : m_content(std::move(content)) {
        setObjectName(QStringLiteral("half-turned"));
        setFixedSize(400, 200);
    }
    Q_INVOKABLE QVariant drillPictureMarks() const {
        DrillPictureMarks marks;
        marks.court = QRectF(20, 20, 360, 160);
        for (const auto& marker : m_content.phases.first().markers)
            marks.markers.append({{marker.x, marker.y},
                                  QPointF(marks.court.left() + marks.court.width() * (1 - marker.y),
                                          marks.court.top() + marks.court.height() * marker.x)});
        return QVariant::fromValue(marks);
    }

private:
    DrillContent m_content;
};

TEST_F(ScreenAuditDrills, ReportsAPictureThatTurnsTheCourtOtherwiseThanTheEditor) {
    const DrillContent drill = screenAuditDrillsDrill();
    for (const bool withHalfTurned : {false, true}) {
        auto window = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(window.get());
        auto* card = new DrillDiagram(drill, {}, 0, true);
        card->setObjectName(QStringLiteral("card"));
        card->setFixedSize(300, 150);
        row->addWidget(card);
        auto* thumbnail = new DiagramThumbnail(drill.phases.first(), drill.court, {});
        thumbnail->setObjectName(QStringLiteral("thumbnail"));
        thumbnail->setFixedSize(240, 120);
        row->addWidget(thumbnail);
        if (withHalfTurned)
            row->addWidget(new ScreenAuditDrillsHalfTurned(drill));
        window->show();
        QApplication::processEvents();
        screenaudit::expectCaseFault(window.get(), QSize(1280, 800), "drills",
                                     [](const screenaudit::Fault& f) { return f.check == Check::drills; },
                                     withHalfTurned ? QStringLiteral("half-turned") : QString());
    }
}

#include "ScreenAuditDrillsTest.moc"
