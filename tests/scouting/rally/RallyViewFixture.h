#pragma once
// Doubles shared by the rally view tests.
#include "scouting/voice/VoiceInput.h"
#include "support/ui/ViewFixture.h"

namespace rallytest {

// A transcriber that never runs: the tests set the voice input's state directly.
class IdleTranscriber final : public SpeechTranscriber {
public:
    QCoro::Task<void> prepare(Progress) override { co_return; }
    QCoro::Task<bool> requestMicrophoneAccess() override { co_return true; }
    QCoro::Task<void> start(QStringList, WordsHandler, ErrorHandler) override { co_return; }
    void stop() override {}
    std::optional<qint64> audioTimeMs() const override { return std::nullopt; }
};

inline QList<SpokenWord> rallyTestWords(int count) {
    QList<SpokenWord> words;
    for (int i = 1; i <= count; ++i)
        words.append({QStringLiteral("w%1").arg(i), i * 100});
    return words;
}

} // namespace rallytest
