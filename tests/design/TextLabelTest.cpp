#include "design/BCEnvironment.h"
#include "design/BCTextLabel.h"
#include "support/ui/ViewFixture.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QTest>
#include <QTextLayout>
#include <cmath>
#include <string_view>
#include <algorithm>
#include <functional>
#include <memory>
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

// A layout's asks answered as a stock QLabel with the same text and settings answers them,
// wherever no word breaks, in whichever order they come: the label keeps measures between
// asks and skips those the answer does not need (at its natural width no word can break).
TEST_F(TextLabelTest, ALabelAnswersAsAStockLabelWhereNoWordBreaks) {
    struct Case {
        const char* what;
        QString text;
        bool wrap;
        std::function<void(QLabel&)> settings; // on both labels
        std::function<void(QFont&)> font;
    };
    const auto none = [](QLabel&) {};
    const auto plainFont = [](QFont&) {};
    const QString longWord = QStringLiteral("Supercalifragilisticexpialidocious");
    const Case cases[] = {
        {"a short word", QStringLiteral("Serve"), true, none, plainFont},
        {"a sentence", kLabelText, true, none, plainFont},
        {"one long unbreakable word", longWord, true, none, plainFont},
        {"paragraphs", QStringLiteral("Serve receive\nin pairs, then rotate"), true, none, plainFont},
        {"margins, right aligned", kLabelText, true,
         [](QLabel& l) {
             l.setContentsMargins(8, 2, 8, 2);
             l.setMargin(3);
             l.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
         },
         plainFont},
        {"centred", longWord + QStringLiteral(" drill"), true, [](QLabel& l) { l.setAlignment(Qt::AlignHCenter); },
         plainFont},
        {"italic, ending in an overhang", QStringLiteral("Warm-up with the staff"), true, none,
         [](QFont& f) { f.setItalic(true); }},
        {"unwrapped", QStringLiteral("18:00"), false, [](QLabel& l) { l.setContentsMargins(8, 2, 8, 2); }, plainFont},
        {"unwrapped, centred", QStringLiteral("15 min"), false, [](QLabel& l) { l.setAlignment(Qt::AlignCenter); },
         plainFont},
        {"unwrapped, paragraphs", QStringLiteral("Serve\nreceive in pairs"), false, [](QLabel& l) { l.setMargin(2); },
         plainFont},
        {"right to left with a name in it", QString::fromUtf8("אימון הגשה עם Noa Levi"), true, none, plainFont},
        {"right to left, centred", QString::fromUtf8("תמרין الإرسال"), true,
         [](QLabel& l) { l.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter); }, plainFont},
        {"an emoji and ligatures", QString::fromUtf8("Office affiliate drill 🏐 fine"), true, none, plainFont},
        {"italic, right aligned, ending in an f", QStringLiteral("Staff of the chief"), true,
         [](QLabel& l) { l.setAlignment(Qt::AlignRight); }, [](QFont& f) { f.setItalic(true); }},
        {"letter spacing", QStringLiteral("Block 12 warm up"), true, none,
         [](QFont& f) { f.setLetterSpacing(QFont::AbsoluteSpacing, 1.7); }},
        {"spaces at both ends", QStringLiteral("  Serve receive  "), true, none, plainFont},
        {"an ampersand", QStringLiteral("Serve & receive"), true, none, plainFont},
        {"words of a taller script among them", QString::fromUtf8("Serve 排球 receive in pairs 発球 then rotate"), true,
         none, plainFont},
        {"unwrapped, right to left, right aligned", QString::fromUtf8("שחקן 12"), false,
         [](QLabel& l) { l.setAlignment(Qt::AlignRight); }, plainFont},
    };
    auto& env = BCEnvironment::instance();
    for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::xxxLarge}) {
        env.setTypeSize(size);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const auto make = [&c] {
                auto label = std::make_unique<BCTextLabel>(c.text, &BC::Typography::body, BC::Colors::ink);
                label->setFontAdjustment(c.font);
                label->setWordWrap(c.wrap);
                c.settings(*label);
                return label;
            };
            QLabel stock(c.text);
            stock.setTextFormat(Qt::PlainText);
            stock.setFont(make()->font());
            stock.setWordWrap(c.wrap);
            c.settings(stock);
            const int widest = stock.minimumSizeHint().width();
            const int natural = make()->sizeHint().width();
            // Around the widest word, around the one line (where it starts to hold), wide, and
            // wrapped at every width in between.
            QList<int> widths{widest - 1, widest, widest + 1, natural - 3, natural - 2, natural - 1,
                              natural, natural + 1, 160, 2000};
            for (int width = widest + 2; c.wrap && width < natural - 3; ++width)
                widths.append(width);
            QString expected = QStringLiteral("minimum %1x%2").arg(stock.minimumSizeHint().width()).arg(stock.minimumSizeHint().height());
            if (!c.wrap)
                expected += QStringLiteral(", hint %1x%2").arg(stock.sizeHint().width()).arg(stock.sizeHint().height());
            for (int width : widths)
                expected += c.wrap && width < widest ? QStringLiteral("; %1 breaks").arg(width)
                                           : QStringLiteral("; %1: %2").arg(width).arg(stock.heightForWidth(width));
            // Asked from the narrowest, from the widest, and the hints first or last.
            for (const bool ascending : {true, false}) {
                for (const bool hintsFirst : {true, false}) {
                    const auto label = make();
                    QString hints;
                    const auto askHints = [&] {
                        label->sizeHint(); // a wrapping label's own: measured, not compared
                        hints = QStringLiteral("minimum %1x%2")
                                    .arg(label->minimumSizeHint().width())
                                    .arg(label->minimumSizeHint().height());
                        if (!c.wrap)
                            hints += QStringLiteral(", hint %1x%2").arg(label->sizeHint().width()).arg(label->sizeHint().height());
                    };
                    if (hintsFirst)
                        askHints();
                    QMap<int, QString> heights;
                    QList<int> order = widths;
                    if (!ascending)
                        std::reverse(order.begin(), order.end());
                    for (int width : order)
                        heights[width] = label->breaksWordsAt(width)
                                             ? QStringLiteral("; %1 breaks").arg(width)
                                             : QStringLiteral("; %1: %2").arg(width).arg(label->heightForWidth(width));
                    if (!hintsFirst)
                        askHints();
                    QString answers = hints;
                    for (int width : widths)
                        answers += heights[width];
                    EXPECT_EQ(answers.toStdString(), expected.toStdString())
                        << (ascending ? "ascending" : "descending") << (hintsFirst ? ", hints first" : ", hints last");
                }
            }
        }
    }
    env.setTypeSize(BC::DynamicTypeSize::large);
}

