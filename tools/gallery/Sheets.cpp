// The gallery's pages: one per component family, each sample captioned with its variant.
#include "GallerySheet.h"

#include "design/BCAvatar.h"
#include "design/BCBadge.h"
#include "design/BCBrand.h"
#include "design/BCButton.h"
#include "design/BCDateTile.h"
#include "design/BCEnvironment.h"
#include "design/BCEventCard.h"
#include "design/BCFeedback.h"
#include "design/BCHeroField.h"
#include "design/BCIcon.h"
#include "design/BCRSVPGroup.h"
#include "design/BCRows.h"
#include "design/BCSegmentedControl.h"
#include "design/BCSurface.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProperty>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>

namespace {

// A square of one colour token with its name.
class Swatch : public QWidget {
public:
    // The fixed size, with no expanding policy, makes GallerySheet::add() place the square at the
    // left of its cell instead of stretching it.
    explicit Swatch(BCColor color) : m_color(color) { setFixedSize(120, 40); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The token is resolved while painting, for the scheme this widget has at that moment, so
        // no colour is stored that could go stale.
        p.fillPath(BC::roundedRect(QRectF(rect()), 8),
                   m_color.resolve(BCEnvironment::instance().colorScheme(this)));
        // The outline gives an edge to a swatch whose colour equals the page behind it.
        BC::strokeInside(p, QRectF(rect()), 8,
                         BC::Colors::line.resolve(BCEnvironment::instance().colorScheme(this)));
    }

private:
    BCColor m_color;
};

// The label comes without a parent, like the other samples on these pages: GallerySheet::add()
// moves it into a cell, and the cell owns it from then on.
QWidget* text(const QString& s, QFont (*font)() = &BC::Typography::body) {
    return new BCTextLabel(s, font, BC::Colors::ink);
}

// A fixed zone and fixed dates keep the pages the same on each run, whatever the clock and zone of
// the machine.
const QTimeZone kZone("Europe/Berlin");
// `day` is a day of March 2026 and `hour` a full hour in kZone: at(23, 18) is Monday 23 March,
// 18:00. A day outside 1 to 31 gives an invalid date.
QDateTime at(int day, int hour) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0), kZone);
}

GallerySheet* colours() {
    auto* s = new GallerySheet("Colour tokens", 1100);
    struct Token {
        const char* name;
        BCColor color;
    };
    // These lists pair each caption with its token by hand, so a token added to the design code
    // appears on the page only once it has a row here.
    const Token colors[] = {
        {"canvas", BC::Colors::canvas},
        {"surface", BC::Colors::surface},
        {"raised", BC::Colors::raised},
        {"inset", BC::Colors::inset},
        {"insetHover", BC::Colors::insetHover},
        {"selected", BC::Colors::selected},
        {"thumb", BC::Colors::thumb},
        {"scrim", BC::Colors::scrim},
        {"ink", BC::Colors::ink},
        {"muted", BC::Colors::muted},
        {"subtle", BC::Colors::subtle},
        {"accent", BC::Colors::accent},
        {"onAction", BC::Colors::onAction},
        {"line", BC::Colors::line},
        {"lineStrong", BC::Colors::lineStrong},
        {"focus", BC::Colors::focus},
        {"actionSolid", BC::Colors::actionSolid},
        {"violet", BC::Colors::violet},
        {"violetSurface", BC::Colors::violetSurface},
        {"success", BC::Colors::success},
        {"successSurface", BC::Colors::successSurface},
        {"warning", BC::Colors::warning},
        {"warningSurface", BC::Colors::warningSurface},
        {"danger", BC::Colors::danger},
        {"dangerSurface", BC::Colors::dangerSurface},
        {"dangerSolid", BC::Colors::dangerSolid},
    };
    // add() fills row by row: the 26 tokens take three full rows of seven and a fourth of five.
    s->section("BC.Colors", 7);
    for (const Token& t : colors)
        s->add(new Swatch(t.color), t.name);
    const Token positions[] = {
        {"outside", BC::Colors::Position::outside},
        {"outsideSurface", BC::Colors::Position::outsideSurface},
        {"opposite", BC::Colors::Position::opposite},
        {"oppositeSurface", BC::Colors::Position::oppositeSurface},
        {"setter", BC::Colors::Position::setter},
        {"setterSurface", BC::Colors::Position::setterSurface},
        {"middle", BC::Colors::Position::middle},
        {"middleSurface", BC::Colors::Position::middleSurface},
        {"libero", BC::Colors::Position::libero},
        {"liberoSurface", BC::Colors::Position::liberoSurface},
        {"universal", BC::Colors::Position::universal},
        {"universalSurface", BC::Colors::Position::universalSurface},
    };
    // Each position colour is followed by its surface colour. An even number of columns keeps such
    // a pair side by side in one row; seven columns, as above, would split some of them.
    s->section("BC.Colors.Position", 6);
    for (const Token& t : positions)
        s->add(new Swatch(t.color), t.name);
    const Token brand[] = {{"navy", BC::Brand::navy},
                           {"blue", BC::Brand::blue},
                           {"violet", BC::Brand::violet},
                           {"cyan", BC::Brand::cyan},
                           {"periwinkle", BC::Brand::periwinkle},
                           {"azure", BC::Brand::azure},
                           {"indigo", BC::Brand::indigo},
                           {"sky", BC::Brand::sky},
                           {"mist", BC::Brand::mist},
                           {"deep", BC::Brand::deep},
                           {"glow", BC::Brand::glow},
                           {"slate", BC::Brand::slate}};
    s->section("BC.Brand", 6);
    for (const Token& t : brand)
        s->add(new Swatch(t.color), t.name);
    namespace D = BC::Desktop::Colors;
    const Token desktop[] = {
        {"backdrop", D::backdrop}, {"window", D::window}, {"pane", D::pane}, {"sidebar", D::sidebar},
        {"text", D::text}, {"textSecondary", D::textSecondary}, {"textTertiary", D::textTertiary},
        {"separator", D::separator}, {"control", D::control}, {"hover", D::hover}, {"field", D::field},
        {"menu", D::menu}, {"tint", D::tint}, {"onTint", D::onTint}, {"tintText", D::tintText},
        {"tintSoft", D::tintSoft}, {"danger", D::danger}, {"editorCanvas", D::editorCanvas},
        {"focusAmber", D::focusAmber}, {"focusAmberSurface", D::focusAmberSurface}, {"focusBlue", D::focusBlue},
        {"focusBlueSurface", D::focusBlueSurface}, {"focusViolet", D::focusViolet},
        {"focusVioletSurface", D::focusVioletSurface}, {"focusRed", D::focusRed},
        {"focusRedSurface", D::focusRedSurface}, {"focusGreen", D::focusGreen},
        {"focusGreenSurface", D::focusGreenSurface}, {"focusSlate", D::focusSlate},
        {"focusSlateSurface", D::focusSlateSurface}, {"court", D::court}, {"courtFree", D::courtFree},
        {"courtLine", D::courtLine}, {"net", D::net}, {"teamA", D::teamA}, {"teamB", D::teamB},
        {"onTeam", D::onTeam}, {"cone", D::cone}, {"run", D::run}, {"ball", D::ball}, {"onBall", D::onBall},
        {"trail", D::trail}, {"note", D::note}, {"noteText", D::noteText}, {"guide", D::guide}};
    s->section("BC.Desktop.Colors", 7);
    for (const Token& t : desktop)
        s->add(new Swatch(t.color), t.name);
    return s;
}

