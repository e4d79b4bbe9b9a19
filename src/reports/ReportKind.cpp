/*
 * Gives each report kind its wire text, title and symbol name, and reads a kind back from wire
 * text. Both wire directions use the one coding::Enum table in the header, so they stay in step.
 * Titles and symbol names come from separate switches, and a new kind needs a case in both.
 */
#include "reports/ReportKind.h"

namespace Report {

QString rawValue(Kind kind) {
    return coding::raw(kind);
}

std::optional<Kind> kindFromRawValue(QStringView text) {
    return coding::fromRaw<Kind>(text);
}

QString title(Kind kind) {
    switch (kind) {
    case Kind::boxScore: return QStringLiteral("Box score");
    case Kind::serve: return QStringLiteral("Serve");
    case Kind::reception: return QStringLiteral("Reception");
    case Kind::attack: return QStringLiteral("Attack");
    case Kind::defense: return QStringLiteral("Defense");
    case Kind::pointDifferential: return QStringLiteral("Point differential");
    case Kind::sideOut: return QStringLiteral("Side-out by rotation");
    }
    // With no default case, a compiler can warn about an unhandled kind; a value outside the
    // enumeration gets a null string.
    return {};
}

QString systemImage(Kind kind) {
    switch (kind) {
    case Kind::boxScore: return QStringLiteral("tablecells");
    case Kind::serve: return QStringLiteral("arrow.up.forward");
    case Kind::reception: return QStringLiteral("arrow.down.to.line");
    case Kind::attack: return QStringLiteral("bolt");
    case Kind::defense: return QStringLiteral("shield.lefthalf.filled");
    case Kind::pointDifferential: return QStringLiteral("plusminus");
    case Kind::sideOut: return QStringLiteral("arrow.triangle.2.circlepath");
    }
    return {};
}

} // namespace Report
