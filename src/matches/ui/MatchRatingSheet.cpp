/*
 * Lets a user rate one match with stars, a slider per offered discipline and a short note, then
 * saves the rating through the store. The child inputs report edits by signal, the sheet's setters
 * keep them in m_overall, m_values and m_notes, and refresh() redraws the sheet from those fields
 * and the store. Store signals take the same path, after seedIfNeeded() has had a chance to copy
 * an existing rating into the form. Loading and saving are coroutines that can outlast the sheet,
 * so after each wait they check a QPointer before touching it.
 */
#include "matches/ui/MatchRatingSheet.h"
#include "base/DateFieldFormat.h"

#include "api/APIError.h"
#include "base/async/TaskKeeper.h"
#include "design/BCAccessible.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCRefusal.h"
#include "design/BCDateTile.h"
#include "design/BCSurface.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "design/RecoveryView.h"
#include "events/TextLength.h"
#include "matches/ui/MatchRatingViews.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSlider>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTimeZone>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The keeper is a function static rather than a member of the sheet, so a save placed here is not
// owned by the sheet that started it and does not end when that sheet is destroyed.
TaskKeeper& ratingSheetTasks() {
    static TaskKeeper keeper;
    return keeper;
}

// A plain button whose whole 44 × 44 area (at least) is its hit area; it draws only its child.
class RatingSheetPlainButton : public QAbstractButton {
public:
    explicit RatingSheetPlainButton(QWidget* parent) : QAbstractButton(parent) {
        setMinimumSize(44, 44);
        setCursor(Qt::PointingHandCursor);
        // Tab focus alone means that a mouse click does not pull the keyboard focus onto the
        // button.
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override {
        QSize size(44, 44);
        // The hint grows with the child but stays at 44 or more each way: a 60 × 30 layout gives
        // 60 × 44.
        if (layout())
            size = size.expandedTo(layout()->sizeHint());
        return size;
    }

protected:
    // QAbstractButton leaves paintEvent pure virtual, so even a button that draws nothing itself
    // has to override it.
    void paintEvent(QPaintEvent*) override {}
};

QWidget* ratingSectionHeader(const QString& title, const std::optional<QString>& detail, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new BCTextLabel(title, [] { return BC::Typography::footnote(); }, BC::Colors::muted, row);
    heading->setFontAdjustment([](QFont& f) { f.setWeight(QFont::DemiBold); });
    BCAccessible::setHeading(heading);
    layout->addWidget(heading);
    layout->addSpacing(8);
    // The stretch pushes the optional detail to the right edge; without a detail the heading
    // simply stays on the left.
    layout->addStretch(1);
    if (detail)
        layout->addWidget(new BCTextLabel(*detail, [] { return BC::Typography::caption(); }, BC::Colors::subtle, row));
    return row;
}

// The ID is taken by value so that the coroutine frame owns it while the load is suspended.
// Callers may pass a local or a lambda capture that is gone by then.
QCoro::Task<void> ratingSheetLoad(AppStore* store, QString eventID) {
    try {
        co_await store->loadMatchRatings(std::move(eventID));
    } catch (...) {
        // The store keeps the failure in its error texts.
    }
}

// Starts the save and ends at once without waiting for it: submit() hands the real work to
// ratingSheetTasks(). If the sheet has been destroyed the pointer is null and the retry does
// nothing.
QCoro::Task<void> ratingSheetRetry(QPointer<MatchRatingSheet> sheet) {
    if (sheet)
        sheet->submit();
    co_return;
}

} // namespace

// --- StarRatingInput

StarRatingInput::StarRatingInput(QWidget* parent) : QWidget(parent) {
    setObjectName("match-rating-overall");
    setAccessibleName(QStringLiteral("Overall"));
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addStretch(1);
    for (int n = 1; n <= 5; ++n) {
        auto* button = new RatingSheetPlainButton(this);
        auto* inner = new QHBoxLayout(button);
        inner->setContentsMargins(0, 0, 0, 0);
        auto* glyph = new BCSymbolLabel(QStringLiteral("star"),
                                        [] {
                                            QFont f = BC::Typography::display();
                                            f.setWeight(QFont::DemiBold);
                                            return f;
                                        },
                                        BC::Colors::lineStrong, button);
        // Clicks must fall through the glyph to the button below it, which is what carries the
        // clicked signal.
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(glyph, 0, Qt::AlignCenter);
        // Assistive tools meet the row as one element with one spoken value, so the five buttons
        // inside it are hidden from them.
        BCAccessible::setHidden(button);
        // The row is the one stop (the arrows change the stars): a star drew no focus.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QAbstractButton::clicked, this, [this, n] { choose(n); });
        m_stars.append(button);
        m_glyphs.append(glyph);
        row->addWidget(button);
    }
    row->addStretch(1);
    BCAccessible::setCombined(this);
    refresh();
}

