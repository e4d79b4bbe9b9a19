/*
 * Holds the two days, their refusals, the saving flag and the error text in properties, from which
 * a Model is computed and written to the widgets by apply. Edits travel the other way: the date
 * fields' signals write the properties, and apply blocks those signals while it sets a field. save
 * and reset both end in send, which runs the store's request and reports its outcome through the
 * same properties.
 */
#include "reports/ui/ReportSeasonSheet.h"

#include "api/APIError.h"
#include "design/BCButton.h"
#include "design/BCDateTimeEdit.h"
#include "design/BCRefusal.h"
#include "design/BCTextField.h"
#include "design/BCTextLabel.h"
#include "design/BrindleTokens.h"
#include "design/BCFormLayout.h"
#include "reports/ReportTasks.h"
#include "reports/ui/SheetDecision.h"

#include <QFormLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Report;

// m_render is declared last in the class, so the properties its functions read are initialized
// before it and destroyed after it. apply dereferences the widgets, so it can run only once the
// body below has created them.
ReportSeasonSheet::ReportSeasonSheet(std::shared_ptr<ReportStore> reports, QDate today, QWidget* parent)
    : BCSheet(QStringLiteral("Season Dates"), parent), m_reports(std::move(reports)),
      m_render(this,
               [this] {
                   Model model;
                   model.startsOn = m_startsOn.value();
                   model.endsOn = m_endsOn.value();
                   model.firstRefusal = m_firstRefusal.value();
                   model.lastRefusal = m_lastRefusal.value();
                   // One reason at a time: the days are compared only once both fields show one
                   // (a text still being typed reads as a day on the way, "1/5/2").
                   if (!model.firstRefusal && !model.lastRefusal && model.endsOn < model.startsOn)
                       model.daysRefusal = QStringLiteral("End the season on or after its first day.");
                   model.canSave = !m_saving.value() && !model.firstRefusal && !model.lastRefusal && !model.daysRefusal;
                   const auto season = m_reports->season();
                   // Without a season the && yields false, so the reset button stays hidden until
                   // a season whose source is the team is there.
                   model.canReset = season && season->source == Season::Source::team;
                   model.error = m_error.value();
                   return model;
               },
               [this](const Model& model) { apply(model); }) {
    setObjectName(QStringLiteral("reportSeasonSheet"));
    resize(420, 300);
    // The pickers start from the store's season, day by day.
    const auto season = m_reports->season();
    // Each day falls back on its own: a season with a readable first day and an unreadable last
    // day starts as that first day and today.
    m_startsOn = season ? dayFromText(season->startsOn).value_or(today) : today;
    m_endsOn = season ? dayFromText(season->endsOn).value_or(today) : today;

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    auto* form = new BCFormLayout;
    m_first = BCDateTimeEdit::dateField(content);
    m_first->setObjectName(QStringLiteral("seasonFirstDay"));
    m_first->setCalendarPopup(true);
    m_last = BCDateTimeEdit::dateField(content);
    m_last->setObjectName(QStringLiteral("seasonLastDay"));
    m_last->setCalendarPopup(true);
    form->addRow(QStringLiteral("First day"), m_first);
    form->addRow(QString(), m_first->reasonLine(content));
    form->addRow(QStringLiteral("Last day"), m_last);
    form->addRow(QString(), m_last->reasonLine(content));
    m_daysLine = new BCFieldMessage(std::nullopt, std::nullopt, content);
    m_daysLine->setObjectName(QStringLiteral("seasonDaysReason"));
    form->addRow(QString(), m_daysLine);
    column->addLayout(form);
    auto* footer = new BCTextLabel(QStringLiteral("Reports count the matches between these days. Following a SAMS "
                                                  "league sets the Season for you."),
                                   [] { return BC::Typography::footnote(); }, BC::Colors::muted, content);
    footer->setWordWrap(true);
    column->addWidget(footer);
    m_reset = new BCButton(QStringLiteral("Use July to June Again"), QString(), BCButton::Variant::danger,
                           BCButton::Size::medium, false, false, [this] { reset(); }, content);
    m_reset->setObjectName(QStringLiteral("seasonReset"));
    column->addWidget(m_reset, 0, Qt::AlignLeft);
    m_errorLine = new BCTextLabel(QString(), [] { return BC::Typography::callout(); }, BC::Colors::danger, content);
    // Plain text keeps characters such as "<" in a failure message visible instead of letting Qt
    // read them as markup.
    m_errorLine->setTextFormat(Qt::PlainText);
    m_errorLine->setWordWrap(true);
    m_errorLine->setObjectName(QStringLiteral("seasonError"));
    column->addWidget(m_errorLine);
    column->addStretch(1);
    setContent(content);
    setConfirm(QStringLiteral("Save"), [this] { save(); });
    confirmButton()->setObjectName(QStringLiteral("seasonSave"));

    // The properties, not the fields, are what save sends, so each edit has to be written through
    // here.
    connect(m_first, &QDateTimeEdit::dateChanged, this, [this](QDate day) { m_startsOn = day; });
    connect(m_last, &QDateTimeEdit::dateChanged, this, [this](QDate day) { m_endsOn = day; });
    connect(m_first, &BCDateTimeEdit::shownChanged, this, [this] { m_firstRefusal = m_first->refusal(); });
    connect(m_last, &BCDateTimeEdit::shownChanged, this, [this] { m_lastRefusal = m_last->refusal(); });
}

