#include "events/ui/ResponseSheet.h"

#include "api/APIError.h"
#include "design/BCAccessible.h"
#include "design/BCAnnouncer.h"
#include "design/BCButton.h"
#include "design/BCEnvironment.h"
#include "design/BCSymbolLabel.h"
#include "design/BCTextLabel.h"
#include "events/ui/EventViewSupport.h"
#include "store/AppStore.h"
#include "store/StoreSupport.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel* plainLabel(BCTextLabel* label) {
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

ResponseSheet::ResponseSheet(AppStore& store, ResponseDraft draft, std::function<void()> onSaved, QWidget* parent)
    : BCSheet(draft.memberID ? QStringLiteral("Edit response") : QStringLiteral("Your response"), parent),
      m_store(store), m_draft(std::move(draft)), m_onSaved(std::move(onSaved)), m_selected(m_draft.selected),
      m_reason(m_draft.previousReason),
      m_detent(m_draft.isGuest ? Detent::large : m_draft.memberID ? Detent::memberFraction : Detent::medium) {
    setObjectName("response-sheet");
    auto* form = new QWidget(this);
    m_form = form;
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    if (m_draft.memberName) {
        auto* header = new QWidget(form);
        header->setObjectName("response-member-header");
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        auto* name = plainLabel(new BCTextLabel(*m_draft.memberName, [] { return BC::Typography::headline(); },
                                                BC::Colors::ink, header));
        name->setObjectName("response-member-name");
        auto* title = plainLabel(new BCTextLabel(m_draft.eventTitle, [] { return BC::Typography::subheadline(); },
                                                 BC::Colors::muted, header));
        texts->addWidget(name);
        texts->addWidget(title);
        row->addLayout(texts, 1);
        layout->addWidget(header);
    }

    for (ResponseStatus status : ResponseStatuses::allCases) {
        auto* option = new QPushButton(form);
        option->setObjectName("response-option-" + ResponseStatuses::rawValue(status));
        option->setFlat(true);
        option->setMinimumHeight(28);
        option->setAccessibleName(ResponseStatuses::label(status));
        auto* row = new QHBoxLayout(option);
        row->setContentsMargins(12, 4, 12, 4);
        row->addWidget(new BCTextLabel(ResponseStatuses::label(status), [] { return BC::Typography::body(); },
                                       BC::Colors::ink, option));
        row->addStretch(1);
        auto* check = new BCSymbolLabel("checkmark", [] { return BC::Typography::body(); }, BC::Colors::accent, option);
        row->addWidget(check);
        connect(option, &QPushButton::clicked, this, [this, status] { select(status); });
        m_options.append(option);
        m_checks.append(check);
        layout->addWidget(option);
    }

    auto* reasonHeader = new BCTextLabel("Reason (optional)", [] { return BC::Typography::footnote(); },
                                         BC::Colors::muted, form);
    layout->addWidget(reasonHeader);
    m_reasonField = new QPlainTextEdit(form);
    m_reasonField->setObjectName("response-reason");
    m_reasonField->setAccessibleName("Reason (optional)");
    m_reasonField->setPlaceholderText(QString::fromUtf8("Add a reason…"));
    m_reasonField->setPlainText(m_reason);
    m_reasonField->setTabChangesFocus(true);
    m_reasonField->setFixedHeight(QFontMetrics(m_reasonField->font()).lineSpacing() * 3 + 16);
    connect(m_reasonField, &QPlainTextEdit::textChanged, this, [this] { setReason(m_reasonField->toPlainText()); });
    layout->addWidget(m_reasonField);
    layout->addWidget(new BCTextLabel("Members who can view this event can see the saved reason.",
                                      [] { return BC::Typography::footnote(); }, BC::Colors::muted, form));

    m_errorBlock = new eventsui::RecoveryBlock("Response not saved", form);
    m_errorBlock->setObjectName("response-error");
    m_errorBlock->setRetry([this] { save(); });
    layout->addWidget(m_errorBlock);
    m_progress = eventsui::progressLine(QString::fromUtf8("Saving response…"), form);
    m_progress->setObjectName("response-progress");
    layout->addWidget(m_progress);
    layout->addStretch(1);
    setContent(form);

    setConfirm("Save", [this] { save(); });
    if (BCEnvironment::instance().isAccessibilitySize())
        m_detent = Detent::large;
    connect(&BCEnvironment::instance(), &BCEnvironment::typeSizeChanged, this, [this] {
        if (BCEnvironment::instance().isAccessibilitySize())
            setDetent(Detent::large);
    });
    refresh();
    applyDetent();
}

