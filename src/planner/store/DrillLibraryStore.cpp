/*
 * Loads a training's drill library and carries changes of it to the server, mirroring them in the
 * store's properties once the server has answered. A load reads three resources and publishes them
 * together, guarded by a generation token that makes an older load give way to a newer one. The
 * operations on categories and drills build a path, send it through change, and touch the local
 * lists only after success. Load failures go to m_error and operation failures to
 * m_operationError, both worded by message, which also reports an expired session.
 */
#include "planner/store/DrillLibraryStore.h"

#include "api/APIError.h"
#include "api/MobileAPI.h"
#include "planner/store/TrainingPlannerStore.h"

namespace {

// The body for creating and for renaming a category. Both callers trim the label first and never
// send a blank one.
struct LabelBody {
    QString label;
    static constexpr auto coding = coding::fields(coding::field("label", &LabelBody::label));
};

// The body of setCategories. It carries the complete list as given, so an empty list is sent as an
// empty list.
struct CategoryIDsBody {
    QList<QString> categoryIds;
    static constexpr auto coding = coding::fields(coding::field("categoryIds", &CategoryIDsBody::categoryIds));
};

// The earliest (or latest) of the trainings; the first listed on equal dates.
std::optional<Event> pick(const QList<Event>& events, bool earliest) {
    std::optional<Event> best;
    for (const Event& event : events) {
        // Events of other types are skipped, so a list without trainings gives none, just like an
        // empty list.
        if (event.type != u"TRAINING")
            continue;
        // The strict comparisons are what keep the first of equal dates. Looking for the earliest
        // among days 5, 3 and 3, the 5 is taken first, the first 3 replaces it, and the second 3
        // is not smaller and is passed over.
        if (!best || (earliest ? event.date < best->date : event.date > best->date))
            best = event;
    }
    return best;
}

// Awaits a request whose answer no longer counts.
template <class T> QCoro::Task<void> drain(QCoro::Task<T>& task) {
    // Failures are swallowed on purpose. runLoad drains outside its own try block, so an exception
    // from here would leave it before it records the first failure and resets m_loading.
    try {
        co_await task;
    } catch (...) {
    }
}

} // namespace

// Past events count only when no upcoming training exists. With one upcoming match and past
// trainings on days 1 and 8, the result is day 8 with false.
std::optional<std::pair<Event, bool>> trainingForPlanning(const QList<Event>& upcoming, const QList<Event>& past) {
    if (auto next = pick(upcoming, true))
        return std::pair<Event, bool>{*next, true};
    if (auto last = pick(past, false))
        return std::pair<Event, bool>{*last, false};
    return std::nullopt;
}

std::shared_ptr<DrillLibraryStore> DrillLibraryStore::make(MobileAPI* api, QString teamID,
                                                           std::function<void()> onSessionExpired) {
    // The constructor is private, which rules out make_shared here. Every store has to be owned by
    // a shared_ptr, because the operations call shared_from_this to stay alive while they wait.
    return std::shared_ptr<DrillLibraryStore>(new DrillLibraryStore(api, std::move(teamID), std::move(onSessionExpired)));
}

DrillLibraryStore::DrillLibraryStore(MobileAPI* api, QString teamID, std::function<void()> onSessionExpired)
    : m_api(api), m_teamID(std::move(teamID)), m_onSessionExpired(std::move(onSessionExpired)) {}

std::optional<QString> DrillLibraryStore::planPath() const {
    const auto event = m_event.value();
    if (!event)
        return std::nullopt;
    // pathSegment can throw for an unusable identifier, so callers that must not throw wrap this
    // call in a try block.
    return QStringLiteral("events/") + MobileAPI::pathSegment(event->id) + QStringLiteral("/training-plan");
}

