/*
 * Runs a ScoutVoiceStrip through the states of a VoiceInput and checks texts, buttons, colours,
 * animation and accessible name. No speech is involved: the tests write states and heard words
 * straight into the bindables of the VoiceInput, call settle(), and then read the strip's child
 * widgets. The transcriber's notice, the reduce-motion setting, the default locale and the strip's
 * width are the other inputs. Most tests reuse one strip for several states, so leftovers of the
 * previous state would show up as well.
 */
#include "RallyViewFixture.h"

#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "scouting/rally/RallyViewSupport.h"
#include "scouting/rally/ScoutVoiceStrip.h"

#include <QProgressBar>
#include <QVariantAnimation>

using namespace testsupport::ui;

namespace {

class ScoutVoiceStripTest : public EnglishViewTest {
protected:
    // The order of these members matters: voice is built on transcriber and strip holds a pointer
    // to voice, so destruction in reverse order takes the strip first.
    rallytest::IdleTranscriber transcriber;
    VoiceInput voice{transcriber};
    // Counts the calls of the callback that SetUp hands to the strip.
    int turnOns = 0;
    std::unique_ptr<ScoutVoiceStrip> strip;

    void SetUp() override {
        EnglishViewTest::SetUp();
        strip = std::make_unique<ScoutVoiceStrip>(&voice, [this] { ++turnOns; });
        strip->resize(900, 60);
        strip->show();
    }
    void TearDown() override {
        // The strip goes before the base fixture is torn down, so no widget outlives the
        // environment it was built in.
        strip.reset();
        EnglishViewTest::TearDown();
    }
    // Sets the state directly, without a microphone or a model, and settles so that the caller
    // reads the strip after it has reacted.
    void set(VoiceInputState state) {
        voice.bindableState().setValue(state);
        settle();
    }
    // Visibility is asked relative to the strip, so a label counts by its own state and that of
    // the parents below the strip. The result keeps the order of the child widgets, and the
    // comparisons depend on that order.
    QStringList visibleTexts() const {
        QStringList texts;
        for (auto* label : strip->findChildren<BCTextLabel*>())
            if (label->isVisibleTo(strip.get()) && !label->text().isEmpty())
                texts << label->text();
        return texts;
    }
    QStringList visibleButtons() const {
        QStringList titles;
        for (auto* button : strip->findChildren<BCButton*>())
            if (button->isVisibleTo(strip.get()))
                titles << button->title();
        return titles;
    }
};

TEST_F(ScoutVoiceStripTest, EachStateShowsItsTextsAndButtons) {
    struct Case {
        VoiceInputState state;
        QStringList texts;
        QStringList buttons;
        bool progressBar;
    };
    // The fraction is rounded, not cut: 0.426 is 42.6 per cent and reads 43%. At exactly 1 the
    // figure and the bar both give way to a single text.
    const QList<Case> cases = {
        {VoiceInputState::off(), {}, {}, false},
        {VoiceInputState::askingForMicrophone(), {"Waiting for microphone access…"}, {}, false},
        // The model is on this computer: it loads, nothing is downloaded.
        {VoiceInputState::preparing(0), {"Loading the speech model", "0%"}, {}, true},
        {VoiceInputState::preparing(0.426), {"Loading the speech model", "43%"}, {}, true},
        {VoiceInputState::preparing(1), {"Getting the speech model ready…"}, {}, false},
        {VoiceInputState::listening(), {"Listening. Describe the Rally along with the video."}, {}, false},
        {VoiceInputState::failed("The model is damaged."), {"The model is damaged."}, {"Try Again"}, false},
        // Nothing to open on this desktop: the text says where to look, and no button offers more.
        {VoiceInputState::microphoneDenied(),
         {"Voice needs microphone access. Check that a microphone is connected and not muted in the sound settings."},
         {},
         false},
    };
    for (const Case& c : cases) {
        set(c.state);
        EXPECT_EQ(visibleTexts(), c.texts) << int(c.state.kind);
        EXPECT_EQ(visibleButtons(), c.buttons) << int(c.state.kind);
        EXPECT_EQ(strip->findChild<QProgressBar*>()->isVisibleTo(strip.get()), c.progressBar);
        EXPECT_GE(strip->height(), 44);
        // SetUp already made the strip 60 high, so the height alone says little. The hint shows
        // that a layout gets the 44 as well, even when the strip is off and has no texts.
        EXPECT_GE(strip->minimumSizeHint().height(), 44);
    }
    // The name belongs to the strip itself, not to a child.
    EXPECT_EQ(find(strip.get(), "scoutVoiceStrip"), strip.get());
}

TEST_F(ScoutVoiceStripTest, WhileListeningTheWaveformPulsesUnlessMotionIsReduced) {
    RallyListeningPulse* pulse = strip->listeningPulse();
    auto* symbol = find<BCSymbolLabel>(strip.get(), "scoutVoiceSymbol");
    set(VoiceInputState::listening());
    EXPECT_EQ(pulse->animation()->state(), QAbstractAnimation::Stopped); // reduce motion: still
    EXPECT_EQ(symbol->colorToken(), BC::Assets::rallyBlue);

    // Motion starts out reduced, which the Stopped check above relies on. Lifting it while the
    // strip is already listening has to start the pulse without a new state.
    BCEnvironment::instance().setReduceMotion(false);
    ASSERT_EQ(pulse->animation()->state(), QAbstractAnimation::Running);
    // The opacity falls from 1 to its lowest value at half a cycle and is back at 1 when the cycle
    // ends.
    pulse->animation()->setCurrentTime(RallyListeningPulse::cycleMs / 2);
    EXPECT_NEAR(symbol->colorToken().lightOpacity, RallyListeningPulse::faintest, 1e-6);
    // An animation limited to three loops or fewer would reach its end here and stop. An endless
    // one wraps to the start of a cycle, where the opacity is 1.
    pulse->animation()->setCurrentTime(RallyListeningPulse::cycleMs * 3); // it goes round and round
    EXPECT_EQ(pulse->animation()->state(), QAbstractAnimation::Running);
    EXPECT_NEAR(symbol->colorToken().lightOpacity, 1.0, 1e-6);

    // Another state stops it and shows its own colour; reduce motion stops it in full colour.
    pulse->animation()->setCurrentTime(RallyListeningPulse::cycleMs / 2);
    set(VoiceInputState::failed("The microphone stopped."));
    EXPECT_EQ(pulse->animation()->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(symbol->colorToken(), BC::Assets::notGoing);
    set(VoiceInputState::listening());
    // The same animation object must start again after a failure; the pointer taken at the top is
    // used throughout.
    ASSERT_EQ(pulse->animation()->state(), QAbstractAnimation::Running);
    pulse->animation()->setCurrentTime(RallyListeningPulse::cycleMs / 2);
    BCEnvironment::instance().setReduceMotion(true);
    EXPECT_EQ(pulse->animation()->state(), QAbstractAnimation::Stopped);
    // Motion was reduced at the faintest point of the cycle, so the full colour here means that
    // stopping resets the symbol and does not freeze it in mid-fade.
    EXPECT_EQ(symbol->colorToken(), BC::Assets::rallyBlue);
}

TEST_F(ScoutVoiceStripTest, ProgressBarFollowsTheFraction) {
    set(VoiceInputState::preparing(0.25));
    // The bar counts in thousandths: 0.25 gives 250.
    EXPECT_EQ(strip->findChild<QProgressBar*>()->value(), 250);
    // The bar is capped at 220 although the strip is 900 wide.
    EXPECT_EQ(strip->findChild<QProgressBar*>()->maximumWidth(), 220);
}

TEST_F(ScoutVoiceStripTest, ListeningShowsTheLast24HeardWords) {
    set(VoiceInputState::listening());
    voice.bindableTranscript().setValue(rallytest::rallyTestWords(5));
    settle();
    EXPECT_EQ(find<BCTextLabel>(strip.get(), "scoutVoiceTranscript")->text(), "w1 w2 w3 w4 w5");

    const QList<SpokenWord> thirty = rallytest::rallyTestWords(30);
    // Of 30 words the first 6 drop out, so the text runs from w7 to w30. The function is static
    // and needs no state or transcript in the strip.
    EXPECT_EQ(ScoutVoiceStrip::recentWords(thirty),
              "w7 w8 w9 w10 w11 w12 w13 w14 w15 w16 w17 w18 w19 w20 w21 w22 w23 w24 w25 w26 w27 w28 w29 w30");
    // No words give an empty text.
    EXPECT_EQ(ScoutVoiceStrip::recentWords({}), "");
    auto* waveform = strip->findChildren<BCSymbolLabel*>().first();
    EXPECT_EQ(waveform->symbol(), "waveform");
}

TEST_F(ScoutVoiceStripTest, LongWordsKeepTheNewestAtTheEndOfTwoLines) {
    // The strip is narrow and the list below has exactly 24 words, the most that recentWords
    // keeps. Any shortening therefore comes from the lack of room, not from the word limit.
    strip->resize(300, 60);
    set(VoiceInputState::listening());
    QList<SpokenWord> words;
    for (int i = 0; i < 24; ++i)
        words.append({QStringLiteral("Annahmefehler%1").arg(i), i});
    voice.bindableTranscript().setValue(words);
    settle();
    const QString shown = find<BCTextLabel>(strip.get(), "scoutVoiceTranscript")->text();
    // The ellipsis stands at the front: the oldest words are cut, and the one just spoken stays
    // readable.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("\u2026"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("Annahmefehler23"));
}

TEST_F(ScoutVoiceStripTest, TryAgainTurnsVoiceOnAgain) {
    set(VoiceInputState::failed("x"));
    for (auto* button : strip->findChildren<BCButton*>())
        if (button->title() == "Try Again") {
            // The strip is one element that contains its buttons: assistive technologies reach them.
            EXPECT_TRUE(rallytest::rallyReachable(strip.get(), button));
            button->click();
        }
    // If no button had the title, nothing would be clicked and this would be 0. A second button
    // with the same title, even a hidden one, would make it 2.
    EXPECT_EQ(turnOns, 1);
}

} // namespace

TEST_F(ScoutVoiceStripTest, AScoutHeardInAnotherLanguageIsToldSoBeforeSpeaking) {
    const QString notice = QStringLiteral("Spoken Rally Calls are heard in English on this computer");
    // SetUp has already built the strip, so the strip must pick up the notice no later than the
    // next change of state.
    transcriber.notice = notice;
    struct Case {
        VoiceInputState state;
        // True from the request for the microphone through to listening, false when voice has
        // failed, is denied or is off.
        bool told;
    } const cases[] = {
        {VoiceInputState::askingForMicrophone(), true}, {VoiceInputState::preparing(0.5), true},
        {VoiceInputState::preparing(1), true},          {VoiceInputState::listening(), true},
        {VoiceInputState::failed("The model is damaged."), false},
        {VoiceInputState::microphoneDenied(), false},   {VoiceInputState::off(), false},
    };
    for (const Case& c : cases) {
        set(c.state);
        EXPECT_EQ(visibleTexts().contains(notice), c.told) << int(c.state.kind);
        EXPECT_EQ(strip->accessibleName().contains(notice), c.told) << int(c.state.kind);
    }
}

// The per-cent figure as the strip draws it: whole, on one line, in the scout's locale's form, also
// beside the notice a scout of another language sees and in a narrow window.
TEST_F(ScoutVoiceStripTest, TheLoadingFigureIsDrawnWholeInTheScoutsLocale) {
    const QString notice = QStringLiteral("Spoken Rally Calls are heard in English on this computer");
    const struct {
        QLocale locale;
        bool notice;
        int width;
        // The German form has a no-break space before the sign, so the figure cannot be split
        // there. The text is UTF-8 and is decoded before it is compared.
        const char* figure;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), false, 900, "80%"},
        {QLocale(QLocale::English, QLocale::UnitedStates), true, 280, "80%"},
        {QLocale(QLocale::German, QLocale::Germany), true, 900, "80\u00a0%"},
        {QLocale(QLocale::German, QLocale::Germany), true, 520, "80\u00a0%"},
        {QLocale(QLocale::German, QLocale::Germany), true, 280, "80\u00a0%"},
        {QLocale(QLocale::German, QLocale::Germany), false, 360, "80\u00a0%"},
    };
    for (const auto& c : cases) {
        const std::string what = c.locale.name().toStdString() + " " + std::to_string(c.width);
        QLocale::setDefault(c.locale);
        transcriber.notice = c.notice ? std::optional<QString>(notice) : std::nullopt;
        // Each row ends at 0.8. Going through 0 first makes the fraction really change, so the
        // figure is written anew under this row's locale and notice, and its label has to grow
        // from the shorter text.
        strip->resize(c.width, 60);
        set(VoiceInputState::preparing(0));
        set(VoiceInputState::preparing(0.8));
        QStringList figures;
        BCTextLabel* figure = nullptr;
        // The leading 8 picks out the figure, because neither the notice nor the loading text
        // starts with one.
        for (auto* label : strip->findChildren<BCTextLabel*>())
            if (label->isVisibleTo(strip.get()) && label->text().startsWith(u'8')) {
                figure = label;
                figures << label->text();
            }
        // Exactly one label may match. The assertion also ends the test while figure is still
        // null, before the lines below use it.
        ASSERT_EQ(figures, QStringList{QString::fromUtf8(c.figure)}) << what;
        const QFontMetrics metrics(figure->font());
        // Three checks against clipping: wide enough for the whole text, high enough for a line,
        // and no more height needed at this width than the label has, which a wrapped figure would
        // need.
        EXPECT_GE(figure->width(), metrics.horizontalAdvance(figure->text())) << what;
        EXPECT_GE(figure->height(), metrics.height()) << what;
        EXPECT_LE(figure->heightForWidth(figure->width()), figure->height()) << what;
        // A label pushed over the edge would pass the size checks and still be cut off.
        EXPECT_TRUE(strip->rect().contains(figure->geometry())) << what;
        EXPECT_TRUE(strip->accessibleName().endsWith(QString::fromUtf8(c.figure))) << what;
    }
}