// A wrapping label asks for the width of its text on one line as the toolkit measures it (a
// centred text takes in the pixels its edges fall into), widened where a stock QLabel needs a
// pixel more to hold it on one line, and for the height of that one line.
// Labels showing the same text, in one font or in others, answer each in its own font and at
// its own width however their questions interleave.
TEST_F(TextLabelTest, LabelsOfTheSameTextAnswerEachForItself) {
    struct {
        std::function<void(QFont&)> font;
        int width;
    } labels[] = {{[](QFont&) {}, 0},
                  {[](QFont&) {}, 2000},
                  {[](QFont& f) { f.setBold(true); }, 20},
                  {[](QFont& f) { f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5); }, 40},
                  {[](QFont&) {}, 110}};
    std::vector<std::unique_ptr<BCTextLabel>> made;
    std::vector<std::unique_ptr<QLabel>> stock;
    for (const auto& l : labels) {
        made.push_back(std::make_unique<BCTextLabel>(kLabelText, &BC::Typography::body, BC::Colors::ink));
        made.back()->setFontAdjustment(l.font);
        stock.push_back(std::make_unique<QLabel>(kLabelText));
        stock.back()->setTextFormat(Qt::PlainText);
        stock.back()->setWordWrap(true);
        stock.back()->setFont(made.back()->font());
    }
    // Each wider than its longest word by the width given (where a word breaks inside, the
    // label and a stock one part ways).
    for (size_t i = 0; i < made.size(); ++i)
        labels[i].width += stock[i]->minimumSizeHint().width();
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(std::to_string(round) + " " + std::to_string(i));
            EXPECT_EQ(made[i]->heightForWidth(labels[i].width), stock[i]->heightForWidth(labels[i].width));
            EXPECT_EQ(made[i]->minimumSizeHint().width(), stock[i]->minimumSizeHint().width());
        }
}