const DrillCatalogIndex& DrillLibraryStore::index() const {
    const QList<PlannerContracts::LibraryDrill> drills = m_drills.value();
    // Compares the lists' shared storage and not their elements, so the check costs next to
    // nothing however long the list is. The index keeps its own share of the drills, so editing a
    // copy and assigning it back gives new storage and leads to a rebuild here. The returned
    // reference shows the new content after a rebuild, so don't keep it across a change of the
    // drills.
    if (!m_index.drills().isSharedWith(drills))
        m_index = DrillCatalogIndex(drills);
    return m_index;
}

QList<PlannerContracts::LibraryDrill> DrillLibraryStore::visibleDrills() const {
    const DrillCatalogIndex& drills = index();
    // The result depends on the drills, the catalogue settings and the categories together.
    // runLoad and deleteDrill use its order to choose a selection.
    return m_catalog.value().apply(drills, m_categories.value());
}

QMap<LibrarySource, int> DrillLibraryStore::sourceCounts() const { return index().sourceCounts(); }

std::optional<PlannerContracts::LibraryDrill> DrillLibraryStore::selectedDrill() const {
    const auto id = m_selectedDrillID.value();
    if (!id)
        return std::nullopt;
    // Searches all drills and not just the visible ones, so a filter that hides the selected drill
    // does not deselect it. An ID that is no longer in the library gives none, which runLoad uses
    // as its sign to choose again.
    for (const auto& drill : m_drills.value())
        if (drill.id == *id)
            return drill;
    return std::nullopt;
}

QString DrillLibraryStore::message(std::exception_ptr failure) {
    // Rethrowing is the way to learn the type behind an exception_ptr; the pointer must not be
    // null. Asking for the text has a side effect, the session callback, so call this once for
    // each failure.
    try {
        std::rethrow_exception(failure);
    } catch (const APIError& error) {
        if (error.kind() == APIError::Kind::sessionExpired && m_onSessionExpired)
            m_onSessionExpired();
    } catch (...) {
    }
    return APIError::userMessage(failure);
}

// --- Loading ------------------------------------------------------------------------------

QCoro::Task<void> DrillLibraryStore::load(Training training) {
    auto self = shared_from_this();
    // A fresh token outdates any load still waiting: when that one resumes, its token no longer
    // matches and it publishes nothing.
    const QUuid token = QUuid::createUuid();
    m_generation = token;
    m_event = training ? std::optional<Event>(training->first) : std::nullopt;
    m_upcoming = training ? training->second : false;
    if (!training) {
        m_drills = QList<PlannerContracts::LibraryDrill>();
        m_participants = QList<PlannerContracts::Participant>();
        m_loaded = true;
        // A load that was under way will not reset this flag, because its token is now outdated,
        // so it has to be done here.
        m_loading = false;
        co_return;
    }
    m_loading = true;
    QString path;
    try {
        // The event was set above, so planPath has a value to give; what can still go wrong is an
        // exception for the identifier, shown as a load error.
        path = *planPath();
    } catch (...) {
        m_error = message(std::current_exception());
        m_loading = false;
        co_return;
    }
    // runLoad is static and receives the shared pointer as a parameter, so its own coroutine frame
    // keeps the store alive.
    co_await runLoad(self, token, path);
}

