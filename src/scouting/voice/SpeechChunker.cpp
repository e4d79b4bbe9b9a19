/*
 * Turns a stream of samples into timed words. Each feed appends to the retained audio, runs voice
 * detection over it in fixed steps and, when speech ends or lasts too long, passes that stretch to
 * the recogniser; its tokens are then grouped into words, put on the session's clock and corrected
 * towards the roster's names. Positions are counted in samples from the start of the session, so
 * an index into the retained audio is always a position less m_audioStart.
 */
#include "scouting/voice/SpeechChunker.h"

#include <algorithm>

namespace {

constexpr char16_t chunkerWordMark = u'\u2581';

bool isChunkerMarker(const QString& token) {
    static const QStringList markers{QStringLiteral("<blk>"), QStringLiteral("<blank>"),
                                     QStringLiteral("<pad>"), QStringLiteral("<unk>")};
    return markers.contains(token.trimmed());
}

} // namespace

QList<HeardWord> heardWordsFromTokenTimings(const QList<speech::TokenTiming>& tokens) {
    QList<HeardWord> words;
    std::optional<HeardWord> open;
    // Ends the open word, dropping it if it is blank. With the tokens "▁se", "rve", "▁ten" the
    // second mark closes "serve", which keeps the start time of "▁se".
    auto close = [&] {
        if (open && !open->text.trimmed().isEmpty())
            words.append(*open);
        open.reset();
    };
    for (const speech::TokenTiming& t : tokens) {
        if (t.token.isEmpty() || isChunkerMarker(t.token))
            continue;
        const QChar first = t.token.front();
        if (first == QChar(chunkerWordMark) || first == u' ') {
            close();
            open = HeardWord{t.token.mid(1), t.start};
        } else if (open) {
            open->text += t.token;
        } else {
            // A continuation with no word open, as when the first token lacks a mark, still starts
            // a word, so its text is not lost.
            open = HeardWord{t.token, t.start};
        }
    }
    close();
    return words;
}

const speech::SpeechSegmentation& SpeechChunker::segmentation() {
    static const speech::SpeechSegmentation value{};
    return value;
}

SpeechChunker::SpeechChunker(std::shared_ptr<speech::SpeechRecognizer> asr,
                             std::shared_ptr<const speech::VoiceActivityDetector> vad,
                             std::shared_ptr<speech::VocabularyBooster> boosting)
    : m_asr(std::move(asr)), m_vad(std::move(vad)), m_boosting(std::move(boosting)),
      m_state(m_vad->makeStream()) {}

QList<SpokenWord> SpeechChunker::feed(std::span<const float> samples) {
    m_audio.insert(m_audio.end(), samples.begin(), samples.end());
    QList<SpokenWord> result;
    // Only whole steps are examined; a shorter remainder stays in m_audio for the next call.
    while (qint64(m_audio.size()) - (m_processed - m_audioStart) >= detectionStep) {
        const auto stepBegin = m_audio.begin() + (m_processed - m_audioStart);
        const speech::VoiceActivityStep step =
            m_state->step(std::span<const float>(&*stepBegin, size_t(detectionStep)), segmentation());
        m_processed += detectionStep;
        // The detector may place the start before the current step, but audio older than
        // m_audioStart is gone, so the start is held to what is retained.
        if (step.event && step.event->kind == speech::VoiceActivityEvent::Kind::speechStart)
            m_speechStart = std::max(step.event->sample, m_audioStart);
        if (step.event && step.event->kind == speech::VoiceActivityEvent::Kind::speechEnd) {
            if (m_speechStart) {
                // The end is capped at m_processed, so the cut takes in no sample the detector has
                // not seen.
                result += emitUtterance(*m_speechStart, std::min(m_processed, step.event->sample));
                m_speechStart.reset();
            }
            continue;
        }
        // Speech without a pause is cut after 224000 samples, 14 seconds at 16 kHz. The next
        // utterance starts exactly at the cut, so no sample is lost or transcribed twice.
        if (m_speechStart && m_processed - *m_speechStart >= longestUtterance) {
            result += emitUtterance(*m_speechStart, m_processed);
            m_speechStart = m_processed;
        }
    }
    // Open speech is kept from its start; otherwise one second before m_processed stays, so that a
    // start reported late still finds its audio. Dropping samples and moving m_audioStart must go
    // together, or every later index is off.
    const qint64 keepFrom = m_speechStart ? *m_speechStart : std::max(m_audioStart, m_processed - preRoll);
    m_audio.erase(m_audio.begin(), m_audio.begin() + (keepFrom - m_audioStart));
    m_audioStart = keepFrom;
    return result;
}

QList<SpokenWord> SpeechChunker::emitUtterance(qint64 from, qint64 to) {
    // Anything under a quarter of a second is dropped without being transcribed.
    if (to - from < shortestUtterance)
        return {};
    const auto begin = m_audio.begin() + (from - m_audioStart);
    std::vector<float> utterance;
    utterance.reserve(size_t(std::max(to - from, shortestBuffer)));
    // Short utterances are filled up to one second with silence in front: 6000 samples get 10000
    // zeros before them.
    if (to - from < shortestBuffer)
        utterance.assign(size_t(shortestBuffer - (to - from)), 0.0f);
    utterance.insert(utterance.end(), begin, begin + (to - from));

    const speech::Transcription transcription = m_asr->transcribe(utterance);
    const QList<speech::TokenTiming> tokens =
        transcription.tokenTimings.value_or(QList<speech::TokenTiming>{});
    QList<HeardWord> heard = heardWordsFromTokenTimings(tokens);
    // Padding sits in front; a word the recogniser starts inside it starts with
    // the real audio.
    const qint64 padding = std::max<qint64>(0, shortestBuffer - (to - from));
    for (HeardWord& word : heard)
        word.start = std::max(word.start, double(padding) / 16000.0);

    QList<NameCorrection> corrections;
    if (m_boosting) {
        const std::optional<speech::RescoringOutput> output =
            m_boosting->rescore(transcription.text, tokens, utterance);
        if (output) {
            for (const speech::VocabularyReplacement& r : output->replacements) {
                if (r.shouldReplace && r.replacement)
                    corrections.append({r.original, *r.replacement});
            }
        }
    }
    // Word times count from the padded buffer's start, which lies before the cut.
    const qint64 bufferStart = (from - padding) * 1000;
    // Integer division rounds towards zero, so negative values are rounded down by hand. An
    // utterance of 6000 samples from position 0 has 10000 of padding and its buffer starts at -625
    // ms; a word at 0.625 s in the buffer then lands at 0 ms.
    const qint64 offsetMs = bufferStart >= 0 ? bufferStart / 16000 : -((-bufferStart + 15999) / 16000);
    QList<SpokenWord> words = spokenWordsFromHeard(heard, offsetMs, corrections);
    // The test runs after the corrections, so a misheard name that was put right counts as a known
    // word.
    if (m_callNames && !soundsLikeRallyCall(words, *m_callNames))
        return {};
    return words;
}

void SpeechChunker::keepOnlyRallyCalls(QStringList names) {
    m_callNames = std::move(names);
}
