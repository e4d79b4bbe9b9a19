/*
 * Turns one stored rating into read-only widgets. The card puts a person's avatar, name, role and
 * visibility badge above a summary; the summary stacks a star row, a bar for each discipline that
 * has a value, a line naming the others, and the note. Content is laid out once, in the
 * constructors, from the values passed in, so a changed rating needs a new widget. What still
 * changes afterwards is the look: a bar rearranges itself when the type size changes, and the
 * painted backgrounds look up the colour scheme at each paint.
 */
#include "matches/ui/MatchRatingViews.h"

#include "api/contracts/NonBlank.h"
#include "design/BCAccessible.h"
#include "design/BCEnvironment.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/views/AvatarView.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <memory>
#include <vector>
#include <unicode/listformatter.h>
#include <unicode/locid.h>

namespace {

// The locale's "and" list of a few names; a plain English join when the locale has none.
QString ratingViewsAndList(const QStringList& items) {
    // Returns nothing for no names and the name itself for one. The fallback join at the end
    // relies on this, since it takes the last item and puts "and" before it.
    if (items.size() <= 1)
        return items.join(QString());
    // ICU reads the status on entry and does nothing if it already holds a failure, so it must
    // start as zero error.
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = QLocale().name().toUtf8();
    std::unique_ptr<icu::ListFormatter> formatter(
        icu::ListFormatter::createInstance(icu::Locale(name.constData()), status));
    if (formatter && U_SUCCESS(status)) {
        std::vector<icu::UnicodeString> parts;
        // QString already holds UTF-16, so the characters pass to ICU without conversion; each
        // UnicodeString makes its own copy. The length is given explicitly because ICU would
        // otherwise look for a terminator.
        for (const QString& item : items)
            parts.emplace_back(reinterpret_cast<const UChar*>(item.utf16()), int32_t(item.size()));
        icu::UnicodeString joined;
        formatter->format(parts.data(), int32_t(parts.size()), joined, status);
        // A failure in formatting, like one in creating the formatter, falls through to the
        // English join instead of returning a partial text.
        if (U_SUCCESS(status))
            return QString(reinterpret_cast<const QChar*>(joined.getBuffer()), joined.length());
    }
    // Three names give "A, B and C"; two give "A and B", because the part before the last is then
    // a single name and gets no comma.
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + items.last();
}

// The track of a discipline bar: an inset capsule, filled to value ÷ 10 (not clamped).
class DisciplineTrack : public QWidget {
public:
    DisciplineTrack(qint64 value, QWidget* parent) : QWidget(parent), m_value(value) {
        // The height of 8 goes with the corner radius of 4 in paintEvent: half the height makes
        // the ends round. Change the two together.
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const auto scheme = BCEnvironment::instance().colorScheme(this);
        const QRectF track = rect();
        painter.setBrush(BC::Colors::inset.resolve(scheme));
        painter.drawRoundedRect(track, 4, 4);
        // A value of 7 on a track 200 wide fills 140. A value of 0 or less gives no width and
        // leaves the bare track; one above 10 asks for more than the track, and the widget's edge
        // cuts it off.
        const double width = track.width() * double(m_value) / 10.0;
        if (width <= 0)
            return;
        painter.setBrush(BC::Colors::actionSolid.resolve(scheme));
        painter.drawRoundedRect(QRectF(track.left(), track.top(), width, track.height()), 4, 4);
    }

private:
    qint64 m_value;
};

// The note of a summary on a rounded inset background.
class RatingNoteBlock : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is resolved here and not stored, so a repaint after a scheme change picks up
        // the new one.
        painter.setBrush(BC::Colors::inset.resolve(BCEnvironment::instance().colorScheme(this)));
        painter.drawRoundedRect(rect(), 12, 12);
    }
};

} // namespace

const std::array<QString, 6> matchratings::starRatingLabels{
    QString(), QStringLiteral("Tough one"), QStringLiteral("Below my level"), QStringLiteral("Solid"),
    QStringLiteral("Strong match"), QStringLiteral("Outstanding")};

// Clamping comes before the cast: a negative number turned into size_t would index far past the
// array. So 7 gives "Outstanding" and -1 gives the empty word.
QString matchratings::starWord(qint64 overall) {
    return starRatingLabels[size_t(std::clamp<qint64>(overall, 0, 5))];
}