GallerySheet* typography() {
    auto* s = new GallerySheet("Typography", 900);
    struct Style {
        const char* name;
        QFont (*font)();
    };
    const Style styles[] = {
        {"display", &BC::Typography::display},   {"title1", &BC::Typography::title1},
        {"title2", &BC::Typography::title2},     {"title3", &BC::Typography::title3},
        {"headline", &BC::Typography::headline}, {"body", &BC::Typography::body},
        {"callout", &BC::Typography::callout},   {"subheadline", &BC::Typography::subheadline},
        {"footnote", &BC::Typography::footnote}, {"caption", &BC::Typography::caption},
        {"label", &BC::Typography::label},       {"labelSm", &BC::Typography::labelSm},
        {"claim", &BC::Typography::claim}};
    // One column gives each line the page's inner width, 900 - 2 * 24 = 852, which the larger
    // styles need. The styles are held as functions, not as finished fonts, because that is what
    // BCTextLabel takes.
    s->section("BC.Typography", 1);
    for (const Style& st : styles)
        s->add(text(QStringLiteral("Serve, pass, set, spike 0123456789"), st.font), st.name);
    s->section("Claim", 1);
    s->add(new BCClaim, "BCClaim");
    return s;
}

GallerySheet* buttons() {
    auto* s = new GallerySheet("Buttons", 1100);
    using V = BCButton::Variant;
    using Z = BCButton::Size;
    const std::pair<V, const char*> variants[] = {{V::primary, "primary"}, {V::secondary, "secondary"},
                                                  {V::outline, "outline"}, {V::ghost, "ghost"},
                                                  {V::danger, "danger"},   {V::dangerSolid, "dangerSolid"},
                                                  {V::link, "link"}};
    const std::pair<Z, const char*> sizes[] = {
        {Z::small, "small"}, {Z::medium, "medium"}, {Z::large, "large"}};
    for (const auto& [size, sizeName] : sizes) {
        // The four columns match the four samples added for each variant below, so a variant fills
        // exactly one row and the states line up in columns. A fifth state needs a fifth column
        // here, or the rows shift against each other.
        s->section(QStringLiteral("Size %1: enabled, with symbol, pending, disabled").arg(sizeName), 4);
        for (const auto& [variant, name] : variants) {
            s->add(new BCButton("Save", QString(), variant, size), QStringLiteral("%1").arg(name));
            s->add(new BCButton("Invite", "person.badge.plus", variant, size),
                   QStringLiteral("%1 + symbol").arg(name));
            // The two flags at the end are full width and pending, in that order; the "fullWidth"
            // sample further down sets only the first of them.
            s->add(new BCButton("Saving", QString(), variant, size, false, true),
                   QStringLiteral("%1 pending").arg(name));
            // Kept in a variable because disabling is not a constructor argument; the state is set
            // before add() takes the button over.
            auto* disabled = new BCButton("Save", QString(), variant, size);
            disabled->setEnabled(false);
            s->add(disabled, QStringLiteral("%1 disabled").arg(name));
        }
    }
    s->section("Full width and icon only", 2);
    // The width of 400 puts the button in a FixedColumn, which stretches its content to its own
    // rectangle. Without a width, add() leaves a button at its own size and the full-width flag
    // would have no width to fill.
    s->add(new BCButton("Continue", QString(), V::primary, Z::large, true), "fullWidth", 400);
    s->add(BCButton::iconOnly("trash", "Delete", V::secondary, Z::medium), "iconOnly");
    return s;
}

GallerySheet* fields() {
    auto* s = new GallerySheet("Text fields", 1000);
    s->section("BCTextField states", 2);
    // The text is empty on purpose, so that the prompt has room to show. The optional arguments
    // after the prompt are, in order, hint, error and symbol, followed by the flags for an
    // optional and a multiline field.
    s->add(new BCTextField("Team name", QString(), QStringLiteral("Night Owls")), "at rest, prompt", 420);
    s->add(new BCTextField("Email", "coach@example.org", std::nullopt, QStringLiteral("We never share it"),
                           std::nullopt, QStringLiteral("envelope")),
           "symbol and hint", 420);
    // Hint and error are both given, to show which one the field displays when it has the two.
    s->add(new BCTextField("Email", "coach@", std::nullopt, QStringLiteral("hint hidden"),
                           QStringLiteral("That address is incomplete")),
           "error before hint", 420);
    // The error is an optional that holds an empty string, unlike the std::nullopt of the other
    // samples, so this covers an error that is present but says nothing.
    s->add(new BCTextField("Nickname", QString(), std::nullopt, std::nullopt, QString(), std::nullopt, true),
           "optional, empty error", 420);
    auto* disabled = new BCTextField("Club", "Riverside VC");
    disabled->setEnabled(false);
    s->add(disabled, "disabled", 420);
    s->add(new BCTextField("Notes", "Bring knee pads", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                           false, true),
           "multiline", 420);
    s->section("Hero field", 2);
    // The number after the identifier is the tracking of the input text: 0 here, 4 in the code
    // field below. The tile is handed to the field as a widget of its own, so each field needs a
    // new one.
    s->add(new BCHeroField("Team name", QString(), "Night Owls", QStringLiteral("Members see this name"),
                           std::nullopt, QStringLiteral("onboarding-team-name"), 0,
                           new BCHeroTile("person.3", 48)),
           "hint", 440);
    s->add(new BCHeroField("Code", "AB12", "Invite code", std::nullopt,
                           QStringLiteral("That code has expired"), std::nullopt, 4,
                           new BCHeroTile("key.fill", 48)),
           "error, tracking 4", 440);
    s->section("Hero tiles", 4);
    // The sizes are doubles, yet the captions read "32 pt" and not "32.0 pt", since QString::arg
    // writes a double without trailing zeros.
    for (double size : {32.0, 48.0, 64.0})
        s->add(new BCHeroTile("envelope.fill", size), QStringLiteral("%1 pt").arg(size));
    return s;
}

