#pragma once
// Small widget helpers shared by the rally views.
#include "design/BCClampedText.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "scouting/ScoutingShortcut.h"

#include <QFont>
#include <QIcon>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class BCSymbolLabel;
class QVariantAnimation;
class QWidget;
class TaskKeeper;

namespace RallyViewSupport {

// `text` cut at its head (or tail) so that it fits in `maxLines` lines of `width` in `font`.
inline QString headElided(const QString& text, const QFont& font, int width, int maxLines) {
    return BCClampedText::headElided(text, font, width, maxLines);
}
inline QString tailElided(const QString& text, const QFont& font, int width, int maxLines) {
    return BCClampedText::tailElided(text, font, width, maxLines);
}

// A font of a text style with a weight, and optionally italic.
QFont styleFont(BC::TextStyle style, QFont::Weight weight = QFont::Normal, bool italic = false);

// The colour of `token` for the appearance in effect at `widget`.
QColor resolved(const QWidget* widget, BCColor token);

// A symbol as a menu or button icon in the primary text colour.
QIcon symbolIcon(const QString& sfName);

// Keeps detached work of the rally views (Retry, Send) running after the view that
// started it is gone; the workspace guards its own lifetime.
::TaskKeeper& detachedTasks();

// The key combination a scouting shortcut stands for (command is Ctrl here).
QKeySequence keySequence(const ScoutingShortcut& shortcut);

// How the key bound to `action` reads on this desktop ("Ctrl+K"), for tool tips; empty when unbound.
QString shortcutText(ScoutingShortcut::Action::Case action);

// The middle-grey dot of the opponent (white 0.4, opaque).
inline QColor opponentGrey() { return QColor::fromRgbF(0.4f, 0.4f, 0.4f, 1.0f); }

} // namespace RallyViewSupport

// The listening waveform's variable-colour effect: while playing, the symbol's colour fades
// to a third and back, over and over. Still under reduce motion; stopping restores the full
// colour, so an owner that recolours the symbol does so after setPlaying().
class RallyListeningPulse : public QObject {
    Q_OBJECT
public:
    static constexpr int cycleMs = 1200;
    static constexpr double faintest = 0.35;

    RallyListeningPulse(BCSymbolLabel* symbol, BCColor color);

    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }
    // Runs only while playing with motion (tests move its clock).
    QVariantAnimation* animation() const { return m_animation; }

private:
    void apply();

    QPointer<BCSymbolLabel> m_symbol;
    BCColor m_color;
    QVariantAnimation* m_animation;
    bool m_playing = false;
};


