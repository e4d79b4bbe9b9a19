#include "planner/data/PlannerDraft.h"

#include "base/FileNames.h"
#include "base/JsonFiles.h"

#include <QDir>

FilePlannerDraftStorage::FilePlannerDraftStorage(const QString& appSupport, const QString& origin,
                                                 const QString& accountID, const QString& teamID,
                                                 const QString& eventID) {
    const QStringList keys{fileNameBase64(origin, FileNameBase64::SlashOnly),
                           fileNameBase64(accountID, FileNameBase64::SlashOnly),
                           fileNameBase64(teamID, FileNameBase64::SlashOnly),
                           fileNameBase64(eventID, FileNameBase64::SlashOnly)};
    m_path = QDir(appSupport).filePath(QStringLiteral("TrainingPlanner/") + keys.join(QLatin1Char('-')) +
                                       QStringLiteral(".json"));
}

std::optional<PlannerDraft> FilePlannerDraftStorage::load() {
    auto file = readJsonFile<PlannerDraft>(m_path, coding::file());
    switch (file.status) {
    case JsonFile<PlannerDraft>::Status::Missing:
        return std::nullopt;
    case JsonFile<PlannerDraft>::Status::Ok:
        return file.value;
    case JsonFile<PlannerDraft>::Status::Undecodable:
        throw *file.error;
    case JsonFile<PlannerDraft>::Status::Unreadable:
        break;
    }
    throw FileError(m_path, file.message);
}

QByteArray FilePlannerDraftStorage::encode(const PlannerDraft& draft) { return coding::encode(draft, coding::file()); }

void FilePlannerDraftStorage::save(const PlannerDraft& draft) { writeFileAtomically(m_path, encode(draft)); }

std::optional<PlannerDraft> MemoryPlannerDraftStorage::load() {
    if (failLoads)
        throw FileError(QStringLiteral("memory"), QStringLiteral("The draft couldn’t be read."));
    return stored;
}

void MemoryPlannerDraftStorage::save(const PlannerDraft& draft) {
    if (failSaves)
        throw FileError(QStringLiteral("memory"), QStringLiteral("The draft couldn’t be written."));
    ++saves;
    stored = draft;
}
