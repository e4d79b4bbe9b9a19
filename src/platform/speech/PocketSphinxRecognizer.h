#pragma once
#include "platform/speech/SpeechLibrary.h"

#include <QString>

#include <mutex>

struct ps_decoder_s;
struct cmd_ln_s;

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

private:
    cmd_ln_s* m_config = nullptr;
    ps_decoder_s* m_decoder = nullptr;
    std::mutex m_lock;
};

} // namespace speech
