/*
 * Pins the exact text forms used for names, paths and queries: percent encoding of path segments
 * and query values, Base64 for file names, and UUIDs. Percent encoding and UUID parsing answer
 * nullopt for input they refuse, such as half a surrogate pair or a UUID in braces, instead of
 * returning altered text. The tests are independent tables of inputs and results.
 */
#include "CodingTestSupport.h"
#include "base/FileNames.h"
#include "base/PercentEncoding.h"
#include "base/Uuids.h"

// What is not kept becomes one %XX for each of its UTF-8 bytes, and that includes - _ . and ~,
// which a URL would allow bare. The choice is made per code point: U+1D7D8 takes two UTF-16 units
// but is judged as one digit and stays.
TEST(Naming, PathSegmentsKeepOnlyLettersMarksAndNumbers) {
    const struct {
        const char16_t* in;
        const char16_t* out;
    } rows[] = {
        {u"ab 12/x", u"ab%2012%2Fx"},
        {u"6ba7b810-9dad_11d1", u"6ba7b810%2D9dad%5F11d1"},
        {u"Ünïcode日本٣", u"Ünïcode日本٣"}, // letters and digits outside ASCII stay
        {u"e\u0301", u"e\u0301"},           // a combining mark stays
        {u"a.b~c", u"a%2Eb%7Ec"},
        {u"?#%", u"%3F%23%25"},
        {u"\U0001F600", u"%F0%9F%98%80"}, // an emoji is a symbol: its four UTF-8 bytes
        {u"\U0001D7D8", u"\U0001D7D8"},   // a digit outside the basic plane stays whole
        {u"...", u"%2E%2E%2E"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.in).toStdString());
        EXPECT_EQ(percentEncodePathSegment(QStringView(row.in)), QString::fromUtf16(row.out));
    }
    // what would change the path fails instead
    const QChar lone[] = {QChar(0xD800), QChar(u'a')};
    // An empty segment, "." and ".." have a meaning of their own in a path, while "..." above is
    // an ordinary name and gets encoded. A high surrogate without its low half has no UTF-8 form.
    for (QStringView refused : {QStringView(u""), QStringView(u"."), QStringView(u".."), QStringView(lone, 2),
                                QStringView(lone, 1), QStringView(&lone[0], 1)}) {
        EXPECT_EQ(percentEncodePathSegment(refused), std::nullopt) << refused.toString().toStdString();
    }
    // Both halves are there but in the wrong order, so they form no pair.
    const QChar lowFirst[] = {QChar(0xDC00), QChar(0xD800)};
    EXPECT_EQ(percentEncodePathSegment(QStringView(lowFirst, 2)), std::nullopt);
}

// The encodings differ in what they leave bare. Alnum escapes even "-", Report keeps - _ . ~ : and
// the letter Ü, and Library keeps more punctuation but writes Ü as %C3%9C. Unlike a path segment,
// a query value may be empty.
TEST(Naming, QueryValues) {
    const struct {
        const char16_t* in;
        QueryEncoding encoding;
        const char16_t* out;
    } rows[] = {
        {u"2026-03-01T23:00:00Z", QueryEncoding::Alnum, u"2026%2D03%2D01T23%3A00%3A00Z"},
        {u"c/u+r=", QueryEncoding::Alnum, u"c%2Fu%2Br%3D"},
        {u"", QueryEncoding::Alnum, u""},
        {u"a-b_c.d~e:f g/h", QueryEncoding::Report, u"a-b_c.d~e:f%20g%2Fh"},
        {u"#+!Ü", QueryEncoding::Report, u"%23%2B%21Ü"},
        {u"back row", QueryEncoding::Library, u"back%20row"},
        {u"a&b=c/d+e?", QueryEncoding::Library, u"a%26b%3Dc%2Fd%2Be%3F"},
        {u"Über", QueryEncoding::Library, u"%C3%9Cber"},
        {u"a,b;c:d@e!$'()*-._~", QueryEncoding::Library, u"a,b;c:d@e!$'()*-._~"},
        {u"#%\"<>[]", QueryEncoding::Library, u"%23%25%22%3C%3E%5B%5D"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.in).toStdString());
        EXPECT_EQ(percentEncodeQuery(QStringView(row.in), row.encoding), QString::fromUtf16(row.out));
    }
    const QChar lone[] = {QChar(0xDBFF)};
    EXPECT_EQ(percentEncodeQuery(QStringView(lone, 1), QueryEncoding::Library), std::nullopt);
}

// Both forms encode the UTF-8 bytes, keep the = padding and turn / into _. They differ on +, which
// UrlSafe turns into - and SlashOnly leaves: "~~~" gives "fn5-" or "fn5+".
TEST(Naming, FileNameBase64) {
    const struct {
        const char16_t* in;
        const char* urlSafe;
        const char* slashOnly;
    } rows[] = {
        {u"abc", "YWJj", "YWJj"}, {u"ab", "YWI=", "YWI="}, {u"~~~", "fn5-", "fn5+"},
        {u"???", "Pz8_", "Pz8_"}, {u"", "", ""},           {u"é", "w6k=", "w6k="},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(fileNameBase64(QStringView(row.in), FileNameBase64::UrlSafe),
                  QString::fromLatin1(row.urlSafe));
        EXPECT_EQ(fileNameBase64(QStringView(row.in), FileNameBase64::SlashOnly),
                  QString::fromLatin1(row.slashOnly));
    }
}

TEST(Naming, UuidText) {
    const auto uuid = parseUuidStrict(u"6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    ASSERT_TRUE(uuid.has_value());
    // Either case is read, and upper case is written.
    EXPECT_EQ(uuidText(*uuid), QStringLiteral("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
    EXPECT_EQ(parseUuidStrict(u"6BA7B810-9DAD-11D1-80B4-00C04FD430C8"), uuid);
    // Only the bare 8-4-4-4-12 form passes. The x row has the right length but a wrong separator,
    // so counting characters would not be enough.
    for (QStringView bad : {QStringView(u"{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"),
                            QStringView(u" 6ba7b810-9dad-11d1-80b4-00c04fd430c8"),
                            QStringView(u"6ba7b810-9dad-11d1-80b4-00c04fd430c"),
                            QStringView(u"6ba7b810x9dad-11d1-80b4-00c04fd430c8"),
                            QStringView(u"6ba7b8109dad11d180b400c04fd430c8"), QStringView(u"")}) {
        EXPECT_EQ(parseUuidStrict(bad), std::nullopt) << bad.toString().toStdString();
    }
}
