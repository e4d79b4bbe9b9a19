#include "account/RefereeDutySection.h"

#include "account/AccountWatch.h"
#include "account/FullWidthRowStyle.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/ScreenContent.h"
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
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_count = int(duties.size());
    setVisible(!duties.isEmpty());
    if (duties.isEmpty())
        return;
    auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const OwnRefereeDuty& duty : duties) {
        auto* texts = new QWidget;
        auto* column = new QVBoxLayout(texts);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        auto* title = new BCTextLabel(duty.title, [] { return BC::Typography::body(); }, BC::Colors::ink);
        title->setTextFormat(Qt::PlainText);
        QString when = duty.date + QStringLiteral(" ") + duty.time;
        if (duty.hall)
            when += QStringLiteral(" · ") + *duty.hall;
        auto* detail = new BCTextLabel(when, [] { return BC::Typography::footnote(); }, BC::Colors::muted);
        detail->setTextFormat(Qt::PlainText);
        column->addWidget(title);
        column->addWidget(detail);
        rows->addWidget(fullWidthRowStyle(texts));
    }
    m_layout->addWidget(new SurfaceSection(tr("Referee duties"), {card}));
}
