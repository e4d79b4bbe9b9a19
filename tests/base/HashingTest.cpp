#include "base/Hashing.h"

#include <gtest/gtest.h>

TEST(Hashing, Sha256HexIsLowerCaseOfUtf8) {
    EXPECT_EQ(sha256Hex(QString()), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex(QStringLiteral("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // "é" must hash as its two UTF-8 bytes, not as Latin-1.
    EXPECT_EQ(sha256Hex(QStringLiteral("\u00e9")), sha256Hex(QByteArrayView("\xc3\xa9")));
}