QCoro::Task<void> DrillLibraryStore::runLoad(std::shared_ptr<DrillLibraryStore> self, QUuid token, QString path) {
    MobileAPI* api = self->m_api;
    // The three reads run side by side; they are awaited in this order.
    const QString categoriesPath = path + QStringLiteral("/categories");
    const QString searchPath = path + QStringLiteral("/library/search");
    const QString participantsPath = path + QStringLiteral("/participants?source=attending");
    auto categoriesTask = api->get<PlannerContracts::Categories>(categoriesPath);
    auto searchTask = api->get<PlannerContracts::LibrarySearch>(searchPath);
    auto participantsTask = api->get<PlannerContracts::Participants>(participantsPath);

    PlannerContracts::Categories categories;
    PlannerContracts::LibrarySearch search;
    PlannerContracts::Participants participants;
    std::exception_ptr failure;
    // Counts the answers received, which tells which requests are still open after a failure. If
    // the categories fail it stays 0 and both others are drained; if the search fails it is 1 and
    // only the participants are drained; at 2 nothing is left to wait for.
    int reached = 0;
    try {
        categories = co_await categoriesTask;
        reached = 1;
        search = co_await searchTask;
        reached = 2;
        participants = co_await participantsTask;
        reached = 3;
    } catch (...) {
        failure = std::current_exception();
    }
    // The requests not awaited yet can't be called back; their answers are dropped.
    if (reached < 1)
        co_await drain(searchTask);
    if (reached < 2)
        co_await drain(participantsTask);

    // Checked after the last wait, since another load may have started during any of them.
    const bool current = self->m_generation == token;
    if (failure) {
        // An outdated or cancelled load ends silently. After a failure the lists from before stay
        // in place.
        if (current && !isCancellation(failure))
            self->m_error = self->message(failure);
    } else if (current) {
        // Nothing is published until all three answers have arrived, so a partly failed load can't
        // mix new categories with old drills.
        self->m_categories = categories.categories;
        QList<PlannerContracts::LibraryDrill> drills;
        for (const auto& section : search.sections)
            drills.append(section.drills);
        self->m_drills = drills;
        self->m_participants = participants.participants;
        self->m_error = std::nullopt;
        self->m_loaded = true;
        // This has to follow the assignments above, because both calls read the new drills and
        // categories. A selection that still exists is kept; otherwise the first visible drill is
        // taken, or none when the filter leaves nothing.
        if (!self->selectedDrill()) {
            const auto visible = self->visibleDrills();
            self->m_selectedDrillID = visible.isEmpty() ? std::nullopt : std::optional<QString>(visible.first().id);
        }
    }
    // The token is compared again instead of reusing the earlier result. The assignments above
    // emit changed, and a listener may start another load in response; its loading flag must then
    // stay on.
    if (self->m_generation == token)
        self->m_loading = false;
}

// --- Categories and saved drills ------------------------------------------------------------

QCoro::Task<std::optional<QByteArray>> DrillLibraryStore::change(QString path, QString method,
                                                                  std::optional<QByteArray> body) {
    // Keeps the store alive across the request, even if the screen lets go of it meanwhile.
    auto self = shared_from_this();
    QByteArray answer;
    std::exception_ptr failure;
    try {
        const MobileAPI::Headers none;
        HTTPResult result = co_await m_api->send(path, method, body, none);
        answer = result.data;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A cancelled request also returns none, but leaves the error text alone.
        if (!isCancellation(failure))
            self->m_operationError = self->message(failure);
        co_return std::nullopt;
    }
    // An empty answer is still a success: the optional then holds an empty byte array. The delete
    // operations rely on this and test only whether there is a value.
    co_return std::optional<QByteArray>(answer);
}

namespace {

// The answer decoded; none after a failure, whose text the store then shows.
template <class T>
std::optional<T> decoded(DrillLibraryStore& store, const std::optional<QByteArray>& answer,
                         const std::function<void(QString)>& fail) {
    // A missing answer was already reported by change, so the text is not set a second time.
    if (!answer)
        return std::nullopt;
    try {
        return coding::decode<T>(*answer, coding::wire());
    } catch (...) {
        // An answer that can't be decoded counts as a failure. The text goes through a callback
        // because this free function has no access to the store's private property.
        fail(store.message(std::current_exception()));
        return std::nullopt;
    }
}

} // namespace

