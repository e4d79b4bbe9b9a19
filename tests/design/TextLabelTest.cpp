#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "support/ui/ViewFixture.h"

#include <QBoxLayout>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::ui::ViewTest;

class TextLabelTest : public ViewTest {};

const QString kLabelText =
    QStringLiteral("Serve receive in pairs, then the Supercalifragilisticexpialidocious drill to close the block");

// A label in a window of a fixed width, the way a view holds one.
struct TextLabelHost {
    QWidget window;
    BCTextLabel* label = new BCTextLabel(kLabelText, &BC::Typography::body, BC::Colors::ink);

    TextLabelHost() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(label);
        layout->addStretch();
        window.resize(260, 600);
    }
    bool show() {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }
};

// Every answer a layout asks of a label, at the widths a layout tries.
std::string textLabelMeasures(const BCTextLabel& label) {
    QString out = QStringLiteral("hint %1x%2, minimum %3x%4;")
                      .arg(label.sizeHint().width())
                      .arg(label.sizeHint().height())
                      .arg(label.minimumSizeHint().width())
                      .arg(label.minimumSizeHint().height());
    for (int width : {40, 160, label.sizeHint().width()})
        out += QStringLiteral(" %1 wide: %2 high%3;")
                   .arg(width)
                   .arg(label.heightForWidth(width))
                   .arg(label.breaksWordsAt(width) ? QStringLiteral(", words break") : QString());
    return out.toStdString();
}

// A label measured before a change answers afterwards as one built with the change.
TEST_F(TextLabelTest, ALabelMeasuresAgainWhateverChangesItsText) {
    auto& env = BCEnvironment::instance();
    const auto fixedFont = [] {
        QFont f = BC::Typography::body();
        f.setPixelSize(15);
        return f;
    };
    struct Case {
        const char* what;
        std::function<void(BCTextLabel&)> before; // on both labels
        std::function<void(BCTextLabel&)> change;
    };
    const auto none = [](BCTextLabel&) {};
    const Case cases[] = {
        {"a longer text", none, [](BCTextLabel& l) { l.setText(kLabelText + QStringLiteral(" with every player")); }},
        {"another font", none, [](BCTextLabel& l) { l.setFontFunction(&BC::Typography::title1); }},
        {"a font adjustment", none,
         [](BCTextLabel& l) { l.setFontAdjustment([](QFont& f) { f.setLetterSpacing(QFont::AbsoluteSpacing, 2); }); }},
        {"no word wrap", none, [](BCTextLabel& l) { l.setWordWrap(false); }},
        {"contents margins", none, [](BCTextLabel& l) { l.setContentsMargins(10, 4, 14, 6); }},
        {"a margin", none, [](BCTextLabel& l) { l.setMargin(7); }},
        {"an indent", none, [](BCTextLabel& l) { l.setIndent(15); }},
        {"the alignment, with an indent", [](BCTextLabel& l) { l.setIndent(15); },
         [](BCTextLabel& l) { l.setAlignment(Qt::AlignHCenter | Qt::AlignTop); }},
        {"rich text", [](BCTextLabel& l) { l.setText(QStringLiteral("<b>Serve</b> receive, <i>then</i> rotate")); },
         [](BCTextLabel& l) { l.setTextFormat(Qt::RichText); }},
        {"a frame", none,
         [](BCTextLabel& l) {
             l.setFrameStyle(QFrame::Box | QFrame::Plain);
             l.setLineWidth(3);
         }},
        {"a style sheet", none, [](BCTextLabel& l) { l.setStyleSheet(QStringLiteral("QLabel { padding: 9px; }")); }},
        {"not the natural width", none, [](BCTextLabel& l) { l.setPrefersNaturalWidth(false); }},
        {"a larger text size", none, [&](BCTextLabel&) { env.setTypeSize(BC::DynamicTypeSize::xxxLarge); }},
        {"an accessibility text size, the font fixed", [&](BCTextLabel& l) { l.setFontFunction(fixedFont); },
         [&](BCTextLabel&) { env.setTypeSize(BC::DynamicTypeSize::accessibility3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.setTypeSize(BC::DynamicTypeSize::large);
        TextLabelHost measured;
        c.before(*measured.label);
        ASSERT_TRUE(measured.show());
        const std::string before = textLabelMeasures(*measured.label);
        c.change(*measured.label);
        const std::string after = textLabelMeasures(*measured.label);

        TextLabelHost fresh;
        c.before(*fresh.label);
        c.change(*fresh.label); // before anything measures it
        ASSERT_TRUE(fresh.show());
        const std::string expected = textLabelMeasures(*fresh.label);
        ASSERT_NE(before, expected) << "the change must change the measure";
        EXPECT_EQ(after, expected);

        // What shows: the window lays the label out as tall as its text needs.
        measured.window.layout()->activate();
        fresh.window.layout()->activate();
        EXPECT_EQ(measured.label->geometry(), fresh.label->geometry());
    }
    env.setTypeSize(BC::DynamicTypeSize::large);
}

} // namespace
