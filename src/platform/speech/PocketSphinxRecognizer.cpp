#include "platform/speech/PocketSphinxRecognizer.h"
#include "platform/speech/SpeechEngines.h"

#include <pocketsphinx.h>
#include <ps_search.h>
#include <sphinxbase/err.h>
#include <sphinxbase/logmath.h>
#include <sphinxbase/ngram_model.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <vector>

namespace speech {

namespace {

const QString sphinxModelsMissing = QStringLiteral("The speech models can’t be found.");
const QString sphinxModelsUnreadable = QStringLiteral("The speech models can’t be loaded.");
const QString sphinxFailed = QStringLiteral("Speech recognition failed.");
const char* const sphinxVocabularySearch = "vocabulary";

// Markers the decoder puts between words; they are not speech.
bool isSphinxFiller(const QString& word) {
    return word.isEmpty() || word.startsWith(u'<') || word.startsWith(u'[') || word.startsWith(u'+') ||
           word == QLatin1String("(NULL)");
}

// "word(2)" names the second pronunciation of "word".
QString sphinxBaseWord(QString word) {
    const qsizetype open = word.lastIndexOf(u'(');
    if (open > 0 && word.endsWith(u')'))
        word.truncate(open);
    return word;
}

} // namespace

QString PocketSphinxRecognizer::defaultModelFolder() {
    return SpeechEngines::defaultModelFolder();
}

PocketSphinxRecognizer::PocketSphinxRecognizer(const QString& modelFolder) {
    const SpeechModelFiles files = SpeechEngines::modelFiles(modelFolder);
    if (!files.installed())
        throw SpeechError(sphinxModelsMissing);
    const QString& hmm = files.acoustic;
    const QString& lm = files.languageModel;
    const QString& dict = files.dictionary;

    static const bool quiet = [] {
        err_set_logfp(nullptr);
        return true;
    }();
    Q_UNUSED(quiet);

    const QByteArray hmmPath = QFile::encodeName(hmm);
    const QByteArray lmPath = QFile::encodeName(lm);
    const QByteArray dictPath = QFile::encodeName(dict);
    m_config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmmPath.constData(), "-lm", lmPath.constData(),
                           "-dict", dictPath.constData(), "-samprate", "16000",
                           // Each utterance on its own: no normalisation, noise or
                           // silence estimate carries over from the ones before, and
                           // no frame is dropped (word times stay on the audio's clock).
                           "-cmn", "batch", "-remove_noise", "no", "-remove_silence", "no", nullptr);
    if (!m_config)
        throw SpeechError(sphinxModelsUnreadable);
    m_decoder = ps_init(m_config);
    if (!m_decoder) {
        cmd_ln_free_r(m_config);
        m_config = nullptr;
        throw SpeechError(sphinxModelsUnreadable);
    }
    // The decoder's one search, on the general model. (Its own ps_get_search() keeps the
    // iterator it walks with.)
    if (ps_search_iter_t* search = ps_search_iter(m_decoder)) {
        m_generalSearch = QByteArray(ps_search_iter_val(search));
        ps_search_iter_free(search);
    }
}

PocketSphinxRecognizer::~PocketSphinxRecognizer() {
    if (m_decoder)
        ps_free(m_decoder);
    if (m_config)
        cmd_ln_free_r(m_config);
}

Transcription PocketSphinxRecognizer::transcribe(std::span<const float> samples) {
    std::vector<int16> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
        return static_cast<int16>(std::lrint(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
    });

    const std::lock_guard lock(m_lock);
    if (ps_start_utt(m_decoder) < 0)
        throw SpeechError(sphinxFailed);
    if (ps_process_raw(m_decoder, pcm.data(), pcm.size(), FALSE, TRUE) < 0) {
        ps_end_utt(m_decoder);
        throw SpeechError(sphinxFailed);
    }
    if (ps_end_utt(m_decoder) < 0)
        throw SpeechError(sphinxFailed);

    Transcription result;
    int32 score = 0;
    if (const char* hyp = ps_get_hyp(m_decoder, &score))
        result.text = QString::fromUtf8(hyp);
    QList<TokenTiming> tokens;
    logmath_t* logmath = ps_get_logmath(m_decoder);
    for (ps_seg_t* seg = ps_seg_iter(m_decoder); seg; seg = ps_seg_next(seg)) {
        const char* raw = ps_seg_word(seg);
        const QString word = raw ? sphinxBaseWord(QString::fromUtf8(raw)) : QString();
        if (isSphinxFiller(word))
            continue;
        int startFrame = 0;
        int endFrame = 0;
        ps_seg_frames(seg, &startFrame, &endFrame);
        int32 ascr = 0, lscr = 0, lback = 0;
        const int32 posterior = ps_seg_prob(seg, &ascr, &lscr, &lback);
        const double confidence = std::clamp(logmath_exp(logmath, posterior), 0.0, 1.0);
        // Frames are 10 ms; each segment is one word, so its token opens a word.
        tokens.append(
            {QStringLiteral(" ") + word, 0, startFrame / 100.0, (endFrame + 1) / 100.0, confidence});
    }
    result.tokenTimings = std::move(tokens);
    return result;
}