QCoro::Task<std::optional<PlannerContracts::DrillCategory>> DrillLibraryStore::createCategory(QString label) {
    const QString trimmed = label.trimmed();
    // A blank label or a missing training ends quietly: no request and no error text.
    if (trimmed.isEmpty() || !m_event.value())
        co_return std::nullopt;
    auto self = shared_from_this();
    QString path;
    try {
        path = *planPath() + QStringLiteral("/categories");
    } catch (...) {
        m_operationError = message(std::current_exception());
        co_return std::nullopt;
    }
    const QByteArray body = coding::encode(LabelBody{trimmed}, coding::wire());
    const QString method = QStringLiteral("POST");
    const std::optional<QByteArray> answer = co_await change(path, method, body);
    const auto created = decoded<PlannerContracts::CreatedCategory>(
        *self, answer, [&](QString text) { self->m_operationError = std::move(text); });
    if (!created)
        co_return std::nullopt;
    // The list is read after the wait, so changes made to it meanwhile are kept. The appended
    // category is the server's version, including its ID.
    auto categories = self->m_categories.value();
    categories.append(created->category);
    self->m_categories = categories;
    self->m_operationError = std::nullopt;
    co_return std::optional<PlannerContracts::DrillCategory>(created->category);
}


// Turns the exception for an unusable identifier into a shown error, so the operations only need
// to test for none. The prefix has to bring its own closing slash, since the two parts are joined
// directly.
std::optional<QString> DrillLibraryStore::operationPath(const QString& prefix, const QString& id) {
    try {
        return prefix + MobileAPI::pathSegment(id);
    } catch (...) {
        m_operationError = message(std::current_exception());
        return std::nullopt;
    }
}

QCoro::Task<bool> DrillLibraryStore::renameCategory(QString id, QString label) {
    const QString trimmed = label.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    auto self = shared_from_this();
    const std::optional<QString> path = operationPath(QStringLiteral("drill-categories/"), id);
    if (!path)
        co_return false;
    const QByteArray body = coding::encode(LabelBody{trimmed}, coding::wire());
    const QString method = QStringLiteral("PATCH");
    const std::optional<QByteArray> answer = co_await change(*path, method, body);
    const auto renamed = decoded<PlannerContracts::CreatedCategory>(
        *self, answer, [&](QString text) { self->m_operationError = std::move(text); });
    if (!renamed)
        co_return false;
    const PlannerContracts::DrillCategory category = renamed->category;
    auto categories = self->m_categories.value();
    for (auto& entry : categories) {
        // Matches by the ID in the server's answer, and takes over the whole category and not just
        // the label.
        if (entry.id == category.id) {
            entry = category;
            break;
        }
    }
    auto drills = self->m_drills.value();
    // Drills carry their own copies of their categories, so the new label has to be written there
    // too, or a drill would go on showing the old one. Drills without a category list are skipped.
    for (auto& drill : drills)
        if (drill.categories)
            for (auto& entry : *drill.categories)
                if (entry.id == category.id)
                    entry = category;
    self->m_categories = categories;
    self->m_drills = drills;
    self->m_operationError = std::nullopt;
    co_return true;
}

QCoro::Task<bool> DrillLibraryStore::deleteCategory(QString id) {
    auto self = shared_from_this();
    const std::optional<QString> path = operationPath(QStringLiteral("drill-categories/"), id);
    if (!path)
        co_return false;
    const QString method = QStringLiteral("DELETE");
    const std::optional<QByteArray> noBody;
    const std::optional<QByteArray> answer = co_await change(*path, method, noBody);
    // Only the presence of an answer counts; its content is not read.
    if (!answer)
        co_return false;
    auto categories = self->m_categories.value();
    categories.removeIf([&](const PlannerContracts::DrillCategory& c) { return c.id == id; });
    self->m_categories = categories;
    DrillCatalog catalog = self->m_catalog.value();
    // The filter settings may still name the deleted category. Without this step the catalogue
    // would keep filtering by an ID that is gone from the list.
    catalog.categoryIDs.remove(id);
    self->m_catalog = catalog;
    self->m_operationError = std::nullopt;
    co_return true;
}

