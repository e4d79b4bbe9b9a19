/*
 * Bundles a text and a URL with the kind of share, and spells out the coded word for each kind.
 */
#pragma once
#include "base/coding/Coding.h"

#include <QString>
#include <QUrl>
#include <array>

// The message and link the coach passes on to one invited guest.
struct GuestShare {
    enum class Kind { install, answer };

    Kind kind = Kind::install;
    QUrl url;
    QString text;
    bool operator==(const GuestShare&) const = default;

    static constexpr auto coding = coding::fields(coding::field("kind", &GuestShare::kind),
                                                  coding::field("url", &GuestShare::url),
                                                  coding::field("text", &GuestShare::text));
};

// The words are written out, not derived from the enumerator names, so a new Kind needs its pair
// here as well.
template <>
struct coding::Enum<GuestShare::Kind> {
    static constexpr std::array cases{std::pair{GuestShare::Kind::install, "INSTALL"},
                                      std::pair{GuestShare::Kind::answer, "ANSWER"}};
};
