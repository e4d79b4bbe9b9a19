#pragma once
// Doubles shared by the rally view tests.
#include "scouting/voice/VoiceInput.h"
#include "support/ui/ViewFixture.h"

#include <QObject>
#include <QUrl>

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

// Receives the links the desktop's URL handling would open (QDesktopServices::setUrlHandler).
class RallyUrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void handle(const QUrl& url) { urls.append(url); }
};

inline QList<SpokenWord> rallyTestWords(int count) {
    QList<SpokenWord> words;
    for (int i = 1; i <= count; ++i)
        words.append({QStringLiteral("w%1").arg(i), i * 100});
    return words;
}

} // namespace rallytest