// Star numbers start at 1 while the list starts at 0, so star(1) is m_stars[0]. A number outside 1
// to 5 gives nullptr.
QAbstractButton* StarRatingInput::star(int number) const {
    return number >= 1 && number <= m_stars.size() ? m_stars[number - 1] : nullptr;
}

// No rating counts as 0, so the first step up gives 1; 5 stays at 5.
int StarRatingInput::incremented(std::optional<int> value) { return std::min(value.value_or(0) + 1, 5); }
// No rating counts as 2, so the first step down gives 2 - 1 = 1, the same as the first step up. A
// rating of 1 stays at 1, so the keys can't take a rating back to unrated.
int StarRatingInput::decremented(std::optional<int> value) { return std::max(value.value_or(2) - 1, 1); }

QString StarRatingInput::spokenValue(std::optional<int> value) {
    if (!value)
        return QStringLiteral("Not rated");
    return QString::number(*value) + QStringLiteral(" of 5 stars, ") + matchratings::starWord(*value);
}

// The silent way in, for the owner: it redraws but emits nothing, so the sheet can push a value
// back without starting a signal loop. choose() is the counterpart for user input.
void StarRatingInput::setValue(std::optional<int> value) {
    if (value == m_value)
        return;
    m_value = value;
    refresh();
}

void StarRatingInput::choose(int value) {
    // Picking the current star again changes nothing and emits nothing; it does not clear the
    // rating.
    if (m_value == value)
        return;
    m_value = value;
    refresh();
    emit valueChanged(m_value);
}

bool StarRatingInput::event(QEvent* event) {
    BCShadowPainter::follow(this, event);
    return QWidget::event(event);
}

void StarRatingInput::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        // At 5 stars incremented() returns 5 again and choose() drops it, so holding the key down
        // sends no repeated signals.
        choose(incremented(m_value));
        return;
    case Qt::Key_Down:
    case Qt::Key_Left:
        choose(decremented(m_value));
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void StarRatingInput::refresh() {
    for (int i = 0; i < m_glyphs.size(); ++i) {
        // With a value of 3 the indexes 0, 1 and 2 are filled, as i + 1 runs from 1 to 3. The test
        // of m_value comes first because an empty optional must not be dereferenced.
        const bool filled = m_value && i + 1 <= *m_value;
        m_glyphs[i]->setSymbol(filled ? QStringLiteral("star.fill") : QStringLiteral("star"));
        m_glyphs[i]->setColorToken(filled ? BC::Colors::accent : BC::Colors::lineStrong);
    }
    BCAccessible::setValue(this, spokenValue(m_value));
}

// --- DisciplineSlider