GallerySheet* badges() {
    auto* s = new GallerySheet("Badges and avatars", 1000);
    using T = BCBadge::Tone;
    const std::pair<T, const char*> tones[] = {{T::neutral, "neutral"}, {T::accent, "accent"},
                                               {T::success, "success"}, {T::warning, "warning"},
                                               {T::danger, "danger"},   {T::violet, "violet"}};
    s->section("Tones, regular and compact", 6);
    // Two loops instead of one: the six regular badges fill the first row of the six columns, and
    // the compact ones then start the second, each under the regular badge of its tone.
    for (const auto& [tone, name] : tones)
        s->add(new BCBadge(name, "star.fill", tone), name);
    for (const auto& [tone, name] : tones)
        s->add(new BCBadge(name, QString(), tone, true), QStringLiteral("%1 compact").arg(name));
    s->section("Response badges", 4);
    s->add(BCBadge::response(ResponseStatus::going), "going");
    s->add(BCBadge::response(ResponseStatus::maybe), "maybe");
    s->add(BCBadge::response(ResponseStatus::notGoing), "notGoing");
    s->add(BCBadge::response(std::nullopt), "no response");
    s->section("Position badges", 8);
    // Seven codes and the badge without a position below make eight, one full row of this section.
    for (const char* code :
         {"OUTSIDE", "OPPOSITE", "SETTER", "MIDDLE", "LIBERO", "UNIVERSAL", "BEACH_SPECIALIST"})
        s->add(new BCPositionBadge(QString::fromLatin1(code)), code);
    s->add(new BCPositionBadge(std::nullopt, true), "none, compact");
    s->section("Avatars", 6);
    using Z = BCAvatar::Size;
    const std::pair<Z, const char*> sizes[] = {
        {Z::xs, "xs"}, {Z::sm, "sm"}, {Z::md, "md"}, {Z::lg, "lg"}, {Z::xl, "xl"}};
    // The five sizes and the sample without initials fill the first row of six; the current user's
    // avatar starts the second.
    for (const auto& [size, name] : sizes)
        s->add(new BCAvatar("Ana Lima", std::nullopt, size, false), name);
    // A name of spaces only has no letter to take an initial from, so this shows what the avatar
    // falls back to.
    s->add(new BCAvatar("  ", std::nullopt, Z::lg, false), "no initials");
    s->add(new BCAvatar("Bo Carter", std::nullopt, Z::lg, true), "current user");
    s->section("Avatar stacks", 4);
    // The arguments are the names, the total, the size and the most avatars to show. The four
    // stacks cover a list longer than the limit, a total above the number of names, a total
    // without names, and a total of 2 that contradicts the three names given.
    s->add(new BCAvatarStack({"Ana", "Bo", "Cy", "Dee", "Eli"}, std::nullopt, Z::sm, 3), "5 names, max 3");
    s->add(new BCAvatarStack({"Ana", "Bo"}, 10, Z::sm, 3), "2 names, total 10");
    s->add(new BCAvatarStack({}, 4, Z::xs, 3), "no names, total 4");
    s->add(new BCAvatarStack({"Ana", "Bo", "Cy"}, 2, Z::md, 3), "total below names");
    return s;
}

GallerySheet* surfaces() {
    auto* s = new GallerySheet("Surfaces and date tiles", 1000);
    s->section("Surfaces", 3);
    // The style runs in the outer loop and the elevation in the inner one, so with three columns
    // each style is a row and each elevation a column.
    for (auto style : {BCSurfaceStyle::quiet, BCSurfaceStyle::featured})
        for (auto elevation : {BCElevation::flat, BCElevation::raised, BCElevation::overlay}) {
            auto* surface = new BCSurface(style, elevation, 16);
            // The surface is empty and has no content to take a size from, so it gets one here.
            surface->setFixedSize(220, 80);
            s->add(surface, QStringLiteral("%1 %2")
                                .arg(style == BCSurfaceStyle::quiet ? "quiet" : "featured")
                                .arg(elevation == BCElevation::flat     ? "flat"
                                     : elevation == BCElevation::raised ? "raised"
                                                                        : "overlay"));
        }
    s->section("Section header and grouped list", 1);
    // The header and the list go into one widget because add() takes a single sample with a single
    // caption. The zero margins keep both at the full 480 of the sample.
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new BCSectionHeader(
        "Members", new BCButton("Invite", QString(), BCButton::Variant::link, BCButton::Size::small)));
    auto* list = new BCGroupedList;
    for (const char* name : {"Ana Lima", "Bo Carter", "Cy Dunn"}) {
        auto* row = new BCTextLabel(name, &BC::Typography::body, BC::Colors::ink);
        // The row's margins are set on the label itself, so the list can take the label as a row
        // without a wrapper around it.
        row->setContentsMargins(BC::rowMargins());
        list->addRow(row);
    }
    column->addWidget(list);
    s->add(block, "BCSectionHeader + BCGroupedList", 480);
    s->section("Date tiles", 6);
    using T = BCDateTile::Tone;
    using Z = BCDateTile::Size;
    // Two sizes of three tones make six tiles, one row of this section. They share one instant, 23
    // March at 18:00, so that only tone and size tell them apart.
    for (auto size : {Z::standard, Z::compact})
        for (auto [tone, name] :
             {std::pair{T::action, "action"}, std::pair{T::quiet, "quiet"}, std::pair{T::past, "past"}})
            s->add(new BCDateTile(at(23, 18), kZone, tone, size),
                   QStringLiteral("%1 %2").arg(name, size == Z::standard ? "standard" : "compact"));
    return s;
}

GallerySheet* feedback() {
    auto* s = new GallerySheet("Banners, toasts, empty states and progress", 1000);
    s->section("Banners", 2);
    using T = BCBanner::Tone;
    // The empty lambda stands for a dismiss handler. It does nothing when called, but its presence
    // counts: the long-title banner below passes {} instead, an empty function, and is captioned
    // as having no dismiss.
    for (auto [tone, name] : {std::pair{T::info, "info"}, std::pair{T::success, "success"},
                              std::pair{T::warning, "warning"}, std::pair{T::danger, "danger"}})
        s->add(new BCBanner(QStringLiteral("Banner %1").arg(name), QStringLiteral("Something to know about."),
                            tone, [] {}),
               name, 440);
    s->add(new BCBanner(QStringLiteral("Calendar access is off"),
                        QStringLiteral("Turn it on to add events to your calendar."), T::warning, [] {},
                        new BCButton("Open settings", QString(), BCButton::Variant::secondary,
                                     BCButton::Size::small)),
           "warning with an action", 440);
    // At 300 instead of 440 the title cannot stay on one line, which is the point of this sample.
    s->add(new BCBanner(QStringLiteral("A very long banner title that has to wrap onto a second line here"),
                        std::nullopt, T::info, {}, new BCButton("Retry", QString(), BCButton::Variant::link,
                                                               BCButton::Size::small)),
           "long title, link action, no dismiss", 300);
    s->section("Toasts", 2);
    // The second argument is the action's handler and the third the dismiss handler. A toast
    // without an action label gets {} for the action.
    s->add(new BCToastView(BCToast::make("Response saved"), {}, [] {}), "success", 440);
    s->add(new BCToastView(
               BCToast::make("Member removed", QStringLiteral("Ana Lima"), BCToast::Tone::info,
                             QStringLiteral("Undo")),
               [] {}, [] {}),
           "info with action", 440);
    s->add(new BCToastView(BCToast::make("Could not save", std::nullopt, BCToast::Tone::danger), {}, [] {}),
           "danger", 440);
    s->section("Empty state, progress, mark", 3);
    // No symbol is named, so the caption speaks of the mark; the next sample names one to show the
    // other form.
    s->add(new BCEmptyState("No events yet", QStringLiteral("Plan your first training."), std::nullopt),
           "empty state (mark)", 300);
    s->add(new BCEmptyState("No results", QStringLiteral("Try another name."),
                            QStringLiteral("magnifyingglass")),
           "empty state (symbol)", 300);
    s->add(new BCVolleyballMark, "volleyball mark");
    // Progress is a fraction from 0 to 1, so 0.42 is 42 percent. Passing std::nullopt means that
    // the amount is unknown, which differs from 0.0, a task that has not begun.
    s->add(new BCProgressBar("Uploading", 0.42), "determinate", 300);
    s->add(new BCProgressBar("Preparing", std::nullopt), "indeterminate", 300);
    s->add(new BCProgressBar("Exporting", 1.0, QStringLiteral("Done")), "complete, custom text", 300);
    return s;
}

