/*
 * Reads typed characters as scouting inputs and holds the fixed tables of keys bound to actions.
 * The digit, skill and quality tables pass their characters through the same reading as typed
 * text, so a table key and a typed character give the same input; the other tables are written out
 * entry by entry. Each table is a function-local static, built on the first call and then handed
 * out by const reference.
 */
#include "scouting/ScoutingShortcut.h"

// The readings are tried in order and the first match wins. A character that fits none gives
// nullopt, which inputs() takes as a sign to skip it.
std::optional<ScoutingInput> ScoutingInput::fromCharacter(QChar c) {
    const char16_t u = c.unicode();
    // Only '0' to '9' count, and '7' becomes 7 by its distance from '0'. Digits of other scripts
    // fall through.
    if (u >= u'0' && u <= u'9')
        return digit(u - u'0');
    if (auto q = fromRawValue<ScoutQuality>(QStringView(&c, 1)))
        return quality(*q);
    // Skills are looked up in upper case, so 's' and 'S' give the same skill.
    const QChar upper = c.toUpper();
    if (auto k = fromRawValue<ScoutSkill>(QStringView(&upper, 1)))
        return skill(*k);
    if (u == u'\r' || u == u'\n')
        return confirm();
    if (u == 127 || u == 8)
        return undo();
    return std::nullopt;
}

QString ScoutingShortcut::Key::name() const {
    switch (kind) {
    case character:
        return QStringLiteral("character") + ch;
    case space:
        return QStringLiteral("space");
    case leftArrow:
        return QStringLiteral("leftArrow");
    case rightArrow:
        return QStringLiteral("rightArrow");
    case upArrow:
        return QStringLiteral("upArrow");
    case downArrow:
        return QStringLiteral("downArrow");
    case return_:
        return QStringLiteral("return");
    case delete_:
        return QStringLiteral("delete");
    }
    return {};
}

QString ScoutingShortcut::id() const {
    QString out = key.name();
    // The suffixes have a fixed order, so equal combinations give equal ids: up arrow with both
    // flags is "upArrow-shift-command".
    if (shift)
        out += QStringLiteral("-shift");
    if (command)
        out += QStringLiteral("-command");
    return out;
}

QList<ScoutingShortcut> ScoutingShortcut::inputs(const QString& text) {
    QList<ScoutingShortcut> out;
    // The key keeps the character as typed, and a repeated character gives a repeated entry.
    for (QChar c : text)
        if (auto in = ScoutingInput::fromCharacter(c))
            out.append({Key::of(c), false, false, Action::of(*in)});
    return out;
}

const QList<ScoutingShortcut>& ScoutingShortcut::video() {
    // Shift on the same arrow lengthens the skip from 2 to 10.
    static const QList<ScoutingShortcut> table{
        {{Key::space, {}}, false, false, Action::of(ScoutingVideoCommand::togglePlayback())},
        {{Key::leftArrow, {}}, false, false, Action::of(ScoutingVideoCommand::skip(-2))},
        {{Key::rightArrow, {}}, false, false, Action::of(ScoutingVideoCommand::skip(2))},
        {{Key::leftArrow, {}}, true, false, Action::of(ScoutingVideoCommand::skip(-10))},
        {{Key::rightArrow, {}}, true, false, Action::of(ScoutingVideoCommand::skip(10))},
    };
    return table;
}

const QList<ScoutingShortcut>& ScoutingShortcut::digits() {
    static const QList<ScoutingShortcut> table = inputs(QStringLiteral("0123456789"));
    return table;
}

const QList<ScoutingShortcut>& ScoutingShortcut::skills() {
    static const QList<ScoutingShortcut> table = inputs(QStringLiteral("sreabdf"));
    return table;
}

const QList<ScoutingShortcut>& ScoutingShortcut::qualities() {
    static const QList<ScoutingShortcut> table = inputs(QStringLiteral("#+!-/="));
    return table;
}

const QList<ScoutingShortcut>& ScoutingShortcut::rallyCheck() {
    using A = Action;
    // The command flag keeps these apart from plain typing: 'r' alone is in skills(), '1' and '2'
    // are in digits().
    static const QList<ScoutingShortcut> table{
        {{Key::upArrow, {}}, false, false, A::of(A::previousTouch)},
        {{Key::downArrow, {}}, false, false, A::of(A::nextTouch)},
        {Key::of(QLatin1Char('r')), false, true, A::of(A::replayTouch)},
        {{Key::delete_, {}}, false, true, A::of(A::deleteTouch)},
        {{Key::return_, {}}, false, true, A::of(A::addTouchAfter)},
        {{Key::upArrow, {}}, false, true, A::of(A::previousRally)},
        {{Key::downArrow, {}}, false, true, A::of(A::nextRally)},
        {Key::of(QLatin1Char('k')), false, true, A::of(A::keepPoint)},
        {Key::of(QLatin1Char('1')), false, true, A::of(A::pointToOwnTeam)},
        {Key::of(QLatin1Char('2')), false, true, A::of(A::pointToOpponent)},
    };
    return table;
}

const ScoutingShortcut& ScoutingShortcut::touchLog() {
    static const ScoutingShortcut key{Key::of(QLatin1Char('l')), false, true,
                                      Action::of(Action::toggleTouchLog)};
    return key;
}

// Compares only the action's kind and searches only rallyCheck() and touchLog(), so a kind bound
// solely in the video or typing tables gives nullopt.
std::optional<ScoutingShortcut> ScoutingShortcut::boundTo(Action::Case action) {
    for (const ScoutingShortcut& s : rallyCheck())
        if (s.action.kind == action)
            return s;
    if (touchLog().action.kind == action)
        return touchLog();
    return std::nullopt;
}
