/*
 * Shows a report's serves or attacks as shaded zones on one or two half courts. The ZoneHeat
 * functions turn a zone's numbers into a count, a shade and texts, and a cell paints them. The
 * widget hands m_render two functions: one gathers a Model from the store and the two switches,
 * the other, apply, brings the widgets in line with it and rebuilds the courts. The controls don't
 * touch the courts themselves: they write a switch property or the store's picked player. A click
 * on a zone goes through cellFor to the open callback.
 */
#include "reports/desktop/ZoneHeatMaps.h"
#include "base/Counted.h"

#include "design/BCMenuButton.h"
#include "design/BCComponentKit.h"
#include "design/BCIcon.h"
#include "design/BCSegmentedControl.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "reports/ReportTasks.h"
#include "reports/desktop/DefenseZones.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Report;

namespace {

// Every kind other than serve is treated as an attack.
ScoutSkill heatSkill(Kind kind) {
    return kind == Kind::serve ? ScoutSkill::serve : ScoutSkill::attack;
}

// The pointer leads into the given list and is valid only as long as that list is. Null means the
// zone has no line, which count and zoneLabel read as zero touches.
const ZoneLine* lineOf(const QList<ZoneLine>& lines, qint64 zone) {
    for (const ZoneLine& line : lines)
        if (line.zone == zone)
            return &line;
    return nullptr;
}

class HeatZoneCell : public ZoneGrid::Cell {
public:
    // A zone whose count is 0 gets an empty handler, so an errors map has nothing to open where no
    // error was made. The object name encodes side, zone and mode: zone 4 on the landing side with
    // errors only is "zone-end-4-errors". The line is read during construction and its numbers are
    // copied, because the list it points into is gone by the time the cell paints.
    HeatZoneCell(qint64 zone, const ZoneLine* line, Kind skill, bool errors, qint64 max, bool landing,
                 std::function<void()> onSelect, QWidget* parent)
        : ZoneGrid::Cell(zone, ZoneHeat::zoneLabel(zone, line, skill, errors),
                         ZoneHeat::count(line, skill, errors) > 0 ? std::move(onSelect) : std::function<void()>(),
                         QStringLiteral("zone-") + (landing ? QStringLiteral("end-") : QStringLiteral("start-")) +
                             QString::number(zone) + (errors ? QStringLiteral("-errors") : QString()),
                         QStringLiteral("Shows these Touches"), parent),
          m_skill(skill), m_errors(errors) {
        m_count = ZoneHeat::count(line, skill, errors);
        m_opacity = ZoneHeat::opacity(m_count, max);
        if (line) {
            m_total = line->numbers.total;
            m_top = line->numbers.count(ScoutQuality::perfect);
            m_efficiency = line->numbers.efficiency;
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintBase(painter, m_errors ? BC::Colors::dangerSolid : BC::Colors::actionSolid, m_opacity);
        QFont small = smallFont();
        const QColor ink = BCKit::color(this, m_count == 0 ? BC::Colors::subtle : BC::Colors::ink);
        QFont big = BC::Typography::title3();
        big.setBold(true);
        // The first entry is the big figure, the rest are small lines below it. With 20 attacks, 5
        // of them perfect and 3 errors, the normal map shows "20", "5 kills" and the efficiency,
        // the errors map "3" and "of 20". A zone without touches shows just "0".
        QStringList lines;
        lines << (m_errors ? QString::number(m_count) : QString::number(m_total));
        if (m_errors && m_total >= 1)
            lines << QStringLiteral("of ") + QString::number(m_total);
        if (!m_errors && m_total >= 1) {
            const QString word = m_skill == Kind::serve ? QStringLiteral("ace") : QStringLiteral("kill");
            lines << QString::number(m_top) + u' ' + word + (m_top == 1 ? QString() : QStringLiteral("s"));
            lines << efficiencyText(m_efficiency);
        }
        const double bigHeight = QFontMetricsF(big).height();
        const double smallHeight = QFontMetricsF(small).height();
        // Centres the whole block, each small line taking its height plus a gap of 2. In a cell 90
        // high with a big line of 24 and two small ones of 14, y starts at (90 - 24 - 32) / 2 =
        // 17.
        double y = (height() - bigHeight - (lines.size() - 1) * (smallHeight + 2)) / 2;
        painter.setPen(ink);
        painter.setFont(big);
        painter.drawText(QRectF(0, y, width(), bigHeight), Qt::AlignCenter, lines.first());
        if (m_errors && m_count >= 1) {
            const double w = QFontMetricsF(big).horizontalAdvance(lines.first());
            // The mark is 12 wide and starts 16 left of the figure, which leaves a gap of 4. The
            // figure itself stays centred: in a cell 100 wide with a figure of 20, the mark covers
            // 24 to 36 and the figure starts at 40.
            BCIcon::paint(painter, QRectF(width() / 2.0 - w / 2 - 16, y + bigHeight / 2 - 6, 12, 12),
                          QStringLiteral("xmark"), BCKit::color(this, BC::Colors::danger), 11);
        }
        y += bigHeight + 2;
        painter.setFont(small);
        for (int i = 1; i < lines.size(); ++i) {
            painter.drawText(QRectF(0, y, width(), smallHeight), Qt::AlignCenter, lines.at(i));
            y += smallHeight + 2;
        }
    }

private:
    Kind m_skill;
    bool m_errors;
    // The count in the current mode, which sets the shade and the ink. It equals m_total unless
    // only errors are shown.
    qint64 m_count = 0;
    qint64 m_total = 0;
    qint64 m_top = 0;
    std::optional<double> m_efficiency;
    double m_opacity = 0.03;
};

} // namespace

namespace ZoneHeat {

// For attacks, poor touches count as errors as well: 2 errors and 3 poor give 5 for an attack but
// 2 for a serve.
qint64 count(const ZoneLine* line, Kind skill, bool errors) {
    if (!line)
        return 0;
    if (!errors)
        return line->numbers.total;
    return line->numbers.count(ScoutQuality::error) + (skill == Kind::attack ? line->numbers.count(ScoutQuality::poor) : 0);
}

qint64 maxCount(const QList<ZoneLine>& lines, Kind skill, bool errors) {
    // Starts at 1 so that a side without touches still gives a usable divisor for opacity.
    qint64 most = 1;
    for (const ZoneLine& line : lines)
        most = std::max(most, count(&line, skill, errors));
    return most;
}

// With a count no higher than max, a used zone lies above 0.08 and reaches 0.50 at the busiest: 5
// of 10 gives 0.42 × 0.5 + 0.08 = 0.29. Even the faintest used zone therefore stands out from an
// empty one at 0.03.
double opacity(qint64 count, qint64 max) {
    return count > 0 ? 0.42 * double(count) / double(std::max<qint64>(1, max)) + 0.08 : 0.03;
}

QString title(Kind skill, bool errors) {
    if (skill == Kind::serve)
        return errors ? QStringLiteral("Where the serve errors go") : QStringLiteral("Where the serves go");
    return errors ? QStringLiteral("Where the attack errors go") : QStringLiteral("Where the attacks go");
}

// Touches without a zone can't appear on the court, so the caption names them, and says nothing
// when there are none. The side matters, because a touch may have a start zone and no end zone or
// the reverse.
QString caption(const ZoneMap& map, bool landing, bool errors) {
    QString text = landing ? QString::fromUtf8("Opponent’s half, net at the bottom.")
                           : QStringLiteral("Your half, net at the top.");
    if (!errors) {
        const qint64 without = landing ? map.withoutEnd : map.withoutStart;
        if (without >= 1)
            text += u' ' + QString::number(without) + QStringLiteral(" of ") + QString::number(map.total.total) +
                    QStringLiteral(" without a Zone.");
    } else {
        const qint64 without = landing ? map.errorsWithoutEnd : map.errorsWithoutStart;
        if (without >= 1)
            text += u' ' + counted(without, QStringLiteral("error"), QStringLiteral("errors")) +
                    QStringLiteral(" without a Zone.");
    }
    return text;
}

QString zoneLabel(qint64 zone, const ZoneLine* line, Kind skill, bool errors) {
    const QString kind = skill == Kind::serve ? QStringLiteral("serve") : QStringLiteral("attack");
    const qint64 total = line ? line->numbers.total : 0;
    const QString head = QStringLiteral("Zone ") + QString::number(zone) + QStringLiteral(": ");
    if (errors) {
        const qint64 c = count(line, skill, errors);
        return head + counted(c, QStringLiteral("error"), QStringLiteral("errors")) + QStringLiteral(" of ") +
               counted(total, kind, kind + u's');
    }
    const qint64 top = line ? line->numbers.count(ScoutQuality::perfect) : 0;
    return head + counted(total, kind, kind + u's') + QStringLiteral(", ") +
           (skill == Kind::serve ? counted(top, QStringLiteral("ace"), QStringLiteral("aces"))
                                 : counted(top, QStringLiteral("kill"), QStringLiteral("kills"))) +
           QStringLiteral(", efficiency ") +
           efficiencyText(line ? line->numbers.efficiency : std::nullopt);
}

} // namespace ZoneHeat

// m_render is the last member declared in the class, so the store, the players and the switches
// its functions read exist before it and are destroyed after it.
ZoneHeatMaps::ZoneHeatMaps(std::shared_ptr<ReportStore> reports, QList<Cell::Person> players, bool sideBySide,
                           ReportGridView::OpenCell openCell, QWidget* parent)
    : QWidget(parent), m_reports(std::move(reports)), m_players(std::move(players)), m_openCell(std::move(openCell)),
      m_sideBySide(sideBySide),
      m_render(this,
               [this] {
                   Model model;
                   model.map = m_reports->zones();
                   model.skill = m_reports->kind();
                   model.errors = m_errors.value();
                   model.landing = m_landing.value();
                   const Sentence sentence = m_reports->sentence();
                   model.playerMenu = !sentence.player.has_value();
                   // A player named in the report's sentence wins over the one picked here, and
                   // the menu is then not offered.
                   const std::optional<QString> key = sentence.player ? sentence.player : m_reports->pickedZonePlayer();
                   if (key) {
                       // The given players are searched before the store's known ones, and the
                       // first match stays because both loops stop assigning once picked is set.
                       // If neither list has the key, picked stays empty.
                       for (const auto& person : m_players)
                           if (!model.picked && person.key == *key)
                               model.picked = person;
                       for (const auto& person : m_reports->knownPlayers())
                           if (!model.picked && person.key == *key)
                               model.picked = person;
                   }
                   return model;
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("zoneHeatMaps"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    m_title = new BCTextLabel(QString(), [] { return BC::Typography::headline(); }, BC::Colors::ink, this);
    header->addWidget(m_title);
    header->addStretch(1);
    m_player = new BCMenuButton(QString(), this);
    m_player->setObjectName(QStringLiteral("zonePlayer"));
    header->addWidget(m_player);
    column->addLayout(header);
    m_show = BCSegmentedControl::create<int>(QStringLiteral("Show"), {0, 1}, 0, [this](const int& v) {
        return v == 1 ? QStringLiteral("Errors")
                      : (m_reports->kind() == Kind::serve ? QStringLiteral("All serves") : QStringLiteral("All attacks"));
    }, this);
    m_show->setObjectName(QStringLiteral("zoneErrors"));
    // The handler just records the choice; apply sets the control's selection from the model.
    connect(m_show, &BCSegmentedControl::selectionChanged, this, [this](const QVariant& v) { m_errors = v.toInt() == 1; });
    if (m_sideBySide) {
        m_show->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        column->addWidget(m_show, 0, Qt::AlignLeft);
    } else {
        column->addWidget(m_show);
        // Created for the stacked layout only, so m_side stays null side by side and is tested
        // before each use. The initial 1 matches m_landing, which starts true.
        m_side = BCSegmentedControl::create<int>(QStringLiteral("Zones"), {0, 1}, 1, [](const int& v) {
            return v == 1 ? QStringLiteral("Landed") : QStringLiteral("Started");
        }, this);
        m_side->setObjectName(QStringLiteral("zoneSide"));
        connect(m_side, &BCSegmentedControl::selectionChanged, this,
                [this](const QVariant& v) { m_landing = v.toInt() == 1; });
        column->addWidget(m_side);
    }
    m_courtsHost = new QWidget(this);
    m_courts = new QHBoxLayout(m_courtsHost);
    m_courts->setContentsMargins(0, 0, 0, 0);
    m_courts->setSpacing(16);
    column->addWidget(m_courtsHost);
}

QMenu* ZoneHeatMaps::playerMenu() const {
    return m_player->menu();
}

void ZoneHeatMaps::pickPlayer(const std::optional<QString>& key) {
    m_reports->setPickedZonePlayer(key);
    // The store is passed as a parameter and not captured: a coroutine copies its parameters into
    // its own frame, while captures would die with this temporary lambda. The shared pointer also
    // keeps the store alive until loading ends, even if the widget is gone. The pick is set first,
    // so the load starts with it in place.
    reportTasks().keep([](std::shared_ptr<ReportStore> store) -> QCoro::Task<void> {
        co_await store->loadZones();
    }(m_reports));
}

// Kind, errors and player come from the render's model at the time of the call; the caller
// supplies zone and side. Without a map there is nothing to open.
std::optional<Cell> ZoneHeatMaps::cellFor(qint64 zone, bool landing) const {
    const Model model = m_render.model();
    if (!model.map)
        return std::nullopt;
    return Cell::zone(heatSkill(model.skill), zone, landing, model.errors, model.picked);
}

void ZoneHeatMaps::apply(const Model& model) {
    // The panel stays shown (a hidden view would wait for a show to render again); its parts
    // hide while there is no map.
    m_title->setVisible(model.map.has_value());
    m_show->setVisible(model.map.has_value());
    if (m_side)
        m_side->setVisible(model.map.has_value());
    m_courtsHost->setVisible(model.map.has_value());
    // Everything below dereferences model.map and relies on this return. The player button is
    // handled apart from the other parts because with a map its visibility depends on playerMenu.
    if (!model.map) {
        m_player->hide();
        return;
    }
    m_title->setText(ZoneHeat::title(model.skill, model.errors));
    m_player->setVisible(model.playerMenu);
    m_player->setText(model.picked ? model.picked->name : QStringLiteral("Team"));
    if (model.playerMenu) {
        auto* menu = new QMenu(m_player);
        QAction* team = menu->addAction(QStringLiteral("Team"));
        connect(team, &QAction::triggered, this, [this] { pickPlayer(std::nullopt); });
        menu->addSeparator();
        for (const auto& person : m_players) {
            QString text = person.number ? u'#' + QString::number(*person.number) + u' ' + person.name : person.name;
            // Qt reads a single ampersand in a menu text as the mark of a shortcut letter, so it
            // is doubled to show up in a name.
            QAction* action = menu->addAction(text.replace(u'&', QStringLiteral("&&")));
            connect(action, &QAction::triggered, this, [this, key = person.key] { pickPlayer(key); });
        }
        // Deleted later and not at once, because this render may stem from an action of that very
        // menu.
        if (QMenu* old = m_player->menu())
            old->deleteLater();
        m_player->setMenu(menu);
    }
    m_show->setSelection(model.errors ? 1 : 0);
    if (m_side)
        m_side->setSelection(model.landing ? 1 : 0);
    // takeAt hands over the layout item but not its widget, so both need deleting. The widget goes
    // later, since one of its zones may still be handling a click. The stretch at the end has no
    // widget.
    while (QLayoutItem* item = m_courts->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    // Side by side always shows the start zones first and the landing zones second; stacked shows
    // the chosen side alone.
    const QList<bool> sides = m_sideBySide ? QList<bool>{false, true} : QList<bool>{model.landing};
    for (bool landing : sides) {
        auto* side = new QWidget(m_courtsHost);
        if (m_sideBySide)
            side->setMaximumWidth(250);
        auto* sideColumn = new QVBoxLayout(side);
        sideColumn->setContentsMargins(0, 0, 0, 0);
        sideColumn->setSpacing(6);
        if (m_sideBySide) {
            auto* heading = new BCTextLabel(landing ? QStringLiteral("Landed") : QStringLiteral("Started"),
                                            [] { return BC::Typography::subheadline(); }, BC::Colors::ink, side);
            heading->setFontAdjustment([](QFont& f) { f.setWeight(QFont::DemiBold); });
            sideColumn->addWidget(heading);
        }
        const QList<ZoneLine> lines = landing ? model.map->end : model.map->start;
        // Each side has its own maximum, so shades compare zones within one half and not across
        // the two.
        const qint64 max = ZoneHeat::maxCount(lines, model.skill, model.errors);
        const bool opens = bool(m_openCell);
        QPointer<ZoneHeatMaps> self(this);
        // The builder captures this pass's locals by reference, so it may run only while make is
        // running and must not be stored.
        sideColumn->addWidget(ZoneGrid::make(
            landing ? ZoneGrid::opponentHalf : ZoneGrid::ownHalf, !landing,
            [&, self](qint64 zone, QWidget* at) -> QWidget* {
                // Runs on a later click, so it holds copies and a guarded pointer to the widget.
                // It stays empty when no open callback was given, which leaves the zones without a
                // click handler.
                std::function<void()> select;
                if (opens)
                    select = [self, zone, landing] {
                        if (!self)
                            return;
                        if (const auto cell = self->cellFor(zone, landing))
                            self->m_openCell(*cell);
                    };
                return new HeatZoneCell(zone, lineOf(lines, zone), model.skill, model.errors, max, landing, select, at);
            },
            side));
        auto* caption = new BCTextLabel(ZoneHeat::caption(*model.map, landing, model.errors),
                                        [] { return BC::Typography::caption(); }, BC::Colors::muted, side);
        caption->setTextFormat(Qt::PlainText);
        caption->setWordWrap(true);
        sideColumn->addWidget(caption);
        m_courts->addWidget(side, m_sideBySide ? 0 : 1, Qt::AlignTop);
    }
    // The stretch takes up the spare width, so the two courts keep to the left.
    if (m_sideBySide)
        m_courts->addStretch(1);
}