GallerySheet* responses() {
    auto* s = new GallerySheet("Response control", 1000);
    s->section("States", 2);
    // Shortens the calls below to what differs between them. Most samples share the width of 440;
    // the last one passes 250 to make the labels stack.
    auto add = [&](std::optional<ResponseStatus> saved, BCRSVPState state, bool hint, bool retry,
                   const char* caption, int width = 440) {
        // Both branches are wrapped in RetryHandler because a conditional expression needs one
        // common type. The empty handler stands for "no retry", so the two failed samples differ
        // in this argument as well as in their text.
        s->add(new BCRSVPGroup(
                   saved, state, hint, [](ResponseStatus) {},
                   retry ? BCRSVPGroup::RetryHandler([] {}) : BCRSVPGroup::RetryHandler()),
               caption, width);
    };
    add(std::nullopt, BCRSVPState::idle(), true, false, "no answer, hint");
    add(ResponseStatus::going, BCRSVPState::idle(), true, false, "saved going");
    // The saved answer and the one on its way are separate values: the group still holds "going"
    // while "maybe" is being saved.
    add(ResponseStatus::going, BCRSVPState::saving(ResponseStatus::maybe), true, false,
        "going, saving maybe");
    add(ResponseStatus::notGoing, BCRSVPState::failed("No connection. Your answer was not saved."), true,
        true, "failed with retry");
    add(ResponseStatus::maybe, BCRSVPState::failed("Server unavailable"), true, false, "failed, no retry");
    add(ResponseStatus::maybe, BCRSVPState::locked("Responses closed at start"), true, false, "locked");
    // Locked with no answer given is its own case, since there is no chosen option to show in the
    // locked state.
    add(std::nullopt, BCRSVPState::locked("Event cancelled"), true, false, "locked, no answer");
    add(ResponseStatus::going, BCRSVPState::idle(), false, false, "narrow: stacked labels", 250);
    return s;
}

// Builds an event in which only kind, status and location vary, so the cards can be compared. The
// rest is fixed: at(24, 19) is Tuesday 24 March 2026, 19:00, which agrees with the title "Tuesday
// training" and with the written time range. The fields are filled by position, so a change in the
// order of BCEventSummary's members has to be repeated here.
BCEventSummary event(BCEventSummary::Kind kind, BCEventSummary::Status status,
                     std::optional<QString> location) {
    return BCEventSummary{kind == BCEventSummary::Kind::match ? QStringLiteral("Cup match vs Harbour VC")
                                                              : QStringLiteral("Tuesday training"),
                          at(24, 19),
                          kZone,
                          QStringLiteral("19:00 – 21:00"),
                          std::nullopt,
                          location,
                          kind,
                          status};
}

GallerySheet* cards() {
    auto* s = new GallerySheet("Event cards", 1000);
    s->section("Statuses", 2);
    using K = BCEventSummary::Kind;
    using St = BCEventSummary::Status;
    // The fullest card: it passes each optional part. The four names are fewer than the nine
    // people in the text and the 14 of the total, as on a card that knows only some of the
    // participants by name.
    s->add(new BCEventCard(
               event(K::training, St::upcoming(), QStringLiteral("Riverside Hall")),
               {"Ana Lima", "Bo Carter", "Cy Dunn", "Dee Ek"}, QStringLiteral("9 of 14 going"), 14, [] {},
               [] {},
               new BCRSVPGroup(ResponseStatus::going, BCRSVPState::idle(), true, [](ResponseStatus) {}),
               new BCButton("Details", "info.circle", BCButton::Variant::ghost, BCButton::Size::small)),
           "upcoming training, participants, response, action", 460);
    // A null last argument means no action widget. The response control is still passed, but in
    // its locked state, to match the locked event.
    s->add(new BCEventCard(
               event(K::match, St::locked(), QStringLiteral("Harbour Arena")), {}, std::nullopt, std::nullopt,
               {}, [] {},
               new BCRSVPGroup(ResponseStatus::maybe, BCRSVPState::locked("Responses closed"), false,
                               [](ResponseStatus) {}),
               nullptr),
           "locked match", 460);
    // No handlers, no response control and no action: the card has only the event itself to show.
    // The reason travels inside the status, not as a separate argument.
    s->add(new BCEventCard(
               event(K::match, St::cancelled(QStringLiteral("Hall flooded")), QStringLiteral("Gym 2")), {},
               std::nullopt, std::nullopt, {}, {}, nullptr, nullptr),
           "cancelled match with reason", 460);
    // The participation text comes without names and the event without a location, so both
    // optional parts are left out at once.
    s->add(new BCEventCard(event(K::training, St::past(), std::nullopt), {}, QStringLiteral("12 attended"),
                           std::nullopt, {}, {}, nullptr, nullptr),
           "past, participation without names", 460);
    return s;
}

GallerySheet* rows() {
    auto* s = new GallerySheet("Rows, menus and statistics", 1000);
    s->section("Rank rows", 1);
    auto* ranks = new BCGroupedList;
    const BCRankRow::Mark star{"star.fill", BC::Colors::warning, "Top scorer"};
    // The number after the unit is the movement in places. The two flags that follow mark the
    // reader's own row and a guest, as rows 2 and 3 show, and the list at the end holds the marks.
    ranks->addRow(new BCRankRow(1, "Ana Lima", std::nullopt, QStringLiteral("Outside hitter"), 1840,
                                "Team Points", 2, false, false, {star}));
    ranks->addRow(
        new BCRankRow(2, "Bo Carter", std::nullopt, std::nullopt, 1234, "Team Points", 0, true, false, {}));
    ranks->addRow(
        new BCRankRow(3, "Cy Dunn", std::nullopt, std::nullopt, 990, "Team Points", -1, false, true, {}));
    ranks->addRow(
        new BCRankRow(4, "Dee Ek", std::nullopt, std::nullopt, 410, "Team Points", 12, false, false, {}));
    // Rank and movement are both std::nullopt here. That is not the same as the movement of 0 in
    // Bo Carter's row, which is a known movement of no places.
    ranks->addRow(new BCRankRow(std::nullopt, "Eli Fox", std::nullopt, QStringLiteral("Joined this week"), 0,
                                "Team Points", std::nullopt, false, false, {}));
    s->add(ranks, "rank 1, 2 (you), 3 (guest), 4, unranked", 560);
    s->section("Movement", 4);
    // The values cover both directions, the singular, no movement and a number of two digits. The
    // caption is the text for screen readers, so its wording can be checked on the page. With four
    // columns, -12 falls into a second row.
    for (int places : {3, 1, 0, -1, -12})
        s->add(new BCMovement(places), BCMovement::accessibilityText(places));
    s->section("Roster rows", 1);
    auto* roster = new BCGroupedList;
    // A function that builds a new menu at each call, because a widget can stand in only one
    // place: rows sharing one menu would take it from each other.
    auto menu = [] {
        return new BCRowMenu("More for this member", [](QMenu& m) { m.addAction("Remove from team"); });
    };
    roster->addRow(new BCRosterRow("Ana Lima", std::nullopt, {"OUTSIDE", "OPPOSITE"},
                                   QStringLiteral("Captain · joined 2021"), false, false, menu));
    // The last argument can build any widget for the end of the row; here it makes a compact
    // response badge instead of a menu.
    roster->addRow(new BCRosterRow("Bo Carter", std::nullopt, {"SETTER"}, std::nullopt, true, false,
                                   [] { return BCBadge::response(ResponseStatus::going, true); }));
    // The empty list means that no position is known. In the next row a position is given but the
    // last flag hides it, so the two rows cover different cases.
    roster->addRow(new BCRosterRow("Cy Dunn", std::nullopt, {}, std::nullopt, false, false, menu));
    roster->addRow(new BCRosterRow("Dee Ek", std::nullopt, {"LIBERO"}, std::nullopt, false, true, menu));
    s->add(roster, "positions, current user, no position, hidden positions", 560);
    s->section("Stat tiles in a grid", 1);
    // The tiles leave out different optional parts: "Aces" has only a title and a number, "Kills"
    // has no unit, and "Sessions" has a note but no change. Side by side, they show whether the
    // grid keeps tiles of unequal content aligned.
    auto* grid = new BCStatGrid(
        {new BCStatTile("Attendance", "86", QStringLiteral("%"), QStringLiteral("last 30 days"),
                        BCStatTile::Delta{"4%", BCStatTile::Direction::up}),
         new BCStatTile("Kills", "42", std::nullopt, QStringLiteral("vs last month"),
                        BCStatTile::Delta{"3", BCStatTile::Direction::down}),
         new BCStatTile("Aces", "7"),
         new BCStatTile("Sessions", "18", std::nullopt, QStringLiteral("this season"))});
    s->add(grid, "BCStatGrid", 900);
    return s;
}

