/*
 * Derives what the squad screen says and allows from one decoded SquadHome, without changing it.
 * canOpenPack(), packLine() and packHint() rest on the same three conditions (no pending offer,
 * room in the hand, enough tokens), so a change to one has to be carried into the others. The
 * training helpers walk the links in the given order and the first match wins. An absent optional
 * gives an empty result or a fallback, not an error.
 */
#include "squad/SquadHome.h"
#include "base/Counted.h"

#include <QStringList>
#include <cmath>
#include <limits>

namespace {

const QString kInventory = QStringLiteral("INVENTORY");
const QString kActive = QStringLiteral("ACTIVE");

} // namespace

// Only a card in the inventory counts; one that is already active no longer lifts the hand limit
// in canOpenPack().
bool SquadHome::holdsSettersChoice() const {
    return std::any_of(cards.begin(), cards.end(), [](const Card& card) {
        return card.type == QLatin1StringView(SquadCardType::settersChoice) && card.status == kInventory;
    });
}

bool SquadHome::canOpenPack() const {
    // The cap counts every card in the list, whatever its status. A held Setter's Choice waives
    // it: with a cap of 5 and 5 cards, a pack can still be opened if one of them is that card.
    return tokenBalance >= rules.standardPackCost && !pendingPackOffer &&
           (cards.size() < rules.inventoryCap || holdsSettersChoice());
}

qint64 SquadHome::nextAttendanceTokens() const {
    return attendance ? attendance->nextAttendanceTokens : rules.attendanceTokens;
}

double SquadHome::packProgress() const {
    // The floor of 1 keeps a cost of zero or less from dividing by zero or turning the sign. A
    // balance of 150 at cost 100 gives 1.5, so a bar has to clamp for itself.
    const double cost = rules.standardPackCost >= 2 ? double(rules.standardPackCost) : 1.0;
    return double(tokenBalance) / cost;
}

QString SquadHome::packLine() const {
    if (canOpenPack())
        return holdsSettersChoice() ? QStringLiteral("Open two-choice pack") : QStringLiteral("Ready to open");
    if (pendingPackOffer)
        return QStringLiteral("Choose your card");
    if (cards.size() >= rules.inventoryCap && !holdsSettersChoice())
        return QStringLiteral("Hand full");
    qint64 missing = 0;
    // Past the checks above, the balance must be below the cost. The difference is therefore
    // positive and can overflow only upwards, which is why the maximum is the right end.
    if (__builtin_sub_overflow(rules.standardPackCost, tokenBalance, &missing))
        missing = std::numeric_limits<qint64>::max();
    if (nextAttendanceTokens() >= missing)
        return QStringLiteral("Ready after the next training");
    return QString::number(missing) + QStringLiteral(" to go");
}

std::optional<QString> SquadHome::packHint() const {
    // Tested in the same order as in packLine(), so that tile and hint name the same obstacle when
    // several apply.
    if (pendingPackOffer)
        return QStringLiteral("Choose one card from your open pack first.");
    if (cards.size() >= rules.inventoryCap && !holdsSettersChoice())
        return QStringLiteral("You hold %1 cards. Use one before opening another pack.")
            .arg(rules.inventoryCap);
    if (tokenBalance < rules.standardPackCost) {
        // Both figures come from the server; a gap past the 64-bit range stays at its end.
        qint64 gap = 0;
        if (__builtin_sub_overflow(rules.standardPackCost, tokenBalance, &gap))
            gap = std::numeric_limits<qint64>::max();
        return counted(gap, QStringLiteral("more Squad Token"), QStringLiteral("more Squad Tokens")) +
               QStringLiteral(" to your next pack.");
    }
    return std::nullopt;
}

// Looks at the status alone; unlike Card::isActive() it also returns a card bound to a different
// event.
std::optional<SquadHome::Card> SquadHome::activeCard() const {
    for (const Card& card : cards)
        if (card.status == kActive)
            return card;
    return std::nullopt;
}

std::optional<SquadHome::Card> SquadHome::unplayedLifeline() const {
    // Accepts any status but ACTIVE, which is wider than the INVENTORY test in
    // holdsSettersChoice().
    for (const Card& card : cards)
        if (card.type == QLatin1StringView(SquadCardType::liberoLifeline) && card.status != kActive)
            return card;
    return std::nullopt;
}

