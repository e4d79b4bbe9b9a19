/*
 * Lets a signed-in user name and create a first team, sign out, or open the sheet for joining one.
 * Typing, sending and errors are kept as separate values, from which one model is computed and
 * handed to apply(), which updates the widgets. The button and the Return key both lead to
 * create(), which starts a task and writes its outcome back into those values.
 */
#include "app/ui/OnboardingView.h"

#include "app/ui/JoinTeamSheet.h"
#include "app/ui/ShellTasks.h"
#include "app/ui/TeamCrest.h"
#include "design/BCKeyboardBack.h"
#include "design/BCRefusal.h"
#include "design/BCButton.h"
#include "design/BCHeroField.h"
#include "design/BCTextLabel.h"
#include "store/AppStore.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

QString OnboardingView::trimmedName(const QString& teamName) {
    return teamName.trimmed();
}

// Counts what a reader sees as characters, not UTF-16 units: an "e" followed by a combining accent
// has size 2 but counts as 1.
qsizetype OnboardingView::characterCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // The finder returns -1 once no boundary is left, so empty text counts 0.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

// Spaces around the name do not count: "  Damen 1 " is 7 characters. A name of only spaces is
// refused, 100 characters pass and 101 do not.
bool OnboardingView::canCreate(const QString& teamName, bool creating) {
    const QString trimmed = trimmedName(teamName);
    return !trimmed.isEmpty() && characterCount(trimmed) <= 100 && !creating;
}

// The length message takes precedence over an error from an earlier attempt, which shows again
// once the name fits. The limit must stay equal to the one in canCreate(), or Create would be
// refused with the wrong reason.
std::optional<QString> OnboardingView::fieldError(const QString& teamName, const std::optional<QString>& error) {
    if (characterCount(trimmedName(teamName)) > 100)
        return QStringLiteral("Use up to 100 characters.");
    return error;
}

OnboardingView::OnboardingView(AppStore& store, QWidget* parent)
    : QWidget(parent), m_store(store),
      m_render(this,
               [this] {
                   const QString name = m_teamName.value();
                   const bool creating = m_creating.value();
                   // canCreate() is false while creating, so the extra "|| creating" is what keeps
                   // createEnabled true during the request.
                   return Model{trimmedName(name), fieldError(name, m_error.value()), creating,
                                canCreate(name, creating) || creating,
                                m_store.onboardingEmail().value_or(QStringLiteral("your email"))};
               },
               [this](const Model& m) { apply(m); }) {
    // Greyed while it sends: the keyboard comes back to where it was once it is enabled again.
    BCKeyboardBack::follow(this);
    setObjectName(QStringLiteral("onboardingView"));
    m_crest = new TeamCrest(QString(), 48);
    m_field = new BCHeroField(QStringLiteral("Team name"), QString(), QStringLiteral("e.g. Damen 1"),
                              QStringLiteral("Your players will see this name. You can add more teams later."),
                              std::nullopt, QStringLiteral("onboarding-team-name"), 0, m_crest);
    connect(m_field, &BCHeroField::textChanged, this, [this](const QString& text) { m_teamName = text; });
    // Return does not pass through the Create button, so it needs the same check of its own.
    connect(m_field->input(), &QLineEdit::returnPressed, this, [this] {
        if (canCreate(m_teamName.value(), m_creating.value()))
            create();
    });

    auto* heading = new BCStepHeading(QStringLiteral("What’s your team called?"),
                                      QStringLiteral("You’ll coach it. Add your name, players and first training next."));

    auto* signedIn = new QWidget;
    auto* row = new QHBoxLayout(signedIn);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(0);
    auto* caption = new BCTextLabel(QStringLiteral("Signed in as"), [] { return BC::Typography::footnote(); },
                                    BC::Colors::muted, signedIn);
    m_email = new BCTextLabel(QString(), [] {
        QFont f = BC::Typography::subheadline();
        f.setWeight(QFont::DemiBold);
        return f;
    }, BC::Colors::ink, signedIn);
    m_email->setObjectName(QStringLiteral("onboarding-email"));
    // Plain text keeps an address with markup-like characters from being rendered as rich text.
    m_email->setTextFormat(Qt::PlainText);
    lines->addWidget(caption);
    lines->addWidget(m_email);
    row->addLayout(lines, 1);
    // The sign-out task can start or resume after this screen is gone, so it holds a guarded
    // pointer to the store and captures nothing of the view.
    QPointer<AppStore> storePtr(&store);
    m_notYou = new BCButton(QStringLiteral("Not you?"), QString(), BCButton::Variant::link, BCButton::Size::medium, false,
                            false, [storePtr] {
                                shellTasks().start([storePtr](CancellationToken) -> QCoro::Task<void> {
                                    if (storePtr)
                                        co_await storePtr->signOut();
                                });
                            });
    m_notYou->setAccessibleName(QStringLiteral("Sign out"));
    row->addWidget(m_notYou);

    m_create = new BCButton(QStringLiteral("Create team"), QString(), BCButton::Variant::primary, BCButton::Size::large,
                            true, false, [this] { create(); });
    m_create->setObjectName(QStringLiteral("onboarding-create-team"));
    auto* join = new QWidget;
    auto* joinRow = new QHBoxLayout(join);
    joinRow->setContentsMargins(0, 0, 0, 0);
    joinRow->setSpacing(4);
    joinRow->addStretch();
    joinRow->addWidget(new BCTextLabel(QStringLiteral("Joining a team instead?"),
                                       [] { return BC::Typography::subheadline(); }, BC::Colors::muted, join));
    m_find = new BCButton(QStringLiteral("Find your team"), QString(), BCButton::Variant::link, BCButton::Size::medium,
                          false, false, [this] { setJoining(true); });
    joinRow->addWidget(m_find);
    joinRow->addStretch();

    auto* screen = new BCStepScreen({heading, m_field, signedIn}, {m_create, join}, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen);
    // apply() uses the crest, field, email label and both buttons, so the flush has to come after
    // all of them are built.
    m_render.flush();
}

