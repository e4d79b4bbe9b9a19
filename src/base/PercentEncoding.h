#pragma once
#include <QString>
#include <QStringView>
#include <optional>

// Identifiers inserted into a request path: Unicode letters, marks and numbers
// stay, every other character becomes %XX per UTF-8 byte ("-" and "_" too, so
// "ab 12/x" → "ab%2012%2Fx"). None for "", ".", ".." and text that is not
// valid UTF-16 (a lone surrogate): the caller fails the call rather than
// sending a path that means something else.
std::optional<QString> percentEncodePathSegment(QStringView identifier);

enum class QueryEncoding {
    Alnum,   // as path segments: letters, marks, numbers kept ("2026%2D03%2D01T23%3A00%3A00Z")
    Report,  // letters, marks, numbers and "-_.~:" kept
    Library, // ASCII letters and digits and "-._~!$'()*,;:@" kept; space → %20
};

// One query value. None only for text that is not valid UTF-16. The empty
// value is allowed and stays empty.
std::optional<QString> percentEncodeQuery(QStringView value, QueryEncoding encoding);