// The height of `text` laid out in `width` breaking inside words where one is wider, as the
// label draws it.
int brokenHeight(const QString& text, const QFont& font, int width) {
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(height));
}

// Labels of one text in fonts that differ only in weight, spacing or size, measured one after
// another in either order, each answer its own font's: what one label measured never answers
// for another font.
TEST_F(TextLabelTest, LabelsOfOneTextInOtherFontsMeasureEachTheirOwn) {
    const std::function<void(QFont&)> fonts[] = {
        [](QFont&) {},
        [](QFont& f) { f.setWeight(QFont::Bold); },
        [](QFont& f) { f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5); },
        [](QFont& f) { f.setPixelSize(f.pixelSize() + 1); },
    };
    // A long word on one line and several on the next (one block per paragraph).
    const QString texts[] = {QStringLiteral("Supercalifragilisticexpialidocious"),
                             QStringLiteral("Supercalifragilisticexpialidocious\nserve receive in pairs")};
    // A width at which the long word takes more lines in bold than in the plain font: a measure
    // kept for one would be wrong for the other.
    const QString word = texts[0];
    QFont plain = BC::Typography::body(), bold = plain;
    bold.setWeight(QFont::Bold);
    int half = 40;
    while (half < 400 && brokenHeight(word, plain, half) == brokenHeight(word, bold, half))
        ++half;
    ASSERT_LT(half, 400);
    for (const QString& text : texts)
        for (const bool reversed : {false, true})
            for (int n = 0; n < int(std::size(fonts)); ++n) {
                const int i = reversed ? int(std::size(fonts)) - 1 - n : n;
                SCOPED_TRACE(text.toStdString() + (reversed ? ", reversed " : ", ") + std::to_string(i));
                BCTextLabel label(text, &BC::Typography::body, BC::Colors::ink);
                label.setFontAdjustment(fonts[i]);
                QLabel stock(text);
                stock.setTextFormat(Qt::PlainText);
                stock.setWordWrap(true);
                stock.setFont(label.font());
                // The longest word, and the text at a width every word holds in.
                EXPECT_EQ(label.minimumSizeHint().width(), stock.minimumSizeHint().width());
                EXPECT_EQ(label.heightForWidth(1000), stock.heightForWidth(1000));
                // Narrower than the long word, which breaks inside.
                for (const int width : {60, half}) {
                    ASSERT_TRUE(label.breaksWordsAt(width));
                    EXPECT_EQ(label.heightForWidth(width), brokenHeight(text, label.font(), width)) << width;
                }
            }
}

