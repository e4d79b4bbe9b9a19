#pragma once
// Where the serves or attacks of a report went: the zones they started from on our half and
// the zones they landed in on the opponent's, each zone shaded by its count against the
// busiest zone of its side, with a switch to errors only and a menu that narrows the maps to
// one player. Choosing a zone opens the touches behind it. Side by side shows both courts;
// stacked shows one court with a "Zones" picker for the side (landed first).
#include "design/BCRender.h"
#include "reports/ReportStore.h"
#include "reports/desktop/ReportGrid.h"

#include <QProperty>
#include <QWidget>
#include <memory>

class QHBoxLayout;
class BCMenuButton;
class BCSegmentedControl;
class BCTextLabel;

namespace ZoneHeat {
// The zone's count: all touches, or errors (and blocked attacks) only.
qint64 count(const Report::ZoneLine* line, Report::Kind skill, bool errors);
qint64 maxCount(const QList<Report::ZoneLine>& lines, Report::Kind skill, bool errors);
// 0.42 × count ÷ max + 0.08, or 0.03 for an empty zone.
double opacity(qint64 count, qint64 max);
QString title(Report::Kind skill, bool errors);
QString caption(const Report::ZoneMap& map, bool landing, bool errors);
QString zoneLabel(qint64 zone, const Report::ZoneLine* line, Report::Kind skill, bool errors);
} // namespace ZoneHeat

class ZoneHeatMaps : public QWidget {
    Q_OBJECT
public:
    ZoneHeatMaps(std::shared_ptr<ReportStore> reports, QList<Report::Cell::Person> players, bool sideBySide,
                 ReportGridView::OpenCell openCell, QWidget* parent = nullptr);

    struct Model {
        std::optional<Report::ZoneMap> map;
        Report::Kind skill = Report::Kind::serve;
        bool errors = false;
        bool landing = true; // the side of the single court when stacked
        bool playerMenu = false;
        std::optional<Report::Cell::Person> picked;
        bool operator==(const Model&) const = default;
    };

    bool errorsOnly() const { return m_errors.value(); }
    void setErrorsOnly(bool errors) { m_errors = errors; }
    bool showsLanding() const { return m_landing.value(); }
    void setShowsLanding(bool landing) { m_landing = landing; }
    bool sideBySide() const { return m_sideBySide; }
    // "Team" (none) or a player's key: sets the store's pick and reloads the map.
    void pickPlayer(const std::optional<QString>& key);
    // What a click on a zone opens.
    std::optional<Report::Cell> cellFor(qint64 zone, bool landing) const;
    QMenu* playerMenu() const;

private:
    void apply(const Model& model);

    std::shared_ptr<ReportStore> m_reports;
    QList<Report::Cell::Person> m_players;
    ReportGridView::OpenCell m_openCell;
    bool m_sideBySide = true;
    QProperty<bool> m_errors{false};
    QProperty<bool> m_landing{true};
    BCTextLabel* m_title = nullptr;
    BCMenuButton* m_player = nullptr;
    BCSegmentedControl* m_show = nullptr;
    BCSegmentedControl* m_side = nullptr;
    QHBoxLayout* m_courts = nullptr;
    QWidget* m_courtsHost = nullptr;
    BCRender<Model> m_render;
};