DisciplineSlider::DisciplineSlider(MatchRating::Discipline discipline, std::optional<int> value, QWidget* parent)
    : QWidget(parent), m_discipline(discipline), m_value(value) {
    const QString raw = matchratings::rawName(discipline);
    const QString name = matchratings::disciplineName(discipline);
    setObjectName(QStringLiteral("discipline-slider-") + raw);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto* title = new QHBoxLayout;
    auto* label = new BCTextLabel(name, [] { return BC::Typography::headline(); }, BC::Colors::ink, this);
    // The slider below carries the same name for assistive tools, so reading this label as well
    // would say it twice.
    BCAccessible::setHidden(label);
    title->addWidget(label);
    title->addStretch(1);
    m_notRated = new BCTextLabel(QStringLiteral("Not rated"), [] { return BC::Typography::subheadline(); },
                                 BC::Colors::muted, this);
    m_notRated->setFontAdjustment([](QFont& f) { f.setWeight(QFont::DemiBold); });
    m_notRated->setObjectName("discipline-not-rated");
    BCAccessible::setHidden(m_notRated);
    title->addWidget(m_notRated);
    m_valueText = new QWidget(this);
    auto* valueRow = new QHBoxLayout(m_valueText);
    valueRow->setContentsMargins(0, 0, 0, 0);
    valueRow->setSpacing(0);
    m_number = new BCTextLabel(QString(), [] { return BC::Typography::title3(); }, BC::Colors::accent, m_valueText);
    m_number->setFontAdjustment([](QFont& f) { f.setWeight(QFont::Bold); });
    m_number->setObjectName("discipline-value");
    valueRow->addWidget(m_number, 0, Qt::AlignBaseline);
    auto* outOf = new BCTextLabel(QStringLiteral("/10"), [] { return BC::Typography::footnote(); }, BC::Colors::subtle,
                                  m_valueText);
    outOf->setFontAdjustment([](QFont& f) { f.setWeight(QFont::DemiBold); });
    valueRow->addWidget(outOf, 0, Qt::AlignBaseline);
    // The visible number is spoken as the slider's own value, which refresh() sets.
    BCAccessible::setHidden(m_valueText);
    title->addWidget(m_valueText);
    auto* clear = new RatingSheetPlainButton(this);
    auto* clearLayout = new QHBoxLayout(clear);
    // The large hit area may not make the row taller or push the value inward.
    clearLayout->setContentsMargins(0, 0, 0, 0);
    auto* glyph = new BCSymbolLabel(QStringLiteral("xmark.circle.fill"), [] { return BC::Typography::title3(); },
                                    BC::Colors::subtle, clear);
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    clearLayout->addWidget(glyph, 0, Qt::AlignCenter);
    clear->setObjectName(QStringLiteral("match-rating-") + raw + QStringLiteral("-clear"));
    clear->setAccessibleName(QStringLiteral("Clear ") + name);
    // Clearing goes through write(), so the owner hears of it just like a move of the slider.
    connect(clear, &QAbstractButton::clicked, this, [this] { write(std::nullopt); });
    m_clear = clear;
    title->addWidget(clear);
    column->addLayout(title);

    m_slider = new QSlider(Qt::Horizontal, this);
    // Zero is a real rating here, which is why "unrated" is an empty optional and not a slider
    // position.
    m_slider->setRange(0, 10);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setObjectName(QStringLiteral("match-rating-") + raw);
    m_slider->setAccessibleName(name);
    // Touching the thumb of an unrated slider rates 5 at once.
    connect(m_slider, &QSlider::sliderPressed, this, [this] {
        if (!m_value)
            write(5);
    });
    connect(m_slider, &QSlider::valueChanged, this, [this](int position) {
        // refresh() moves the slider too, and those moves are not user input.
        if (m_writing)
            return;
        // An unrated slider rests in the middle; a move to any position rates it.
        write(position);
    });
    column->addWidget(m_slider);
    refresh();
}

// Used by the sheet to push a value in. It emits nothing, whereas write() handles user input and
// does emit.
void DisciplineSlider::setValue(std::optional<int> value) {
    if (value == m_value)
        return;
    m_value = value;
    refresh();
}

void DisciplineSlider::write(std::optional<int> value) {
    // This check also ends the echo: the sheet answers valueChanged by calling setValue() with the
    // value already held here.
    if (value == m_value)
        return;
    m_value = value;
    refresh();
    emit valueChanged(m_value);
}

void DisciplineSlider::refresh() {
    // The flag must be up while the slider moves, because QSlider emits valueChanged from
    // setValue(). Clearing a rating of 8 moves the thumb from 8 to 5; without the flag that move
    // would be written as a new rating of 5 and the clear would be lost. The same goes for the
    // constructor's first refresh, which moves a new unrated slider from 0 to 5.
    m_writing = true;
    m_slider->setValue(m_value.value_or(5));
    m_writing = false;
    // The "Not rated" text shows when there is no value, the number and the clear button when
    // there is one.
    m_notRated->setVisible(!m_value);
    m_valueText->setVisible(m_value.has_value());
    m_clear->setVisible(m_value.has_value());
    m_number->setText(m_value ? QString::number(*m_value) : QString());
    BCAccessible::setValue(m_slider, m_value ? QString::number(*m_value) + QStringLiteral(" of 10")
                                             : QStringLiteral("Not rated"));
    QPalette palette = m_slider->palette();
    const BCColor tint = m_value ? BC::Colors::accent : BC::Colors::lineStrong;
    palette.setColor(QPalette::Highlight, tint.resolve());
    m_slider->setPalette(palette);
    m_slider->setWindowOpacity(m_value ? 1.0 : 0.55);
    m_slider->setProperty("bc.unrated", !m_value.has_value());
}

