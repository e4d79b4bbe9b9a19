// The Drills section's "Your categories": the team's own categories as filters, and a
// coach's new, rename and archive.
#include "design/BCAlert.h"
#include "design/BCButton.h"
#include "design/BCRowMenuBinder.h"
#include "design/BCCharacterLimit.h"
#include "design/BCIcon.h"
#include "design/BrindleTokens.h"
#include "planner/desktop/DesktopDrillsView.h"
#include "planner/desktop/DiagramWidgets.h"
#include "planner/desktop/DrillSourceRows.h"
#include "planner/desktop/PlannerTasks.h"
#include "planner/store/DrillLibraryStore.h"
#include "store/AppStore.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// Keeps the categories of the "CUSTOM" group, sorted by sortOrder and then by label. For instance
// (2, B), (1, Z) and (1, A) come out as A, Z, B. Labels are compared by character code, so
// capitals come before small letters.
QList<PlannerContracts::DrillCategory> DesktopDrillCatalog::customCategories(
    const QList<PlannerContracts::DrillCategory>& all) {
    QList<PlannerContracts::DrillCategory> custom;
    for (const auto& category : all)
        if (category.group == QStringLiteral("CUSTOM"))
            custom << category;
    std::stable_sort(custom.begin(), custom.end(), [](const auto& a, const auto& b) {
        return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.label < b.label;
    });
    return custom;
}

// Redraws the rows only when something they show has changed. The key holds the coach role,
// whether an event is loaded, and each category's id, label and tick: a coach with an event and
// one ticked category c1 "Press" gives "1", "1" and "c1", "Press", "1".
void DesktopDrillCatalog::rebuildCategories() {
    const bool coach = m_app.isCoach();
    const QList<PlannerContracts::DrillCategory> custom = customCategories(m_library->categories());
    const QSet<QString> chosen = m_library->catalog().categoryIDs;
    QStringList key{QString::number(coach), QString::number(m_library->event().has_value())};
    for (const auto& category : custom)
        key << category.id + QLatin1Char('\t') + category.label + QLatin1Char('\t') +
                   QString::number(chosen.contains(category.id));
    const QString joined = key.join(QLatin1Char('\n'));
    if (joined == m_categoriesKey)
        return;
    m_categoriesKey = joined;
    diagramwidgets::discardItems(m_categories);
    QWidget* host = m_categories->parentWidget();
    for (const auto& category : custom) {
        auto* row = new DrillSourceRow(category.label, QStringLiteral("tag"), host);
        row->setObjectName(QStringLiteral("macDrillsCategory-") + category.id);
        // Set before the signal is connected, so restoring the tick does not count as a click and
        // call toggleCategory.
        row->setChecked(chosen.contains(category.id));
        const QString id = category.id;
        connect(row, &QToolButton::toggled, this, [this, id](bool on) { toggleCategory(id, on); });
        if (coach) {
            BCRowMenuBinder::install(row, [this, category](QWidget*) { return categoryMenuFor(category); });
        } else {
            // Under this policy Qt leaves the right-click to the row's parent.
            row->setContextMenuPolicy(Qt::NoContextMenu);
        }
        m_categories->addWidget(row);
    }
    if (coach) {
        auto* add = new BCButton(QStringLiteral("New category"), QStringLiteral("plus"), BCButton::Variant::ghost,
                                 BCButton::Size::small, false, false, {}, host);
        add->setObjectName(QStringLiteral("macDrillsNewCategory"));
        // Disabled until the library has an event. That is part of the key, so the button is built
        // anew, and enabled, when the event arrives.
        add->setEnabled(m_library->event().has_value());
        connect(add, &QAbstractButton::clicked, this, &DesktopDrillCatalog::beginNewCategory);
        m_categories->addWidget(add);
    }
}

// Builds a fresh menu for each request, which deletes itself on closing. The role is checked again
// here because it may have changed since the row was built; a user who is no longer a coach gets a
// menu without actions.
QMenu* DesktopDrillCatalog::categoryMenuFor(const PlannerContracts::DrillCategory& category) {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!m_app.isCoach())
        return menu;
    QAction* rename = menu->addAction(QStringLiteral("Rename\u2026"));
    rename->setObjectName(QStringLiteral("renameCategory"));
    connect(rename, &QAction::triggered, this, [this, category] { beginRename(category); });
    QAction* archive = menu->addAction(QStringLiteral("Archive"));
    archive->setObjectName(QStringLiteral("archiveCategory"));
    connect(archive, &QAction::triggered, this, [this, category] { beginArchive(category); });
    return menu;
}

