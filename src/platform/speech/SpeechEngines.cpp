#include "platform/speech/SpeechEngines.h"

#include "base/OnDemandLibrary.h"

#include "SpeechEnginesPath.h"

namespace speech {

namespace {

const QString speechEnginesUnavailable = QStringLiteral("The speech models can’t be loaded.");

template <class Function>
Function speechEngine(const char* symbol, const QString& failure) {
    static OnDemandLibrary library(QStringLiteral("libbrindlecot-speech.so"),
                                   QStringLiteral(BC_SPEECH_ENGINES_BUILD_PATH));
    const QFunctionPointer resolved = library.resolve(symbol);
    if (!resolved)
        throw SpeechError(failure);
    return reinterpret_cast<Function>(resolved);
}

} // namespace

QString SpeechEngines::defaultModelFolder() {
    return QStringLiteral("/usr/share/pocketsphinx/model/en-us");
}

std::shared_ptr<SpeechRecognizer> SpeechEngines::makeRecognizer(const QString& modelFolder) {
    const auto make =
        speechEngine<SpeechRecognizer* (*)(const QString&)>("brindlecot_make_recognizer", speechEnginesUnavailable);
    return std::shared_ptr<SpeechRecognizer>(make(modelFolder));
}

std::shared_ptr<VoiceActivityDetector> SpeechEngines::makeVoiceDetector() {
    const auto make =
        speechEngine<VoiceActivityDetector* (*)()>("brindlecot_make_voice_detector", speechEnginesUnavailable);
    return std::shared_ptr<VoiceActivityDetector>(make());
}

std::unique_ptr<AudioInput> SpeechEngines::makeAudioInput() {
    const auto make = speechEngine<AudioInput* (*)()>("brindlecot_make_audio_input",
                                                      QStringLiteral("The microphone can’t be started."));
    return std::unique_ptr<AudioInput>(make());
}

} // namespace speech
