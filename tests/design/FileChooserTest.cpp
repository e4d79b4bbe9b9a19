/*
 * Drives the file chooser through Qt's own dialog and checks what its callback receives, which
 * folder it starts in and what happens when its window goes away. The dialog opens without
 * blocking, so a test first checks the open dialog, then answers it, and then looks at the call
 * count and the files. A QPointer watches each dialog and turns null once it is deleted.
 */
#include "design/BCFileChooser.h"
#include "support/ui/FileDialogDriver.h"
#include "support/ui/ViewFixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using testsupport::ui::ViewTest;
using testsupport::ui::waitFor;

class FileChooserTest : public ViewTest {};

// What the person picked in Qt's own dialog reaches the caller once, in the typed order.
TEST_F(FileChooserTest, HandsOverWhatWasChosenInTheDialog) {
    QTemporaryDir dir;
    for (const QString name : {"b.mp4", "a.mp4"}) {
        QFile f(dir.filePath(name));
        // The files have to exist, as both file modes used here accept existing files only.
        // Leaving the loop body closes each one and leaves it empty on disk.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString a = dir.filePath("a.mp4");
    const QString b = dir.filePath("b.mp4");
    struct Row {
        bool several;
        std::optional<QStringList> typed; // none: cancelled
        QList<QUrl> handed;
    };
    // The second row types b before a, so a sorted result would fail. A cancelled dialog hands
    // over an empty list, with one file allowed or several.
    const Row rows[] = {
        {false, QStringList{a}, {QUrl::fromLocalFile(a)}},
        {true, QStringList{b, a}, {QUrl::fromLocalFile(b), QUrl::fromLocalFile(a)}},
        {true, std::nullopt, {}},
        {false, std::nullopt, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed ? row.typed->join(' ').toStdString() : std::string("cancelled"));
        QWidget window;
        window.show();
        int calls = 0;
        QList<QUrl> handed;
        QPointer<QFileDialog> dialog = BCFileChooser::open(
            &window,
            {.objectName = "chooser", .title = "Choose", .directory = dir.path(), .several = row.several},
            [&](QList<QUrl> files) {
                ++calls;
                handed = files;
            });
        // Open, window-modal to its window, without waiting for an answer.
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        EXPECT_EQ(dialog->parentWidget(), &window);
        EXPECT_EQ(dialog->objectName(), "chooser");
        EXPECT_EQ(dialog->fileMode(), row.several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        // open() has returned but nobody has answered yet, so the callback must not have run.
        EXPECT_EQ(calls, 0);
        if (row.typed)
            ASSERT_TRUE(testsupport::ui::chooseInFileDialog(dialog, *row.typed));
        else
            ASSERT_TRUE(testsupport::ui::cancelFileDialog(dialog));
        // Cancelling counts as an answer too: one call in either case.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(handed, row.handed);
        EXPECT_TRUE(waitFor([&] {
            // Qt holds back deleteLater() requests until control returns to an outer event loop,
            // which does not happen inside a test body, so they are delivered by hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !dialog;
        }));
        // Deleting the dialog must not report a second time.
        EXPECT_EQ(calls, 1);
    }
}

// A folder that does not exist (no Videos folder in the home folder) opens the nearest one
// above it, with nothing typed into File name.
TEST_F(FileChooserTest, AMissingFolderOpensTheNearestOneAboveWithNoNameTyped) {
    QTemporaryDir dir;
    QWidget window;
    window.show();
    // Both levels are missing, so the chooser has to climb two steps to reach the temporary
    // folder.
    const QString missing = dir.filePath("Videos/Matches");
    // make() returns the dialog before it is shown, which leaves room to force Qt's own dialog; a
    // native one would have no line edit to find below.
    QPointer<QFileDialog> dialog = BCFileChooser::make(
        &window, {.objectName = "chooser", .title = "Choose", .directory = missing}, [](QList<QUrl>) {});
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QString());
    dialog->reject();
}

// A window closed with its chooser open hears nothing from it.
TEST_F(FileChooserTest, AWindowGoneWithItsChooserOpenIsNotCalled) {
    // Held by pointer so that the test can destroy the window while the dialog is open. A QWidget
    // deletes its children, so the dialog goes with it.
    auto window = std::make_unique<QWidget>();
    window->show();
    int calls = 0;
    QPointer<QFileDialog> dialog = BCFileChooser::open(window.get(), {}, [&](QList<QUrl>) { ++calls; });
    ASSERT_TRUE(dialog && dialog->isVisible());
    window.reset();
    EXPECT_FALSE(dialog);
    EXPECT_EQ(calls, 0);
}

} // namespace
