#include "account/RefereeLicenceSection.h"

#include "account/AccountWatch.h"
#include "account/FullWidthRowStyle.h"
#include "design/BCSurface.h"
#include "design/BCTextLabel.h"
#include "design/ScreenContent.h"
#include "store/AppStore.h"

#include <QVBoxLayout>

namespace {
QString refereeLicenceLine(const OwnRefereeLicence& licence) {
    QString line = QObject::tr("Level %1").arg(coding::raw(licence.level));
    if (licence.number)
        line += QStringLiteral(" · ") + *licence.number;
    if (licence.validUntil)
        line += QStringLiteral(" · ") + QObject::tr("valid until %1").arg(*licence.validUntil);
    return line;
}
} // namespace

RefereeLicenceSection::RefereeLicenceSection(AppStore& store, QWidget* parent) : QWidget(parent), m_store(store) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    AccountWatch::follow(this, store, {&AppStore::ownRefereeLicencesChanged}, [this] { refresh(); });
    refresh();
}

void RefereeLicenceSection::refresh() {
    const QList<OwnRefereeLicence> licences = m_store.ownRefereeLicences();
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_count = int(licences.size());
    setVisible(!licences.isEmpty());
    if (licences.isEmpty())
        return;
    m_title = licences.size() == 1 ? tr("Referee licence") : tr("Referee licences");
    auto* card = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16);
    auto* rows = new QVBoxLayout(card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const OwnRefereeLicence& licence : licences) {
        auto* text = new BCTextLabel(refereeLicenceLine(licence), [] { return BC::Typography::body(); }, BC::Colors::ink);
        text->setTextFormat(Qt::PlainText);
        rows->addWidget(fullWidthRowStyle(text));
    }
    m_layout->addWidget(new SurfaceSection(m_title, {card}));
}
