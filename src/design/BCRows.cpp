/*
 * Draws a leaderboard row and the movement indicator inside it from a small set of stored values.
 * rebuild() makes the row's whole widget tree when the row is constructed and again when the type
 * size changes. In between, a setter stores the new value first, because the show functions read
 * the members, then lets the matching one change its part or make it on first need. settle()
 * follows when the label or the layout may have changed. Parts no longer wanted are hidden and
 * kept for reuse, except the avatar, which is replaced when its ring changes.
 */
#include "design/BCRows.h"

#include "design/BCAvatar.h"
#include "design/BCBadge.h"
#include "design/BCComponentKit.h"
#include "design/BCPaint.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCTextLines.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <cmath>

namespace {

// Stands for two different things: a missing rank in the rank column and zero places in the
// movement indicator.
const QString kEnDash = QStringLiteral("\u2013");

QFont footnoteSemibold() {
    return BC::font(BC::TextStyle::footnote, QFont::DemiBold);
}
QFont subheadlineBold() {
    return BC::font(BC::TextStyle::subheadline, QFont::Bold);
}

// Magnitude of an int without overflow at INT_MIN.
qint64 magnitude(int places) {
    // Widening comes before the negation: INT_MIN, -2147483648, becomes 2147483648, which a qint64
    // holds and an int does not.
    return places < 0 ? -static_cast<qint64>(places) : static_cast<qint64>(places);
}

// The ranks drawn, shaped once for every row and paint that shows them.
BCTextLines& rankColumnLines() {
    // Constructed at the first paint that asks for it, then shared by the rank columns of all
    // rows.
    static BCTextLines lines(1024);
    return lines;
}

// The rank column: plain number or dash, on a disc for the first three ranks.
class BCRankColumn : public QWidget {
public:
    BCRankColumn(std::optional<int> rank, QWidget* parent) : QWidget(parent), m_rank(rank) {
        setAttribute(Qt::WA_TranslucentBackground);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The rank is spoken by the row's composed label, so the column must not be announced a
        // second time.
        BCKit::setHidden(this);
    }

    void setRank(std::optional<int> rank) {
        if (m_rank == rank)
            return;
        m_rank = rank;
        // A new rank can change the font and the size as well as the text: going from 3 to 4 drops
        // the disc and switches from bold subheadline to headline. The layout therefore has to ask
        // for the hint again.
        updateGeometry();
        update();
    }
    // Tests the range and not just the upper bound, so a rank of 0 or below is drawn as a plain
    // number without a disc.
    bool onDisc() const { return m_rank && *m_rank >= 1 && *m_rank <= 3; }
    QFont textFont() const { return onDisc() ? subheadlineBold() : BC::Typography::headline(); }

    QSize sizeHint() const override {
        const QFontMetricsF fm(textFont());
        const double textWidth = fm.horizontalAdvance(BCRankRow::rankText(m_rank));
        // The 30-point disc sets the least height, and a taller font raises it. The width stays at
        // 32, which leaves one point on each side of the disc.
        if (onDisc())
            return QSize(32, static_cast<int>(std::max(30.0, std::ceil(fm.height()))));
        // Short ranks share a width of 32, so the avatars of neighbouring rows line up. A wider
        // text grows the column: an advance of 40.2 gives 41, rounded up so that the last digit is
        // not cut.
        return QSize(static_cast<int>(std::max(32.0, std::ceil(textWidth))),
                     static_cast<int>(std::ceil(fm.height())));
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        BCColor textColor = BC::Colors::muted;
        if (onDisc()) {
            // First place gets the solid action fill, second and third the paler selected fill.
            // The text colour is switched together with the fill below.
            const bool first = *m_rank == 1;
            // Centred on the widget's real size: in a 32 by 30 column the disc runs from x 1 to 31
            // and from y 0 to 30.
            const QRectF disc(width() / 2.0 - 15, height() / 2.0 - 15, 30, 30);
            p.setPen(Qt::NoPen);
            p.setBrush(BCKit::color(this, first ? BC::Colors::actionSolid : BC::Colors::selected));
            p.drawEllipse(disc);
            textColor = first ? BC::Colors::onAction : BC::Colors::accent;
        }
        p.setFont(textFont());
        p.setPen(BCKit::color(this, textColor));
        // Uses the same rankText() and textFont() as sizeHint(), so what is drawn matches what was
        // measured.
        rankColumnLines().draw(p, QRectF(rect()), Qt::AlignCenter, BCRankRow::rankText(m_rank));
    }

private:
    std::optional<int> m_rank;
};

} // namespace

