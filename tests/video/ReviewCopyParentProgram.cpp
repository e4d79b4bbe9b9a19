// A program that makes a review copy and nothing else, for the test that kills it while its
// ffmpeg runs. Arguments: the ffprobe and ffmpeg to use, a source file, the destination.
#include "video/FfmpegReviewCopyMaker.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <cstdio>
#include <exception>

namespace {

void reviewCopyParentEnd(const char* what, int code) {
    std::fprintf(stderr, "%s\n", what);
    QCoreApplication::exit(code);
}

QCoro::Task<void> makeOneCopy(FfmpegReviewCopyMaker& maker, QList<QString> sources, QString destination) {
    std::exception_ptr failure;
    try {
        co_await maker.makeCopy(sources, ReviewCopyQuality::p720, destination, {}, {});
    } catch (...) {
        failure = std::current_exception();
    }
    reviewCopyParentEnd(failure ? "failed" : "made", failure ? 1 : 0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5) {
        std::fputs("usage: review-copy-parent FFPROBE FFMPEG SOURCE DESTINATION\n", stderr);
        return 2;
    }
    FfmpegReviewCopyMaker maker;
    maker.ffprobe = arguments[1];
    maker.ffmpeg = arguments[2];
    QCoro::Task<void> making = makeOneCopy(maker, {arguments[3]}, arguments[4]);
    return QCoreApplication::exec();
}
