/*
 * Exercises file writing and reading on a real disk: the JSON round trip, swapping a finished file
 * in for an old one, permissions, clearing what interrupted writes left, and failures. Reading
 * reports trouble through a status in its result, while writing and replacing throw FileError.
 * Each test works in its own QTemporaryDir, which is deleted at the end of the test, so no test
 * sees another's files.
 */
#include "base/JsonFiles.h"
#include "CodingFixtures.h"
#include "CodingTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using fixture::Inner;

TEST(JsonFiles, WriteCreatesFoldersAndReadsBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("a/b/item.json");
    writeJsonFile(path, Inner{"x", 3}, coding::file());
    // The exact bytes are pinned: no spaces, and count before name although Inner takes the name
    // first.
    EXPECT_EQ(readWholeFile(path), QByteArray(R"({"count":3,"name":"x"})"));
    const auto read = readJsonFile<Inner>(path, coding::file());
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value, (Inner{"x", 3}));
    // replacing leaves no temporary files behind
    writeJsonFile(path, Inner{"y", std::nullopt}, coding::file());
    EXPECT_EQ(QDir(dir.filePath("a/b")).entryList(QDir::Files), QStringList{"item.json"});
    EXPECT_EQ(readJsonFile<Inner>(path, coding::file()).value, (Inner{"y", std::nullopt}));
}

TEST(JsonFiles, AWrittenFileTakesThePlaceOfTheOldInOneStep) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("copy.mp4");
    // The QFile closes when the lambda returns, so the bytes are on file before the replacement
    // starts. A failed ASSERT_TRUE in here leaves the lambda, not the test.
    const auto write = [](const QString& file, const QByteArray& bytes) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    write(path, "old");
    write(path + ".partial", "new");
    replaceWithWrittenFile(path + ".partial", path);
    EXPECT_EQ(readWholeFile(path), QByteArray("new"));
    // The .partial file is gone because it became copy.mp4; a plain copy would have left two names
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"copy.mp4"});
    // Nothing written: the old file stays as it was.
    EXPECT_THROW(replaceWithWrittenFile(path + ".partial", path), FileError);
    EXPECT_EQ(readWholeFile(path), QByteArray("new"));
}

TEST(JsonFiles, UserOnlyFilesAndTheFoldersMadeForThemAreTheUsersAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Noted before the first write, to show at the end that writing narrows the folders it makes
    // and not the one it found.
    const auto before = QFile::permissions(dir.path());
    const QString path = dir.filePath("a/b/item.json");
    // Qt reports the rights of a file's owner under both the Owner and the User flags when the
    // caller is that owner. The comparisons below are exact, so both sets are needed.
    constexpr auto folderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    constexpr auto fileMode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    for (int round = 0; round < 2; ++round) { // made, then replaced
        writeJsonFile(path, Inner{"x", round}, coding::file());
        EXPECT_EQ(QFile::permissions(path), fileMode);
        EXPECT_EQ(QFile::permissions(dir.filePath("a")), folderMode);
        EXPECT_EQ(QFile::permissions(dir.filePath("a/b")), folderMode);
    }
    EXPECT_EQ(QFile::permissions(dir.path()), before) << "a folder that was there is left alone";

    makeFolders(dir.filePath("c/d"));
    EXPECT_EQ(QFile::permissions(dir.filePath("c")), folderMode);
    EXPECT_EQ(QFile::permissions(dir.filePath("c/d")), folderMode);

    // A file written in place is made 0600, and one that was open to others is narrowed.
    const QString journal = dir.filePath("c/d/item.journal");
    // The first round creates the journal and ends by opening it to group and others (0644). The
    // second round therefore meets an existing, too open file, and opening it must bring it back
    // to 0600.
    for (int round = 0; round < 2; ++round) {
        QFile file(journal);
        ASSERT_TRUE(openUserOnlyFile(file, QIODevice::WriteOnly | QIODevice::Append));
        EXPECT_EQ(QFile::permissions(journal), fileMode);
        file.close();
        QFile::setPermissions(journal, fileMode | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
}

TEST(JsonFiles, LeftoversOfInterruptedWritesGoButNotThoseOfAWriteUnderWay) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto plant = [&dir](const QString& name) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an earlier run's copy");
    };
    // None of these is a .json name followed by a dot and six letters or digits: "abc" has three,
    // "journal" has seven, and "a.jsonx" and "b.txt" have another ending. The three names added in
    // the loop do fit.
    const QStringList kept{"a.json", "a.json.journal", "a.json.abc", "a.jsonx.Abc123", "b.txt.Abc123", "notes"};
    for (const QString& name : kept + QStringList{"a.json.Abc123", "c.json.zZ09qQ", "b.json.ABCDEF"})
        plant(name);
    const auto names = [&dir] {
        // Hidden files are listed too, so a leftover whose name starts with a dot would not go
        // unnoticed. Sorting both lists the same way keeps the folder's own order out of the
        // comparison.
        QStringList found = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        found.sort();
        return found;
    };

    // While b.json is being written, what looks like its save file may be that very file.
    writeFileAtomically(dir.filePath("b.json"), "{}", [&] { removeWriteLeftovers(dir.path(), ".json"); });
    // The cleanup ran from the callback, in the middle of writing b.json. It took a.json.Abc123
    // and c.json.zZ09qQ but had to spare b.json.ABCDEF.
    QStringList expected = kept + QStringList{"b.json", "b.json.ABCDEF"};
    expected.sort();
    EXPECT_EQ(names(), expected);

    // With the write finished, the same leftover can go. This call is aimed at one target, and
    // b.json itself stays.
    removeWriteLeftoversOf(dir.filePath("b.json"));
    expected.removeOne("b.json.ABCDEF");
    EXPECT_EQ(names(), expected);
}

TEST(JsonFiles, MissingUndecodableAndUnreadableAreTold) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(readJsonFile<Inner>(dir.filePath("none.json"), coding::file()).status,
              JsonFile<Inner>::Status::Missing);

    const QString bad = dir.filePath("bad.json");
    writeFileAtomically(bad, R"({"count":3})");
    // The content is valid JSON but lacks the required name, so the status is Undecodable and the
    // error tells the kind. A missing count would have been accepted, as the nullopt above shows.
    const auto undecodable = readJsonFile<Inner>(bad, coding::file());
    EXPECT_EQ(undecodable.status, JsonFile<Inner>::Status::Undecodable);
    ASSERT_TRUE(undecodable.error.has_value());
    EXPECT_EQ(undecodable.error->kind, coding::DecodeError::Kind::KeyNotFound);
    EXPECT_EQ(readWholeFile(bad), QByteArray(R"({"count":3})")); // kept as it was

    // a folder where the file should be cannot be read nor replaced
    const QString folder = dir.filePath("folder.json");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Something exists under this name, so the answer is Unreadable and not Missing.
    EXPECT_EQ(readJsonFile<Inner>(folder, coding::file()).status, JsonFile<Inner>::Status::Unreadable);
    EXPECT_THROW(writeFileAtomically(folder, "{}"), FileError);
}
