// Every refusal code the development backend sends reaches a person as a sentence that says
// what is wrong, never as the bare "That didn't work. Refresh and try again.".
#include "api/APIError.h"
#include "server/ErrorCodes.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

const QString errorCodesFallback = QStringLiteral("That didn\u2019t work. Refresh and try again.");

// The refusals the routes write out in place: `error(409, "Code")`, `error(400,
// QStringLiteral("Code"))` and the connection guard's `refuse(503, "Reason", "Code", …)`.
QSet<QString> errorCodesInSources() {
    static const QRegularExpression call(
        QStringLiteral(R"re(\b(?:error|refuse)\(\s*(\d+)\s*,\s*(?:"[^"]*"\s*,\s*)?(?:QStringLiteral\(|QString\(u?)?u?"([A-Z][A-Za-z0-9]*)")re"));
    QSet<QString> found;
    QDirIterator files(QStringLiteral(BC_DEVBACKEND_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& m : call.globalMatch(text))
            found.insert(m.captured(1) + u' ' + m.captured(2));
    }
    return found;
}

// Whatever a run of this program made the backend send, through a helper or a computed
// status too, was listed.
class ErrorCodesSentEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        const QList<QString> unlisted = devBackendUnlistedErrorCodes();
        EXPECT_TRUE(unlisted.isEmpty()) << "sent but not listed in devBackendErrorCodes(): "
                                        << unlisted.join(QStringLiteral(", ")).toStdString();
    }
};

[[maybe_unused]] ::testing::Environment* const errorCodesEnvironment =
    ::testing::AddGlobalTestEnvironment(new ErrorCodesSentEnvironment);

} // namespace

TEST(DevBackendErrorCodes, EveryListedCodeHasItsOwnSentence) {
    for (const DevBackendErrorCode& row : devBackendErrorCodes()) {
        const QString code = QString::fromLatin1(row.code);
        const int status = row.status == 0 ? 400 : row.status;
        const QString text = APIError::server(status, code).errorDescription();
        EXPECT_NE(text, errorCodesFallback) << status << ' ' << row.code;
        EXPECT_NE(text, code) << status << ' ' << row.code;
    }
}

TEST(DevBackendErrorCodes, EveryCodeTheRoutesWriteIsListed) {
    const QSet<QString> found = errorCodesInSources();
    // The scan reads the real sources: a wrong path or pattern would find next to nothing.
    ASSERT_GT(found.size(), 100);
    for (const QString& entry : found) {
        const qsizetype blank = entry.indexOf(u' ');
        EXPECT_TRUE(devBackendErrorCodeListed(entry.left(blank).toInt(), entry.mid(blank + 1)))
            << entry.toStdString();
    }
}

TEST(DevBackendErrorCodes, ATakenJerseyNumberSaysSo) {
    EXPECT_EQ(APIError::server(409, QStringLiteral("JerseyNumberTaken")).errorDescription(),
              QStringLiteral("Another player already wears that number."));
    // A sentence the backend sends in place of a code is listed as it is.
    EXPECT_TRUE(devBackendErrorCodeListed(400, QStringLiteral("Jersey number must be between 1 and 99.")));
    EXPECT_FALSE(devBackendErrorCodeListed(400, QStringLiteral("NoSuchRefusal")));
}
