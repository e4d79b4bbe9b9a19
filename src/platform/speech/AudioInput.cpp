/*
 * Supplies the steady clock that stamps buffers, whose values serve for measuring intervals and
 * not as dates, and the shared no-microphone sentence.
 */
#include "platform/speech/AudioInput.h"

#include "platform/speech/SpeechLibrary.h"

#include <chrono>

namespace speech {

qint64 hostClockNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const QString& noMicrophoneMessage() {
    static const QString text = QStringLiteral("No microphone was found.");
    return text;
}

} // namespace speech
