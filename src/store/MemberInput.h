#pragma once
// Checks of what a coach or a user types for members and deletions.
#include <QString>
#include <optional>

// A plausible e-mail address (callers pass the trimmed text): no whitespace, exactly one
// "@" with something before it, and a "." inside the domain (not only at its ends).
bool isValidEmail(const QString& text);

// The decimal digits of a typed confirmation code, in their order, as ASCII digits; every
// other character (spaces, dashes, fractions, Roman numerals, letters) is dropped.
QString deletionCodeDigits(const QString& typed);

// The six digits of an e-mailed code pasted or typed with words around them and spaces or
// dashes between them ("Code: 123 456"): none when the text is the digits alone, holds other
// than six, or has anything else among them.
std::optional<QString> codeDigitsAmongText(const QString& typed);

// A jersey number as typed: none when blank, else the trimmed text when it is a whole
// number 1–99 of ASCII digits (leading zeros allowed); throws the 400 refusal otherwise.
std::optional<QString> checkedJerseyNumber(const QString& typed);
