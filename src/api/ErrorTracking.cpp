/*
 * Turns exceptions and crash or hang diagnostics into JSON trace spans and posts them over HTTP.
 * Filtering, naming and stack capture happen on the reporting thread; a queued call then hands the
 * finished record to one worker thread, which limits the rate, drops duplicates and sends. The
 * duplicate set and the network session belong to that worker, so they need no lock. The shared
 * tracker copies its configuration once, on first use, so `configureShared` has to run before
 * `shared`.
 */
#include "api/ErrorTracking.h"

#include "api/APIError.h"
#include "api/URLError.h"
#include "base/async/Cancellation.h"
#include "base/coding/Coding.h"
#include "platform/DiagnosticManager.h"
#include "platform/PlatformError.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QStringDecoder>
#include <QThread>
#include <QUuid>

#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <mutex>
#include <system_error>
#include <typeinfo>

namespace {

const QString kURLErrorDomain = QStringLiteral("URLError");
constexpr auto kWindow = std::chrono::seconds(60);
constexpr int kWindowLimit = 20;
// Tested before a link is added, not after, so a message can run past it by one link: at 299 units
// another link is appended, at 300 none.
constexpr qsizetype kChainLimit = 299;

std::mutex g_sharedMutex;
ErrorTracking::Configuration* g_sharedConfiguration = nullptr;

// The tracker's session keeps no cookies.
class NoTrackingCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

QString demangle(const char* name) {
    if (!name)
        return QStringLiteral("unknown");
    int status = 0;
    // `status` is 0 only on success; otherwise the mangled name is used as it stands. The buffer
    // is allocated with malloc, hence `std::free`, which also accepts null.
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    QString result = QString::fromUtf8(status == 0 && readable ? readable : name);
    std::free(readable);
    return result;
}

// Cuts to at most `limit` UTF-16 units without splitting a surrogate pair.
QString cut(const QString& text, qsizetype limit) {
    if (text.size() <= limit)
        return text;
    // With a limit of 256 and a high surrogate at index 255, the cut moves back to 255 units,
    // since half a pair is not valid text.
    qsizetype end = limit;
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

// One step of an error chain; `next` is the error beneath it, null at the end.
struct Link {
    QString domain;
    qint64 code = 0;
    std::exception_ptr next;
};

// Rethrowing is how the type behind an exception_ptr is found. Handlers are tried from the top, so
// an error with an identity of its own uses that even if it matches a later handler, and a plain
// nested exception is looked at only when no known type fits. `error` must not be null, because
// rethrowing null is undefined; `isFiltered` stops null errors before they get here.
Link identify(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const ErrorIdentity& identity) {
        return {identity.errorDomain(), identity.errorCode(), identity.underlyingError()};
    } catch (const URLError& urlError) {
        std::exception_ptr next;
        // Zero ends the chain. Any other value is wrapped as an error of its own, so that
        // `chainMessage` can print it as a further link.
        if (urlError.underlying() != 0)
            next = std::make_exception_ptr(PlatformError(QStringLiteral("QNetworkReply"), urlError.underlying()));
        return {kURLErrorDomain, urlError.code(), next};
    } catch (const coding::DecodeError& decodeError) {
        return {QString::fromLatin1(coding::DecodeError::domain), decodeError.code(), nullptr};
    } catch (const coding::EncodeError& encodeError) {
        return {QString::fromLatin1(coding::EncodeError::domain), encodeError.code(), nullptr};
    } catch (const APIError& apiError) {
        return {QStringLiteral("APIError"), static_cast<qint64>(apiError.kind()), nullptr};
    } catch (const std::system_error& systemError) {
        const auto& category = systemError.code().category();
        // Both standard categories share one domain name, so the same error number reads alike
        // whichever of them carried it.
        const bool posix = category == std::generic_category() || category == std::system_category();
        return {posix ? QStringLiteral("POSIX") : QString::fromUtf8(category.name()), systemError.code().value(),
                nullptr};
    } catch (const std::nested_exception& nested) {
        // Such types carry no code, so 1 fills the place. A null nested pointer simply ends the
        // chain.
        return {ErrorTracking::typeName(error), 1, nested.nested_ptr()};
    } catch (...) {
        return {ErrorTracking::typeName(error), 1, nullptr};
    }
}

// Records where `report` was called, not where the error was thrown, and at most 64 frames of it.
// If the symbol table can't be allocated, raw addresses take its place. The symbols are one block:
// free the array, never its strings.
QString currentStack() {
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    char** symbols = ::backtrace_symbols(frames, count);
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(symbols ? QString::fromLocal8Bit(symbols[i])
                             : QStringLiteral("0x%1").arg(quintptr(frames[i]), 0, 16));
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
}

// One bad byte empties the whole text. The stateless flag makes a sequence cut off at the end an
// error too, and `hasError` is meaningful only after the conversion into `text`.
QString utf8OrEmpty(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    return decoder.hasError() ? QString() : text;
}

bool isUsableEndpoint(const QUrl& url) {
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    // Plain http only where nothing leaves the machine.
    if (url.host() == QLatin1String("localhost"))
        return true;
    // A host name that is not a numeric address gives a null address here and is refused; no name
    // lookup takes place.
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

QJsonObject stringAttribute(const QString& key, const QString& value) {
    return QJsonObject{{QStringLiteral("key"), key},
                       {QStringLiteral("value"), QJsonObject{{QStringLiteral("stringValue"), value}}}};
}

// A UUID's 16 bytes make 32 hex digits: 32 takes them all, 16 the first half. A longer request
// would still get 32.
QString hexId(qsizetype digits) {
    return QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex()).left(digits);
}

} // namespace