// ---- BCMovement ------------------------------------------------------------------------

BCMovement::BCMovement(int places, QWidget* parent) : QWidget(parent), m_places(places) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    m_arrow = new BCSymbolLabel(QString(), &footnoteSemibold, BC::Colors::muted, this);
    m_arrow->setScale(0.8); // small image scale
    m_number = new BCTextLabel(QString(), &footnoteSemibold, BC::Colors::muted, this);
    m_number->setWordWrap(false);
    BCKit::setHidden(m_number);
    row->addWidget(m_arrow, 0, Qt::AlignVCenter);
    row->addWidget(m_number, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Fills both labels, which were created empty; it needs m_arrow and m_number to exist.
    refresh();
}

// One place either way has its own singular wording. Other falls speak the magnitude, so -12 gives
// "Down 12 places". Digits are not grouped here, unlike in displayText(): 1500 is spoken as "Up
// 1500 places".
QString BCMovement::accessibilityText(int places) {
    if (places == 1)
        return QStringLiteral("Up one place");
    if (places == -1)
        return QStringLiteral("Down one place");
    if (places == 0)
        return QStringLiteral("No change");
    if (places > 1)
        return QStringLiteral("Up %1 places").arg(QString::number(places));
    return QStringLiteral("Down %1 places").arg(QString::number(magnitude(places)));
}

void BCMovement::setPlaces(int places) {
    if (m_places == places)
        return;
    m_places = places;
    refresh();
}

QString BCMovement::displayText() const {
    if (m_places == 0)
        return kEnDash;
    // The sign is dropped because the arrow and the colour carry the direction: -1500 shows as
    // "1,500" in a US English locale.
    return QLocale().toString(magnitude(m_places));
}

QString BCMovement::symbol() const {
    if (m_places > 0)
        return QStringLiteral("arrow.up");
    if (m_places < 0)
        return QStringLiteral("arrow.down");
    return {};
}

BCColor BCMovement::colorToken() const {
    if (m_places > 0)
        return BC::Colors::success;
    if (m_places < 0)
        return BC::Colors::danger;
    return BC::Colors::muted;
}

void BCMovement::refresh() {
    m_arrow->setSymbol(symbol());
    // A hidden widget takes no room in a box layout, so at zero the dash stands alone without the
    // arrow's gap before it.
    m_arrow->setVisible(m_places != 0);
    m_arrow->setColorToken(colorToken());
    m_number->setText(displayText());
    m_number->setColorToken(colorToken());
    setAccessibleName(accessibilityText(m_places));
    // The size policy is fixed, so a number with more digits gets its room only when the
    // surrounding layout reads the new hint.
    updateGeometry();
}

// ---- BCRankRow -------------------------------------------------------------------------

BCRankRow::BCRankRow(std::optional<int> rank, const QString& name, std::optional<QUrl> imageURL,
                     std::optional<QString> detail, qint64 value, const QString& valueLabel,
                     std::optional<int> movement, bool isCurrentUser, bool isGuest, QList<Mark> marks,
                     QWidget* parent)
    : QWidget(parent), m_rank(rank), m_name(name), m_imageURL(std::move(imageURL)),
      m_detail(std::move(detail)), m_value(value), m_valueLabel(valueLabel), m_movement(movement),
      m_isCurrentUser(isCurrentUser), m_isGuest(isGuest), m_marks(std::move(marks)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // This layout has to exist before rebuild() runs, since rebuild() puts the content widget into
    // layout(). It outlives each rebuild; only the content is exchanged.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 10, 16, 10);
    outer->setSpacing(0);
    BCKit::setCombined(this);
    rebuild();
    // A full rebuild, because the choice between the score beside the name and the score under it
    // is made only there.
    BCKit::onTypeSizeChanged(this, [this] { rebuild(); });
}

QString BCRankRow::rankText(std::optional<int> rank) {
    // No locale grouping, so rank 1234 reads "1234", while a value of 1234 goes through
    // formattedValue() and may be grouped.
    return rank ? QString::number(*rank) : kEnDash;
}

