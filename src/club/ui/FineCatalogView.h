/*
 * Declares three widgets for FineCatalogItem values: a list that can present another widget, a row
 * with its price text, and a sheet with the form. The list reads from AppStore and hands an
 * optional item to its editor. The sheet keeps its own copy of that item, and its save goes
 * through a static coroutine that receives the form's values as arguments. Both the list and the
 * sheet hold the store by reference, so it has to outlive them.
 */
#pragma once
// The team's fine catalogue: what each fine costs. A coach adds, edits and archives fines;
// everybody else reads the active ones.
#include "club/FineBoard.h"
#include "design/BCSheet.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class AppStore;
class BCFieldMessage;
class BCTextLabel;
class BCViewTasks;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QVBoxLayout;

class CatalogItemRow : public QWidget {
    Q_OBJECT
public:
    explicit CatalogItemRow(const FineCatalogItem& item, QWidget* parent = nullptr);
    // "€2.50 / minute": catalogue prices are in euros.
    static QString priceText(const FineCatalogItem& item);
};

class FineCatalogItemEditor : public BCSheet {
    Q_OBJECT
public:
    // The most characters the server keeps of a title, a unit and a description.
    static constexpr qsizetype longestTitle = 80;
    static constexpr qsizetype longestUnit = 20;
    static constexpr qsizetype longestDescription = 500;
    FineCatalogItemEditor(AppStore& store, std::optional<FineCatalogItem> item, QWidget* parent = nullptr);

    bool canSave() const;
    std::optional<QString> daysRefusal() const;
    // Something typed or switched since the sheet opened.
    bool hasChanges() const;
    // Ties the sheet's own test for edits to the hook that BCSheet declares, so both give one
    // answer.
    bool hasUnsavedInput() const override { return hasChanges(); }
    void save();
    std::optional<QString> error() const { return m_error; }
    QLineEdit* titleField() const { return m_titleField; }
    QLineEdit* amountField() const { return m_amountField; }
    QLineEdit* unitField() const { return m_unitField; }
    QCheckBox* perUnitToggle() const { return m_perUnitToggle; }
    QCheckBox* periodToggle() const { return m_periodToggle; }
    QSpinBox* daysStepper() const { return m_days; }

public slots:
    // Cancel, Escape and the close button: a filled form asks "Discard this fine?" first.
    void reject() override;

private:
    void refresh();
    QString formState() const;
    // Static, with every input passed by value and the sheet behind a QPointer: the sheet can be
    // destroyed while the save is suspended, so self has to be tested after each wait before it is
    // used.
    static QCoro::Task<void> runSave(QPointer<FineCatalogItemEditor> self, AppStore* store,
                                     std::optional<FineCatalogItem> item, QString title, QString details, qint64 cents,
                                     std::optional<QString> unit, std::optional<qint64> days);

    AppStore& m_store;
    // The sheet's own copy, so a catalogue reloaded in the store meanwhile doesn't change it.
    std::optional<FineCatalogItem> m_item;
    bool m_saving = false;
    bool m_discardAccepted = false;
    QString m_openedState;
    std::optional<QString> m_error;
    QWidget* m_form = nullptr;
    QLineEdit* m_titleField = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QLineEdit* m_amountField = nullptr;
    QCheckBox* m_perUnitToggle = nullptr;
    QLineEdit* m_unitField = nullptr;
    BCTextLabel* m_priceFooter = nullptr;
    QCheckBox* m_periodToggle = nullptr;
    QSpinBox* m_days = nullptr;
    BCFieldMessage* m_daysLine = nullptr;
    BCTextLabel* m_errorLabel = nullptr;
    BCFieldMessage* m_titleLine = nullptr;
    BCFieldMessage* m_amountLine = nullptr;
    BCFieldMessage* m_unitLine = nullptr;
};

class FineCatalogView : public QWidget {
    Q_OBJECT
public:
    explicit FineCatalogView(AppStore& store, QWidget* parent = nullptr);

    QList<FineCatalogItem> activeItems() const;
    QList<FineCatalogItem> archivedItems() const;
    void openEditor(std::optional<FineCatalogItem> item);
    void confirmArchive(const FineCatalogItem& item);
    std::optional<QString> actionError() const { return m_actionError; }
    // Null when nothing is presented or once the presented widget has been destroyed, because
    // QPointer clears itself. Test it before use.
    QPointer<QWidget> presented() const { return m_presented; }

private:
    void scheduleRefresh();
    void refresh();

    AppStore& m_store;
    std::optional<QString> m_actionError;
    bool m_scheduled = false;
    QWidget* m_toolbar = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    BCViewTasks* m_tasks = nullptr;
    QPointer<QWidget> m_presented;
};
