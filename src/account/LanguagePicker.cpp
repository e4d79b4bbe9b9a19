/*
 * Shows the stored language in a combo box and hands the user's pick back to the store. A pick
 * goes from the box through choose() to the store's save; the store's change signals then run
 * refresh(), which rebuilds the entries, the error line and the restart alert. The widget keeps no
 * copy of the preference, so the box shows what the store holds after each refresh.
 */
#include "account/LanguagePicker.h"

#include "account/AccountTasks.h"
#include "account/AccountWatch.h"
#include "design/BCAlert.h"
#include "design/BCFocusReturn.h"
#include "design/BCTextLabel.h"
#include "design/BCViewTasks.h"
#include "store/AppStore.h"
#include "design/BCComboBox.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

QStringList LanguagePicker::options(const std::optional<QString>& preference) {
    QStringList codes = AppStore::supportedLanguages();
    // With supported codes en and de, a stored fr gives en, de, fr, while a stored de adds
    // nothing. Without the extra entry refresh() would not find the stored code and would show
    // System instead.
    if (preference && !codes.contains(*preference))
        codes.append(*preference);
    return codes;
}

namespace {
// Until the stored choice was read once in this session, every showing tries again.
QCoro::Task<void> languagePickerLoad(QPointer<AppStore> store) {
    if (store && !store->languagePreferenceLoaded())
        co_await store->loadLanguagePreference();
}
} // namespace

LanguagePicker::LanguagePicker(AppStore& store, QWidget* parent) : QWidget(parent), m_store(store) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_picker = new BCComboBox;
    m_picker->setObjectName(QStringLiteral("language-picker"));
    m_picker->setAccessibleName(tr("Language"));
    layout->addLayout(labelledPickerRow(tr("Language"), m_picker));
    m_error = new BCTextLabel({}, [] { return BC::Typography::footnote(); }, BC::Colors::danger);
    m_error->setTextFormat(Qt::PlainText);
    layout->addWidget(m_error);

    // activated comes from the user's choice alone, not from index changes made in code, so
    // refilling the box does not save anything.
    connect(m_picker, &QComboBox::activated, this, [this](int index) { choose(m_picker->itemData(index).toString()); });
    m_tasks = new BCViewTasks(this);
    QPointer<AppStore> guard(&store);
    m_tasks->task(QStringLiteral("load"), [guard](CancellationToken) { return languagePickerLoad(guard); });
    AccountWatch::follow(this, store,
                         {&AppStore::languagePreferenceChanged, &AppStore::languagePreferenceLoadedChanged,
                          &AppStore::languageWritingChanged, &AppStore::languageErrorChanged,
                          &AppStore::languageRestartNeededChanged},
                         [this] { refresh(); });
    refresh();
}

// The alert is made for the window, not for this widget, so it is disposed of here explicitly.
LanguagePicker::~LanguagePicker() {
    if (m_alert)
        m_alert->deleteLater();
}

void LanguagePicker::choose(const QString& value) {
    if (m_filling || m_store.languageWriting() || !m_store.languagePreferenceLoaded())
        return;
    const QString shown = m_store.languagePreference().value_or(QStringLiteral("system"));
    // No stored preference counts as "system", so picking System again, or the code already
    // stored, starts no save.
    if (value == shown)
        return;
    // An empty optional stands for System: "system" is saved as no code, "de" as de.
    std::optional<QString> code;
    if (value != u"system")
        code = value;
    QPointer<AppStore> guard(&m_store);
    // The lambda captures nothing. Its arguments are copied into the coroutine, which outlives the
    // temporary lambda, whereas captures would be gone after the first suspension.
    AccountTasks::start([](QPointer<AppStore> s, std::optional<QString> choice) -> QCoro::Task<void> {
        if (s)
            co_await s->saveLanguagePreference(choice);
    }(guard, code));
}

void LanguagePicker::refresh() {
    const auto preference = m_store.languagePreference();
    m_filling = true;
    m_picker->clear();
    m_picker->addItem(tr("System"), QStringLiteral("system"));
    for (const QString& code : options(preference))
        m_picker->addItem(AppStore::languageDisplayName(code), code);
    // findData gives -1 for an unknown code, and qMax turns that into 0, the System entry.
    m_picker->setCurrentIndex(qMax(0, m_picker->findData(preference.value_or(QStringLiteral("system")))));
    m_filling = false;
    // Greyed while the choice is saved; the keyboard comes back to it after.
    BCFocusReturn::setEnabledKeepingKeyboard(m_picker, !m_store.languageWriting() && m_store.languagePreferenceLoaded());
    const auto error = m_store.languageError();
    m_error->setVisible(error.has_value());
    m_error->setText(error ? tr("Language not saved. ") + *error : QString());

    // This runs on every watched change; the check on m_alert keeps it to one open alert.
    if (m_store.languageRestartNeeded() && !m_alert) {
        QPointer<AppStore> guard(&m_store);
        m_alert = BCAlert::make(window(), tr("Restart to switch language"),
                                tr("Close the app and open it again to see your new language."),
                                {{tr("OK"), BCAlert::Role::cancel, {}}});
        m_alert->setObjectName(QStringLiteral("language-restart-alert"));
        // Deletion on close empties the QPointer, so a later restart notice can open a new alert.
        m_alert->setAttribute(Qt::WA_DeleteOnClose);
        // Dismissing the alert clears the store's flag. When the flag was cleared first and that
        // closed the alert, there is nothing left to reset.
        connect(m_alert, &QMessageBox::finished, this, [guard] {
            if (guard && guard->languageRestartNeeded())
                guard->setLanguageRestartNeeded(false);
        });
        m_alert->open();
    } else if (!m_store.languageRestartNeeded() && m_alert) {
        m_alert->close();
    }
}