// Looks the value up in the enum's table of names. A value without an entry gives an empty string,
// which disciplineName() has to allow for.
QString matchratings::rawName(MatchRating::Discipline discipline) {
    for (const auto& [value, name] : coding::Enum<MatchRating::Discipline>::cases)
        if (value == discipline)
            return QString::fromLatin1(name);
    return {};
}

QString matchratings::disciplineName(MatchRating::Discipline discipline) {
    QString name = rawName(discipline);
    // An empty name has no first character to write to, so it is returned as it is.
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

// Collects the missing disciplines in the order of allDisciplines, the same order the summary uses
// for its bars. The test is for presence, so a score of 0 counts as rated.
QString matchratings::notRatedLine(const MatchRating& rating) {
    QStringList missing;
    for (MatchRating::Discipline d : MatchRating::allDisciplines)
        if (!rating.value(d))
            missing.append(disciplineName(d));
    if (missing.isEmpty())
        return {};
    return QStringLiteral("Not rated: ") + ratingViewsAndList(missing);
}

StarRatingLabel::StarRatingLabel(qint64 value, int size, QWidget* parent) : QWidget(parent), m_value(value) {
    setObjectName("star-rating-label");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (int position = 1; position <= 5; ++position) {
        // With a value of 3, positions 1 to 3 are filled and 4 and 5 are outlines. The comparison
        // needs no clamping: 0 or less fills none, more than five fills the whole row.
        const bool filled = position <= value;
        auto* star = new BCSymbolLabel(filled ? QStringLiteral("star.fill") : QStringLiteral("star"),
                                       [size] { return BC::systemFont(size, QFont::DemiBold); },
                                       filled ? BC::Colors::accent : BC::Colors::lineStrong, this);
        star->setObjectName(filled ? QStringLiteral("star-filled") : QStringLiteral("star-empty"));
        // The single stars are hidden from assistive technology so that the row is read once, by
        // the name set on it below, and not as five symbols.
        BCAccessible::setHidden(star);
        row->addWidget(star);
    }
    row->addStretch(1);
    // The spoken value is the unclamped one.
    setAccessibleName(QString::number(value) + QStringLiteral(" of 5 stars"));
    BCAccessible::setCombined(this);
}

DisciplineBar::DisciplineBar(MatchRating::Discipline discipline, qint64 value, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("discipline-bar-") + matchratings::rawName(discipline));
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    const QString name = matchratings::disciplineName(discipline);
    m_name = new BCTextLabel(name, [] { return BC::Typography::subheadline(); }, BC::Colors::muted, this);
    m_layout->addWidget(m_name);
    // The stretch of 1 gives the spare width to the track; the name and the number keep the width
    // they need.
    m_layout->addWidget(new DisciplineTrack(value, this), 1);
    auto* number = new BCTextLabel(QString::number(value), [] { return BC::Typography::subheadline(); },
                                   BC::Colors::ink, this);
    number->setFontAdjustment([](QFont& f) { f.setWeight(QFont::Bold); });
    // Room for two digits with right alignment keeps the numbers of stacked bars in one column,
    // whether they read 0 or 10.
    number->setMinimumWidth(22);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    number->setObjectName("discipline-number");
    m_layout->addWidget(number);
    // This has to come after the last child is added: it hides the children that exist now, and
    // one added later would be read out beside the combined name and value.
    for (QWidget* child : findChildren<QWidget*>())
        BCAccessible::setHidden(child);
    setAccessibleName(name);
    BCAccessible::setValue(this, QString::number(value) + QStringLiteral(" of 10"));
    BCAccessible::setCombined(this);
    // The signal reports later changes, so the direct call below is needed for the first layout.
    // Naming this object as the context ends the connection when the bar is destroyed.
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] { applyTypeSize(); });
    applyTypeSize();
}

bool DisciplineBar::isColumn() const { return m_layout->direction() == QBoxLayout::TopToBottom; }