// `worker` exists to carry queued calls onto `thread`. `session` is created on that thread and has
// to be deleted there.
struct ErrorTracking::Queue {
    QThread thread;
    QObject* worker = nullptr;
    QNetworkAccessManager* session = nullptr;
    // Touched only on the queue's thread.
    QSet<QString> recent;
    std::chrono::system_clock::time_point windowStart;
    bool started = false;
};

ErrorTracking::ErrorTracking(Configuration configuration)
    : m_configuration(std::move(configuration)), m_queue(std::make_unique<Queue>()) {
    if (!m_configuration.clock)
        m_configuration.clock = [] { return std::chrono::system_clock::now(); };
    // Written before the thread starts, so it can't race with the worker's later updates.
    m_queue->windowStart = m_configuration.clock();
    m_queue->thread.setObjectName(QStringLiteral("application.error-tracking"));
    // Left without a parent because Qt refuses to move a child object to another thread.
    m_queue->worker = new QObject;
    m_queue->worker->moveToThread(&m_queue->thread);
    m_queue->thread.start();
}

// The order matters. The blocking call runs behind all exports queued earlier, so they still find
// `this` alive; it then unregisters and deletes the session on its own thread. The worker is
// deleted only once the thread has ended. Destroying the tracker from the queue's thread would
// deadlock on that blocking call.
ErrorTracking::~ErrorTracking() {
    Queue* queue = m_queue.get();
    DiagnosticSource* source = m_configuration.diagnostics;
    QMetaObject::invokeMethod(
        queue->worker,
        [this, queue, source] {
            // No diagnostics may arrive at a tracker that is gone.
            if (queue->started)
                (source ? *source : static_cast<DiagnosticSource&>(DiagnosticManager::shared())).remove(this);
            delete queue->session;
            queue->session = nullptr;
        },
        Qt::BlockingQueuedConnection);
    queue->thread.quit();
    queue->thread.wait();
    delete queue->worker;
}

// The first call wins and later ones are ignored. Once `shared` has made its copy, a call changes
// nothing.
void ErrorTracking::configureShared(Configuration configuration) {
    std::lock_guard lock(g_sharedMutex);
    if (!g_sharedConfiguration)
        g_sharedConfiguration = new Configuration(std::move(configuration));
}

