/*
 * Lists the store's own referee licences, each with its level, number, validity and state. As with
 * the duties, the constructor follows the store's signal and fills the list once, and refresh()
 * discards the old section before it builds the next. The two static text functions read nothing
 * from the widget.
 */
#include "account/RefereeLicenceSection.h"
#include "base/DateFieldFormat.h"

#include "account/AccountWatch.h"
#include "account/RefereeRows.h"
#include "club/RefereeTexts.h"
#include "design/BCBadge.h"
#include "design/BCTextLabel.h"
#include "store/AppStore.h"

#include <QLocale>
#include <QVBoxLayout>

RefereeLicenceSection::RefereeLicenceSection(AppStore& store, QWidget* parent) : QWidget(parent), m_store(store) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    AccountWatch::follow(this, store, {&AppStore::ownRefereeLicencesChanged}, [this] { refresh(); });
    refresh();
}

QString RefereeLicenceSection::licenceTitle(RefereeLicenceLevel level) {
    // The scorer licence has a whole title of its own, so translators get it as one phrase instead
    // of a level put into "%1 licence".
    if (level == RefereeLicenceLevel::scorer)
        return tr("Scorer licence");
    return tr("%1 licence").arg(Referees::label(level));
}

QString RefereeLicenceSection::validityText(const OwnRefereeLicence& licence) {
    // Without a date from dayDate() the text is "No expiry date"; with the number 123 as well, the
    // line reads "123 · No expiry date".
    const std::optional<QDateTime> until = Referees::dayDate(licence.validUntil);
    const QString validity = until ? tr("Valid until %1").arg(abbreviatedDateText(*until))
                                   : tr("No expiry date");
    if (licence.number)
        return *licence.number + QStringLiteral(" \u00b7 ") + validity;
    return validity;
}

void RefereeLicenceSection::refresh() {
    const QList<OwnRefereeLicence> licences = m_store.ownRefereeLicences();
    while (QLayoutItem* item = m_layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Set before the early return, so shownCount() gives 0 for an empty list. The title is set
    // after it and keeps its last text.
    m_count = int(licences.size());
    setVisible(!licences.isEmpty());
    if (licences.isEmpty())
        return;
    m_title = licences.size() == 1 ? tr("Referee licence") : tr("Referee licences");
    QList<QWidget*> rows;
    for (const OwnRefereeLicence& licence : licences) {
        const bool scorer = licence.level == RefereeLicenceLevel::scorer;
        // The scorer label gets 6 points on either side, which makes its tile at least 56 wide
        // instead of 44.
        auto* tile = refereerows::tile(scorer ? 6 : 0);
        auto* level = new BCTextLabel(Referees::label(licence.level), [] {
            QFont f = BC::Typography::headline();
            f.setStyleHint(QFont::Monospace);
            return f;
        }, BC::Colors::accent);
        level->setTextFormat(Qt::PlainText);
        level->setAlignment(Qt::AlignCenter);
        tile->layout()->addWidget(level);
        // There is no default case: a new state needs its own badge here, because row() adds the
        // badge to its layout without a null check.
        BCBadge* badge = nullptr;
        switch (licence.state) {
        case RefereeLicenceState::valid:
            badge = new BCBadge(tr("Valid"), QStringLiteral("checkmark.circle"), BCBadge::Tone::success, true);
            break;
        case RefereeLicenceState::refresherDue:
            badge = new BCBadge(tr("Refresher due"), QStringLiteral("clock.badge.exclamationmark"), BCBadge::Tone::warning,
                                true);
            break;
        case RefereeLicenceState::expired:
            badge = new BCBadge(tr("Expired"), QStringLiteral("xmark.circle"), BCBadge::Tone::danger, true);
            break;
        }
        rows << refereerows::row(QStringLiteral("referee-licence-") + licence.id, tile, licenceTitle(licence.level),
                                 validityText(licence), badge);
    }
    m_layout->addWidget(refereerows::section(m_title, rows));
}