// --- MatchRatingSheet

QString MatchRatingSheet::limitedNote(const QString& text) {
    if (fitsGraphemeLimit(text, 500))
        return text;
    // The limit counts graphemes, the characters a reader sees, while QString indexes UTF-16
    // units. An emoji built from several units counts as one, and cutting at a boundary keeps it
    // whole.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    qsizetype end = 0;
    while (count < 500) {
        const qsizetype next = finder.toNextBoundary();
        // The finder returns -1 when no boundary is left, so a text that runs out early keeps the
        // last end it reached.
        if (next < 0)
            break;
        // The boundary is a position in UTF-16 units, just what left() expects. If the first 500
        // graphemes take up 620 units, end stops at 620 and count at 500.
        end = next;
        ++count;
    }
    return text.left(end);
}

MatchRatingSheet::MatchRatingSheet(AppStore& store, QString eventID, std::function<void()> onSubmitted,
                                   QWidget* parent)
    : BCSheet(QStringLiteral("Rate your match"), parent), m_store(store), m_eventID(std::move(eventID)),
      m_onSubmitted(std::move(onSubmitted)) {
    setObjectName("match-rating-sheet");
    cancelButton()->setTitle(QStringLiteral("Later"));
    // This confirm button and the large button at the foot of the form both lead to submit(),
    // which does its own checking, so neither needs a guard here.
    setConfirm(QStringLiteral("Submit"), [this] { submit(); });

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    m_loading = new QWidget(content);
    auto* loadingLayout = new QVBoxLayout(m_loading);
    loadingLayout->setContentsMargins(0, 32, 0, 0);
    auto* loadingText = new BCTextLabel(QString::fromUtf8("Loading match…"), [] { return BC::Typography::body(); },
                                        BC::Colors::muted, m_loading);
    loadingText->setAlignment(Qt::AlignHCenter);
    loadingLayout->addWidget(loadingText);
    m_loading->setObjectName("match-rating-loading");
    column->addWidget(m_loading);

    m_loadErrorHolder = new QWidget(content);
    m_loadErrorHolder->setLayout(new QVBoxLayout);
    m_loadErrorHolder->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_loadErrorHolder);

    m_form = new QWidget(content);
    auto* form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(12);

    m_header = new QWidget(m_form);
    m_header->setObjectName("match-rating-header");
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(12);
    m_headerLayout = new QVBoxLayout;
    m_headerLayout->setSpacing(2);
    m_title = new BCTextLabel(QString(), [] { return BC::Typography::headline(); }, BC::Colors::ink, m_header);
    // Plain text keeps any markup in an event title from being interpreted.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName("match-rating-title");
    m_when = new BCTextLabel(QString(), [] { return BC::Typography::subheadline(); }, BC::Colors::muted, m_header);
    m_headerLayout->addWidget(m_title);
    m_headerLayout->addWidget(m_when);
    header->addLayout(m_headerLayout, 1);
    BCAccessible::setCombined(m_header);
    form->addWidget(m_header);

    form->addWidget(ratingSectionHeader(QStringLiteral("Overall"), std::nullopt, m_form));
    auto* overallCard = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, m_form);
    auto* overallLayout = new QVBoxLayout(overallCard);
    overallLayout->setContentsMargins(16, 16, 16, 16);
    overallLayout->setSpacing(8);
    m_stars = new StarRatingInput(overallCard);
    // A picked star comes back to m_stars through setOverall(), where setValue() sees an equal
    // value and stops.
    connect(m_stars, &StarRatingInput::valueChanged, this, [this](std::optional<int> v) { setOverall(v); });
    overallLayout->addWidget(m_stars);
    m_starWord = new BCTextLabel(QString(), [] { return BC::Typography::callout(); }, BC::Colors::warning, overallCard);
    m_starWord->setFontAdjustment([](QFont& f) { f.setWeight(QFont::DemiBold); });
    m_starWord->setAlignment(Qt::AlignHCenter);
    m_starWord->setObjectName("match-rating-star-word");
    BCAccessible::setHidden(m_starWord);
    overallLayout->addWidget(m_starWord);
    form->addWidget(overallCard);

    m_disciplinesHeader = ratingSectionHeader(QStringLiteral("Your disciplines (optional)"),
                                              QString::fromUtf8("0 = struggled · 10 = your best"), m_form);
    m_disciplinesHeader->setObjectName(QStringLiteral("match-rating-disciplines-header"));
    form->addWidget(m_disciplinesHeader);
    m_sliders = new BCGroupedList(BCSurfaceStyle::quiet, BCElevation::raised, m_form);
    m_sliders->setObjectName("match-rating-disciplines");
    form->addWidget(m_sliders);

    form->addWidget(ratingSectionHeader(QStringLiteral("Notes"), std::nullopt, m_form));
    auto* notesCard = new BCSurface(BCSurfaceStyle::quiet, BCElevation::raised, 16, m_form);
    auto* notesLayout = new QVBoxLayout(notesCard);
    notesLayout->setContentsMargins(16, 16, 16, 16);
    notesLayout->setSpacing(4);
    m_noteField = new QPlainTextEdit(notesCard);
    m_noteField->setObjectName("match-rating-notes-field");
    m_noteField->setPlaceholderText(QStringLiteral("What went well? What will you work on?"));
    m_noteField->setAccessibleName(QStringLiteral("Notes (optional)"));
    const int line = m_noteField->fontMetrics().lineSpacing();
    // The field is between three and eight text lines high: with a line spacing of 20 that is 72
    // to 172 pixels, after which the text scrolls.
    m_noteField->setMinimumHeight(line * 3 + 12);
    m_noteField->setMaximumHeight(line * 8 + 12);
    connect(m_noteField, &QPlainTextEdit::textChanged, this, [this] { setNotes(m_noteField->toPlainText()); });
    notesLayout->addWidget(m_noteField);
    m_counter = new BCTextLabel(QStringLiteral("0/500"), [] { return BC::Typography::caption(); }, BC::Colors::subtle,
                                notesCard);
    m_counter->setObjectName("match-rating-notes-counter");
    m_counter->setAlignment(Qt::AlignRight);
    BCAccessible::setHidden(m_counter);
    notesLayout->addWidget(m_counter);
    form->addWidget(notesCard);

    auto* privacy = new QWidget(m_form);
    auto* privacyRow = new QHBoxLayout(privacy);
    privacyRow->setContentsMargins(0, 0, 0, 0);
    privacyRow->addStretch(1);
    m_privacySymbol = new BCSymbolLabel(QStringLiteral("lock.fill"), [] { return BC::Typography::footnote(); },
                                        BC::Colors::muted, privacy);
    privacyRow->addWidget(m_privacySymbol);
    m_privacyText = new BCTextLabel(QStringLiteral("Only you and your coaches can see this rating."),
                                    [] { return BC::Typography::footnote(); }, BC::Colors::muted, privacy);
    m_privacyText->setObjectName(QStringLiteral("match-rating-privacy"));
    privacyRow->addWidget(m_privacyText);
    privacyRow->addStretch(1);
    form->addWidget(privacy);

    m_errorHolder = new QWidget(m_form);
    m_errorHolder->setLayout(new QVBoxLayout);
    m_errorHolder->layout()->setContentsMargins(0, 0, 0, 0);
    form->addWidget(m_errorHolder);

    m_submit = new BCButton(QStringLiteral("Pick your stars to submit"), QString(), BCButton::Variant::primary,
                            BCButton::Size::medium, true, false, [this] { submit(); }, m_form);
    m_submit->setObjectName("match-rating-submit");
    form->addWidget(m_submit);
    column->addWidget(m_form);
    column->addStretch(1);
    scroll->setWidget(content);
    setContent(scroll);
    resize(520, 640);

    // Four store signals share one handler. Passing the sheet as the context object drops the
    // connections when the sheet is destroyed.
    for (auto signal : {&AppStore::matchRatingsChanged, &AppStore::matchRatingErrorsChanged,
                        &AppStore::savingMatchRatingsChanged, &AppStore::pendingMatchRatingsChanged})
        connect(&m_store, signal, this, [this] {
            // A change of the stored own rating seeds a form that has not been seeded yet.
            seedIfNeeded();
            refresh();
        });
    m_tasks = new BCViewTasks(this);
    // The load is left to a task, and the refresh() that follows gives the sheet a proper first
    // state without waiting for it.
    m_tasks->task("load", [this](CancellationToken) { return loadOnShow(); });
    refresh();
}