TEST_F(TextLabelTest, AWrappingLabelAsksForTheWidthItsTextHoldsOnOneLine) {
    const QStringList texts{QStringLiteral("Serve"), QStringLiteral("Player 127"), kLabelText,
                            QString::fromUtf8("אימון הגשה עם Noa Levi"), QString::fromUtf8("Office affiliate 🏐 staff"),
                            QStringLiteral("Warm-up with the chief")};
    const std::function<void(QFont&)> fonts[] = {
        [](QFont&) {}, [](QFont& f) { f.setItalic(true); },
        [](QFont& f) { f.setLetterSpacing(QFont::AbsoluteSpacing, 0.7); }, [](QFont& f) { f.setBold(true); }};
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter | Qt::AlignVCenter};
    auto& env = BCEnvironment::instance();
    for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility3}) {
        env.setTypeSize(size);
        for (const QString& text : texts)
            for (const auto& font : fonts)
                for (const Qt::Alignment alignment : alignments) {
                    SCOPED_TRACE(QStringLiteral("%1, font %2, alignment %3, size %4")
                                     .arg(text)
                                     .arg(&font - fonts)
                                     .arg(int(alignment))
                                     .arg(int(size))
                                     .toStdString());
                    BCTextLabel label(text, &BC::Typography::body, BC::Colors::ink);
                    label.setFontAdjustment(font);
                    label.setAlignment(alignment);
                    QLabel stock(text);
                    stock.setTextFormat(Qt::PlainText);
                    stock.setWordWrap(true);
                    stock.setFont(label.font());
                    stock.setAlignment(alignment);
                    const int oneLine = stock.heightForWidth(1 << 20);
                    int width = QFontMetrics(label.font())
                                    .boundingRect(QRect(0, 0, 1 << 20, 1 << 20),
                                                  int(alignment & ~Qt::AlignVertical_Mask) | Qt::TextWordWrap, text)
                                    .width();
                    for (int i = 0; i < 4 && stock.heightForWidth(width) > oneLine; ++i)
                        ++width;
                    EXPECT_EQ(label.sizeHint(), QSize(width, oneLine));
                    EXPECT_EQ(label.heightForWidth(width), oneLine);
                    EXPECT_EQ(label.minimumSizeHint(), size == BC::DynamicTypeSize::large
                                                           ? stock.minimumSizeHint()
                                                           : label.minimumSizeHint()); // narrower by design there
                }
    }
    env.setTypeSize(BC::DynamicTypeSize::large);
}

// What shows at an accessibility text size (where a label may be narrower than its longest
// word): a long word in a column exactly as wide as the word stays on one line; one pixel
// narrower it breaks onto a second line, and the window makes room for it.
TEST_F(TextLabelTest, ALongWordBreaksOnlyInAColumnNarrowerThanIt) {
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::accessibility3);
    const QString word = QStringLiteral("Supercalifragilisticexpialidocious");
    const int natural = BCTextLabel(word, &BC::Typography::body, BC::Colors::ink).sizeHint().width();
    QLabel stock(word);
    stock.setFont(BC::Typography::body());
    stock.setWordWrap(true);
    const int oneLine = stock.heightForWidth(natural);
    for (const int width : {natural + 1, natural, natural - 1}) {
        SCOPED_TRACE(width);
        QWidget window;
        auto* label = new BCTextLabel(word, &BC::Typography::body, BC::Colors::ink);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        layout->addWidget(label);
        layout->addStretch();
        window.resize(width, 400);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        layout->activate();
        ASSERT_EQ(label->width(), width);
        if (width < natural) {
            EXPECT_TRUE(label->breaksWordsAt(width));
            EXPECT_GT(label->height(), oneLine);
        } else {
            EXPECT_FALSE(label->breaksWordsAt(width));
            EXPECT_EQ(label->height(), oneLine);
        }
    }
    BCEnvironment::instance().setTypeSize(BC::DynamicTypeSize::large);
}

