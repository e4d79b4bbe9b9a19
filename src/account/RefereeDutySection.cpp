/*
 * Lists the store's own referee duties and builds the list anew at each change. The constructor
 * subscribes to the store's signal and then fills the list once itself. refresh() empties the
 * layout first, then either hides the widget or turns each duty into a row and puts the rows into
 * one section.
 */
#include "account/RefereeDutySection.h"

#include "account/AccountWatch.h"
#include "account/RefereeRows.h"
#include "club/RefereeTexts.h"
#include "design/BCBadge.h"
#include "design/BCTextLabel.h"
#include "store/AppStore.h"

#include <QVBoxLayout>

RefereeDutySection::RefereeDutySection(AppStore& store, QWidget* parent) : QWidget(parent), m_store(store) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    AccountWatch::follow(this, store, {&AppStore::ownRefereeDutiesChanged}, [this] { refresh(); });
    refresh();
}

void RefereeDutySection::refresh() {
    const QList<OwnRefereeDuty> duties = m_store.ownRefereeDuties();
    // takeAt() gives up the layout item but leaves its widget alive, so both are deleted before
    // the new section goes in.
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_count = int(duties.size());
    // A hidden widget takes no room in its parent's layout, so an empty list leaves no gap.
    setVisible(!duties.isEmpty());
    if (duties.isEmpty())
        return;
    QList<QWidget*> rows;
    for (const OwnRefereeDuty& duty : duties) {
        auto* tile = refereerows::tile(0);
        const Referees::DayBadge badge = Referees::dayBadgeParts(duty.date);
        auto* weekday = new BCTextLabel(badge.weekday, [] {
            return BC::font(BC::TextStyle::caption2, QFont::DemiBold);
        }, BC::Colors::muted);
        auto* day = new BCTextLabel(badge.day, [] { return BC::Typography::headline(); }, BC::Colors::accent);
        for (BCTextLabel* part : {weekday, day}) {
            // Plain text keeps store data from being read as markup.
            part->setTextFormat(Qt::PlainText);
            part->setAlignment(Qt::AlignCenter);
            tile->layout()->addWidget(part);
        }
        rows << refereerows::row(QStringLiteral("referee-duty-") + duty.id, tile, duty.title, Referees::detailLine(duty),
                                 new BCBadge(Referees::label(duty.role), QStringLiteral("flag"), BCBadge::Tone::accent, true));
    }
    m_layout->addWidget(refereerows::section(tr("Referee duties"), rows));
}