QList<MatchRating::Discipline> MatchRatingSheet::disciplines() const {
    // The iterator points into this local value, so the value has to stay in scope for as long as
    // the iterator is used. Other methods here follow the same pattern.
    const auto all = m_store.matchRatings();
    const auto found = all.constFind(m_eventID);
    // An event that is not loaded gives the same empty list as an event with no disciplines;
    // callers that must tell them apart look the event up themselves.
    return found == all.cend() ? QList<MatchRating::Discipline>() : found->viewer.disciplines;
}

bool MatchRatingSheet::isBlocking() const {
    const auto blocking = m_store.blockingPendingMatchRating();
    // The store's blocking rating may belong to another match, so the ID has to match as well.
    return blocking && blocking->event.id == m_eventID;
}

bool MatchRatingSheet::isSaving() const { return m_store.savingMatchRatings().contains(m_eventID); }

std::optional<MatchRating> MatchRatingSheet::ratingToSubmit() const {
    // The stars are the one required answer. Without them there is no rating to send, whatever the
    // sliders and the note hold.
    if (!m_overall)
        return std::nullopt;
    MatchRating rating;
    rating.overall = *m_overall;
    const QList<MatchRating::Discipline> offered = disciplines();
    for (MatchRating::Discipline d : MatchRating::allDisciplines) {
        // A discipline the server no longer offers is sent as unrated, whatever the form holds.
        if (offered.contains(d) && m_values.contains(d))
            rating.value(d) = m_values.value(d);
    }
    // The note is always set: one made of spaces alone is sent as an empty string, not as a
    // missing value. Trimming can only shorten it, so the 500 limit still holds.
    rating.notes = m_notes.trimmed();
    return rating;
}

