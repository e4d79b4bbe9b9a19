#pragma once
// Doubles shared by the rally view tests.
#include "scouting/voice/VoiceInput.h"
#include "support/ui/ViewFixture.h"

#include <QAccessible>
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
    std::optional<QString> notice;
    std::optional<QString> languageNotice() const override { return notice; }
};

// Whether assistive technologies reach `target` going down from `root` through the
// accessibility tree (a combined element hides its children, a container does not).
inline bool rallyReachable(QAccessibleInterface* root, const QWidget* target, int depth = 0) {
    if (!root || depth > 12)
        return false;
    if (root->object() == target)
        return true;
    for (int i = 0; i < root->childCount(); ++i)
        if (rallyReachable(root->child(i), target, depth + 1))
            return true;
    return false;
}
inline bool rallyReachable(QWidget* root, const QWidget* target) {
    return rallyReachable(QAccessible::queryAccessibleInterface(root), target);
}

inline QList<SpokenWord> rallyTestWords(int count) {
    QList<SpokenWord> words;
    for (int i = 1; i <= count; ++i)
        words.append({QStringLiteral("w%1").arg(i), i * 100});
    return words;
}

} // namespace rallytest