ErrorTracking& ErrorTracking::shared() {
    // Made once, safe from any thread, never torn down: late reports at exit are simply lost.
    static ErrorTracking* tracker = [] {
        std::lock_guard lock(g_sharedMutex);
        Configuration configuration = g_sharedConfiguration ? *g_sharedConfiguration : Configuration{};
        // The application's version must be set before the first use of `shared`, because this
        // fallback is read just once.
        if (configuration.shortVersion.isEmpty())
            configuration.shortVersion = QCoreApplication::applicationVersion();
        return new ErrorTracking(std::move(configuration));
    }();
    return *tracker;
}

// Needed only for diagnostics; `report` works without it. The flag is tested and set on the
// worker, so repeated or concurrent calls register once. With an empty key nothing is registered,
// and a later call can try again.
void ErrorTracking::start() {
    if (observabilityKey().isEmpty())
        return;
    Queue* queue = m_queue.get();
    DiagnosticSource* source = m_configuration.diagnostics;
    QMetaObject::invokeMethod(
        queue->worker,
        [this, queue, source] {
            if (queue->started)
                return;
            queue->started = true;
            (source ? *source : static_cast<DiagnosticSource&>(DiagnosticManager::shared())).add(this);
        },
        Qt::QueuedConnection);
}

// Read afresh at each call. A variable set to an empty string counts as unset.
QString ErrorTracking::observabilityKey() const {
    const QString fromEnvironment = qEnvironmentVariable("LAUNCHDARKLY_MOBILE_KEY");
    return fromEnvironment.isEmpty() ? m_configuration.defaultKey : fromEnvironment;
}

// Unlike the key, a variable set to an empty string is kept and gives an empty environment name;
// only an unset one gives "production".
QString ErrorTracking::deploymentEnvironment() {
    if (qEnvironmentVariableIsSet("LAUNCHDARKLY_ENVIRONMENT"))
        return qEnvironmentVariable("LAUNCHDARKLY_ENVIRONMENT");
    return QStringLiteral("production");
}

QString ErrorTracking::serviceName() const {
    const QString& bundle = m_configuration.bundleIdentifier;
    return QStringLiteral("volleyball-") + (bundle.isEmpty() ? QStringLiteral("native") : bundle);
}

QString ErrorTracking::version() const {
    if (!m_configuration.releaseVersion.isEmpty())
        return m_configuration.releaseVersion;
    if (!m_configuration.shortVersion.isEmpty())
        return m_configuration.shortVersion;
    return QStringLiteral("development");
}

QString ErrorTracking::typeName(std::exception_ptr error) {
    if (!error)
        return QStringLiteral("unknown");
    try {
        // The ABI call below answers only inside a handler, hence the rethrow. It names types that
        // don't derive from std::exception as well.
        std::rethrow_exception(error);
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return demangle(type ? type->name() : nullptr);
    }
}

bool ErrorTracking::isFiltered(std::exception_ptr error) {
    // A cancellation is an ordinary outcome, never a failure to report.
    if (!error || isCancellation(error))
        return true;
    const Link link = identify(error);
    // The codes have meaning only within their domain, so an equal number from another domain is
    // still reported. Just the outermost link is compared, not the errors beneath it.
    if (link.domain == kURLErrorDomain)
        return link.code == URLError::cancelled || link.code == URLError::networkConnectionLost ||
               link.code == URLError::notConnectedToInternet;
    return false;
}

// Built from domains and codes alone; `what()` is never read. For a type `Foo` that itself derives
// from std::nested_exception and holds a system_error with errno 2, the result is "Foo (1) ← POSIX
// (2)".
QString ErrorTracking::chainMessage(std::exception_ptr error) {
    Link link = identify(error);
    QString message = link.domain + QStringLiteral(" (") + QString::number(link.code) + QLatin1Char(')');
    while (link.next && message.size() <= kChainLimit) {
        link = identify(link.next);
        message += QStringLiteral(" \u2190 ") + link.domain + QStringLiteral(" (") + QString::number(link.code) +
                   QLatin1Char(')');
    }
    return message;
}