GallerySheet* segmented() {
    auto* s = new GallerySheet("Segmented control", 900);
    s->section("Selections", 1);
    const QVariantList options{QStringLiteral("Week"), QStringLiteral("Month"), QStringLiteral("Season")};
    // The options are QVariants, so the control needs this function to turn each value into its
    // label. Here the value is the label already.
    auto label = [](const QVariant& v) { return v.toString(); };
    s->add(new BCSegmentedControl("Range", options, QStringLiteral("Week"), label), "first selected", 420);
    s->add(new BCSegmentedControl("Range", options, QStringLiteral("Season"), label), "last selected", 420);
    // "Year" matches none of the three options, so no segment is the selected one. A saved choice
    // that is no longer offered would look like this.
    s->add(new BCSegmentedControl("Range", options, QStringLiteral("Year"), label),
           "selection not among options", 420);
    s->add(new BCSegmentedControl("Only", {QStringLiteral("All")}, QStringLiteral("All"), label),
           "single option", 420);
    return s;
}

GallerySheet* stepScreen() {
    auto* s = new GallerySheet("Step screen", 900);
    auto* screen = new BCStepScreen(
        {new BCStepHeading("Name your team", "Members see this name in invitations and on the schedule."),
         new BCHeroField("Team name", QString(), "Night Owls", QStringLiteral("You can change it later"),
                         std::nullopt, QStringLiteral("onboarding-team-name"), 0,
                         new BCHeroTile("person.3", 48))},
        {new BCButton("Continue", QString(), BCButton::Variant::primary, BCButton::Size::large, true),
         new BCButton("Skip for now", QString(), BCButton::Variant::ghost, BCButton::Size::medium)});
    // Stands for a whole window, so it needs a size of its own. 820 fits the page's inner width of
    // 852 and is wider than the column of 560, which leaves (820 - 560) / 2 = 130 free on each
    // side and makes the centring visible.
    screen->setFixedSize(820, 520);
    // No section was started on this page, so add() opens one itself, with an empty title.
    s->add(screen, "BCStepScreen: column of 560 centred, bar pinned", 820);
    return s;
}

GallerySheet* brandHero() {
    auto* s = new GallerySheet("Brand", 900);
    // The hero takes one widget as its content, so the field and the button are stacked in a plain
    // container first.
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new BCTextField("Email", QString(), QStringLiteral("you@example.org")));
    column->addWidget(
        new BCButton("Continue", QString(), BCButton::Variant::primary, BCButton::Size::large, true));
    auto* hero = new BCBrandHero("Welcome to Brindlecot", true, form);
    hero->setFixedSize(480, 640);
    s->section("Brand hero", 2);
    s->add(hero, "BCBrandHero with claim", 480);
    s->section("App icon tiles", 4);
    for (double size : {32.0, 40.0, 64.0, 128.0})
        s->add(new BCAppIconTile(size), QStringLiteral("%1 pt").arg(size));
    return s;
}

GallerySheet* icons() {
    auto* s = new GallerySheet("Symbols", 1200);
    s->section("Every SF Symbols name of the table", 8);
    // The page walks the icon table itself, so a new symbol shows up here without a change to this
    // code, unlike the colour lists above.
    for (const BCIcon::Row& row : BCIcon::table()) {
        auto* w = new QWidget;
        // The label is placed by hand inside a container of fixed size, so symbols of different
        // shapes start at the same spot and the captions stay in line.
        w->setFixedSize(130, 24);
        auto* label = new QLabel(w);
        // The colour is fixed into the pixmap when the page is built, unlike in Swatch, which
        // resolves it at each paint. This relies on the page being built anew for each appearance.
        label->setPixmap(BCIcon::pixmap(row.sfName, 20, BC::Colors::ink.resolve()));
        label->resize(24, 24);
        s->add(w, row.sfName, 130);
    }
    return s;
}

} // namespace

