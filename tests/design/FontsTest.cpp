#include "design/BCFonts.h"
#include "design/BCIcon.h"

#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QSet>
#include <QTemporaryDir>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace {

// The families and files a configuration lists, as "family|file".
QSet<QString> fontsTestListed(FcConfig* config, const char* family = nullptr) {
    FcPattern* pattern = family ? FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, family, nullptr) : FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    QSet<QString> listed;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* name = nullptr;
        FcChar8* file = nullptr;
        FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &name);
        FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file);
        listed.insert(QString::fromUtf8(reinterpret_cast<const char*>(name)) + u'|' +
                      QString::fromUtf8(reinterpret_cast<const char*>(file)));
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return listed;
}

bool fontsTestWrite(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A folder holding the icon font (also under a web font's name) and a text font: with the
// rule, font matching lists the text font only.
TEST(FontsTest, TheIconFontRuleLeavesOutEveryCopyOfTheIconFamilyOnly) {
    BCFonts::ensureLoaded();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile lato(QStringLiteral(":/bc/fonts/Lato-Regular.ttf"));
    ASSERT_TRUE(lato.open(QIODevice::ReadOnly));
    ASSERT_TRUE(fontsTestWrite(folder.filePath("Lato-Regular.ttf"), lato.readAll()));
    const QByteArray icons = BCFonts::iconFontData();
    ASSERT_FALSE(icons.isEmpty());
    ASSERT_TRUE(fontsTestWrite(folder.filePath("MaterialIcons-Regular.ttf"), icons));
    ASSERT_TRUE(fontsTestWrite(folder.filePath("MaterialIcons-Regular.woff2"), icons));
    const QByteArray path = QFile::encodeName(folder.path());

    const auto parse = [](FcConfig* config, const QByteArray& text) {
        return FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.constData()), FcTrue);
    };
    const auto familiesIn = [&](bool withRule) {
        FcConfig* config = FcConfigCreate();
        EXPECT_TRUE(parse(config, "<fontconfig><cachedir>" + QFile::encodeName(folder.filePath("cache")) +
                                      "</cachedir></fontconfig>"));
        if (withRule) {
            EXPECT_TRUE(parse(config, BCFonts::iconFontRule()));
        }
        EXPECT_TRUE(FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(path.constData())));
        QSet<QString> families;
        for (const QString& listed : fontsTestListed(config))
            families.insert(listed.section(u'|', 0, 0));
        FcConfigDestroy(config);
        return families;
    };
    EXPECT_EQ(familiesIn(false), (QSet<QString>{"Lato", "Material Icons"})); // the folder as it is
    EXPECT_EQ(familiesIn(true), QSet<QString>{"Lato"});
}

// In the program: fontconfig lists no file of the system for the icon family (the system's
// copies are the package's .ttf, .woff and .woff2 here and in CI), and the family still draws
// its symbols, from the embedded file.
TEST(FontsTest, OnlyTheEmbeddedFileServesTheIconFamily) {
    BCFonts::ensureLoaded();
    for (const QString& listed : fontsTestListed(nullptr, "Material Icons"))
        EXPECT_FALSE(listed.section(u'|', 1).startsWith(u'/')) << listed.toStdString();

    QFont font(BCFonts::iconFamily());
    font.setPixelSize(24);
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Material Icons"));
    const char32_t calendar = BCIcon::materialCodepoint(QStringLiteral("calendar_today"));
    ASSERT_NE(calendar, 0u);
    EXPECT_TRUE(QFontMetrics(font).inFontUcs4(uint(calendar)));
}

} // namespace
