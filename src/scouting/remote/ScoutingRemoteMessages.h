/*
 * Declares everything the two sides may say to each other, as three variants: what the phone
 * enters, what it asks for, and what the host answers. Each alternative is a small struct with its
 * wire name and at most one payload, called _0, and static makers build the outer message from it.
 * An entry input travels inside a request, as its Input alternative. The functions in
 * ScoutingRemoteCoding turn whole requests and events into bytes and back; both sides must use the
 * same names and keys.
 */
#pragma once
// The messages between a phone (the remote) and the desktop (the host). The
// phone is a separately built application: these forms are the whole contract,
// so every type codes in both directions.
#include "base/coding/Coding.h"
#include "scouting/ScoutQuality.h"
#include "scouting/ScoutSide.h"
#include "scouting/ScoutSkill.h"
#include "scouting/ScoutingVideoCommand.h"
#include "scouting/remote/ScoutingRemoteSnapshot.h"
#include <QByteArray>
#include <QUuid>
#include <variant>

// Why a hello was turned down; it reaches the phone as the payload of Refused.
enum class ScoutingRemoteRefusal { wrongSecret, wrongUser, busy };

// The strings are the wire form, independent of the enumerators' order. A new refusal needs its
// pair here as well, and a phone that knows the word.
template <> struct coding::Enum<ScoutingRemoteRefusal> {
    static constexpr std::array cases{std::pair{ScoutingRemoteRefusal::wrongSecret, "wrongSecret"},
                                      std::pair{ScoutingRemoteRefusal::wrongUser, "wrongUser"},
                                      std::pair{ScoutingRemoteRefusal::busy, "busy"}};
};

// Hashes the number behind the enumerator, so equal refusals hash alike for the same seed.
inline size_t qHash(ScoutingRemoteRefusal refusal, size_t seed = 0) {
    return ::qHash(int(refusal), seed);
}

// One entry input of the remote. Numbers pass unchanged (64-bit) to the workspace.
struct ScoutingRemoteInput {
    // The pattern for every alternative with a payload: a name, a default-initialised _0 and a
    // field table that binds the key "_0" to the member. The default is a starting value for
    // decoding and says nothing about what the phone chose.
    struct Side {
        static constexpr auto name = "side";
        ScoutSide _0 = ScoutSide::home;
        bool operator==(const Side&) const = default;
        static constexpr auto coding = coding::fields(coding::field("_0", &Side::_0));
    };
    // The number is neither checked nor narrowed here, so zero, negative and very large values all
    // decode; whoever applies the input has to judge them.
    struct Player {
        static constexpr auto name = "player";
        qint64 _0 = 0;
        bool operator==(const Player&) const = default;
        static constexpr auto coding = coding::fields(coding::field("_0", &Player::_0));
    };
    // A separate alternative, so that no number has to stand for "no player". It has no payload
    // and therefore no field table.
    struct ClearPlayer {
        static constexpr auto name = "clearPlayer";
        bool operator==(const ClearPlayer&) const = default;
    };
    struct Skill {
        static constexpr auto name = "skill";
        ScoutSkill _0 = ScoutSkill::serve;
        bool operator==(const Skill&) const = default;
        static constexpr auto coding = coding::fields(coding::field("_0", &Skill::_0));
    };
    struct Quality {
        static constexpr auto name = "quality";
        ScoutQuality _0 = ScoutQuality::ok;
        bool operator==(const Quality&) const = default;
        static constexpr auto coding = coding::fields(coding::field("_0", &Quality::_0));
    };
    // As with Player, no range is enforced on either zone at this level.
    struct StartZone {
        static constexpr auto name = "startZone";
        qint64 _0 = 0;
        bool operator==(const StartZone&) const = default;
        static constexpr auto coding = coding::fields(coding::field("_0", &StartZone::_0));
    };
    struct EndZone {
        static constexpr auto name = "endZone";
        qint64 _0 = 0;
        bool operator==(const EndZone&) const = default;
        static constexpr auto coding = coding::fields(coding::field("_0", &EndZone::_0));
    };
    struct Confirm {
        static constexpr auto name = "confirm";
        bool operator==(const Confirm&) const = default;
    };
    struct Undo {
        static constexpr auto name = "undo";
        bool operator==(const Undo&) const = default;
    };

    // Exactly one alternative is held, and there is no empty one: a default-made input would be
    // Side with home. Keep Side first unless that default may change.
    std::variant<Side, Player, ClearPlayer, Skill, Quality, StartZone, EndZone, Confirm, Undo> value;

    // Compares the alternative first and then its payload, so player(3) and startZone(3) differ
    // although both carry 3.
    bool operator==(const ScoutingRemoteInput&) const = default;

    // The makers spare callers the nested braces: player(7) gives an input whose variant holds
    // Player with _0 equal to 7.
    static ScoutingRemoteInput side(ScoutSide s) { return {Side{s}}; }
    static ScoutingRemoteInput player(qint64 n) { return {Player{n}}; }
    static ScoutingRemoteInput clearPlayer() { return {ClearPlayer{}}; }
    static ScoutingRemoteInput skill(ScoutSkill k) { return {Skill{k}}; }
    static ScoutingRemoteInput quality(ScoutQuality q) { return {Quality{q}}; }
    static ScoutingRemoteInput startZone(qint64 z) { return {StartZone{z}}; }
    static ScoutingRemoteInput endZone(qint64 z) { return {EndZone{z}}; }
    static ScoutingRemoteInput confirm() { return {Confirm{}}; }
    static ScoutingRemoteInput undo() { return {Undo{}}; }

    // The coding of this message and the two below is out of line (ScoutingRemoteMessages.cpp):
    // each variant's coding is compiled once there, not in every file reading this header.
    static ScoutingRemoteInput decode(coding::Reader& r);
    void encode(coding::Writer& w) const;
};