// A label paints what a stock QLabel with the same text, font, colour and settings paints: at
// its first paint, from what it kept at the next, and after its text, width or text size change.
TEST_F(TextLabelTest, ALabelPaintsWhatAStockLabelPaints) {
    struct Case {
        const char* what;
        QString text;
        bool wrap;
        QSize size;
        std::function<void(QLabel&)> settings; // on both labels
    };
    const auto none = [](QLabel&) {};
    const Case cases[] = {
        {"one line", QStringLiteral("Serve receive"), true, QSize(200, 30), none},
        {"centred", QStringLiteral("15 min"), true, QSize(120, 40), [](QLabel& l) { l.setAlignment(Qt::AlignCenter); }},
        {"at the right, at the bottom", QStringLiteral("18:00"), false, QSize(90, 40),
         [](QLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
        {"margins", QStringLiteral("Hall 2"), false, QSize(120, 40),
         [](QLabel& l) {
             l.setContentsMargins(9, 3, 5, 2);
             l.setMargin(2);
         }},
        {"narrower than its text, unwrapped", QStringLiteral("Supercalifragilistic drill"), false, QSize(70, 30), none},
        {"wrapped onto lines", QStringLiteral("Serve receive in pairs, then rotate through every position"), true,
         QSize(180, 200), none},
        {"right to left", QString::fromUtf8("تمرين الإرسال"), true, QSize(160, 30), none},
        {"right to left, at the left, absolute", QString::fromUtf8("تمرين الإرسال"), false, QSize(160, 30),
         [](QLabel& l) { l.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter); }},
        {"a line break", QStringLiteral("Serve\nreceive"), true, QSize(120, 60), none},
        {"disabled", QStringLiteral("Serve receive"), true, QSize(200, 30), [](QLabel& l) { l.setEnabled(false); }},
        {"right to left with a name in it", QString::fromUtf8("אימון הגשה עם Noa"), true, QSize(220, 30), none},
        {"an emoji and ligatures", QString::fromUtf8("Office drill 🏐 fine"), true, QSize(220, 30),
         [](QLabel& l) { l.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter); }},
        {"spaces at the end, at the right", QStringLiteral("Serve   "), true, QSize(140, 30),
         [](QLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignVCenter); }},
        {"struck out", QStringLiteral("Serve receive"), true, QSize(200, 30),
         [](QLabel& l) {
             QFont f = l.font();
             f.setStrikeOut(true);
             l.setFont(f);
         }},
    };
    // The stock label takes the font and colours the design label ends up with, beside it in
    // the same window.
    const auto stockLike = [](const BCTextLabel& label, const Case& c) {
        auto stock = std::make_unique<QLabel>(c.text, label.parentWidget());
        stock->move(0, 300);
        stock->setTextFormat(Qt::PlainText);
        stock->setWordWrap(c.wrap);
        stock->setAttribute(Qt::WA_TranslucentBackground);
        c.settings(*stock);
        stock->setFont(label.font());
        stock->setPalette(label.palette());
        stock->resize(c.size);
        stock->show();
        return stock;
    };
    // On white, at one and at two device pixels to a point.
    const auto image = [](QWidget& w) {
        QList<QImage> pictures;
        for (const int dpr : {1, 2}) {
            QImage one(w.size() * dpr, QImage::Format_ARGB32_Premultiplied);
            one.setDevicePixelRatio(dpr);
            one.fill(Qt::white);
            w.render(&one);
            pictures.append(one);
        }
        return pictures;
    };
    auto& env = BCEnvironment::instance();
    for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility3}) {
        env.setTypeSize(size);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (size == BC::DynamicTypeSize::large ? "" : ", largest text"));
            QWidget window;
            window.resize(400, 600);
            BCTextLabel label(c.text, &BC::Typography::body, BC::Colors::ink, &window);
            label.setWordWrap(c.wrap);
            label.setFontAdjustment([&c](QFont& f) {
                if (std::string_view(c.what) == "struck out")
                    f.setStrikeOut(true);
            });
            c.settings(label);
            label.resize(c.size);
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            const QList<QImage> first = image(label);
            EXPECT_EQ(first, image(*stockLike(label, c)));
            EXPECT_EQ(image(label), first) << "painted again";

            label.setText(c.text + QStringLiteral(" 2"));
            Case changed = c;
            changed.text = c.text + QStringLiteral(" 2");
            EXPECT_EQ(image(label), image(*stockLike(label, changed))) << "another text";

            // Narrower, where no word breaks inside (there it breaks, which QLabel does not).
            label.resize(c.size.width() / 2, c.size.height());
            changed.size = QSize(c.size.width() / 2, c.size.height());
            if (!label.breaksWordsAt(label.width())) {
                EXPECT_EQ(image(label), image(*stockLike(label, changed))) << "narrower";
            }

            // Measured at other widths in between, then as wide as at first again.
            (void)label.heightForWidth(c.size.width() / 3);
            (void)label.heightForWidth(c.size.width() * 2);
            label.resize(c.size);
            changed.size = c.size;
            EXPECT_EQ(image(label), image(*stockLike(label, changed))) << "as wide again";
        }
    }
    env.setTypeSize(BC::DynamicTypeSize::large);
    // The font follows a text size change: the label paints as a stock label in the new font.
    QWidget window;
    window.resize(400, 600);
    BCTextLabel label(QStringLiteral("Serve receive"), &BC::Typography::body, BC::Colors::ink, &window);
    label.resize(300, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QList<QImage> normal = image(label);
    env.setTypeSize(BC::DynamicTypeSize::xxxLarge);
    const Case plain{"plain", QStringLiteral("Serve receive"), true, QSize(300, 60), none};
    const QList<QImage> larger = image(label);
    EXPECT_NE(larger, normal);
    EXPECT_EQ(larger, image(*stockLike(label, plain)));
    env.setTypeSize(BC::DynamicTypeSize::large);
}