void MatchRatingSheet::setOverall(std::optional<int> overall) {
    if (overall == m_overall)
        return;
    m_overall = overall;
    m_stars->setValue(overall);
    refresh();
}

void MatchRatingSheet::setDisciplineValue(MatchRating::Discipline discipline, std::optional<int> value) {
    // An unrated discipline has no entry at all, so a stored 0 remains a real rating of 0.
    if (value)
        m_values.insert(discipline, *value);
    else
        m_values.remove(discipline);
    // Keeps the slider in step when the value came from elsewhere. If the slider itself sent it,
    // setValue() finds no difference and returns.
    for (auto* slider : m_sliders->findChildren<DisciplineSlider*>())
        if (slider->discipline() == discipline)
            slider->setValue(value);
    refresh();
}

void MatchRatingSheet::setNotes(const QString& notes) {
    const QString limited = limitedNote(notes);
    if (m_noteField->toPlainText() != limited) {
        // setPlainText() emits textChanged, which would call this method again from inside itself.
        const QSignalBlocker block(m_noteField);
        m_noteField->setPlainText(limited);
        // Replacing the text puts the cursor back at the start, so it is moved to the end for the
        // user to go on typing.
        m_noteField->moveCursor(QTextCursor::End);
    }
    m_notes = limited;
    m_counter->setText(QString::number(graphemeCount(m_notes)) + QStringLiteral("/500"));
    refresh();
}

void MatchRatingSheet::seedIfNeeded() {
    // Seeding happens at most once, so later store changes can't overwrite what the user has
    // edited since.
    if (m_seeded)
        return;
    const auto all = m_store.matchRatings();
    const auto found = all.constFind(m_eventID);
    // With no own rating stored yet the form stays unseeded, and the next store change may try
    // again.
    if (found == all.cend() || !found->viewer.rating)
        return;
    const MatchRating own = *found->viewer.rating;
    m_seeded = true;
    m_overall = int(own.overall);
    m_stars->setValue(m_overall);
    m_values.clear();
    // m_values is filled before setNotes(), because that ends in refresh(), which may build the
    // sliders from these values.
    for (MatchRating::Discipline d : MatchRating::allDisciplines)
        if (const auto v = own.value(d))
            m_values.insert(d, int(*v));
    for (auto* slider : m_sliders->findChildren<DisciplineSlider*>())
        slider->setValue(m_values.contains(slider->discipline()) ? std::optional(m_values.value(slider->discipline()))
                                                                 : std::nullopt);
    setNotes(own.notes.value_or(QString()));
}

