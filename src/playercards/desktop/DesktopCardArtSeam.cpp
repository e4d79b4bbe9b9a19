/*
 * Translates a page's plain card inputs into the drawn card's own input type, looking up the
 * colourway from its ID, and returns a new widget without passing it a parent, so the caller must
 * place or delete it.
 */
#include "playercards/desktop/DesktopCardArtSeam.h"

namespace desktopcardart {

QWidget* drawnCard(const DesktopCardArtInputs& inputs) {
    PlayerCardArt::Inputs drawn;
    drawn.card = inputs.card;
    drawn.benchmarks = inputs.benchmarks;
    drawn.player = {inputs.playerName, inputs.jerseyNumber, inputs.position};
    drawn.teamName = inputs.teamName;
    drawn.subtitle = inputs.subtitle;
    drawn.colourway = PlayerCardColourway::resolve(inputs.colourwayID);
    drawn.showsScores = inputs.showsScores;
    drawn.footnote = inputs.footnote;
    drawn.compact = inputs.compact;
    drawn.crestURL = inputs.crestURL;
    drawn.coverURL = inputs.coverURL;
    return new PlayerCardArt(std::move(drawn));
}

} // namespace desktopcardart
