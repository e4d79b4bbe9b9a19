/*
 * Fixes the JSON shape of pack and card activation bodies. Answers are decoded, with missing
 * fields reported by kind and path, while requests are encoded and compared. Both directions go
 * through coding::wire(), so a renamed key or an optional field made required fails here.
 */
#include "squad/SquadContracts.h"

#include "base/CodingTestSupport.h"

using Kind = coding::DecodeError::Kind;
using namespace APIContracts;

namespace {

TEST(SquadWriteBodies, PackAnswersCarryACardOrAnOffer) {
    expectRoundTrip<PackPurchase>(
        R"({"card":{"id":"c","type":"ACE_SERVE"}})", coding::wire(),
        PackPurchase{PackPurchase::Card{"c", "ACE_SERVE", std::nullopt}, std::nullopt});
    const auto offered = coding::decode<PackPurchase>(
        QByteArrayView(R"({"card":null,"offer":{"id":"o","options":[{"type":"ACE_SERVE","rarity":"RARE"},)"
                       R"({"type":"CHOOSE_TEAMMATE","rarity":"COMMON"}]}})"),
        coding::wire());
    // A null card and a missing one read the same: compare the empty object below, which decodes
    // to a default PackPurchase.
    EXPECT_EQ(offered.card, std::nullopt);
    ASSERT_TRUE(offered.offer);
    EXPECT_EQ(offered.offer->options.size(), 2);
    EXPECT_EQ(coding::decode<PackPurchase>(QByteArrayView("{}"), coding::wire()), PackPurchase{});

    expectErrors<PackPurchase>({{R"({"offer":{"id":"o"}})", Kind::KeyNotFound, "offer.options"}});
    expectErrors<PackChoice>({
        {R"({})", Kind::KeyNotFound, "card"},
        {R"({"card":{"id":"c"}})", Kind::KeyNotFound, "card.type"},
    });
    // An explicit null for a required field is ValueNotFound, unlike a missing key.
    expectErrors<CardActivation>(
        {{R"({"card":{"id":"c","status":null}})", Kind::ValueNotFound, "card.status"}});
}

TEST(SquadWriteBodies, RequestsLeaveAnAbsentTeammateOut) {
    const struct {
        QJsonValue written;
        const char* expected;
    } rows[] = {
        {coding::encodeJson(ActivationRequest{"c", std::nullopt}, coding::wire()), R"({"cardId":"c"})"},
        {coding::encodeJson(ActivationRequest{"c", QStringLiteral("u")}, coding::wire()),
         R"({"cardId":"c","teammateId":"u"})"},
        {coding::encodeJson(PackChoiceRequest{"o", 0}, coding::wire()), R"({"offerId":"o","choiceIndex":0})"},
    };
    // Compares parsed values, so key order plays no part.
    for (const auto& row : rows)
        EXPECT_EQ(row.written, parsed(row.expected)) << row.expected;
}

} // namespace