// Remote to host.
struct ScoutingRemoteRequest {
    // What a phone says about itself before it is admitted. The secret, user and remote identifier
    // are there to be checked; the device name is what the host can show for the phone. All four
    // are plain values here, and nothing in this type verifies them.
    struct Hello {
        QString secret;
        QString userID;
        QUuid remoteID;
        QString deviceName;
        bool operator==(const Hello&) const = default;
        static constexpr auto coding = coding::fields(
            coding::field("secret", &Hello::secret), coding::field("userID", &Hello::userID),
            coding::field("remoteID", &Hello::remoteID), coding::field("deviceName", &Hello::deviceName));
    };

    // Wraps Hello so that its four fields sit under "_0" like any other payload, while Hello
    // itself stays a plain struct that the host can pass around.
    struct HelloCase {
        static constexpr auto name = "hello";
        Hello _0;
        bool operator==(const HelloCase&) const = default;
        static constexpr auto coding = coding::fields(coding::field("_0", &HelloCase::_0));
    };
    struct Input {
        static constexpr auto name = "input";
        // The initialiser only gives the member a valid value; decode builds the struct from the
        // payload it read, and a missing payload does not turn into a confirm.
        ScoutingRemoteInput _0 = ScoutingRemoteInput::confirm();
        bool operator==(const Input&) const = default;
        // Hand-written: the payload has no empty value to start a table decode from.
        static Input decode(coding::Reader& r);
        void encode(coding::Writer& w) const;
    };
    // Coded by hand in the same way as Input, with the payload under "_0".
    struct Video {
        static constexpr auto name = "video";
        ScoutingVideoCommand _0 = ScoutingVideoCommand::togglePlayback();
        bool operator==(const Video&) const = default;
        static Video decode(coding::Reader& r);
        void encode(coding::Writer& w) const;
    };
    struct AwardPoint {
        static constexpr auto name = "awardPoint";
        ScoutSide _0 = ScoutSide::home;
        bool operator==(const AwardPoint&) const = default;
        static constexpr auto coding = coding::fields(coding::field("_0", &AwardPoint::_0));
    };
    struct Bye {
        static constexpr auto name = "bye";
        bool operator==(const Bye&) const = default;
    };

    // A default-made request would hold the first alternative, a hello with empty strings and a
    // null identifier, so build requests through the makers below.
    std::variant<HelloCase, Input, Video, AwardPoint, Bye> value;

    bool operator==(const ScoutingRemoteRequest&) const = default;

    static ScoutingRemoteRequest hello(Hello h) { return {HelloCase{std::move(h)}}; }
    static ScoutingRemoteRequest input(ScoutingRemoteInput i) { return {Input{std::move(i)}}; }
    static ScoutingRemoteRequest video(ScoutingVideoCommand c) { return {Video{std::move(c)}}; }
    static ScoutingRemoteRequest awardPoint(ScoutSide s) { return {AwardPoint{s}}; }
    static ScoutingRemoteRequest bye() { return {Bye{}}; }

    static ScoutingRemoteRequest decode(coding::Reader& r);
    void encode(coding::Writer& w) const;
};

// Host to remote.
struct ScoutingRemoteEvent {
    // Carries a full snapshot, so an admitted phone has a picture to show without waiting for a
    // separate Snapshot event.
    struct Accepted {
        static constexpr auto name = "accepted";
        ScoutingRemoteSnapshot _0;
        bool operator==(const Accepted&) const = default;
        static constexpr auto coding = coding::fields(coding::field("_0", &Accepted::_0));
    };
    struct Refused {
        static constexpr auto name = "refused";
        ScoutingRemoteRefusal _0 = ScoutingRemoteRefusal::wrongSecret;
        bool operator==(const Refused&) const = default;
        static constexpr auto coding = coding::fields(coding::field("_0", &Refused::_0));
    };
    struct Snapshot {
        static constexpr auto name = "snapshot";
        ScoutingRemoteSnapshot _0;
        bool operator==(const Snapshot&) const = default;
        static constexpr auto coding = coding::fields(coding::field("_0", &Snapshot::_0));
    };
    // No reason travels with it: the phone learns only that the session is over.
    struct Ended {
        static constexpr auto name = "ended";
        bool operator==(const Ended&) const = default;
    };

    // The alternatives are told apart by type, which is why Accepted and Snapshot can carry the
    // same payload and still mean different things.
    std::variant<Accepted, Refused, Snapshot, Ended> value;

    bool operator==(const ScoutingRemoteEvent&) const = default;

    static ScoutingRemoteEvent accepted(ScoutingRemoteSnapshot s) { return {Accepted{std::move(s)}}; }
    static ScoutingRemoteEvent refused(ScoutingRemoteRefusal r) { return {Refused{r}}; }
    static ScoutingRemoteEvent snapshot(ScoutingRemoteSnapshot s) { return {Snapshot{std::move(s)}}; }
    static ScoutingRemoteEvent ended() { return {Ended{}}; }

    static ScoutingRemoteEvent decode(coding::Reader& r);
    void encode(coding::Writer& w) const;
};

// The wire text of one message: compact UTF-8 JSON. Decoding throws coding::DecodeError,
// encoding coding::EncodeError.
namespace ScoutingRemoteCoding {
// The view is only read during the call. Bytes that do not form a request end in the exception, so
// a caller taking messages from the network has to catch it.
ScoutingRemoteRequest decodeRequest(QByteArrayView message);
QByteArray encodeRequest(const ScoutingRemoteRequest& request);
ScoutingRemoteEvent decodeEvent(QByteArrayView message);
QByteArray encodeEvent(const ScoutingRemoteEvent& event);
} // namespace ScoutingRemoteCoding