void ErrorTracking::report(std::exception_ptr error, const QString& source) {
    try {
        // Has to come first: it also stops a null error, which `chainMessage` could not take.
        if (isFiltered(error))
            return;
        ErrorReport report;
        report.source = source;
        report.type = typeName(error);
        report.message = chainMessage(error);
        // Captured here because on the worker thread the stack would show only the queue's own
        // frames.
        report.stack = currentStack();
        report.key = observabilityKey();
        if (report.key.isEmpty())
            return;
        report.serviceName = serviceName();
        report.version = version();
        enqueue(std::move(report));
    } catch (...) {
        // Reporting never disturbs the caller.
    }
}

void ErrorTracking::didReceive(const QList<DiagnosticPayload>& payloads) {
    for (const DiagnosticPayload& payload : payloads) {
        for (const CrashDiagnostic& crash : payload.crashDiagnostics) {
            ErrorReport report;
            report.source = QStringLiteral("metrickit");
            report.type = QStringLiteral("NativeCrash");
            const QString exception =
                crash.exceptionType ? QString::number(*crash.exceptionType) : QStringLiteral("unknown");
            const QString signal = crash.signal ? QString::number(*crash.signal) : QStringLiteral("unknown");
            report.message = QStringLiteral("Mach exception ") + exception + QStringLiteral(", signal ") + signal;
            report.key = observabilityKey();
            report.serviceName = serviceName();
            // Taken from the diagnostic, not from `version()`: the build that crashed may not be
            // the one now running.
            report.version = crash.applicationVersion;
            report.stack = utf8OrEmpty(crash.callStackTree);
            if (!report.key.isEmpty())
                enqueue(std::move(report));
        }
        for (const HangDiagnostic& hang : payload.hangDiagnostics) {
            ErrorReport report;
            report.source = QStringLiteral("metrickit");
            report.type = QStringLiteral("NativeHang");
            // A constant text, so all hangs share one fingerprint and at most one is sent per
            // window. Crashes merge only when exception and signal are both equal.
            report.message = QStringLiteral("Application hang");
            report.key = observabilityKey();
            report.serviceName = serviceName();
            report.version = hang.applicationVersion;
            report.stack = utf8OrEmpty(hang.callStackTree);
            if (!report.key.isEmpty())
                enqueue(std::move(report));
        }
    }
}

// The record is moved into the call, leaving nothing shared with the reporting thread. Capturing
// `this` holds because the destructor waits behind calls already queued.
void ErrorTracking::enqueue(ErrorReport report) {
    QMetaObject::invokeMethod(
        m_queue->worker, [this, report = std::move(report)] { exportReport(report); }, Qt::QueuedConnection);
}

// Posts an empty call behind the work queued so far and waits for it. On return those exports have
// run, but their HTTP replies may still be outstanding. On the worker itself the wait would never
// end, hence the early return.
void ErrorTracking::waitUntilIdle() {
    if (QThread::currentThread() == &m_queue->thread)
        return;
    QMetaObject::invokeMethod(m_queue->worker, [] {}, Qt::BlockingQueuedConnection);
}