ReportSeasonSheet::~ReportSeasonSheet() = default;

// Writes just the properties; the fields take the days over in apply.
void ReportSeasonSheet::setDays(QDate startsOn, QDate endsOn) {
    m_startsOn = startsOn;
    m_endsOn = endsOn;
}

void ReportSeasonSheet::save() {
    // Equal days pass, so a season of one day can be saved: 1 July to 1 July goes out, 1 July to
    // 30 June returns here. The refusals are asked of the fields themselves, not of the properties
    // that mirror them.
    if (m_saving.value() || m_endsOn.value() < m_startsOn.value() || m_first->refusal() || m_last->refusal())
        return;
    send(m_startsOn.value(), m_endsOn.value());
}

void ReportSeasonSheet::reset() {
    // Two empty days stand for dropping the team's own dates.
    send(std::nullopt, std::nullopt);
}

void ReportSeasonSheet::send(std::optional<QDate> startsOn, std::optional<QDate> endsOn) {
    m_saving = true;
    // The answer can arrive after the sheet is gone, so the callback checks a QPointer, while the
    // request holds the store by its own shared pointer and never touches the sheet.
    QPointer<ReportSeasonSheet> self(this);
    std::shared_ptr<ReportStore> reports = m_reports;
    sendSheetDecision(
        QPointer<QDialog>(this), [reports, startsOn, endsOn]() -> QCoro::Task<void> { co_await reports->saveSeason(startsOn, endsOn); },
        [self](std::optional<QString> failure) {
            if (!self)
                return;
            if (failure)
                self->m_error = *failure;
            // Cleared after success and failure alike; left true, it would make save return at
            // once from then on.
            self->m_saving = false;
        });
}

void ReportSeasonSheet::apply(const Model& model) {
    // Without the blockers setDate would emit dateChanged and write the properties again in the
    // middle of applying them.
    const QSignalBlocker first(m_first);
    const QSignalBlocker last(m_last);
    // A field showing its day already keeps the text typed into it.
    if (m_first->date() != model.startsOn)
        m_first->setDate(model.startsOn);
    if (m_last->date() != model.endsOn)
        m_last->setDate(model.endsOn);
    // A day set replaces a refused text with its signals blocked.
    m_firstRefusal = m_first->refusal();
    m_lastRefusal = m_last->refusal();
    m_daysLine->setReason(model.daysRefusal);
    // The refusals are passed in the order of the form: first day, last day, then the comparison
    // of both.
    setConfirmRefusal(BCRefusal::first({model.firstRefusal, model.lastRefusal, model.daysRefusal}), m_saving.value());
    m_reset->setVisible(model.canReset);
    m_errorLine->setVisible(model.error.has_value());
    m_errorLine->setText(model.error.value_or(QString()));
}
