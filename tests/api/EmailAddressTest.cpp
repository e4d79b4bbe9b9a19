// One form of an e-mail address, and the spellings that have none.
#include "api/EmailAddress.h"

#include <gtest/gtest.h>

TEST(EmailAddressTest, EachSpellingHasOneFormOrNone) {
    const struct {
        const char16_t* typed;
        const char16_t* form; // nullptr: refused
    } cases[] = {
        {u"  Coach@Brindlecot.TEST ", u"coach@brindlecot.test"},
        {u"\u212Aai@brindlecot.test", u"kai@brindlecot.test"},         // Kelvin sign: K composed
        {u"rene\u0301@brindlecot.test", u"ren\u00E9@brindlecot.test"}, // combining acute composed
        {u"REN\u00C9@brindlecot.test", u"ren\u00E9@brindlecot.test"},
        {u"stra\u1E9Ee@brindlecot.test", u"stra\u00DFe@brindlecot.test"}, // capital sharp s
        {u"coach@br\u0131ndlecot.test", u"coach@br\u0131ndlecot.test"},   // dotless i: its own letter
        {u"coach@brindlecot.te\u017Ft", nullptr},                       // long s folds to s
        {u"coach@br\u0130ndlecot.test", nullptr},                       // capital I with dot
        {u"\uFF43oach@brindlecot.test", nullptr},                       // full-width c
        {u"\u00B5@brindlecot.test", nullptr},                           // micro sign
        {u"coach@brindlecot.test\u200B", nullptr},                      // zero-width space
        {u"co ach@brindlecot.test", nullptr},
        {u"coach\u0007@brindlecot.test", nullptr},
        {u"coach.brindlecot.test", nullptr},
        {u"", nullptr},
        // Drawn as nothing: each makes an address that looks like the coach's.
        {u"coa\u034Fch@brindlecot.test", nullptr}, // combining grapheme joiner
        {u"coach\uFE0F@brindlecot.test", nullptr}, // variation selector
        {u"coach@brindle\u115Fcot.test", nullptr}, // Hangul choseong filler
        {u"\u00ADcoach@brindlecot.test", nullptr}, // soft hyphen
        {u"coach@brindlecot.test.", nullptr},
        {u"coach@@brindlecot.test", nullptr},
        {u"coach@brindlecot@test", nullptr},
        {u"@brindlecot.test", nullptr},
        {u"coach@.brindlecot.test", nullptr},
        {u"coach@brindlecot..test", nullptr},
    };
    for (const auto& entry : cases) {
        const QString typed = QString::fromUtf16(entry.typed);
        SCOPED_TRACE(typed.toStdString());
        const auto form = EmailAddress::normalised(typed);
        if (!entry.form) {
            EXPECT_FALSE(form) << form.value_or(QString()).toStdString();
            EXPECT_EQ(EmailAddress::forSending(typed), typed.trimmed());
            continue;
        }
        ASSERT_TRUE(form);
        EXPECT_EQ(*form, QString::fromUtf16(entry.form));
        EXPECT_EQ(EmailAddress::normalised(*form), form) << "the form is its own form";
    }
}

// An address longer than one can be is refused however long it is, a 30 MiB one as fast as a
// short one; one of the longest length an address has is taken.
TEST(EmailAddressTest, NoAddressIsLongerThanOneCanBe) {
    const QString domain = QStringLiteral("@brindlecot.test");
    const QString longest = QString(EmailAddress::longestAddress - domain.size(), u'a') + domain;
    EXPECT_EQ(EmailAddress::normalised(longest), longest);
    EXPECT_FALSE(EmailAddress::normalised(u'a' + longest));
    EXPECT_FALSE(EmailAddress::normalised(QString(30 * 1024 * 1024, u'a') + domain));
}
