/*
 * Builds throwaway model folders on disk and checks which one is chosen for an ordered list of
 * preferred languages. A helper lays out empty files, so just their names and places matter. A
 * table then pairs each root and language list with the expected folder, language and notice, and
 * each chosen folder must also pass the check for an installed model.
 */
#include "platform/speech/SpeechEngines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace speech;

namespace {

// A model folder as Debian lays one out; `complete` false leaves its language model out.
void installModelForChoice(const QString& root, const QString& tag, const QString& dictionary, bool complete) {
    const QDir folder(root + u'/' + tag);
    // Makes two levels at once, root/tag and root/tag/tag: the mdef file lies in the inner folder,
    // the dictionary and the language model beside it.
    ASSERT_TRUE(folder.mkpath(tag));
    QStringList files{tag + QStringLiteral("/mdef"), dictionary};
    if (complete)
        files.append(tag + QStringLiteral(".lm.bin"));
    for (const QString& name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
}

} // namespace

TEST(SpeechModelChoice, TheScoutsLanguageIsHeardWhereItsModelIsInstalledElseEnglishIsSaid) {
    QTemporaryDir withGerman, englishOnly, brokenGerman;
    installModelForChoice(withGerman.path(), "en-us", "cmudict-en-us.dict", true);
    installModelForChoice(withGerman.path(), "de-de", "de-de.dict", true);
    installModelForChoice(englishOnly.path(), "en-us", "cmudict-en-us.dict", true);
    installModelForChoice(brokenGerman.path(), "en-us", "cmudict-en-us.dict", true);
    installModelForChoice(brokenGerman.path(), "de-de", "de-de.dict", false);
    const QString notice = QStringLiteral("Spoken Rally Calls are heard in English on this computer");

    // `told` is true where English stands in for the first language asked for. With de-DE before
    // en-US and no German model, English is on the list and the notice still appears; an empty
    // list gives English without one.
    struct Row {
        QString root;
        QStringList languages;
        const char* folder;
        const char* language;
        bool told;
    } const rows[] = {
        {withGerman.path(), {"de-DE", "en-US"}, "de-de", "de", false},
        {withGerman.path(), {"de_AT"}, "de-de", "de", false},
        {withGerman.path(), {"en-GB", "de-DE"}, "en-us", "en", false},
        {englishOnly.path(), {"de-DE", "en-US"}, "en-us", "en", true},
        {brokenGerman.path(), {"de-CH"}, "en-us", "en", true},
        // No model of its own, nor words of spoken scouting: English, and said so.
        {withGerman.path(), {"fr-FR"}, "en-us", "en", true},
        {withGerman.path(), {"EN"}, "en-us", "en", false},
        {englishOnly.path(), {}, "en-us", "en", false},
    };
    for (const Row& r : rows) {
        const SpeechModelChoice choice = SpeechEngines::chooseModel(r.languages, r.root);
        const QString what = r.languages.join(u',') + u' ' + QFileInfo(r.root).fileName();
        EXPECT_EQ(choice.folder, r.root + u'/' + QString::fromLatin1(r.folder)) << what.toStdString();
        EXPECT_EQ(choice.language, QString::fromLatin1(r.language)) << what.toStdString();
        EXPECT_EQ(choice.notice, r.told ? std::optional<QString>(notice) : std::nullopt) << what.toStdString();
        EXPECT_EQ(choice.heardInScoutsLanguage(), !r.told) << what.toStdString();
        // What is chosen is what the recogniser loads.
        EXPECT_TRUE(SpeechEngines::modelFiles(choice.folder).installed()) << what.toStdString();
    }
}

// Reads the default folder of the machine running the test, so it needs the English model
// installed there.
TEST(SpeechModelChoice, TheInstalledEnglishModelIsFound) {
    const SpeechModelFiles files = SpeechEngines::modelFiles(SpeechEngines::defaultModelFolder());
    EXPECT_TRUE(files.installed());
    EXPECT_EQ(files.dictionary, SpeechEngines::defaultModelFolder() + QStringLiteral("/cmudict-en-us.dict"));
}
