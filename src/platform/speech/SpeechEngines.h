#pragma once
// The Linux recogniser (pocketsphinx), voice detector (WebRTC's voice detection) and
// audio input (Qt Multimedia) live in a library of their own, opened when speech is
// first prepared or heard: the program's start loads none of them, nor the linear
// algebra, sound and codec libraries they bring.
#include "platform/speech/AudioInput.h"
#include "platform/speech/SpeechLibrary.h"

#include <memory>

namespace speech {

namespace SpeechEngines {

// The Debian package's US English model.
QString defaultModelFolder();
// The recogniser and the detector are slow to make (the model loads): call them off the
// main thread. Each throws SpeechError with a fixed sentence when the library can't be
// opened or the engine can't be made.
std::shared_ptr<SpeechRecognizer> makeRecognizer(const QString& modelFolder);
std::shared_ptr<VoiceActivityDetector> makeVoiceDetector();
// The default audio input (QtAudioInput).
std::unique_ptr<AudioInput> makeAudioInput();

} // namespace SpeechEngines

} // namespace speech
