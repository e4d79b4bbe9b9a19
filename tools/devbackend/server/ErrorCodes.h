#pragma once
// The refusal codes the development backend answers with, one row for each status a code
// comes with. The client has a sentence for every one of them: its tests read this list,
// so a code added to a route without its row (and without its sentence) fails them.
#include <QList>
#include <QString>
#include <span>

struct DevBackendErrorCode {
    int status; // 0: the code comes with more than one status, chosen by the route
    const char* code;
};

std::span<const DevBackendErrorCode> devBackendErrorCodes();

// True for a sentence (sent as it is, shown as it is) or a code listed with `status`.
bool devBackendErrorCodeListed(int status, const QString& code);

// Every refusal passes here: a bare code that is not listed is noted (and warned about), so
// the backend's tests can fail on a refusal the client would show as a bare "That didn't work".
void devBackendNoteErrorCode(int status, const QString& code);
// The codes noted so far as "status code", in the order first sent.
QList<QString> devBackendUnlistedErrorCodes();