// Turns the existing layout around instead of rebuilding it. Side by side, the minimum of 82 for
// the name makes the tracks of stacked bars start at the same place; in a column the name has a
// line of its own, so the minimum is dropped.
void DisciplineBar::applyTypeSize() {
    const bool column = BCEnvironment::instance().isAccessibilitySize();
    m_layout->setDirection(column ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_layout->setSpacing(column ? 4 : 12);
    m_name->setMinimumWidth(column ? 0 : 82);
}

MatchRatingSummary::MatchRatingSummary(const MatchRating& rating, QWidget* parent, bool byCoach) : QWidget(parent) {
    setObjectName("match-rating-summary");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new StarRatingLabel(rating.overall, 18, this));
    auto* word = new BCTextLabel(matchratings::starWord(rating.overall), [] { return BC::Typography::body(); },
                                 BC::Colors::accent, this);
    word->setFontAdjustment([](QFont& f) { f.setWeight(QFont::DemiBold); });
    word->setObjectName("match-rating-word");
    header->addWidget(word, 1);
    column->addLayout(header);
    auto* bars = new QVBoxLayout;
    bars->setSpacing(8);
    // A discipline without a value gets no bar and is named in the line below instead; a score of
    // 0 does get one, with an empty track.
    for (MatchRating::Discipline d : MatchRating::allDisciplines)
        if (const auto value = rating.value(d))
            bars->addWidget(new DisciplineBar(d, *value, this));
    column->addLayout(bars);
    // For a coach the helper is not even called, and an empty line adds no label, so no gap is
    // left in the column.
    if (const QString line = byCoach ? QString() : matchratings::notRatedLine(rating); !line.isEmpty()) {
        auto* notRated = new BCTextLabel(line, [] { return BC::Typography::caption(); }, BC::Colors::subtle, this);
        notRated->setObjectName("match-rating-not-rated");
        column->addWidget(notRated);
    }
    // The note is optional and is dereferenced below, so this check must stay in front of it.
    if (nonBlank(rating.notes)) {
        auto* block = new RatingNoteBlock(this);
        auto* inner = new QVBoxLayout(block);
        inner->setContentsMargins(12, 12, 12, 12);
        // Shown exactly as stored, as plain text.
        auto* note = new BCTextLabel(*rating.notes, [] { return BC::Typography::body(); }, BC::Colors::ink, block);
        note->setTextFormat(Qt::PlainText);
        note->setObjectName("match-rating-notes");
        inner->addWidget(note);
        column->addWidget(block);
    }
}

MatchRatingCard::MatchRatingCard(AppStore* store, const MatchRatings::Entry& entry,
                                 const MatchRatingVisibility& visibility, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("match-rating-card-") + entry.user.id);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* surface = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, this);
    outer->addWidget(surface);
    auto* column = new QVBoxLayout(surface);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new AvatarView(store, entry.user.name, entry.user.image, entry.user.id, false, 40, surface));
    auto* who = new QVBoxLayout;
    who->setSpacing(2);
    auto* name = new BCTextLabel(entry.user.name, [] { return BC::Typography::headline(); }, BC::Colors::ink, surface);
    // Keeps a name that contains markup-like characters literal instead of letting it be taken for
    // rich text.
    name->setTextFormat(Qt::PlainText);
    name->setObjectName("rating-card-name");
    who->addWidget(name);
    auto* roleRow = new QHBoxLayout;
    roleRow->setSpacing(4);
    if (entry.position)
        roleRow->addWidget(new BCPositionBadge(entry.position, true, surface));
    // Just the exact text "COACH" reads as Coach; another role, known or not, reads as Player. The
    // summary at the end uses the same comparison to drop the "Not rated" line, so the two must
    // stay in step.
    auto* role = new BCTextLabel(entry.role == QLatin1String("COACH") ? QStringLiteral("Coach") : QStringLiteral("Player"),
                                 [] { return BC::Typography::subheadline(); }, BC::Colors::muted, surface);
    role->setObjectName("rating-card-role");
    roleRow->addWidget(role);
    roleRow->addStretch(1);
    who->addLayout(roleRow);
    header->addLayout(who, 1);
    header->addSpacing(8);
    auto* badge = new BCBadge(visibility.text, visibility.systemImage, visibility.tone, true, surface);
    badge->setObjectName("rating-card-visibility");
    header->addWidget(badge, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addWidget(new MatchRatingSummary(entry.rating, surface, entry.role == QLatin1String("COACH")));
}
