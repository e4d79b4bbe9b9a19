#pragma once
#include "platform/speech/SpeechLibrary.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <mutex>

struct ps_decoder_s;
struct cmd_ln_s;
struct ngram_model_s;

namespace speech {

// pocketsphinx with an acoustic model, dictionary and language model from one
// folder. One decoder, used by one transcription at a time.
class PocketSphinxRecognizer final : public SpeechRecognizer {
public:
    // The Debian package's US English model.
    static QString defaultModelFolder();

    // Loads the model (slow: call it off the main thread). Throws SpeechError with
    // a fixed sentence when the folder lacks a part or the library refuses it.
    explicit PocketSphinxRecognizer(const QString& modelFolder);
    ~PocketSphinxRecognizer() override;
    PocketSphinxRecognizer(const PocketSphinxRecognizer&) = delete;
    PocketSphinxRecognizer& operator=(const PocketSphinxRecognizer&) = delete;

    Transcription transcribe(std::span<const float> samples) override;
    // The general language model stays; beside it, a model that gives each weighted
    // word the same chance carries `vocabularyWeight` of every word's probability.
    void weighWords(const QStringList& words) override;

    static constexpr float vocabularyWeight = 0.3f;

    // The weighted words the dictionary can say, lower-cased, once each, in order.
    QStringList weightedWords() const;

private:
    cmd_ln_s* m_config = nullptr;
    ps_decoder_s* m_decoder = nullptr;
    QByteArray m_generalSearch; // the decoder's own search on the general model
    QStringList m_weighted;
    mutable std::mutex m_lock;
};

} // namespace speech