QString BCRankRow::formattedValue(qint64 value) {
    return QLocale().toString(value);
}

// The order of the parts is the order they are spoken. Rank 3, name Ana, current user, value 1200
// labelled "points" and movement 2 give "Rank 3, Ana, You, 1,200 points, Up 2 places" in a US
// English locale. Absent optional parts add nothing, not even a comma.
QString BCRankRow::accessibilityText() const {
    QStringList parts;
    // A missing rank is spoken as a word, since the dash on screen would tell a listener nothing.
    parts << (m_rank ? QStringLiteral("Rank %1").arg(QString::number(*m_rank)) : QStringLiteral("Unranked"));
    parts << m_name;
    if (m_isCurrentUser)
        parts << QStringLiteral("You");
    if (m_isGuest)
        parts << QStringLiteral("Guest");
    for (const Mark& mark : m_marks)
        parts << mark.spoken;
    if (m_detail)
        parts << *m_detail;
    parts << formattedValue(m_value) + QLatin1Char(' ') + m_valueLabel;
    if (m_movement)
        parts << BCMovement::accessibilityText(*m_movement);
    return parts.join(QStringLiteral(", "));
}

void BCRankRow::setRank(std::optional<int> rank) {
    if (m_rank == rank)
        return;
    m_rank = rank;
    showRank();
    settle();
}

void BCRankRow::setName(const QString& name) {
    if (m_name == name)
        return;
    m_name = name;
    showName();
    settle();
}

void BCRankRow::setImageURL(std::optional<QUrl> url) {
    if (m_imageURL == url)
        return;
    m_imageURL = std::move(url);
    // The picture is not part of the spoken label, and the avatar widget stays the same one, so
    // settle() is not called.
    showImage();
}

void BCRankRow::setDetail(std::optional<QString> detail) {
    if (m_detail == detail)
        return;
    m_detail = std::move(detail);
    showDetail();
    settle();
}

void BCRankRow::setValue(qint64 value) {
    if (m_value == value)
        return;
    m_value = value;
    showValue();
    settle();
}

void BCRankRow::setValueLabel(const QString& label) {
    // The value label is only spoken, not drawn, so the accessible name is all that needs
    // refreshing.
    m_valueLabel = label;
    setAccessibleName(accessibilityText());
}

void BCRankRow::setMovement(std::optional<int> movement) {
    if (m_movement == movement)
        return;
    m_movement = movement;
    showMovement();
    settle();
}

void BCRankRow::setIsCurrentUser(bool on) {
    if (m_isCurrentUser == on)
        return;
    m_isCurrentUser = on;
    // Being the current user shows in three places: the avatar's ring, the row's background, which
    // showCurrentUser() repaints, and the "You" badge, which showTrailing() handles.
    showCurrentUser();
    showTrailing();
    settle();
}

void BCRankRow::setIsGuest(bool on) {
    if (m_isGuest == on)
        return;
    m_isGuest = on;
    showTrailing();
    settle();
}

void BCRankRow::setMarks(QList<Mark> marks) {
    if (m_marks == marks)
        return;
    m_marks = std::move(marks);
    showTrailing();
    settle();
}

void BCRankRow::setValues(std::optional<int> rank, const QString& name, std::optional<QUrl> imageURL,
                          std::optional<QString> detail, qint64 value, const QString& valueLabel,
                          std::optional<int> movement, bool isCurrentUser, bool isGuest, QList<Mark> marks) {
    // Records whether a drawn part changed in a way that needs a new layout, so that settle() runs
    // at most once however many values differ.
    bool changed = false;
    if (m_rank != rank) {
        m_rank = rank;
        showRank();
        changed = true;
    }
    // The ring goes on or off last: the avatar it makes anew takes the new name and picture.
    const bool ring = m_isCurrentUser != isCurrentUser;
    // Stored at once because both showCurrentUser() and showTrailing() read the member; the
    // comparison above had to be taken before the old value was lost.
    m_isCurrentUser = isCurrentUser;
    if (m_name != name) {
        m_name = name;
        showName();
        changed = true;
    }
    // Leaves the flag alone: as in setImageURL(), a new picture needs no layout pass.
    if (m_imageURL != imageURL) {
        m_imageURL = std::move(imageURL);
        showImage();
    }
    if (ring) {
        showCurrentUser();
        changed = true;
    }
    if (m_detail != detail) {
        m_detail = std::move(detail);
        showDetail();
        changed = true;
    }
    if (m_value != value) {
        m_value = value;
        showValue();
        changed = true;
    }
    if (m_movement != movement) {
        m_movement = movement;
        showMovement();
        changed = true;
    }
    // The "You" badge, the guest badge and the marks share one strip, so a change in one or
    // several of them is handled by a single call. The ring counts here because it changes
    // together with the "You" badge.
    if (ring || m_isGuest != isGuest || m_marks != marks) {
        m_isGuest = isGuest;
        m_marks = std::move(marks);
        showTrailing();
        changed = true;
    }
    // Assigned without a comparison, since both branches below compose the accessible name again.
    m_valueLabel = valueLabel;
    if (changed)
        settle();
    else
        setAccessibleName(accessibilityText());
}