QStringList PocketSphinxRecognizer::weightedWords() const {
    const std::lock_guard lock(m_lock);
    return m_weighted;
}

void PocketSphinxRecognizer::weighWords(const QStringList& words) {
    const std::lock_guard lock(m_lock);
    QStringList sayable;
    QSet<QString> seen;
    for (const QString& word : words) {
        const QString lower = word.trimmed().toLower();
        if (lower.isEmpty() || lower.contains(u' ') || seen.contains(lower))
            continue;
        seen.insert(lower);
        // The dictionary is plain lower-case text; a word it lacks has no sounds to match.
        char* phones = ps_lookup_word(m_decoder, lower.toUtf8().constData());
        if (!phones)
            continue;
        std::free(phones);
        sayable.append(lower);
    }
    if (sayable == m_weighted)
        return;
    if (sayable.isEmpty()) {
        if (ps_set_search(m_decoder, m_generalSearch.constData()) < 0)
            throw SpeechError(sphinxFailed);
        ps_unset_search(m_decoder, sphinxVocabularySearch);
        m_weighted.clear();
        return;
    }

    // A unigram model in ARPA form, the one form the library reads from text.
    QTemporaryFile arpa;
    if (!arpa.open())
        throw SpeechError(sphinxFailed);
    const double logChance = std::log10(1.0 / double(sayable.size() + 1));
    QByteArray text = "\\data\\\nngram 1=" + QByteArray::number(sayable.size() + 2) + "\n\n\\1-grams:\n";
    text += "-99 <s>\n" + QByteArray::number(logChance, 'f', 6) + " </s>\n";
    for (const QString& word : sayable)
        text += QByteArray::number(logChance, 'f', 6) + ' ' + word.toUtf8() + '\n';
    text += "\n\\end\\\n";
    if (arpa.write(text) != text.size() || !arpa.flush())
        throw SpeechError(sphinxFailed);

    logmath_t* logmath = ps_get_logmath(m_decoder);
    ngram_model_t* vocabulary = ngram_model_read(m_config, QFile::encodeName(arpa.fileName()).constData(),
                                                 NGRAM_ARPA, logmath);
    if (!vocabulary)
        throw SpeechError(sphinxFailed);
    ngram_model_t* general = ps_get_lm(m_decoder, m_generalSearch.constData());
    if (!general) {
        ngram_model_free(vocabulary);
        throw SpeechError(sphinxFailed);
    }
    // The set takes a reference of its own to each model it interpolates; ours to the
    // vocabulary's goes once the set has it.
    ngram_model_t* models[2] = {general, vocabulary};
    char generalName[] = "general";
    char vocabularyName[] = "vocabulary";
    char* names[2] = {generalName, vocabularyName};
    const float32 weights[2] = {1.0f - vocabularyWeight, vocabularyWeight};
    ngram_model_t* weighted = ngram_model_set_init(m_config, models, names, weights, 2);
    ngram_model_free(vocabulary);
    if (!weighted)
        throw SpeechError(sphinxFailed);
    // The search takes its own reference; a search of the same name before it goes.
    const int added = ps_set_lm(m_decoder, sphinxVocabularySearch, weighted);
    ngram_model_free(weighted);
    if (added < 0 || ps_set_search(m_decoder, sphinxVocabularySearch) < 0) {
        ps_set_search(m_decoder, m_generalSearch.constData());
        throw SpeechError(sphinxFailed);
    }
    m_weighted = sayable;
}

} // namespace speech
