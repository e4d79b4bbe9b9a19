/*
 * Shows the state of the voice input as one strip: an icon or spinner, a text, loading progress, a
 * language notice and a button to try again. The child widgets are made once; changes of state or
 * transcript come in through notifiers and run refresh(), which chooses what is visible and stores
 * the whole text in m_fullText. fitTexts() then cuts that text to the label's width, and does so
 * again on a resize, starting from the stored text and not from the cut one. Turning voice on is
 * left to the callback given to the constructor.
 */
#include "scouting/rally/ScoutVoiceStrip.h"

#include "design/BCAccessible.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCPaint.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "scouting/rally/RallyViewSupport.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QProgressBar>
#include <cmath>
#include <unicode/locid.h>
#include <unicode/numberformatter.h>

namespace {
QFont voiceStripFont() { return BC::font(BC::TextStyle::callout, QFont::Normal); }
} // namespace

// `voice` may be null: no notifiers are set then, and refresh() treats the strip as off.
ScoutVoiceStrip::ScoutVoiceStrip(VoiceInput* voice, std::function<void()> turnOn, QWidget* parent)
    : QWidget(parent), m_voice(voice),
      m_turnOn(std::move(turnOn)) {
    setObjectName(QStringLiteral("scoutVoiceStrip"));
    // One element with its label that contains its buttons: not combined, they stay reachable.

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);

    m_symbol = new BCSymbolLabel(QStringLiteral("mic"), voiceStripFont, BC::Assets::secondaryText, this);
    m_symbol->setObjectName(QStringLiteral("scoutVoiceSymbol"));
    m_pulse = new RallyListeningPulse(m_symbol, BC::Assets::rallyBlue);
    m_spinner = new BCPendingIndicator(BC::Assets::secondaryText, this);
    m_text = new BCTextLabel(QString(), voiceStripFont, BC::Assets::secondaryText, this);
    // Plain text, since the label shows heard words and error texts from elsewhere: a “<” in them
    // must appear as it is instead of being taken for markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_progress = new QProgressBar(this);
    // Thousandths give the bar finer steps than whole per cents: a progress of 0.456 is set as
    // 456.
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setMaximumWidth(220);
    m_percent = new BCTextLabel(QString(), voiceStripFont, BC::Assets::secondaryText, this);
    m_percent->setTextFormat(Qt::PlainText);
    // The figure is one piece: never wrapped at its space ("80 %") nor squeezed by the texts beside it.
    m_percent->setWordWrap(false);
    m_percent->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_languageNotice = new BCTextLabel(QString(), voiceStripFont, BC::Assets::secondaryText, this);
    m_languageNotice->setTextFormat(Qt::PlainText);
    m_languageNotice->setWordWrap(true);
    m_languageNotice->setObjectName(QStringLiteral("scoutVoiceLanguageNotice"));
    // Calling an empty std::function would throw, hence the check.
    m_tryAgain = new BCButton(tr("Try Again"), QString(), BCButton::Variant::outline, BCButton::Size::small, false,
                              false, [this] {
                                  if (m_turnOn)
                                      m_turnOn();
                              });
    // The layout gives hidden widgets no room, so all are added here and refresh() only switches
    // them. Spinner and symbol share the leading place and are never shown together.
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    row->addWidget(m_progress, 1, Qt::AlignVCenter);
    row->addWidget(m_percent, 0, Qt::AlignVCenter);
    row->addWidget(m_languageNotice, 1, Qt::AlignVCenter);
    row->addWidget(m_tryAgain, 0, Qt::AlignVCenter);
    row->addStretch(0);

    setMinimumHeight(44);
    if (voice) {
        // The notifiers must be kept in members: one unregisters when destroyed, so dropping it
        // would end the updates at once. addNotifier() does not call back on registration, which
        // is why refresh() is run by hand below.
        m_stateNotifier = voice->bindableState().addNotifier([this] { refresh(); });
        m_transcriptNotifier = voice->bindableTranscript().addNotifier([this] { refresh(); });
    }
    refresh();
}

