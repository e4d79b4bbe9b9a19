#pragma once
// The one form of an e-mail address that the client sends and the backend keys on: the
// address trimmed, composed (NFC) and lower-cased letter by letter (each letter's simple
// lower case). One address has one form, so that every spelling of it meets the same
// limits and finds the same account.
//
// An address whose compatibility form with case folding differs from that form is refused:
// it has a letter that another address spells otherwise ("ſ" for "s", a full-width "ｃ" for
// "c", "İ", "µ"), so two spellings would reach one person through two doors. So is an address
// without one "@" between a name and a domain (whose labels are none of them empty: no dot
// at its end), one longer than an address can be (254 characters), or one holding a space,
// a control, an invisible format character or any other character drawn as nothing.
#include <QString>
#include <optional>

namespace EmailAddress {

// The longest address there can be (RFC 5321's path, less its angle brackets).
inline constexpr qsizetype longestAddress = 254;

// The address's one form, or none when it is refused.
std::optional<QString> normalised(const QString& address);

// What to send for a typed address: its one form, or the address trimmed when it has none
// (the service then refuses it with its own answer).
QString forSending(const QString& address);

} // namespace EmailAddress
