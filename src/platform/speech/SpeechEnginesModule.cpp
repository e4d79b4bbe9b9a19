// The speech engines' library: what SpeechEngines resolves once it has opened it.
#include "platform/speech/AudioInput.h"
#include "platform/speech/PocketSphinxRecognizer.h"
#include "platform/speech/WebRtcVoiceDetector.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT speech::SpeechRecognizer* brindlecot_make_recognizer(const QString& modelFolder) {
    return new speech::PocketSphinxRecognizer(modelFolder);
}

extern "C" Q_DECL_EXPORT speech::VoiceActivityDetector* brindlecot_make_voice_detector() {
    return new speech::WebRtcVoiceDetector();
}

extern "C" Q_DECL_EXPORT speech::AudioInput* brindlecot_make_audio_input() {
    return new speech::QtAudioInput();
}
