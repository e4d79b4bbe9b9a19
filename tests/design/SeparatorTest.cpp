// The " · " joining the parts of a line: wherever a label wraps such a line, the separator
// stays at the end of a line and never starts the next one, in the kit's labels and in stock
// ones, and the text reads as the same words.
#include "design/BCFeedback.h"
#include "design/BCSeparator.h"
#include "design/BCTextLabel.h"
#include "support/ui/TextChecks.h"
#include "support/ui/ViewFixture.h"

#include <QLabel>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using testsupport::ui::ViewTest;

class SeparatorTest : public ViewTest {};

// The lines `label` draws at `width` that start with the separator.
QStringList linesStartingWithTheSeparator(QLabel* label, int width) {
    label->setFixedWidth(width);
    label->setFixedHeight(label->heightForWidth(width));
    QStringList starting;
    for (const testsupport::ui::DrawnText& line : testsupport::ui::drawnTexts(label))
        if (line.text.trimmed().startsWith(QChar(0x00B7)))
            starting << line.text;
    return starting;
}

TEST_F(SeparatorTest, AWrappedLineBreaksAfterTheSeparatorAndNeverBeforeIt) {
    struct Case {
        const char* name;
        QString text;
        std::function<QLabel*(const QString&)> make;
    };
    const auto kitLabel = [](const QString& text) {
        return new BCTextLabel(
            text, [] { return BC::Typography::title2(); }, BC::Colors::ink);
    };
    const auto stockLabel = [](const QString& text) {
        auto* label = new QLabel(text);
        label->setWordWrap(true);
        return label;
    };
    const Case cases[] = {
        {"a report's title", QStringLiteral("Point differential · Season 2026/27"), kitLabel},
        {"a target's line", QStringLiteral("Target 7.6 s · from 9.8 s"), kitLabel},
        {"a subtitle of counts",
         QStringLiteral("Brindlecot Volleyball Club · 3 licences · 1 refresher due · 11 open"), stockLabel},
        {"a summary of several",
         QStringLiteral("Sam Whitaker · Plank 1:44, Chloé Martin · Plank 2:20 and 1 more"), kitLabel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QLabel> plain(c.make(c.text));
        std::unique_ptr<QLabel> kept(c.make(BCSeparator::kept(c.text)));
        // The same words, drawn with the same spaces.
        EXPECT_EQ(kept->text().simplified(), c.text);
        EXPECT_EQ(kept->text().size(), c.text.size());
        // Every width from the kept text's widest run (narrower, a word itself breaks) to the
        // whole line: the plain text starts a line with the separator at some of them (the
        // fault the kept one must not have), the kept one at none.
        const int whole = plain->fontMetrics().horizontalAdvance(c.text) + 8;
        bool plainDangles = false;
        for (int width = kept->minimumSizeHint().width(); width <= whole; width += 3) {
            plainDangles = plainDangles || !linesStartingWithTheSeparator(plain.get(), width).isEmpty();
            const QStringList dangling = linesStartingWithTheSeparator(kept.get(), width);
            EXPECT_TRUE(dangling.isEmpty()) << "at " << width << " px: " << qPrintable(dangling.join(" / "));
        }
        EXPECT_TRUE(plainDangles);
    }
}

TEST_F(SeparatorTest, JoinedPartsReadAsOneLineAndTheKitsBannersKeepTheirSeparators) {
    EXPECT_EQ(BCSeparator::joined({QStringLiteral("Floor repairs"), QStringLiteral("Jan 5")}).simplified(),
              QStringLiteral("Floor repairs · Jan 5"));
    EXPECT_EQ(BCSeparator::joined({QStringLiteral("One")}), QStringLiteral("One"));
    EXPECT_EQ(BCSeparator::kept(QStringLiteral("No separator here")), QStringLiteral("No separator here"));
    BCBanner banner(QStringLiteral("Hall closed"),
                    QStringLiteral("Floor repairs · Jan 5. Move the training."), BCBanner::Tone::warning);
    ASSERT_TRUE(banner.messageLabel());
    EXPECT_EQ(banner.messageLabel()->text(),
              BCSeparator::kept(QStringLiteral("Floor repairs · Jan 5. Move the training.")));
}

} // namespace