QCoro::Task<bool> DrillLibraryStore::setCategories(QString drillID, QList<QString> categoryIDs) {
    auto self = shared_from_this();
    const std::optional<QString> path = operationPath(QStringLiteral("library-drills/"), drillID);
    if (!path)
        co_return false;
    const QByteArray body = coding::encode(CategoryIDsBody{categoryIDs}, coding::wire());
    const QString method = QStringLiteral("PATCH");
    const std::optional<QByteArray> answer = co_await change(*path, method, body);
    const auto saved = decoded<PlannerContracts::SavedDrill>(
        *self, answer, [&](QString text) { self->m_operationError = std::move(text); });
    if (!saved)
        co_return false;
    auto drills = self->m_drills.value();
    for (auto& drill : drills) {
        if (drill.id == drillID) {
            // Only the categories are taken from the answer; the drill's other fields stay as
            // loaded. If a reload removed the drill during the wait, nothing is changed and the
            // operation still reports success.
            drill.categories = saved->drill.categories;
            break;
        }
    }
    self->m_drills = drills;
    self->m_operationError = std::nullopt;
    co_return true;
}

QCoro::Task<bool> DrillLibraryStore::deleteDrill(QString id) {
    auto self = shared_from_this();
    const std::optional<QString> path = operationPath(QStringLiteral("library-drills/"), id);
    if (!path)
        co_return false;
    const QString method = QStringLiteral("DELETE");
    const std::optional<QByteArray> noBody;
    const std::optional<QByteArray> answer = co_await change(*path, method, noBody);
    if (!answer)
        co_return false;
    std::optional<qsizetype> position;
    // The position is taken after the wait but before the removal, while the drill can still be
    // found in the order on screen. It stays empty when a filter hides the drill.
    const auto before = self->visibleDrills();
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i].id == id) {
            position = i;
            break;
        }
    }
    auto drills = self->m_drills.value();
    drills.removeIf([&](const PlannerContracts::LibraryDrill& d) { return d.id == id; });
    self->m_drills = drills;
    // Another drill's selection is left alone. The list is filtered again after the removal so
    // that the neighbour comes from what is now visible.
    if (self->m_selectedDrillID.value() == id) {
        const auto after = self->visibleDrills();
        // The drill that moves up into the gap is selected, or the new last one. From A, B, C,
        // deleting B (position 1) selects C, and deleting C (position 2) gives min(2, 1) = 1,
        // which is B.
        if (!position || after.isEmpty())
            self->m_selectedDrillID = std::nullopt;
        else
            self->m_selectedDrillID = after[std::min(*position, after.size() - 1)].id;
    }
    self->m_operationError = std::nullopt;
    co_return true;
}

QCoro::Task<bool> DrillLibraryStore::addToTraining(QString drillID, std::shared_ptr<TrainingPlannerStore> planner) {
    auto self = shared_from_this();
    // The outcome of this load is not looked at here; the check of loaded below catches a failure.
    if (!planner->loaded())
        co_await planner->load();
    if (!planner->loaded() || !planner->canManage()) {
        self->m_operationError = planner->error().value_or(QStringLiteral("Only coaches can plan this training."));
        co_return false;
    }
    const bool added = co_await planner->addBlockFromLibrary(drillID);
    // Success clears an earlier error, and a failure takes over the planner's own text.
    self->m_operationError = added ? std::nullopt : planner->operationError();
    // Hand the plan to the server and let the planner rest.
    planner->cancelAutosave();
    // Both conditions are tested again after every wait, because another save may have begun or
    // the planner may have been suspended in the meantime.
    while (planner->hasSaveInFlight() && !planner->suspended())
        co_await planner->saveInFlightEnded();
    // A planner that was suspended during the waits is left as it is. Otherwise the save must
    // finish before suspend, and it runs whether or not the drill was added.
    if (!planner->suspended()) {
        co_await planner->saveNow();
        planner->suspend();
    }
    // The result speaks of the adding alone, not of the save that followed.
    co_return added;
}