// A card with the shadow layers it is given (the glow tokens have no component of their own).
class ShadowSample : public QWidget, public BCShadowSource {
public:
    // Takes a function of the colour scheme instead of a finished list, so that the layers can
    // follow the scheme the widget has when they are asked for.
    ShadowSample(std::function<QList<BC::ShadowLayer>(BCColorScheme)> layers, QWidget* parent = nullptr)
        : QWidget(parent), m_layers(std::move(layers)) {
        setFixedSize(200, 64);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // Also called by paintEvent for the overlays, so the shadow's source and the card's own
    // painting work from the same layers.
    QList<BC::ShadowLayer> shadowLayers() const override {
        return m_layers(BCEnvironment::instance().colorScheme(this));
    }
    double shadowRadius() const override { return BC::Radius::control; }

protected:
    bool event(QEvent* e) override {
        // add() gives the sample a new parent after it is built, so attaching in the constructor
        // would miss the parent it ends up with. The events can come more than once, and attach()
        // is then called again for the same widget.
        if (e->type() == QEvent::ParentChange || e->type() == QEvent::Show)
            BCShadowPainter::attach(this);
        return QWidget::event(e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The radius has to equal the one shadowRadius() reports, or the shadow would not follow
        // the card's corners.
        const QPainterPath shape = BC::roundedRect(QRectF(rect()), BC::Radius::control);
        BC::paintActionFill(p, shape, false, BCEnvironment::instance().colorScheme(this));
        // Painted after the fill, since overlays drawn first would be covered by it.
        BC::paintShadowOverlays(p, QRectF(rect()), BC::Radius::control, shadowLayers());
    }

private:
    std::function<QList<BC::ShadowLayer>(BCColorScheme)> m_layers;
};

// Holds the screen's toast state for the presenter sample.
class ToastStage : public BCCanvas {
public:
    ToastStage() {
        setFixedSize(460, 170);
        // Set before the presenter is created below, so the presenter finds a toast from the start
        // and the page needs no later step to show one.
        m_toast = BCToast::make("Response saved", QStringLiteral("Tuesday training"));
        auto* content = new QVBoxLayout(this);
        content->setContentsMargins(16, 16, 16, 16);
        content->addWidget(new BCTextLabel("Screen content", &BC::Typography::headline, BC::Colors::ink));
        content->addStretch(1);
        // The presenter gets a binding to m_toast, not a copy of the toast. That is why the
        // property is a member of this class: a local variable in states() would be gone before
        // the page is drawn.
        m_presenter = new BCToastPresenter(this, QBindable<std::optional<BCToast>>(&m_toast), {});
    }

private:
    QProperty<std::optional<BCToast>> m_toast;
    BCToastPresenter* m_presenter;
};

// Sends a press without a release, so the widget stays in its pressed state for the picture. The
// point is the centre of the widget's current rectangle, (50, 15) for one of 100 by 30, which lies
// inside it even before a layout has run. sendEvent delivers at once and leaves the event to its
// caller, so it can live on the stack.
void pressOn(QWidget* w) {
    const QPointF at = QRectF(w->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// Gives focus with the reason a Tab key press would have, so a control that tells keyboard focus
// from a mouse click shows its keyboard look. It is passed as `prepare` to gallerySnapshot, whose
// stage is the active window at that time.
void focusOn(QWidget* w) { w->setFocus(Qt::TabFocusReason); }

GallerySheet* states() {
    auto* s = new GallerySheet("Focus, pressed, hover and motion", 1100);
    using V = BCButton::Variant;
    using Z = BCButton::Size;
    const std::pair<V, const char*> variants[] = {{V::primary, "primary"}, {V::secondary, "secondary"},
                                                  {V::outline, "outline"}, {V::ghost, "ghost"},
                                                  {V::danger, "danger"},   {V::dangerSolid, "dangerSolid"},
                                                  {V::link, "link"}};
    s->section("Keyboard focus (the ring stands out on the control and on the page)", 4);
    // Only one widget at a time can have the focus, so each button is photographed in a window of
    // its own and the page shows the pictures.
    for (const auto& [variant, name] : variants)
        s->add(gallerySnapshot(new BCButton("Save", QString(), variant, Z::medium), focusOn),
               QStringLiteral("%1 focused").arg(name));
    s->section("Keyboard focus on composite controls and fields", 2);
    s->add(gallerySnapshot(new BCRSVPGroup(ResponseStatus::going, BCRSVPState::idle(), false,
                                           [](ResponseStatus) {}, {}),
                           [](QWidget* g) {
                               // The options are found by their accessible names. If "Going" is
                               // renamed in the control, no button matches, and the picture shows
                               // the group without focus and without an error.
                               for (auto* b : g->findChildren<QAbstractButton*>())
                                   if (b->accessibleName() == QLatin1String("Going"))
                                       focusOn(b);
                           },
                           380),
           "filled response option focused");
    // The same group with the focus on an option that is not the saved one, so the ring can be
    // compared on a filled and on an unfilled option.
    s->add(gallerySnapshot(new BCRSVPGroup(ResponseStatus::going, BCRSVPState::idle(), false,
                                           [](ResponseStatus) {}, {}),
                           [](QWidget* g) {
                               for (auto* b : g->findChildren<QAbstractButton*>())
                                   if (b->accessibleName() == QLatin1String("Maybe"))
                                       focusOn(b);
                           },
                           380),
           "response option focused");
    // Value 0, "Week", is selected while segment(1), "Month", gets the focus. The labels come from
    // a list indexed by the value, so the values must stay within 0 to 2. The cast holds because
    // gallerySnapshot passes `prepare` the same widget it was given.
    s->add(gallerySnapshot(BCSegmentedControl::create<int>(
                               "Period", {0, 1, 2}, 0,
                               [](const int& i) { return QStringList{"Week", "Month", "Season"}.at(i); }),
                           [](QWidget* c) { focusOn(static_cast<BCSegmentedControl*>(c)->segment(1)); }, 380),
           "unselected segment focused");
    s->add(gallerySnapshot(BCSegmentedControl::create<int>(
                               "Period", {0, 1, 2}, 0,
                               [](const int& i) { return QStringList{"Week", "Month", "Season"}.at(i); }),
                           [](QWidget* c) { focusOn(static_cast<BCSegmentedControl*>(c)->segment(0)); }, 380),
           "selected segment focused");
    s->add(gallerySnapshot(new BCTextField("Team name", "Night Owls"), focusOn, 380), "text field focused");
    s->add(gallerySnapshot(new BCTextField("Email", "coach@", std::nullopt, std::nullopt,
                                           QStringLiteral("That address is incomplete")),
                           focusOn, 380),
           "invalid text field focused");
    // The field's focused state is set directly here instead of through focusOn, so the picture
    // does not depend on which inner widget would take the focus.
    s->add(gallerySnapshot(new BCHeroField("Team name", "Night Owls", "Night Owls", std::nullopt, std::nullopt,
                                           std::nullopt, 0, new BCHeroTile("person.3", 48)),
                           [](QWidget* f) { static_cast<BCHeroField*>(f)->setFocused(true); }, 380),
           "hero field focused");

    s->section("Pressed (a press scales the body and darkens or underlines it)", 4);
    for (const auto& [variant, name] : variants) {
        auto* b = new BCButton("Save", QString(), variant, Z::medium);
        // Unlike focus, the pressed state can be held by many widgets at once, so these are live
        // buttons on the page and not snapshots.
        pressOn(b);
        s->add(b, QStringLiteral("%1 pressed").arg(name));
    }
    {
        // The group is on the page itself too, with "Maybe" pressed while "Going" is the saved
        // answer.
        auto* group = new BCRSVPGroup(ResponseStatus::going, BCRSVPState::idle(), false, [](ResponseStatus) {}, {});
        for (auto* b : group->findChildren<QAbstractButton*>())
            if (b->accessibleName() == QLatin1String("Maybe"))
                pressOn(b);
        s->add(group, "response option pressed", 380);
    }

    s->section("Hover: the glow shadows (buttons themselves draw no hover effect)", 3);
    s->add(new ShadowSample([](BCColorScheme c) { return BC::Shadows::glow(c, false); }), "glow");
    // The plain and the pressed glow take the scheme as an argument; the hover glow is chosen
    // between its dark and light forms by hand.
    s->add(new ShadowSample([](BCColorScheme c) {
               return c == BCColorScheme::dark ? BC::Shadows::Dark::glowHover() : BC::Shadows::Light::glowHover();
           }),
           "glowHover");
    s->add(new ShadowSample([](BCColorScheme c) { return BC::Shadows::glow(c, true); }), "glowPressed");

    s->section("Motion on (spinners turn; under reduce motion they stand still)", 3);
    // Builds a snapshot with reduce motion switched off just before the picture is taken. The
    // setting belongs to the shared environment and stays off afterwards, so the caller has to
    // switch it on again. The spinners are told to update and the sample is repainted so that the
    // picture is drawn under the new setting.
    const auto withMotion = [](QWidget* sample) {
        return gallerySnapshot(sample, [](QWidget* w) {
            BCEnvironment::instance().setReduceMotion(false);
            for (auto* spinner : w->findChildren<BCPendingIndicator*>())
                spinner->update();
            w->repaint();
        });
    };
    s->add(withMotion(new BCButton("Saving", QString(), V::primary, Z::medium, false, true)),
           "pending primary, motion on");
    // Undoes what the snapshot above left behind, so the next button is again created with reduce
    // motion on and has it switched off only inside withMotion.
    BCEnvironment::instance().setReduceMotion(true);
    s->add(withMotion(new BCButton("Saving", QString(), V::secondary, Z::medium, false, true)),
           "pending secondary, motion on");
    // Needed before the live sample below: with the setting still off, its spinner would turn,
    // against its caption, and the rest of the page would be built with motion on.
    BCEnvironment::instance().setReduceMotion(true);
    s->add(new BCButton("Saving", QString(), V::primary, Z::medium, false, true), "pending, reduce motion");

    s->section("The toast on its presenter, over a screen's content", 2);
    s->add(new ToastStage, "BCToastPresenter: the shadow fades out before the bottom edge");

    s->section("First baselines: symbol, message and buttons; number and unit", 2);
    // The message is long enough to wrap at 420. With two lines it becomes visible whether the
    // symbol and the buttons line up with the first line or with the middle of the text.
    s->add(new BCToastView(BCToast::make("Member removed. The name comes back once the coach adds them again",
                                         std::nullopt, BCToast::Tone::info, QStringLiteral("Undo")),
                           [] {}, [] {}),
           "two-line toast with an action", 420);
    s->add(new BCStatTile("Attendance", "86", QStringLiteral("%"), QStringLiteral("last 30 days")),
           "stat tile with a unit", 220);

    s->section("A word wider than its column breaks; the caret over a selection", 2);
    // A single word offers no space to wrap at, so at 140 the label has to break inside it.
    s->add(new BCTextLabel("Schwarzenberger", &BC::Typography::title2, BC::Colors::ink), "long word, 140 wide", 140);
    s->add(gallerySnapshot(new BCTextField("Team name", "Night Owls"),
                           [](QWidget* f) {
                               // The focus comes first, since a line edit shows its caret only
                               // while it has it. selectAll() then leaves the caret at the end of
                               // the text. input() may return another kind of widget, as a
                               // multiline field could have, so the cast is checked.
                               focusOn(f);
                               if (auto* line = qobject_cast<QLineEdit*>(static_cast<BCTextField*>(f)->input()))
                                   line->selectAll();
                           },
                           380),
           "selection with the caret at its end, in the text colour");

    s->section("Grouped list: highlighted first and last rows follow the corners", 2);
    auto* list = new BCGroupedList;
    // The first and the last row are highlighted as the reader's own and the middle one is not, so
    // the highlight meets the list's rounded corners at both ends and can be told from a plain
    // row.
    list->addRow(new BCRankRow(1, "Ana Lima", std::nullopt, std::nullopt, 1840, "points", 2, true, false, {}));
    list->addRow(new BCRankRow(2, "Bo Carter", std::nullopt, std::nullopt, 1234, "points", 0, false, false, {}));
    list->addRow(new BCRankRow(3, "Cy Dunn", std::nullopt, std::nullopt, 990, "points", -1, true, false, {}));
    s->add(list, "first and last rows highlighted", 420);

    s->section("Long texts in a column", 2);
    // Both flags are set, which puts "You" and "Guest" beside a name that is too long for 300
    // already: the tightest case for this row.
    s->add(new BCRankRow(4, "Maximiliane Oberhausen-Schwarzenberger", std::nullopt, std::nullopt, 410, "points",
                         std::nullopt, true, true, {}),
           "long name with You and Guest, 300 wide", 300);
    s->add(new BCEmptyState("A long empty-state title that wraps within the column",
                            QStringLiteral("Plan your first training."), std::nullopt),
           "empty state, 300 wide", 300);
    return s;
}

// A piece of a desktop window: the stock controls stand on the window colour, as on screens.
class DesktopPane : public QWidget {
public:
    // Adding the content to the layout makes it a child of the pane. The margin of 12 leaves room
    // around the control for a focus ring drawn outside it.
    explicit DesktopPane(QWidget* content) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 12, 12, 12);
        layout->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The pane paints its own background because the page behind it is a BCCanvas, not a
        // desktop window. The colour is looked up at each paint and follows the scheme.
        const BCColorScheme scheme = BCEnvironment::instance().colorScheme(this);
        p.fillPath(BC::roundedRect(QRectF(rect()), BC::Radius::card), BC::Desktop::Colors::window.resolve(scheme));
    }
};

// What goes to add() or gallerySnapshot is then the pane, not the control. That is why the focus
// samples below search the pane for its control before they focus it.
QWidget* onPane(QWidget* content) { return new DesktopPane(content); }

QToolButton* menuButton(const QString& title, QToolButton::ToolButtonPopupMode mode) {
    auto* b = new QToolButton;
    b->setText(title);
    b->setPopupMode(mode);
    // setMenu() does not take ownership, so the menu gets the button as its parent and goes away
    // with it.
    auto* menu = new QMenu(b);
    menu->addAction(QStringLiteral("Serve"));
    menu->addAction(QStringLiteral("Reception"));
    b->setMenu(menu);
    return b;
}

// Each call makes a new box, since the plain, editable, disabled and focused samples each need
// their own.
QComboBox* sortCombo(bool editable = false) {
    auto* c = new QComboBox;
    c->setEditable(editable);
    c->addItems({QStringLiteral("Newest first"), QStringLiteral("Oldest first"), QStringLiteral("By name")});
    return c;
}

QTabBar* settingsTabs() {
    auto* tabs = new QTabBar;
    for (const char* title : {"General", "Appearance", "Devices"})
        tabs->addTab(QString::fromLatin1(title));
    // The middle tab is the current one, so the picture has an unselected tab on either side of
    // it.
    tabs->setCurrentIndex(1);
    tabs->setFocusPolicy(Qt::StrongFocus);
    return tabs;
}

// Sets the flag Qt itself keeps while the pointer is over a widget. Styles read it as the
// mouse-over state, so the control draws its hover look without a pointer; a real pointer entering
// and leaving would clear it again.
QWidget* underPointer(QWidget* w) {
    w->setAttribute(Qt::WA_UnderMouse, true);
    return w;
}

GallerySheet* stockControls() {
    auto* s = new GallerySheet("Stock controls (drawn by the program's style)", 1100);
    s->section("Push buttons: plain, default, checked, flat, disabled, with a menu, pressed, under the pointer", 4);
    s->add(onPane(new QPushButton("Rate match")), "plain");
    auto* byDefault = new QPushButton("Save");
    // Marks the button that Enter would trigger; only its look matters here, as nothing is
    // connected to it.
    byDefault->setDefault(true);
    s->add(onPane(byDefault), "default");
    auto* checked = new QPushButton("Going");
    checked->setCheckable(true);
    checked->setChecked(true);
    s->add(onPane(checked), "checked");
    auto* flat = new QPushButton("Clear filters");
    flat->setFlat(true);
    s->add(onPane(flat), "flat");
    auto* disabled = new QPushButton("Export");
    disabled->setEnabled(false);
    s->add(onPane(disabled), "disabled");
    auto* withMenu = new QPushButton("Share");
    // As with tool buttons, the push button does not own its menu, so the menu is made its child.
    auto* menu = new QMenu(withMenu);
    menu->addAction(QStringLiteral("Copy link"));
    withMenu->setMenu(menu);
    s->add(onPane(withMenu), "with a menu");
    auto* pressed = new QPushButton("Rate match");
    // Pressed before it goes on the pane. No release follows, so it still draws as pressed when
    // the page is shown.
    pressOn(pressed);
    s->add(onPane(pressed), "pressed");
    s->add(onPane(underPointer(new QPushButton("Rate match"))), "under the pointer");

    s->section("Tool buttons: toolbar (raised on hover), framed, menu (one indicator), split menu", 4);
    auto* tool = new QToolButton;
    tool->setText("Refresh");
    tool->setAutoRaise(true);
    // An auto-raise button draws its frame only under the pointer, so without the flag set by
    // underPointer this sample would look flat.
    s->add(onPane(underPointer(tool)), "auto-raise, under the pointer");
    auto* framed = new QToolButton;
    framed->setText("Refresh");
    s->add(onPane(framed), "framed");
    // With InstantPopup the whole button opens the menu; with MenuButtonPopup, in the next sample,
    // a separate arrow part does, so the style has two areas to draw.
    s->add(onPane(menuButton(QStringLiteral("Skills \u00B7 2"), QToolButton::InstantPopup)), "filter menu");
    s->add(onPane(menuButton(QStringLiteral("Add"), QToolButton::MenuButtonPopup)), "split menu");

    s->section("Keyboard focus: the ring stands outside the control", 4);
    // No width is passed to the snapshot, so the stage takes the size its content asks for. The
    // slider at the end of this section gets 220, as it has no natural length to show.
    s->add(gallerySnapshot(onPane(new QPushButton("Rate match")),
                           [](QWidget* p) { focusOn(p->findChild<QPushButton*>()); }),
           "push button focused");
    s->add(gallerySnapshot(onPane(sortCombo()), [](QWidget* p) { focusOn(p->findChild<QComboBox*>()); }),
           "combo box focused");
    s->add(gallerySnapshot(onPane(new QLineEdit("Night Owls")), [](QWidget* p) { focusOn(p->findChild<QLineEdit*>()); }),
           "line edit focused");
    s->add(gallerySnapshot(onPane(new QSpinBox), [](QWidget* p) { focusOn(p->findChild<QSpinBox*>()); }),
           "spin box focused");
    s->add(gallerySnapshot(onPane(new QCheckBox("Fits the hall")),
                           [](QWidget* p) { focusOn(p->findChild<QCheckBox*>()); }),
           "check box focused");
    s->add(gallerySnapshot(onPane(settingsTabs()), [](QWidget* p) { focusOn(p->findChild<QTabBar*>()); }),
           "tab bar focused: the current tab");
    s->add(gallerySnapshot(onPane(menuButton(QStringLiteral("Skills"), QToolButton::InstantPopup)),
                           [](QWidget* p) { focusOn(p->findChild<QToolButton*>()); }),
           "menu button focused");
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setValue(40);
    // The stage is wider than the sample by the padding on both sides: 220 + 2 * 12 = 244.
    s->add(gallerySnapshot(onPane(slider), [](QWidget* p) { focusOn(p->findChild<QSlider*>()); }, 220),
           "slider focused");

    s->section("Pickers and fields", 4);
    s->add(onPane(sortCombo()), "combo box");
    s->add(onPane(sortCombo(true)), "editable combo box");
    auto* empty = new QLineEdit;
    empty->setPlaceholderText("Search drills");
    s->add(onPane(empty), "line edit, placeholder");
    auto* off = new QLineEdit("Riverside VC");
    off->setEnabled(false);
    s->add(onPane(off), "line edit, disabled");
    auto* spin = new QSpinBox;
    spin->setRange(0, 20);
    spin->setValue(12);
    s->add(onPane(spin), "spin box");
    // A fixed date, for the same reason as kZone: today's date would change the picture from day
    // to day.
    auto* date = new QDateEdit(QDate(2026, 8, 1));
    date->setCalendarPopup(true);
    s->add(onPane(date), "date with a calendar");
    auto* level = new QSlider(Qt::Horizontal);
    level->setValue(65);
    s->add(onPane(level), "slider", 220);
    auto* disabledCombo = sortCombo();
    disabledCombo->setEnabled(false);
    s->add(onPane(disabledCombo), "combo box, disabled");

    s->section("Check boxes and radio buttons", 4);
    s->add(onPane(new QCheckBox("Fits the hall")), "unchecked");
    auto* on = new QCheckBox("Fits the hall");
    on->setChecked(true);
    s->add(onPane(on), "checked");
    auto* partial = new QCheckBox("Some categories");
    partial->setTristate(true);
    partial->setCheckState(Qt::PartiallyChecked);
    s->add(onPane(partial), "partly checked");
    auto* offChecked = new QCheckBox("Locked");
    offChecked->setChecked(true);
    offChecked->setEnabled(false);
    s->add(onPane(offChecked), "checked, disabled");
    // Radio buttons exclude each other among those with the same parent. Each of these stands on
    // its own pane, so checking the second has no effect on the first.
    s->add(onPane(new QRadioButton("Home")), "radio");
    auto* radio = new QRadioButton("Away");
    radio->setChecked(true);
    s->add(onPane(radio), "radio chosen");

    s->section("Tab bar; table header, sort indicator, selection and scroll bar; splitter", 3);
    s->add(onPane(settingsTabs()), "tab bar");
    // Twelve rows do not fit the height of 220 set below, so the table has to scroll and its
    // scroll bar can be seen.
    auto* table = new QTableWidget(12, 3);
    table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Result"), QStringLiteral("Date")});
    const char* const names[] = {"Ana Lima", "Bo Carter", "Cy Dunn", "Dee Ito"};
    // The four names repeat, so row 4 is Ana Lima again. Rows 0, 3, 6 and 9 are lost and the other
    // eight won, and the dates run from 1 to 12 August. The table owns the items it is given.
    for (int r = 0; r < 12; ++r) {
        table->setItem(r, 0, new QTableWidgetItem(QString::fromLatin1(names[r % 4])));
        table->setItem(r, 1, new QTableWidgetItem(r % 3 ? QStringLiteral("Won 3:1") : QStringLiteral("Lost 1:3")));
        table->setItem(r, 2, new QTableWidgetItem(QStringLiteral("%1 Aug 2026").arg(r + 1)));
    }
    table->horizontalHeader()->setSortIndicatorShown(true);
    // Only draws the arrow over the first column. Sorting is not enabled on the table, so the rows
    // stay in the order in which they were filled.
    table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Row 2 is Cy Dunn's, counted from 0. It comes after the switch to whole-row selection, so the
    // full row is marked.
    table->selectRow(2);
    table->setFixedHeight(220);
    s->add(onPane(table), "table", 360);
    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(new QLabel("Sidebar"));
    split->addWidget(new QLabel("Content"));
    // The two labels alone would make a very small splitter; the fixed size leaves room to see the
    // handle between them.
    split->setFixedSize(300, 80);
    s->add(onPane(split), "splitter");
    return s;
}

// The only way to the pages from outside, since most of the functions are local to this source.
// The entries hold the functions, not finished pages, so each build() makes a new page under the
// settings in force at that moment. The numbers at the start of the names keep them in this order
// when sorted. The last value says whether the page is also meant for the accessibility text size.
QList<GalleryEntry> gallerySheets() {
    return {
        {"01-colours", &colours, false},
        {"02-typography", &typography, true},
        {"03-buttons", &buttons, false},
        {"04-fields", &fields, false},
        {"05-badges-avatars", &badges, false},
        {"06-surfaces-date-tiles", &surfaces, false},
        {"07-feedback", &feedback, true},
        {"08-response-control", &responses, true},
        {"09-event-cards", &cards, true},
        {"10-rows", &rows, true},
        {"11-segmented-control", &segmented, true},
        {"12-step-screen", &stepScreen, false},
        {"13-brand", &brandHero, true},
        {"14-symbols", &icons, false},
        {"15-states", &states, true},
        {"16-stock-controls", &stockControls, true},
    };
}
