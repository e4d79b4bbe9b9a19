/*
 * Builds two grids of checkable zone buttons over one ScoutingWorkspace, which holds the choice
 * itself. A click goes to the workspace as a start or end zone input, and refresh then redraws
 * both grids from the pending touch, so a button does not decide its own state. The class connects
 * to no signal of the workspace, so code that changes the pending touch or the step another way
 * has to call refresh. sizeParts and refresh read the captions and button lists that makeGroup
 * fills, and so run after both groups exist.
 */
#include "scouting/ui/ScoutZonePickers.h"

#include "design/BCComponentKit.h"
#include "scouting/ScoutCourtGeometry.h"
#include "scouting/ui/ScoutingUiKit.h"
#include "scouting/workspace/ScoutingWorkspace.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

ScoutZonePickers::ScoutZonePickers(ScoutingWorkspace& workspace, QWidget* parent)
    : QWidget(parent), m_workspace(workspace) {
    setObjectName(QStringLiteral("scoutZonePickers"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(makeGroup(true));
    row->addWidget(makeGroup(false));
    row->addStretch();
    sizeParts();
    refresh();
    // The captions take the current step's weight again in the new size's font.
    BCKit::onTypeSizeChanged(this, [this] {
        sizeParts();
        refresh();
    });
}

// 36 by 32 zones, or what the number needs at a larger text size; each caption as wide as its
// text in its bold (the current step's) face.
void ScoutZonePickers::sizeParts() {
    // Measuring in bold keeps the grids from shifting when a caption turns bold at its step. A
    // bold text 25 pixels wide gives 29 and so the minimum of 34; one of 40 gives 44.
    const QFontMetrics captionBold(BC::font(BC::TextStyle::caption, QFont::Bold));
    for (QLabel* label : {m_fromCaption, m_toCaption})
        label->setFixedWidth(std::max(34, captionBold.horizontalAdvance(label->text()) + 4));
    const QFontMetrics metrics(zoneFont());
    // The minimum holds until the font outgrows it: a digit 9 pixels wide needs 25 and gets 36,
    // one 24 wide gets 40.
    for (const auto* zones : {&m_from, &m_to})
        for (const auto& [toggle, zone] : *zones)
            toggle->setFixedSize(std::max(36, metrics.horizontalAdvance(QString::number(zone)) + 16),
                                 std::max(32, metrics.height() + 8));
}

// Serves both the buttons and the measuring in sizeParts, so size and text cannot drift apart.
QFont ScoutZonePickers::zoneFont() {
    return BC::font(BC::TextStyle::subheadline, QFont::DemiBold);
}

QWidget* ScoutZonePickers::makeGroup(bool from) {
    auto* group = new QWidget(this);
    auto* layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const QString caption = from ? QStringLiteral("From") : QStringLiteral("To");
    QLabel* label = makeScoutLabel(caption, [] { return BC::font(BC::TextStyle::caption, QFont::Normal); },
                                   BC::Assets::secondaryText, group);
    layout->addWidget(label, 0, Qt::AlignTop);
    (from ? m_fromCaption : m_toCaption) = label;
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const auto& rows = ScoutCourtGeometry::zoneRows();
    for (int r = 0; r < int(rows.size()); ++r) {
        for (int c = 0; c < int(rows[r].size()); ++c) {
            const qint64 zone = rows[r][c];
            // The entry bar's own buttons: the chosen zone in the rally colour, as a chosen team.
            auto* toggle = new ScoutEntryButton(QString::number(zone), &ScoutZonePickers::zoneFont, group);
            toggle->setCheckable(true);
            toggle->setObjectName(QStringLiteral("scout") + caption + QStringLiteral("Zone-") + QString::number(zone));
            toggle->setAccessibleName(caption + QStringLiteral(" Zone ") + QString::number(zone));
            // A checkable button flips itself on a click. The refresh after the input sets it back
            // to what the workspace now holds, also when the input changed nothing. setChecked
            // does not emit clicked, so the redraw sends no further input.
            connect(toggle, &QAbstractButton::clicked, this, [this, from, zone] {
                m_workspace.input(from ? ScoutingInput::startZone(zone) : ScoutingInput::endZone(zone));
                refresh();
            });
            grid->addWidget(toggle, r, c);
            (from ? m_from : m_to).append({toggle, zone});
        }
    }
    layout->addLayout(grid);
    return group;
}

void ScoutZonePickers::refresh() {
    const PendingTouch pending = m_workspace.pending();
    const ScoutingStep step = m_workspace.step();
    const bool zones = takesZones(pending.skill);
    setEnabled(zones);
    setToolTip(zones ? QStringLiteral("Click a Zone, or type it after the Quality")
                     : QStringLiteral("Only serves and attacks have Zones"));
    const auto caption = [](QLabel* label, bool current) {
        QFont font = BC::font(BC::TextStyle::caption, current ? QFont::Bold : QFont::Normal);
        label->setFont(font);
        setScoutLabelColor(label, current ? BC::Assets::primaryText : BC::Assets::secondaryText);
    };
    caption(m_fromCaption, step.value == ScoutingStep::startZone);
    caption(m_toCaption, step.value == ScoutingStep::endZone);
    for (const auto& [toggle, zone] : m_from) {
        // Every button is set both ways, which clears the earlier choice. With a pending start
        // zone of 4 only button 4 is checked; with none, no button is.
        toggle->setChecked(pending.startZone && *pending.startZone == zone);
        toggle->setChosen(toggle->isChecked());
    }
    for (const auto& [toggle, zone] : m_to) {
        toggle->setChecked(pending.endZone && *pending.endZone == zone);
        toggle->setChosen(toggle->isChecked());
    }
}