void MatchRatingSheet::rebuildSliders() {
    const QList<MatchRating::Discipline> offered = disciplines();
    // Every edit ends in refresh() and so comes through here. Rebuilding each time would replace
    // the slider whose signal is still being handled, in the middle of a drag. The separate flag
    // is for the first run: an empty offer equals the initial empty list, yet the list still has
    // to be hidden once.
    if (m_slidersBuilt && offered == m_sliderDisciplines)
        return;
    m_slidersBuilt = true;
    m_sliderDisciplines = offered;
    auto* list = static_cast<BCGroupedList*>(m_sliders);
    list->clearRows();
    list->setVisible(!offered.isEmpty());
    for (MatchRating::Discipline d : offered) {
        // New sliders start from the values the form holds, so answers survive a change in the
        // offered list.
        const std::optional<int> value =
            m_values.contains(d) ? std::optional(m_values.value(d)) : std::nullopt;
        auto* slider = new DisciplineSlider(d, value, list);
        connect(slider, &DisciplineSlider::valueChanged, this,
                [this, d](std::optional<int> v) { setDisciplineValue(d, v); });
        list->addRow(slider);
    }
}

void MatchRatingSheet::refresh() {
    const auto all = m_store.matchRatings();
    const auto found = all.constFind(m_eventID);
    const bool loaded = found != all.cend();
    // A coach's own rating is a reflection the whole team sees, as the ratings section says.
    const bool coachView = loaded && found->playerRatings.has_value();
    m_privacySymbol->setSymbol(coachView ? QStringLiteral("person.3.fill") : QStringLiteral("lock.fill"));
    m_privacyText->setText(coachView ? QStringLiteral("Your team can see this rating.")
                                     : QStringLiteral("Only you and your coaches can see this rating."));
    const auto errors = m_store.matchRatingErrors();
    // A load error counts only while there is nothing to show; once the event is loaded, a later
    // failure does not replace the form.
    const std::optional<QString> loadError =
        !loaded && errors.contains(m_eventID) ? std::optional(errors.value(m_eventID)) : std::nullopt;
    // The two flags cover different spans: isSaving() is the store's view of this event, even if
    // the save began elsewhere, and m_submitting holds from submit() until runSubmit() resumes.
    const bool saving = isSaving() || m_submitting;
    const bool blocking = isBlocking();

    // Exactly one of the loading text, the load error and the form is visible: the first two both
    // need the event to be missing and differ on whether there is an error.
    m_loading->setVisible(!loaded && !loadError);
    m_loadErrorHolder->setVisible(loadError.has_value());
    // The view is kept while its text is unchanged, so the frequent refreshes do not rebuild it
    // under the user. Its retry captures the store and the ID rather than the sheet.
    if (loadError && (*loadError != m_loadErrorShown || !m_loadError)) {
        delete m_loadError;
        m_loadError = new RecoveryView(QString::fromUtf8("Rating couldn’t load"), *loadError,
                                       [store = &m_store, id = m_eventID] { return ratingSheetLoad(store, id); },
                                       m_loadErrorHolder);
        m_loadError->setObjectName("match-rating-load-error");
        m_loadErrorHolder->layout()->addWidget(m_loadError);
        m_loadErrorShown = *loadError;
    }
    m_form->setVisible(loaded);
    if (loaded) {
        m_title->setText(found->event.title);
        const QDateTime local = found->event.date.toTimeZone(QTimeZone::systemTimeZone());
        m_when->setText(abbreviatedDateShortTimeText(local));
        // The tile is built for one date, so a new date needs a new tile. The date is kept as a
        // property on the tile for this comparison.
        if (!m_tile || static_cast<BCDateTile*>(m_tile)->property("bc.date").toDateTime() != found->event.date) {
            delete m_tile;
            auto* tile = new BCDateTile(found->event.date, QTimeZone::systemTimeZone(), BCDateTile::Tone::past,
                                        BCDateTile::Size::compact, m_header);
            tile->setProperty("bc.date", found->event.date);
            // Index 0 puts the tile before the title column, which the constructor added first.
            static_cast<QHBoxLayout*>(m_header->layout())->insertWidget(0, tile);
            m_tile = tile;
        }
        rebuildSliders();
        // A coach is asked no disciplines (the server's rule for a reflection): no heading and
        // legend over nothing. A player's empty list keeps its heading.
        m_disciplinesHeader->setVisible(!(coachView && disciplines().isEmpty()));
    }
    m_starWord->setText(m_overall ? matchratings::starWord(*m_overall) : QStringLiteral("Click a star"));
    m_starWord->setColorToken(m_overall ? BC::Colors::accent : BC::Colors::warning);

    const bool hasRating = m_overall.has_value();
    m_submit->setTitle(hasRating ? QStringLiteral("Submit rating") : QStringLiteral("Pick your stars to submit"));
    m_submit->setPending(saving);
    // Nothing is wrong before a star is picked: both buttons say what to do first.
    const std::optional<QString> hint =
        hasRating ? std::nullopt : std::optional(QStringLiteral("Choose a rating first."));
    BCRefusal::apply(m_submit, hint);
    m_submit->setToolTip(hint.value_or(QString()));
    setConfirmRefusal(hint, hasRating && saving);
    if (confirmButton())
        confirmButton()->setToolTip(hint.value_or(QString()));
    // A blocking rating has to be answered: "Later" disappears and dismissal is refused until the
    // save succeeds or is cancelled. During any save the button is merely disabled.
    cancelButton()->setVisible(!blocking);
    cancelButton()->setEnabled(!saving);
    m_form->setEnabled(!saving);
    setDismissRefused(blocking || saving);

    // An error view that exists is not given new text. That works because submit() clears m_error
    // and refreshes before each attempt, which removes the old view, so the next failure builds a
    // fresh one.
    if (!m_error) {
        delete m_errorView;
        m_errorView = nullptr;
    } else if (!m_errorView) {
        QPointer<MatchRatingSheet> self(this);
        // Server text follows as plain text; the retry saves the same form again.
        m_errorView = new RecoveryView(QStringLiteral("Rating not saved"),
                                       QStringLiteral("Your answers are still here. ") + *m_error,
                                       [self] { return ratingSheetRetry(self); },
                                       m_errorHolder);
        m_errorView->setObjectName("match-rating-save-error");
        m_errorHolder->layout()->addWidget(m_errorView);
    }
    m_errorHolder->setVisible(m_errorView != nullptr);
}