bool SquadHome::Card::isActive(const SquadHome& home) const {
    if (status != kActive)
        return false;
    if (!activatedEventId)
        return true;
    // A card bound to an event is not active here when there is no next training to compare with.
    return home.nextTraining && *activatedEventId == home.nextTraining->id;
}

QString SquadHome::NextTraining::lockLeadText() const {
    // Rounds to whole minutes first, so 90 seconds read as "2 minutes". Hours appear only for
    // exact multiples: 120 gives "2 hours", 90 stays "90 minutes". A lock after the start gives "0
    // minutes".
    const double minutes = std::round(double(lockAt.msecsTo(date)) / 60000.0); // halves away from zero
    const qint64 m = qint64(minutes);
    if (m < 0)
        return QStringLiteral("0 minutes");
    if (m == 1)
        return QStringLiteral("1 minute");
    if (m < 60 || m % 60 != 0)
        return QStringLiteral("%1 minutes").arg(m);
    if (m == 60)
        return QStringLiteral("1 hour");
    return QStringLiteral("%1 hours").arg(m / 60);
}

std::optional<QString> SquadHome::NextTraining::partnerName(const QString& memberID,
                                                            const std::optional<QString>& excluding) const {
    if (!links)
        return std::nullopt;
    for (const ChemistryLink& link : *links) {
        // Skips only links this person played. With A excluded, a link from A to B leaves B
        // without a partner, while a link from C to A still gives C the partner A.
        if (excluding && link.userId == *excluding)
            continue;
        if (link.userId == memberID)
            return link.teammateName;
        if (link.teammateId == memberID)
            return link.userName;
    }
    return std::nullopt;
}

std::optional<SquadHome::ChemistryLink>
SquadHome::NextTraining::incomingLink(const std::optional<QString>& viewerID) const {
    if (!viewerID || !links)
        return std::nullopt;
    // The second test passes over a link in which the viewer is on both sides.
    for (const ChemistryLink& link : *links)
        if (link.teammateId == *viewerID && link.userId != *viewerID)
            return link;
    return std::nullopt;
}

QList<TeammateOption>
SquadHome::NextTraining::teammateOptions(const QList<Attendee>& attendees,
                                         const std::optional<QString>& excluding) const {
    QList<TeammateOption> options;
    for (const Attendee& attendee : attendees) {
        if (attendee.status != ResponseStatus::going || attendee.user.isGuest)
            continue;
        if (excluding && attendee.user.id == *excluding)
            continue;
        // The same exclusion goes to partnerName(), so a link that person played does not mark its
        // teammate as taken.
        options.append({attendee, partnerName(attendee.user.id, excluding)});
    }
    return options;
}

std::optional<QString> SquadHome::Rules::attendanceTierSummary(const QLocale& locale) const {
    if (!attendanceTiers)
        return std::nullopt;
    QStringList sentences;
    const auto& tiers = *attendanceTiers;
    for (qsizetype i = 0; i < tiers.size(); ++i) {
        const SquadAttendanceTier& tier = tiers[i];
        // A tier ends one below the next one's minimum: minimums 1, 3 and 5 give "1–2", "3–4" and
        // "5+". This relies on the server sending them in ascending order.
        const QString range =
            i + 1 < tiers.size()
                ? QStringLiteral("%1\u2013%2").arg(tier.minimumStreak).arg(tiers[i + 1].minimumStreak - 1)
                : QStringLiteral("%1+").arg(tier.minimumStreak);
        // Fractions are cut, not rounded: 10 tokens times 1.25 is 12.5 and reads as 12. The bound
        // of 9.2e18 below lies just under the qint64 maximum, as casting a larger double would be
        // undefined.
        const double product = std::trunc(double(attendanceTokens) * tier.multiplier);
        // Out of range products are written as the nearest representable whole number.
        const QString tokens = std::isfinite(product) && std::abs(product) < 9.2e18
                                   ? QString::number(qint64(product))
                                   : QString::number(product, 'f', 0);
        sentences << range + QStringLiteral(" consecutive trainings: ") + tokens +
                         QStringLiteral(" tokens (\u00d7") +
                         locale.toString(tier.multiplier, 'g', QLocale::FloatingPointShortest) +
                         QStringLiteral(").");
    }
    return sentences.join(u' ');
}
