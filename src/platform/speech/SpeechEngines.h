#pragma once
// The Linux recogniser (pocketsphinx), voice detector (WebRTC's voice detection) and
// audio input (Qt Multimedia) live in a library of their own, opened when speech is
// first prepared or heard: the program's start loads none of them, nor the linear
// algebra, sound and codec libraries they bring.
#include "platform/speech/AudioInput.h"
#include "platform/speech/SpeechLibrary.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace speech {

// The files of one pocketsphinx model folder named after its language tag, as Debian
// installs them: "<tag>/" (the acoustic model), "<tag>.lm.bin" and "cmudict-<tag>.dict"
// (or "<tag>.dict").
struct SpeechModelFiles {
    QString acoustic;
    QString languageModel;
    QString dictionary;
    bool installed() const;
};

// Which model listens for a scout, and what the scout is told about it.
struct SpeechModelChoice {
    QString folder;
    QString language;              // the language the model hears ("en", "de")
    std::optional<QString> notice; // set when the scout speaks a language no installed model hears
    bool heardInScoutsLanguage() const { return !notice; }
    bool operator==(const SpeechModelChoice&) const = default;
};

namespace SpeechEngines {

// Where Debian's pocketsphinx models live.
QString modelsRoot();
// The Debian package's US English model.
QString defaultModelFolder();
SpeechModelFiles modelFiles(const QString& modelFolder);
// The model for the first of the scout's languages (BCP 47 tags, most preferred first):
// its own when one is installed under `root`, else the English one with a notice. No
// language at all is English.
SpeechModelChoice chooseModel(const QStringList& scoutLanguages, const QString& root = modelsRoot());
// The notice of a scout heard in English although speaking another language.
const QString& heardInEnglishNotice();
// The recogniser and the detector are slow to make (the model loads): call them off the
// main thread. Each throws SpeechError with a fixed sentence when the library can't be
// opened or the engine can't be made.
std::shared_ptr<SpeechRecognizer> makeRecognizer(const QString& modelFolder);
std::shared_ptr<VoiceActivityDetector> makeVoiceDetector();
// The default audio input (QtAudioInput).
std::unique_ptr<AudioInput> makeAudioInput();

} // namespace SpeechEngines

} // namespace speech