QList<ResponseSheet::Detent> ResponseSheet::allowedDetents() const {
    if (BCEnvironment::instance().isAccessibilitySize())
        return {Detent::large};
    return {m_draft.memberID ? Detent::memberFraction : Detent::medium, Detent::large};
}

void ResponseSheet::setDetent(Detent detent) {
    if (!allowedDetents().contains(detent))
        return;
    m_detent = detent;
    applyDetent();
}

void ResponseSheet::applyDetent() {
    // The sheet's height follows the chosen height within its parent window.
    const int available = parentWidget() ? parentWidget()->window()->height() : 800;
    const double share = m_detent == Detent::large ? 0.95 : m_detent == Detent::memberFraction ? 0.65 : 0.5;
    resize(width() > 0 ? width() : 420, std::max(360, int(available * share)));
}

bool ResponseSheet::hasChanges() const {
    const auto raw = [](std::optional<ResponseStatus> s) { return s ? ResponseStatuses::rawValue(*s) : QString(); };
    const bool statusChanged = m_selected.has_value() != m_draft.previous.has_value() || raw(m_selected) != raw(m_draft.previous);
    return statusChanged || m_reason != m_draft.previousReason;
}

QString ResponseSheet::sentenceLabel(ResponseStatus status) { return ResponseStatuses::label(status).toLower(); }

QString ResponseSheet::stillMarkedMessage() const {
    if (!m_draft.memberName) {
        if (!m_draft.previous)
            return QStringLiteral("You still have no saved response.");
        return QString::fromUtf8("You’re still marked as ") + sentenceLabel(*m_draft.previous) + ".";
    }
    if (!m_draft.previous)
        return *m_draft.memberName + " still has no saved response.";
    return *m_draft.memberName + " is still marked as " + sentenceLabel(*m_draft.previous) + ".";
}

void ResponseSheet::select(ResponseStatus status) {
    if (m_saving)
        return;
    m_selected = status;
    refresh();
}

void ResponseSheet::setReason(const QString& reason) {
    if (m_saving || reason == m_reason)
        return;
    m_reason = reason;
    if (m_reasonField->toPlainText() != reason)
        m_reasonField->setPlainText(reason);
    refresh();
}

void ResponseSheet::refresh() {
    for (int i = 0; i < m_options.size(); ++i) {
        const bool chosen = m_selected == ResponseStatuses::allCases[size_t(i)];
        m_checks[i]->setVisible(chosen);
        BCAccessible::setSelected(m_options[i], chosen);
    }
    m_form->setEnabled(!m_saving);
    cancelButton()->setEnabled(!m_saving);
    setConfirmEnabled(!m_saving && m_selected.has_value() && hasChanges());
    setDismissRefused(m_saving);
    m_errorBlock->setVisible(m_error.has_value());
    if (m_error)
        m_errorBlock->setMessage(stillMarkedMessage() + " " + *m_error);
    m_progress->setVisible(m_saving);
}

void ResponseSheet::save() {
    if (m_saving || !m_selected || !hasChanges())
        return;
    m_saving = true;
    m_error.reset();
    refresh();
    eventsui::detachedTasks().keep(
        runSave(QPointer(this), &m_store, m_draft.eventID, m_draft.memberID, *m_selected, m_reason));
}

QCoro::Task<void> ResponseSheet::runSave(QPointer<ResponseSheet> self, AppStore* store, QString eventID,
                                         std::optional<QString> memberID, ResponseStatus status, QString reason) {
    std::exception_ptr failure;
    try {
        co_await store->saveResponse(std::move(eventID), std::move(memberID), status, std::move(reason));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        if (self->m_onSaved)
            self->m_onSaved();
        if (!self)
            co_return;
        BCAnnouncer::announce("Response saved", self);
        self->m_saving = false;
        self->setDismissRefused(false);
        self->accept();
        co_return;
    }
    if (storesupport::isCancelled(failure)) {
        self->m_saving = false;
        self->setDismissRefused(false);
        self->reject();
        co_return;
    }
    self->m_error = APIError::userMessage(failure);
    self->m_saving = false;
    self->m_detent = Detent::large;
    self->applyDetent();
    self->refresh();
}
