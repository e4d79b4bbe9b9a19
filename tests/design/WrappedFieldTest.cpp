// The wrapping one-line field: as tall as its lines at every width, font and text size, so that
// none of it scrolls; a line break typed or pasted stays a space.
#include "design/BCEnvironment.h"
#include "design/BCWrappedField.h"
#include "design/BrindleTokens.h"
#include "support/ui/ViewFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class WrappedFieldTest : public testsupport::ui::ViewTest {};

// The text holds no line break of its own, so every line the field counts comes from wrapping at
// its width.
const QString kPlayers = QStringLiteral("#9 Berg OH, #4 Nowak S, #12 Okafor-Nwosu MB, #3 Lindqvist L");

// Nothing of the text lies past the field: its lines take no scrolling.
void expectWhole(BCWrappedField& field) {
    // A scroll bar's maximum is the distance left to scroll, so 0 means that the text is no higher
    // than the viewport.
    EXPECT_EQ(field.verticalScrollBar()->maximum(), 0) << "width " << field.width() << ", lines " << field.lineCount();
    // The lower bound is lines times line spacing: three lines spaced 20 apart need a viewport of
    // at least 60.
    EXPECT_GE(field.viewport()->height(), field.lineCount() * field.fontMetrics().lineSpacing());
}

TEST_F(WrappedFieldTest, ItIsAsTallAsItsLinesAtEveryWidthAndTextSize) {
    // The environment is one shared instance, so a size set in the loop would carry over into
    // later tests; the guard puts large back however the body ends.
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility5}) {
        for (const bool ownFont : {false, true}) {
            for (const int width : {120, 200, 333, 520, 900}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(int(size)).arg(ownFont).arg(width).toStdString());
                BCEnvironment::instance().setTypeSize(size);
                QWidget window;
                auto* layout = new QVBoxLayout(&window);
                auto* field = new BCWrappedField(&window);
                if (ownFont)
                    field->setFontFunction([] { return BC::Typography::footnote(); });
                field->setText(kPlayers);
                layout->addWidget(field);
                // The stretch takes up what is left of the 600, so the field's height comes from
                // its own request and not from filling the window.
                layout->addStretch(1);
                window.resize(width, 600);
                window.show();
                settle();
                expectWhole(*field);
                // Comparing two booleans checks both directions: a text 400 wide must stand on one
                // line in a field of 400 or more, and must take further lines in one of 399.
                EXPECT_EQ(field->lineCount() == 1, field->oneLineWidth() <= field->width());
            }
        }
    }
}

// The text size changed while it shows: its font and its height follow.
TEST_F(WrappedFieldTest, ATextSizeChangedWhileItShowsKeepsItWhole) {
    const auto restore = qScopeGuard([] { BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large); });
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new BCWrappedField(&window);
    field->setText(kPlayers);
    layout->addWidget(field);
    layout->addStretch(1);
    window.resize(260, 600);
    window.show();
    settle();
    // Read only after settling, so that the comparison starts from a finished layout at the large
    // size.
    const int before = field->height();
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility5);
    settle();
    EXPECT_GT(field->height(), before);
    expectWhole(*field);
}

TEST_F(WrappedFieldTest, LineBreaksTypedOrPastedStaySpaces) {
    BCWrappedField field;
    QStringList edits;
    QObject::connect(&field, &BCWrappedField::textEdited, [&](const QString& text) { edits << text; });
    field.setText(QStringLiteral("#7"));
    EXPECT_TRUE(edits.isEmpty()) << "shown, not typed";
    field.show();
    field.setFocus();
    // Return at the end of the text adds nothing, not even a space.
    QTest::keyClick(&field, Qt::Key_Return);
    EXPECT_EQ(field.text(), "#7");
    // The newline and the tab each become one space, and the leading space is kept, so "#7" grows
    // to "#7 Berg #4 Nowak".
    QApplication::clipboard()->setText(QStringLiteral(" Berg\n#4\tNowak"));
    QTest::keySequence(&field, QKeySequence::Paste);
    EXPECT_EQ(field.text(), "#7 Berg #4 Nowak");
    // The signal carries the whole text after the edit, not just the pasted part.
    EXPECT_EQ(edits.last(), "#7 Berg #4 Nowak");
}

} // namespace
