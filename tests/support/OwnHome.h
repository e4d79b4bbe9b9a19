#pragma once
// Keeps a program started on its own (not by the suite's run, which gives every run a
// private home and checks it afterwards) out of the user's home: its settings, Qt's
// file-dialog history and other per-user files go to a home of its own, with its own
// runtime folder, removed at exit. Its children keep the parent's. Call it first in main(),
// before Qt reads the environment.
#include <QString>

namespace testsupport {

void useOwnHomeUnlessTheRunGaveOne(const QString& program);

} // namespace testsupport