void ErrorTracking::exportReport(const ErrorReport& report) {
    Queue& queue = *m_queue;
    const auto now = m_configuration.clock();
    // The window is fixed, not sliding, and restarts at the report that finds it expired. If it
    // began at 0 s, a report at 59 s still counts against it, while one at 60 s clears the set and
    // begins the next.
    if (now - queue.windowStart >= kWindow) {
        queue.recent.clear();
        queue.windowStart = now;
    }
    // Stack and version are left out, so one error reported from two places counts as a duplicate.
    const QString fingerprint = report.source + QLatin1Char(':') + report.type + QLatin1Char(':') + report.message;
    // Only distinct reports fill the set: twenty pass, and the twenty-first is dropped until the
    // window ends. Repeats use up no room.
    if (queue.recent.size() >= kWindowLimit)
        return;
    if (queue.recent.contains(fingerprint))
        return;
    // Recorded before the endpoint is checked, so a report that can't be posted takes a place as
    // well.
    queue.recent.insert(fingerprint);

    const QByteArray body =
        QJsonDocument(spanDocument(report, now, deploymentEnvironment())).toJson(QJsonDocument::Compact);
    if (body.isEmpty() || !isUsableEndpoint(m_configuration.tracesEndpoint))
        return;

    // Made on first use so that it is born on the worker's thread, the one it must be used from.
    if (!queue.session) {
        queue.session = new QNetworkAccessManager(queue.worker);
        queue.session->setCookieJar(new NoTrackingCookies(queue.session));
        // No code keeps the reply that `post` returns, so the session has to delete it when
        // finished.
        queue.session->setAutoDeleteReplies(true);
        // The session caps each transfer at five seconds.
        queue.session->setTransferTimeout(5000);
    }
    QNetworkRequest request(m_configuration.tracesEndpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(5000);
    // The key travels in the body: never re-post it to wherever a redirect points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    queue.session->post(request, body);
    // Counts requests begun, whatever their outcome.
    ++m_postsStarted;
}

QJsonObject ErrorTracking::spanDocument(const ErrorReport& report, std::chrono::system_clock::time_point at,
                                        const QString& environment) {
    const qint64 micros =
        std::chrono::duration_cast<std::chrono::microseconds>(at.time_since_epoch()).count();
    // Appending three zeros turns microseconds into nanoseconds: 1700000000 s becomes
    // "1700000000000000000". It stays text because a JSON number read as a double can't hold 19
    // digits exactly.
    const QString time = QString::number(micros) + QStringLiteral("000");

    const QJsonObject event{
        {QStringLiteral("name"), QStringLiteral("exception")},
        {QStringLiteral("timeUnixNano"), time},
        {QStringLiteral("attributes"),
         QJsonArray{stringAttribute(QStringLiteral("exception.type"), cut(report.type, 256)),
                    stringAttribute(QStringLiteral("exception.message"), cut(report.message, 512)),
                    stringAttribute(QStringLiteral("exception.stacktrace"), cut(report.stack, 16384))}}};
    // Each report gets fresh random ids and so forms a trace of its own. Start and end are equal:
    // the span marks a moment, not a duration.
    const QJsonObject span{
        {QStringLiteral("traceId"), hexId(32)},
        {QStringLiteral("spanId"), hexId(16)},
        {QStringLiteral("name"), QStringLiteral("launchdarkly.error")},
        {QStringLiteral("kind"), 1},
        {QStringLiteral("startTimeUnixNano"), time},
        {QStringLiteral("endTimeUnixNano"), time},
        {QStringLiteral("status"), QJsonObject{{QStringLiteral("code"), 2}}},
        {QStringLiteral("attributes"), QJsonArray{stringAttribute(QStringLiteral("source"), report.source)}},
        {QStringLiteral("events"), QJsonArray{event}}};
    const QJsonObject scopeSpans{
        {QStringLiteral("scope"), QJsonObject{{QStringLiteral("name"), QStringLiteral("application-errors")}}},
        {QStringLiteral("spans"), QJsonArray{span}}};
    // The key leaves as the project attribute in the body; `exportReport` sets no header for it.
    const QJsonObject resource{
        {QStringLiteral("attributes"),
         QJsonArray{stringAttribute(QStringLiteral("launchdarkly.project_id"), report.key),
                    stringAttribute(QStringLiteral("service.name"), report.serviceName),
                    stringAttribute(QStringLiteral("service.version"), report.version),
                    stringAttribute(QStringLiteral("deployment.environment"), environment)}}};
    return QJsonObject{{QStringLiteral("resourceSpans"),
                        QJsonArray{QJsonObject{{QStringLiteral("resource"), resource},
                                               {QStringLiteral("scopeSpans"), QJsonArray{scopeSpans}}}}}};
}