// Takes the focus on the first show only; a later show leaves it where the user put it.
void OnboardingView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_focusedOnce) {
        m_focusedOnce = true;
        m_field->setFocused(true);
    }
}

void OnboardingView::apply(const Model& model) {
    m_crest->setName(model.crestName);
    m_field->setError(model.fieldError);
    m_field->setEnabled(!model.creating);
    m_create->setPending(model.creating);
    // While the team is made Create stays on, pending; otherwise a greyed Create says why:
    // over-long names are refused under the field, an empty one is nothing typed yet.
    if (model.creating || model.createEnabled) {
        BCRefusal::apply(m_create, std::nullopt);
    } else {
        // Here the name is either too long, which always sets fieldError, or empty once trimmed,
        // which may leave it unset and then gets the prompt.
        const std::optional<QString> reason =
            model.fieldError ? model.fieldError : std::optional(QStringLiteral("Enter your team’s name first."));
        BCRefusal::apply(m_create, reason);
    }
    // Without a reason the tooltip is set to empty text, so one from an earlier refusal does not
    // linger.
    m_create->setToolTip(BCRefusal::reason(m_create).value_or(QString()));
    // Keeps the join sheet from being opened by this button while a team is being made.
    m_find->setEnabled(!model.creating);
    m_email->setText(model.email);
}

void OnboardingView::create() {
    if (!canCreate(m_teamName.value(), m_creating.value()))
        return;
    // Set before the task starts, so a second click or Return is turned away by the check above
    // instead of creating a second team.
    m_creating = true;
    m_error = std::nullopt;
    // A copy taken now, so the task sends the name as it was when the user asked.
    const QString name = trimmedName(m_teamName.value());
    QPointer<OnboardingView> self(this);
    // The store may go (the app closing) while the team is being created.
    QPointer<AppStore> store(&m_store);
    shellTasks().start([self, store, name](CancellationToken) -> QCoro::Task<void> {
        // The exception is only stored in the handler; what to show is decided after it, where
        // success and failure share one path.
        std::exception_ptr failure;
        try {
            co_await store->createTeam(name);
        } catch (...) {
            failure = std::current_exception();
        }
        // An expired session returns to sign-in like on every other screen; a
        // cancellation shows nothing.
        std::optional<QString> text;
        if (failure && store)
            text = store->shownError(failure);
        // The screen may be gone already: a created team or a sign-out changes the phase.
        if (!self)
            co_return;
        if (text)
            self->m_error = *text;
        // Reached after success and failure alike, so the form is usable again if the screen
        // stays. The error is set first, so it is in place when sending ends.
        self->m_creating = false;
    });
}

// Opening twice keeps the one sheet, and closing without one does nothing.
void OnboardingView::setJoining(bool joining) {
    if (!joining) {
        if (m_sheet)
            m_sheet->close();
        return;
    }
    if (m_sheet)
        return;
    m_sheet = new JoinTeamSheet(m_store, this);
    // The closed sheet deletes itself, so m_sheet has to read as null afterwards; otherwise the
    // check above would block the next opening.
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}