// A text a view draws itself measures, wraps, breaks its words and paints as a wrapping label
// showing it in the same font does.
TEST_F(TextLabelTest, ATextDrawnWithoutALabelAnswersAndPaintsAsTheLabel) {
    const QString texts[] = {
        QStringLiteral("Serve receive"),
        QStringLiteral("Serve receive in pairs, then rotate through every position"),
        QStringLiteral("Supercalifragilisticexpialidocious drill"),
        QStringLiteral("Serve\nreceive"),
        QStringLiteral("Serve\treceive"),
        QStringLiteral("Serve & pass"),
        QStringLiteral("Serve   "),
        QString::fromUtf8("\u062A\u0645\u0631\u064A\u0646 \u0627\u0644\u0625\u0631\u0633\u0627\u0644"),
        QString::fromUtf8("Office drill \U0001F3D0 fine"),
    };
    const auto picture = [](const QSize& size, int dpr, const std::function<void(QPaintDevice&)>& paint) {
        QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::white);
        paint(image);
        return image;
    };
    auto& env = BCEnvironment::instance();
    for (const BC::DynamicTypeSize size : {BC::DynamicTypeSize::large, BC::DynamicTypeSize::accessibility3}) {
        env.setTypeSize(size);
        for (const QString& text : texts) {
            SCOPED_TRACE(text.toStdString() + (size == BC::DynamicTypeSize::large ? "" : ", largest text"));
            QWidget window;
            window.resize(600, 600);
            BCTextLabel label(text, &BC::Typography::body, BC::Colors::ink, &window);
            const BCTextLabel::Drawn drawn(text, label.font(), label.logicalDpiY());
            EXPECT_EQ(drawn.sizeHint(), label.sizeHint());
            EXPECT_EQ(drawn.minimumSizeHint(), label.minimumSizeHint());
            for (const int width : {24, 60, 110, 200, label.sizeHint().width(), label.sizeHint().width() - 1}) {
                SCOPED_TRACE(width);
                EXPECT_EQ(drawn.heightForWidth(width), label.heightForWidth(width));
                EXPECT_EQ(drawn.breaksWordsAt(width), label.breaksWordsAt(width));
            }
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            // At its own width, narrower (wrapped, words broken) and in a box taller than the text.
            for (const int width : {label.sizeHint().width(), 110, 60, 24}) {
                SCOPED_TRACE(width);
                const QSize box(width, label.heightForWidth(width) + 14);
                label.resize(box);
                for (const int dpr : {1, 2})
                    EXPECT_EQ(picture(box, dpr, [&](QPaintDevice& d) { label.render(&d); }),
                              picture(box, dpr, [&](QPaintDevice& d) {
                                  QPainter painter(&d);
                                  drawn.paint(painter, QRect(QPoint(0, 0), box), label.resolvedColor());
                              }))
                        << dpr << " device pixels to a point";
            }
        }
    }
    env.setTypeSize(BC::DynamicTypeSize::large);
}

} // namespace