namespace {
// The name line: the name, then its badges and marks beside it. A long name does not widen
// the row: it wraps, and when name and badges do not fit side by side the badges go on a
// line of their own under the name (the same container, its direction changed).
class RankNameLine : public QWidget {
public:
    explicit RankNameLine(QWidget* parent) : QWidget(parent) {
        m_trailing = new QWidget(this);
        m_trailingRow = new QHBoxLayout(m_trailing);
        m_trailingRow->setContentsMargins(0, 0, 0, 0);
        m_trailingRow->setSpacing(kSpacing);
        // The strip's hidden flag is the state hasTrailing() reads, so an empty strip must start
        // hidden or the line would reserve a gap for it.
        m_trailing->hide();
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The name wraps, so the line's height depends on its width; the flag makes the enclosing
        // layout ask heightForWidth().
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void setName(BCTextLabel* name) {
        m_name = name;
        // The line has no layout of its own. As its child, the label is positioned by place() in
        // the line's coordinates.
        m_name->setParent(this);
    }
    // Used while the row is being built. It also reveals the strip, which insertTrailing() leaves
    // to a later setTrailingShown().
    void addTrailing(QWidget* w) {
        w->setParent(m_trailing);
        m_trailingRow->addWidget(w, 0, Qt::AlignVCenter);
        m_trailing->setVisible(true);
        updateGeometry();
    }
    // A badge or mark made later, in its place among the others; shown with the line.
    void insertTrailing(int index, QWidget* w) {
        w->setParent(m_trailing);
        m_trailingRow->insertWidget(index, w, 0, Qt::AlignVCenter);
        // Changing the parent hides a widget, and one added to a parent already on screen does not
        // appear by itself.
        w->show();
    }
    // Whether anything stands after the name (the trailing parts that do are shown).
    void setTrailingShown(bool on) {
        m_trailing->setVisible(on);
        updateGeometry();
    }
    QLayout* trailingLayout() const { return m_trailingRow; }
    bool hasHeightForWidth() const override { return true; }
    // Chooses between the same arrangements as place(), and the two must stay in step or parts
    // overlap or get cut. With a name 100 wide and 22 high and badges 50 wide and 18 high, a width
    // of 156 fits side by side and gives 22. At 155 the badges go below and, if the name still
    // takes one line, the height is 22 + 6 + 18 = 46.
    int heightForWidth(int width) const override {
        if (!m_name)
            return 0;
        if (!hasTrailing())
            return m_name->heightForWidth(width);
        const int trailing = m_trailing->sizeHint().height();
        if (fits(width))
            return std::max(m_name->heightForWidth(nameWidth()), trailing);
        return m_name->heightForWidth(width) + kSpacing + trailing;
    }
    QSize sizeHint() const override {
        // The preferred width is the one at which name and badges just fit on one line.
        const int w = nameWidth() + (hasTrailing() ? kSpacing + m_trailing->sizeHint().width() : 0);
        return {w, heightForWidth(w)};
    }
    QSize minimumSizeHint() const override {
        // The name's own width is left out on purpose: it can wrap, so a long name does not force
        // the row wider. The badges do not wrap and set the floor when they need more than 48.
        const int w = std::max(48, hasTrailing() ? m_trailing->sizeHint().width() : 0);
        return {w, heightForWidth(w)};
    }

    // Places the name and the trailing parts in the line's size.
    void place() {
        if (!m_name)
            return;
        const int w = width();
        if (!hasTrailing()) {
            m_name->setGeometry(0, 0, w, height());
            return;
        }
        const QSize trailing = m_trailing->sizeHint();
        if (fits(w)) {
            const int nameHeight = m_name->heightForWidth(nameWidth());
            // The name keeps its natural width so the badges follow it directly, and both are
            // centred vertically because either can be the taller one.
            m_name->setGeometry(0, (height() - nameHeight) / 2, nameWidth(), nameHeight);
            m_trailing->setGeometry(nameWidth() + kSpacing, (height() - trailing.height()) / 2,
                                    trailing.width(), trailing.height());
        } else {
            const int nameHeight = m_name->heightForWidth(w);
            m_name->setGeometry(0, 0, w, nameHeight);
            // The strip is limited to the line's width, so it does not reach past the line when
            // even the badges alone are wider.
            m_trailing->setGeometry(0, nameHeight + kSpacing, std::min(w, trailing.width()), trailing.height());
        }
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        place();
    }

private:
    static constexpr int kSpacing = 6;
    // Asks for the explicit hidden flag and not isVisible(), which is false until the ancestors
    // are shown and would leave the badges out of sizes measured before that.
    bool hasTrailing() const { return !m_trailing->isHidden(); }
    int nameWidth() const { return m_name->sizeHint().width(); }
    bool fits(int width) const { return nameWidth() + kSpacing + m_trailing->sizeHint().width() <= width; }

    QWidget* m_trailing;
    QHBoxLayout* m_trailingRow;
    BCTextLabel* m_name = nullptr;
};

// Made after the row was built: kept out of the accessibility tree as the rest of the row is.
void hideRankPartFromAccessibility(QWidget* part) {
    BCKit::setHidden(part);
    // findChildren() searches recursively, so widgets nested inside a badge are covered too.
    for (QWidget* child : part->findChildren<QWidget*>())
        BCKit::setHidden(child);
}

QWidget* makeRankYouBadge() {
    return new BCBadge(QStringLiteral("You"), QString(), BCBadge::Tone::accent, true);
}
QWidget* makeRankGuestBadge() {
    return new BCBadge(QStringLiteral("Guest"), QStringLiteral("person.badge.plus"), BCBadge::Tone::violet, true);
}
} // namespace

void BCRankRow::rebuild() {
    // Null on the first call from the constructor. Later, deleting the content also destroys every
    // part inside it, so no pointer to an old part may be used after this.
    if (m_content) {
        layout()->removeWidget(m_content);
        delete m_content;
    }
    // For these members null means "not made yet", which the show functions test before creating a
    // part. Left as they were, they would point at deleted widgets. The other part pointers are
    // assigned again further down.
    m_youBadge = nullptr;
    m_guestBadge = nullptr;
    m_markLabels.clear();
    m_detailText = nullptr;
    m_movementView = nullptr;
    m_content = new QWidget(this);
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_content->setMinimumHeight(60 - 20); // the row is at least 60 high with its 10-point paddings
    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    m_rankColumn = new BCRankColumn(m_rank, m_content);
    row->addWidget(m_rankColumn, 0, Qt::AlignVCenter);
    m_avatar = new BCAvatar(m_name, m_imageURL, BCAvatar::Size::md, m_isCurrentUser, m_content);
    row->addWidget(m_avatar, 0, Qt::AlignVCenter);

    m_nameColumn = new QWidget(m_content);
    m_nameColumn->setObjectName(QStringLiteral("bc-rank-name-column"));
    auto* column = new QVBoxLayout(m_nameColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    auto* nameLine = new RankNameLine(m_nameColumn);
    m_nameLine = nameLine;
    m_nameText = new BCTextLabel(m_name, &BC::Typography::headline, BC::Colors::ink, nameLine);
    nameLine->setName(m_nameText);
    if (m_isCurrentUser)
        nameLine->addTrailing(m_youBadge = makeRankYouBadge());
    if (m_isGuest)
        nameLine->addTrailing(m_guestBadge = makeRankGuestBadge());
    for (const Mark& mark : m_marks) {
        // Created without a parent; addTrailing() gives it one. The label at position i belongs to
        // the mark at position i, which showTrailing() relies on.
        auto* symbol = new BCSymbolLabel(mark.symbol, &BC::Typography::footnote, mark.tint);
        m_markLabels.append(symbol);
        nameLine->addTrailing(symbol);
    }
    column->addWidget(nameLine);
    if (m_detail) {
        m_detailText = new BCTextLabel(*m_detail, &BC::Typography::subheadline, BC::Colors::muted, m_nameColumn);
        column->addWidget(m_detailText);
    }

    m_scoreGroup = new QWidget(m_content);
    m_scoreGroup->setObjectName(QStringLiteral("bc-rank-score"));
    auto* score = new QHBoxLayout(m_scoreGroup);
    score->setContentsMargins(0, 0, 0, 0);
    score->setSpacing(8);
    if (m_movement) {
        m_movementView = new BCMovement(*m_movement, m_scoreGroup);
        score->addWidget(m_movementView, 0, Qt::AlignVCenter);
    }
    m_valueText = new BCTextLabel(formattedValue(m_value), &BC::Typography::headline, BC::Colors::ink, m_scoreGroup);
    m_valueText->setWordWrap(false);
    score->addWidget(m_valueText, 0, Qt::AlignVCenter);
    m_scoreGroup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);

    // Kept in a member so callers can ask which arrangement is in use; it changes only on a
    // rebuild.
    m_scoreInNameColumn = BCKit::accessibilitySize();
    if (m_scoreInNameColumn) {
        auto* holder = new QHBoxLayout;
        holder->addWidget(m_scoreGroup);
        // The stretch takes the spare width and keeps the score group at the leading edge under
        // the name.
        holder->addStretch(1);
        column->addLayout(holder);
    }
    // The stretch factor of 1 gives the name column the spare width, which pushes a score group
    // placed beside it to the trailing edge.
    row->addWidget(m_nameColumn, 1, Qt::AlignVCenter);
    if (!m_scoreInNameColumn)
        row->addWidget(m_scoreGroup, 0, Qt::AlignVCenter);

    // One element: nothing inside is exposed on its own.
    for (QWidget* child : m_content->findChildren<QWidget*>())
        BCKit::setHidden(child);
    layout()->addWidget(m_content);
    setAccessibleName(accessibilityText());
    update();
}

void BCRankRow::showRank() {
    // The cast holds because rebuild() assigns only a BCRankColumn here. The header keeps a plain
    // QWidget pointer since the class is local to this file.
    static_cast<BCRankColumn*>(m_rankColumn)->setRank(m_rank);
}

void BCRankRow::showName() {
    m_nameText->setText(m_name);
    // The avatar is given the name as well, so both have to change together.
    static_cast<BCAvatar*>(m_avatar)->setName(m_name);
}

void BCRankRow::showImage() {
    static_cast<BCAvatar*>(m_avatar)->setImageURL(m_imageURL);
}

void BCRankRow::showDetail() {
    // An absent detail hides the label but keeps it, so a row that gains and loses details does
    // not create widgets each time.
    if (!m_detail) {
        if (m_detailText)
            m_detailText->hide();
        return;
    }
    if (!m_detailText) {
        m_detailText = new BCTextLabel(*m_detail, &BC::Typography::subheadline, BC::Colors::muted, m_nameColumn);
        hideRankPartFromAccessibility(m_detailText);
        // Position 1 is directly below the name line, and above the score group when that sits in
        // this column too.
        static_cast<QVBoxLayout*>(m_nameColumn->layout())->insertWidget(1, m_detailText);
    }
    m_detailText->setText(*m_detail);
    m_detailText->show();
}

void BCRankRow::showValue() {
    m_valueText->setText(formattedValue(m_value));
}

void BCRankRow::showMovement() {
    if (!m_movement) {
        if (m_movementView)
            m_movementView->hide();
        return;
    }
    if (!m_movementView) {
        m_movementView = new BCMovement(*m_movement, m_scoreGroup);
        hideRankPartFromAccessibility(m_movementView);
        // Position 0 puts the movement before the value, as in rebuild().
        static_cast<QHBoxLayout*>(m_scoreGroup->layout())->insertWidget(0, m_movementView, 0, Qt::AlignVCenter);
    }
    // Does nothing for a view just made with this number; it matters for one that was kept from an
    // earlier value.
    m_movementView->setPlaces(*m_movement);
    m_movementView->show();
}

// The ring widens the avatar: a new one takes the old one's place.
void BCRankRow::showCurrentUser() {
    auto* row = static_cast<QHBoxLayout*>(m_content->layout());
    // Looked up while the old avatar is still in the layout, so the new one lands between the rank
    // and the name.
    const int index = row->indexOf(m_avatar);
    auto* avatar = new BCAvatar(m_name, m_imageURL, BCAvatar::Size::md, m_isCurrentUser, m_content);
    // takeAt() hands over the layout item, not the widget, so the item and the avatar are deleted
    // separately.
    delete row->takeAt(index);
    delete m_avatar;
    m_avatar = avatar;
    row->insertWidget(index, m_avatar, 0, Qt::AlignVCenter);
    m_avatar->show();
    update(); // the row's own background
}

void BCRankRow::showTrailing() {
    auto* line = static_cast<RankNameLine*>(m_nameLine);
    // Counts the badges that exist, hidden ones included, because a hidden badge still holds its
    // position in the strip's layout. If both badges were made and "You" is now hidden, the marks
    // still start at 2.
    int index = 0;
    if (m_isCurrentUser && !m_youBadge) {
        m_youBadge = makeRankYouBadge();
        hideRankPartFromAccessibility(m_youBadge);
        // Goes in front even if a guest badge was made earlier, which then moves to position 1.
        line->insertTrailing(0, m_youBadge);
    }
    if (m_youBadge) {
        m_youBadge->setVisible(m_isCurrentUser);
        ++index;
    }
    if (m_isGuest && !m_guestBadge) {
        m_guestBadge = makeRankGuestBadge();
        hideRankPartFromAccessibility(m_guestBadge);
        line->insertTrailing(index, m_guestBadge);
    }
    if (m_guestBadge) {
        m_guestBadge->setVisible(m_isGuest);
        ++index;
    }
    for (qsizetype i = 0; i < m_marks.size(); ++i) {
        const Mark& mark = m_marks.at(i);
        // Labels are added one at a time and not removed until a rebuild, so i reaches the list's
        // size exactly when a further label is needed.
        if (i == m_markLabels.size()) {
            auto* symbol = new BCSymbolLabel(mark.symbol, &BC::Typography::footnote, mark.tint);
            hideRankPartFromAccessibility(symbol);
            m_markLabels.append(symbol);
            // With one badge made, the third mark (i = 2) goes to position 3.
            line->insertTrailing(index + int(i), symbol);
        }
        BCSymbolLabel* symbol = m_markLabels.at(i);
        // A label may have served a different mark before, so its symbol and tint are written
        // again each time.
        symbol->setSymbol(mark.symbol);
        symbol->setColorToken(mark.tint);
        symbol->show();
    }
    // Surplus labels are hidden for reuse: going from three marks to one hides the labels at 1 and
    // 2.
    for (qsizetype i = m_marks.size(); i < m_markLabels.size(); ++i)
        m_markLabels.at(i)->hide();
    // With nothing left to show, the whole strip is hidden, so the line measures the name alone
    // and the 6-point gap goes too.
    line->setTrailingShown(m_isCurrentUser || m_isGuest || !m_marks.isEmpty());
}

void BCRankRow::settle() {
    // The label is composed from the members, so it is right only after the caller has stored its
    // values.
    setAccessibleName(accessibilityText());
    // Innermost first: each layout's new hints reach the one around it before that one lays out.
    auto* line = static_cast<RankNameLine*>(m_nameLine);
    line->trailingLayout()->activate();
    line->updateGeometry(); // its name is placed by hand: no layout hears of the name's new size
    m_scoreGroup->layout()->activate();
    m_nameColumn->layout()->activate();
    m_content->layout()->activate();
    layout()->activate();
    // A line of the same size is not resized, and places its new parts here.
    line->place();
    update();
}

void BCRankRow::paintEvent(QPaintEvent*) {
    // Other rows paint nothing themselves and let what lies behind them show through.
    if (!m_isCurrentUser)
        return;
    QPainter p(this);
    BC::fillRowBackground(p, this, BCKit::color(this, BC::Colors::selected));
}