// Starts a naming with no category to rename, which confirmNaming reads as a creation. A dialog
// that already exists is reused with its field emptied.
void DesktopDrillCatalog::beginNewCategory() {
    m_naming = CategoryNaming{};
    if (m_nameDialog)
        m_categoryName->clear();
    else {
        // The kit's sheet: the field, the confirming button and Cancel, which asks before a
        // typed name goes.
        auto* dialog = new BCSheet(QStringLiteral("New category"), window());
        dialog->setObjectName(QStringLiteral("macDrillsCategoryName"));
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        auto* message = new QLabel(QStringLiteral("Your categories are the Team\u2019s own, next to the fixed ones."), content);
        message->setWordWrap(true);
        column->addWidget(message);
        m_categoryName = new QLineEdit(content);
        m_categoryName->setObjectName(QStringLiteral("macDrillsCategoryNameField"));
        m_categoryName->setPlaceholderText(QStringLiteral("Category name"));
        BCCharacterLimit::attach(m_categoryName, PlannerContracts::kLongestCategoryLabel, nullptr);
        column->addWidget(m_categoryName);
        dialog->setContent(content);
        dialog->setConfirm(QStringLiteral("Add"), [this] { confirmNaming(); })
            ->setObjectName(QStringLiteral("macDrillsCategoryConfirm"));
        dialog->cancelButton()->setObjectName(QStringLiteral("macDrillsCategoryCancel"));
        // However the sheet closes, the naming ends with it. confirmNaming must therefore copy
        // m_naming before it closes the sheet.
        connect(dialog, &QDialog::finished, this, [this] { m_naming.reset(); });
        m_nameDialog = dialog;
    }
    // Set for a reused dialog too, since beginRename may have left its own title and button text
    // there.
    m_nameDialog->setTitle(QStringLiteral("New category"));
    m_nameDialog->confirmButton()->setTitle(QStringLiteral("Add"));
    m_nameDialog->open();
}

// The order matters: beginNewCategory makes sure the dialog and its field exist, but also empties
// the field and the naming, so the category, its label and the rename titles are filled in
// afterwards.
void DesktopDrillCatalog::beginRename(const PlannerContracts::DrillCategory& category) {
    beginNewCategory();
    m_naming = CategoryNaming{category};
    m_categoryName->setText(category.label);
    m_nameDialog->setTitle(QStringLiteral("Rename category"));
    m_nameDialog->confirmButton()->setTitle(QStringLiteral("Rename"));
}

void DesktopDrillCatalog::confirmNaming() {
    // The naming and the typed name are both taken before the sheet closes, because closing it
    // runs the finished handler that resets m_naming. Resetting it here first means a second
    // confirm finds nothing to do.
    const std::optional<CategoryNaming> naming = m_naming;
    m_naming.reset();
    const QString name = m_categoryName ? m_categoryName->text() : QString();
    if (m_nameDialog)
        m_nameDialog->closeWithoutAsking();
    if (!naming)
        return;
    // The tasks capture the library and plain values, not this object, so the write does not
    // depend on the catalog staying open.
    const std::shared_ptr<DrillLibraryStore> library = m_library;
    // A category in the naming means a rename of that id; none means a new category.
    if (naming->rename) {
        const QString id = naming->rename->id;
        plannerTasks().start([library, id, name](CancellationToken) -> QCoro::Task<void> {
            co_await library->renameCategory(id, name);
        });
    } else {
        plannerTasks().start([library, name](CancellationToken) -> QCoro::Task<void> {
            co_await library->createCategory(name);
        });
    }
}

void DesktopDrillCatalog::cancelNaming() {
    // As the sheet's Cancel: a typed name is asked about first (the sheet's closing ends the naming).
    if (m_nameDialog && m_nameDialog->isVisible())
        m_nameDialog->reject();
    else
        m_naming.reset();
}

// An earlier question is closed first, so two archive alerts do not stand open together. Nothing
// changes in the library until the coach confirms; Cancel has an empty action.
void DesktopDrillCatalog::beginArchive(const PlannerContracts::DrillCategory& category) {
    if (m_archiveCategory)
        m_archiveCategory->close();
    const std::shared_ptr<DrillLibraryStore> library = m_library;
    const QString id = category.id;
    // A category without a label still gives a readable question: "Archive category?".
    const QString label = category.label.isEmpty() ? QStringLiteral("category") : category.label;
    m_archiveCategory = BCAlert::make(window(), QStringLiteral("Archive ") + label + QStringLiteral("?"),
                                      QStringLiteral("It leaves the filters. Drills keep it until you edit their categories."),
                                      {{QStringLiteral("Archive"), BCAlert::Role::destructive,
                                        [library, id] {
                                            plannerTasks().start([library, id](CancellationToken) -> QCoro::Task<void> {
                                                // Archiving is done by the library's deleteCategory,
                                                // with the id copied when the question was asked.
                                                co_await library->deleteCategory(id);
                                            });
                                        }},
                                       {QStringLiteral("Cancel"), BCAlert::Role::cancel, [] {}}});
    m_archiveCategory->setObjectName(QStringLiteral("macDrillsArchiveCategory"));
    // The alert frees itself after either answer, and deleteLater waits until its own signal
    // handling is over.
    connect(m_archiveCategory, &QDialog::finished, m_archiveCategory, &QObject::deleteLater);
    m_archiveCategory->open();
}
