/*
 * Finds the model folder that suits a scout's language and makes the speech engines through
 * factory functions looked up by name in a separately opened library. Choosing a model only looks
 * at file names on disk and never opens that library. Each factory returns a raw pointer, which is
 * put into a smart pointer at once, and a symbol that can't be resolved becomes a SpeechError.
 */
#include "platform/speech/SpeechEngines.h"

#include "base/OnDemandLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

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
    // Nothing checks this cast: the type a caller names must match the extern "C" function in the
    // library's module exactly, so change both together.
    return reinterpret_cast<Function>(resolved);
}

} // namespace

bool SpeechModelFiles::installed() const {
    return QFileInfo(acoustic + QStringLiteral("/mdef")).isFile() && QFileInfo(languageModel).isFile() &&
           QFileInfo(dictionary).isFile();
}

QString SpeechEngines::modelsRoot() {
    return QStringLiteral("/usr/share/pocketsphinx/model");
}

QString SpeechEngines::defaultModelFolder() {
    return modelsRoot() + QStringLiteral("/en-us");
}

// The folder's last part is the tag: ".../model/en-us" gives ".../model/en-us/en-us",
// "en-us.lm.bin" and "cmudict-en-us.dict" inside it. A trailing slash would leave the tag empty.
SpeechModelFiles SpeechEngines::modelFiles(const QString& modelFolder) {
    const QDir folder(modelFolder);
    const QString tag = QFileInfo(modelFolder).fileName();
    QString dictionary = folder.filePath(QStringLiteral("cmudict-") + tag + QStringLiteral(".dict"));
    // The second name is returned unchecked; when neither dictionary exists, installed() is what
    // reports it.
    if (!QFileInfo(dictionary).isFile())
        dictionary = folder.filePath(tag + QStringLiteral(".dict"));
    return {folder.filePath(tag), folder.filePath(tag + QStringLiteral(".lm.bin")), dictionary};
}

const QString& SpeechEngines::heardInEnglishNotice() {
    static const QString text = QStringLiteral("Spoken Rally Calls are heard in English on this computer");
    return text;
}

SpeechModelChoice SpeechEngines::chooseModel(const QStringList& scoutLanguages, const QString& root) {
    // The languages spoken scouting has words for, each with the folder its model has.
    static const std::pair<const char*, const char*> speechModelFolders[] = {{"en", "en-us"}, {"de", "de-de"}};
    auto folderOf = [&root](const char* name) { return QDir(root).filePath(QString::fromLatin1(name)); };
    const SpeechModelChoice english{folderOf("en-us"), QStringLiteral("en"), std::nullopt};
    if (scoutLanguages.isEmpty())
        return english;
    // Keeps what stands before the first separator, so "de-AT" and "de_DE.UTF-8" both become "de".
    const QString language =
        scoutLanguages.constFirst().section(QRegularExpression(QStringLiteral("[-_.@]")), 0, 0).toLower();
    // English is returned whether or not its files are there, so a missing model shows only when
    // the recogniser is made.
    if (language == u"en")
        return english;
    for (const auto& [code, name] : speechModelFolders) {
        if (language == QLatin1String(code) && modelFiles(folderOf(name)).installed())
            return {folderOf(name), language, std::nullopt};
    }
    // Reached by a language without a folder in the table and equally by German when its model
    // isn't installed.
    return {english.folder, english.language, heardInEnglishNotice()};
}

std::shared_ptr<SpeechRecognizer> SpeechEngines::makeRecognizer(const QString& modelFolder) {
    const auto make =
        speechEngine<SpeechRecognizer* (*)(const QString&)>("brindlecot_make_recognizer", speechEnginesUnavailable);
    // The caller owns the object, but its code, destructor included, lives in the opened library,
    // which must stay loaded as long as the object does.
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
