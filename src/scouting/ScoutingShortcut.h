#pragma once
#include "scouting/ScoutingInput.h"
#include "scouting/ScoutingVideoCommand.h"
#include <QList>
#include <QString>
#include <variant>

// A key with its shift and command flags, bound to what it does while scouting.
struct ScoutingShortcut {
    struct Key {
        enum Case { character, space, leftArrow, rightArrow, upArrow, downArrow, return_, delete_ };
        Case kind = character;
        QChar ch; // character keys only

        static Key of(QChar c) { return {character, c}; }
        bool operator==(const Key&) const = default;
        // "character" plus the character for a character key, else the case name.
        QString name() const;
    };

    struct Action {
        enum Case {
            input,
            video,
            toggleVoice,
            closeRallyCall,
            toggleTheater,
            toggleTouchLog,
            switchTeam,
            previousRally,
            nextRally,
            keepPoint,
            pointToOwnTeam,
            pointToOpponent,
            previousTouch,
            nextTouch,
            replayTouch,
            deleteTouch,
            addTouchAfter,
        };
        Case kind = input;
        std::optional<ScoutingInput> inputValue;        // input only
        std::optional<ScoutingVideoCommand> videoValue; // video only

        static Action of(ScoutingInput in) { return {input, in, std::nullopt}; }
        static Action of(ScoutingVideoCommand c) { return {video, std::nullopt, c}; }
        static Action of(Case c) { return {c, std::nullopt, std::nullopt}; }
        bool operator==(const Action&) const = default;
    };

    Key key;
    bool shift = false;
    bool command = false;
    Action action;

    bool operator==(const ScoutingShortcut&) const = default;

    // Unique for key, shift and command: "leftArrow-shift", "characters-command".
    QString id() const;

    static const QList<ScoutingShortcut>& video();
    static const QList<ScoutingShortcut>& digits();
    static const QList<ScoutingShortcut>& skills();
    static const QList<ScoutingShortcut>& qualities();
    // The Rally Check keys, in menu order, and the key that shows or hides the Touch log.
    static const QList<ScoutingShortcut>& rallyCheck();
    static const ScoutingShortcut& touchLog();
    // The first of those bound to `action`, if any.
    static std::optional<ScoutingShortcut> boundTo(Action::Case action);

    // One plain character shortcut per character of `text` that reads as an input.
    static QList<ScoutingShortcut> inputs(const QString& text);
};
