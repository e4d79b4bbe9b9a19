// Hostile bytes into the squad, league and match-rating decoders, the replies of opening,
// choosing and activating cards, and the answers derived from them: a DecodeError is fine,
// anything else is a bug.
#include "club/leagues/TeamLeague.h"
#include "matches/MatchRatings.h"
#include "squad/CardDefinition.h"
#include "squad/SideQuests.h"
#include "squad/SquadContracts.h"
#include "squad/SquadRoute.h"
#include "squad/SquadSlotState.h"

#include <QLocale>
#include <cstddef>
#include <cstdint>

namespace {

// Decodes the bytes as T, hands the value to use, then encodes it; the encoded result is dropped,
// so equality is not checked here. Only DecodeError is caught: any other exception from the three
// steps leaves the function and ends the run as a finding.
template <class T, class Use> void tryDecode(QByteArrayView bytes, Use use) {
    try {
        const T value = coding::decode<T>(bytes, coding::wire());
        use(value);
        (void)coding::encode(value, coding::wire());
    } catch (const coding::DecodeError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // No byte selects a decoder: each one gets the whole input in turn, and a refusal by one does
    // not stop the next.
    tryDecode<SquadHome>(bytes, [](const SquadHome& home) {
        (void)home.canOpenPack();
        (void)home.packHint();
        (void)home.packLine();
        (void)home.packProgress();
        (void)home.activeCard();
        (void)home.rules.attendanceTierSummary(QLocale(QLocale::English));
        // The training is optional, so it is tested before use. SquadSlotState gets the training's
        // own lockAt rather than the current time, so replaying an input passes the same argument.
        if (home.nextTraining) {
            (void)home.nextTraining->lockLeadText();
            (void)home.nextTraining->incomingLink(QStringLiteral("u"));
            (void)home.nextTraining->partnerName(QStringLiteral("u"), QStringLiteral("v"));
            (void)SquadSlotState(home, home.nextTraining->lockAt);
        }
    });
    tryDecode<SquadRoute>(bytes, [](const SquadRoute& route) {
        (void)route.reachableTokens();
        for (const auto& booking : route.activity)
            (void)booking.title();
    });
    tryDecode<SideQuests::Board>(bytes, [](const SideQuests::Board& board) {
        (void)board.unopenedPacks();
        (void)board.nearestStep();
        for (const auto& pack : board.packs)
            (void)pack.title();
    });
    tryDecode<SideQuests::Opened>(bytes, [](const SideQuests::Opened& opened) { (void)opened.pack.title(); });
    tryDecode<SideQuests::SettingsPayload>(bytes, [](const SideQuests::SettingsPayload&) {});
    // The same payload once more as an optional, which takes the decoder through its handling of
    // an optional top-level value.
    tryDecode<std::optional<SideQuests::SettingsPayload>>(bytes, [](const auto&) {});
    tryDecode<TeamLeague>(bytes, [](const TeamLeague&) {});
    tryDecode<MatchRatings>(bytes, [](const MatchRatings& ratings) {
        if (ratings.viewer.rating)
            (void)ratings.viewer.rating->disciplineSummary();
    });
    // A card's kind comes from the server: the sheet shows its catalogue entry.
    const auto showCard = [](const std::optional<QString>& kind) { (void)CardDefinition::fromKind(kind); };
    // The card may be absent here and is tested first; the choice below holds its card directly.
    tryDecode<APIContracts::PackPurchase>(bytes, [&](const APIContracts::PackPurchase& purchase) {
        if (purchase.card)
            showCard(purchase.card->type);
    });
    tryDecode<APIContracts::PackChoice>(bytes, [&](const APIContracts::PackChoice& choice) { showCard(choice.card.type); });
    tryDecode<APIContracts::CardActivation>(bytes, [](const APIContracts::CardActivation&) {});
    // The raw input also serves as a kind, so the lookup gets arbitrary text even when no decoder
    // accepted the bytes. The optional is engaged even for empty input.
    showCard(QString::fromUtf8(bytes));
    return 0;
}