QCoro::Task<void> MatchRatingSheet::loadOnShow() {
    QPointer<MatchRatingSheet> self(this);
    // The store and the ID are copied out before the wait, as members can't be read afterwards if
    // the sheet has gone.
    AppStore* store = &m_store;
    const QString eventID = m_eventID;
    // Ratings already in the store are used as they are, without another request.
    if (!store->matchRatings().contains(eventID))
        co_await ratingSheetLoad(store, eventID);
    if (!self)
        co_return;
    self->seedIfNeeded();
    self->refresh();
}

void MatchRatingSheet::submit() {
    const std::optional<MatchRating> rating = ratingToSubmit();
    if (!rating || isSaving() || m_submitting)
        return;
    // The flag is set before refresh(), so the form is already locked and the buttons pending when
    // the save starts. It also stops a second click that arrives before the store reports the
    // save.
    m_submitting = true;
    m_error.reset();
    refresh();
    // The rating is copied into the task, so the save does not depend on the form staying alive.
    ratingSheetTasks().keep(runSubmit(QPointer(this), &m_store, m_eventID, *rating));
}

QCoro::Task<void> MatchRatingSheet::runSubmit(QPointer<MatchRatingSheet> self, AppStore* store, QString eventID,
                                              MatchRating rating) {
    std::exception_ptr failure;
    try {
        co_await store->saveMatchRating(eventID, rating);
    } catch (...) {
        // The exception is kept and handled below, so that success and failure share one check
        // that the sheet still exists.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // This comes before the outcome is handled, so that the refresh() after a failure unlocks the
    // form again.
    self->m_submitting = false;
    if (!failure) {
        BCAnnouncer::announce(QStringLiteral("Rating saved"), self);
        // The callback is copied because it may destroy the sheet, and with it the member, while
        // it is still running. For the same reason self is checked again after the call.
        const auto onSubmitted = self->m_onSubmitted;
        if (onSubmitted)
            onSubmitted();
        if (!self)
            co_return;
        // The refresh() in submit() refused dismissal for the time of the save, so that is lifted
        // before the sheet closes.
        self->setDismissRefused(false);
        self->accept();
        co_return;
    }
    // A cancelled save is not reported as an error; the sheet closes as rejected and onSubmitted
    // is not called.
    if (storesupport::isCancelled(failure)) {
        self->setDismissRefused(false);
        self->reject();
        co_return;
    }
    // Nothing on this path clears the stars, sliders or note, so a retry sends the answers still
    // in the form.
    self->m_error = APIError::userMessage(failure);
    self->refresh();
}