QString ScoutVoiceStrip::recentWords(const QList<SpokenWord>& transcript) {
    QStringList texts;
    // With 30 words this starts at index 6 and keeps the last 24. The size is signed, so 10 words
    // give -14, which max lifts to 0. However long the transcript grows, fitTexts() has a bounded
    // text to cut.
    for (qsizetype i = std::max<qsizetype>(0, transcript.size() - 24); i < transcript.size(); ++i)
        texts << transcript[i].text;
    return texts.join(QLatin1Char(' '));
}

QString ScoutVoiceStrip::percentText(double progress) {
    const QLocale locale;
    // NaN and infinity count as 0. The clamp keeps fraction * 100 within 1e9, far inside what the
    // qint64 of the fallback can hold.
    const double fraction = std::isfinite(progress) ? std::clamp(progress, -1e7, 1e7) : 0;
    // The locale's own per-cent form ("80%", "80 %"), which QLocale does not know.
    using namespace icu::number;
    UErrorCode status = U_ZERO_ERROR;
    // The scale multiplies by 100 and the precision rounds to a whole number, so 0.456 comes out
    // as 46 with the locale's sign and spacing.
    const icu::UnicodeString text = NumberFormatter::withLocale(icu::Locale(locale.name().toLatin1().constData()))
                                        .unit(icu::MeasureUnit::getPercent())
                                        .scale(Scale::powerOfTen(2))
                                        .precision(Precision::integer())
                                        .formatDouble(fraction, status)
                                        .toString(status);
    // One check at the end is enough, because ICU calls given a failed status do nothing and leave
    // it failed. The fallback joins Qt's digits and sign without the locale's spacing.
    if (U_FAILURE(status))
        return locale.toString(qint64(std::llround(fraction * 100))) + locale.percent();
    // Both sides are UTF-16 and length() counts code units, so nothing is converted. QString
    // copies the buffer, which `text` releases on return.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Repeats the 44 of setMinimumHeight() for whoever asks the hint: a height of 30 becomes 44, while
// 52 stays.
QSize ScoutVoiceStrip::minimumSizeHint() const {
    const QSize size = QWidget::minimumSizeHint();
    return {size.width(), std::max(size.height(), 44)};
}

// Starts with nothing visible and lets the current state turn on what it needs, so a widget of the
// previous state cannot linger. The text's object name and the symbol's label are cleared for the
// same reason, as only the listening state sets them.
void ScoutVoiceStrip::refresh() {
    using Case = VoiceInputState::Case;
    const VoiceInputState state = m_voice ? m_voice->state() : VoiceInputState::off();
    const QList<SpokenWord> transcript = m_voice ? m_voice->transcript() : QList<SpokenWord>();

    m_pulse->setPlaying(state.kind == Case::listening); // before the state's colours below
    bool symbol = false, text = false, progress = false, spinner = false, tryAgain = false;
    QString accessible;
    m_cutAtHead = false;
    m_text->setObjectName(QString());
    BCAccessible::setLabel(m_symbol, QString());
    switch (state.kind) {
    case Case::off:
        // The text is kept between runs, so without this the words of the previous state would
        // stay in the accessible label.
        m_fullText.clear();
        break;
    case Case::askingForMicrophone:
        symbol = text = true;
        m_symbol->setSymbol(QStringLiteral("mic"));
        m_symbol->setColorToken(BC::Assets::secondaryText);
        m_text->setColorToken(BC::Assets::secondaryText);
        m_fullText = tr("Waiting for microphone access…");
        break;
    case Case::preparing:
        // At 0.456 the bar stands at 456 and the figure at 46 per cent. From 1 on there is no
        // measure of what remains, so the spinner takes over from icon and bar.
        if (state.progress < 1) {
            symbol = text = progress = true;
            // The model is on this computer (installed with the program): it loads, nothing downloads.
            m_symbol->setSymbol(QStringLiteral("hourglass"));
            m_symbol->setColorToken(BC::Assets::secondaryText);
            m_text->setColorToken(BC::Assets::secondaryText);
            m_fullText = tr("Loading the speech model");
            m_progress->setValue(int(std::lround(std::clamp(state.progress, 0.0, 1.0) * 1000)));
            m_percent->setText(percentText(state.progress));
        } else {
            spinner = text = true;
            m_text->setColorToken(BC::Assets::secondaryText);
            m_fullText = tr("Getting the speech model ready…");
        }
        break;
    case Case::listening:
        symbol = text = true;
        m_symbol->setSymbol(QStringLiteral("waveform"));
        m_symbol->setColorToken(BC::Assets::rallyBlue);
        BCAccessible::setLabel(m_symbol, tr("Listening"));
        if (transcript.isEmpty()) {
            m_text->setColorToken(BC::Assets::secondaryText);
            m_fullText = tr("Listening. Describe the Rally along with the video.");
        } else {
            m_text->setColorToken(BC::Assets::primaryText);
            m_text->setObjectName(QStringLiteral("scoutVoiceTranscript"));
            m_fullText = recentWords(transcript);
            m_cutAtHead = true;
        }
        accessible = tr("Listening") + QLatin1String(", ");
        break;
    case Case::failed:
        symbol = text = tryAgain = true;
        m_symbol->setSymbol(QStringLiteral("exclamationmark.triangle"));
        m_symbol->setColorToken(BC::Assets::notGoing);
        m_text->setColorToken(BC::Assets::notGoing);
        m_fullText = state.text;
        break;
    case Case::microphoneDenied:
        symbol = text = true;
        m_symbol->setSymbol(QStringLiteral("mic.slash"));
        m_symbol->setColorToken(BC::Assets::notGoing);
        m_text->setColorToken(BC::Assets::notGoing);
        // No settings page to open here: say what to look at.
        m_fullText = tr("Voice needs microphone access. Check that a microphone is connected and not muted in the "
                        "sound settings.");
        break;
    }
    m_symbol->setVisible(symbol);
    m_text->setVisible(text);
    m_progress->setVisible(progress);
    m_percent->setVisible(progress);
    m_spinner->setVisible(spinner);
    m_tryAgain->setVisible(tryAgain);
    // Said from the first step of turning voice on, so the scout knows it before speaking.
    const std::optional<QString> notice = m_voice ? m_voice->languageNotice() : std::nullopt;
    const bool showNotice = notice && state.isActive();
    m_languageNotice->setText(showNotice ? *notice : QString());
    m_languageNotice->setVisible(showNotice);
    // Takes the full text, so assistive technologies also get what the visible lines leave out.
    // While loading, the figure is read back from m_percent, which the switch has already set.
    accessible += m_fullText;
    if (showNotice)
        accessible += QLatin1String(". ") + *notice;
    if (progress)
        accessible += QLatin1String(", ") + m_percent->text();
    BCAccessible::setLabel(this, accessible);
    // Comes last because it works from m_fullText and m_cutAtHead, which the switch sets.
    fitTexts();
}

// Two lines at most: heard words give way at the head, other texts at the tail.
void ScoutVoiceStrip::fitTexts() {
    // A label without a width yet is fitted as if it were 320 wide; a later resize fits it again
    // to the real one.
    const int width = m_text->width() > 0 ? m_text->width() : 320;
    m_text->setText(m_cutAtHead ? RallyViewSupport::headElided(m_fullText, m_text->font(), width, 2)
                                : RallyViewSupport::tailElided(m_fullText, m_text->font(), width, 2));
}

void ScoutVoiceStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitTexts();
}

// Paints only the background; the child widgets draw themselves on top. The path is built from
// rect() each time, so the corners keep their radius of 8 when the strip grows.
void ScoutVoiceStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(BC::roundedRect(QRectF(rect()), 8), RallyViewSupport::resolved(this, BC::Assets::controlSurface));
}
