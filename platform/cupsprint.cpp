#include "cupsprint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryDir>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <cups/cups.h>

namespace seam {
namespace {

// How long a wait on the print service goes on before the floating notice
// says what the program waits for (a service that answers at once shows none).
constexpr int kNoticeAfterMs = 500;

QString noAnswerText()
{
    return QStringLiteral("인쇄 서비스(CUPS)가 응답하지 않습니다. 인쇄 서비스가 멈춰 있거나 연결할 수 없습니다. "
                          "잠시 후 다시 인쇄하거나 관리자에게 인쇄 서비스를 확인해 달라고 하십시오.");
}

QString noServiceText()
{
    return QStringLiteral("인쇄 서비스(CUPS)가 실행되고 있지 않습니다. 프린터 설정에서 PDF 파일로 인쇄하거나 "
                          "관리자에게 인쇄 서비스를 켜 달라고 하십시오.");
}

// What a status of the print service means for the clerk; never CUPS's own
// (English) text.
QString statusReason(ipp_status_t status)
{
    switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("프린터가 인쇄 작업을 받지 않도록 설정되어 있습니다.");
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("프린터가 없습니다. 삭제되었거나 이름이 바뀌었습니다. "
                              "프린터 설정에서 인쇄할 프린터를 고르십시오.");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
    case IPP_STATUS_ERROR_INTERNAL:
        return noAnswerText();
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return QStringLiteral("이 프린터에 인쇄할 권한이 없습니다.");
    case IPP_STATUS_ERROR_BUSY:
    case IPP_STATUS_ERROR_TEMPORARY:
        return QStringLiteral("프린터가 지금 작업을 받을 수 없습니다. 잠시 후 다시 인쇄하십시오.");
    case IPP_STATUS_ERROR_REQUEST_ENTITY:
    case IPP_STATUS_ERROR_REQUEST_VALUE:
        return QStringLiteral("인쇄 작업이 너무 커서 인쇄 서비스가 받지 않았습니다. 쪽 범위를 나누어 인쇄하십시오.");
    default:
        return QStringLiteral("인쇄 서비스가 인쇄 작업을 받지 못했습니다. (오류 코드 0x%1)")
            .arg(unsigned(status), 4, 16, QLatin1Char('0'));
    }
}

bool failed(ipp_status_t status) { return status > IPP_STATUS_OK_EVENTS_COMPLETE; }

// The print service could not be asked at all (as opposed to an answer of "none").
bool noAnswer(ipp_status_t status)
{
    return status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL;
}

// Where the print service is and who asks. CUPS keeps these per thread, so
// they are read on the thread that asks for a print (the one tests point at
// their own scheduler) and handed to the thread that does the talking.
struct Where {
    QByteArray host;
    int port = 0;
    http_encryption_t encryption = HTTP_ENCRYPTION_IF_REQUESTED;
    QByteArray user;
};

Where here() { return {QByteArray(cupsServer()), ippPort(), cupsEncryption(), QByteArray(cupsUser())}; }

// A scheduler on this machine (its socket, or the loopback).
bool onThisMachine(const QByteArray& host)
{
    return host.startsWith('/') || host.compare("localhost", Qt::CaseInsensitive) == 0 || host.startsWith("127.")
           || host == "::1" || host == "[::1]";
}

// While the print service is waited on, the windows repaint and timers run,
// but the clerk's clicks, keys and closing of windows are dropped: nothing
// can start in the middle of a print that is being checked or sent.
class InputHeld final : public QObject {
public:
    InputHeld() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputHeld() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputHeld(const InputHeld&) = delete;
    InputHeld& operator=(const InputHeld&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
            return e->spontaneous();
        case QEvent::Close:
            if (!e->spontaneous()) return false;
            e->ignore();
            return true;
        default:
            return false;
        }
    }
};

// Says on the floating notice what the program waits for once a wait has gone
// on a moment (a service that answers at once shows nothing), and takes it
// away when the wait ends.
class WaitTold {
public:
    WaitTold()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            told_ = true;
            // Shown until withdrawn: its time only backs that up.
            notice().show(QStringLiteral("인쇄 서비스(CUPS)의 응답을 기다리고 있습니다. 잠시 기다려 주십시오."), 60000,
                          -1, -1);
        });
        timer_.start(kNoticeAfterMs);
    }
    ~WaitTold()
    {
        if (told_) notice().withdraw();
    }
    WaitTold(const WaitTold&) = delete;
    WaitTold& operator=(const WaitTold&) = delete;

private:
    QTimer timer_;
    bool told_ = false;
};

// Runs work (which talks to the print service and may wait) on a thread of its
// own while this thread's windows go on repainting; returns its result. Off
// the program's main thread (or without one) it simply runs work.
template <typename R, typename F>
R whileRepainting(F work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return work();
    std::optional<R> result;
    std::atomic<bool> done{false};
    QEventLoop loop;
    const InputHeld held;
    const WaitTold told;
    std::thread worker([&] {
        result.emplace(work());
        done = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    while (!done) loop.exec();
    worker.join();
    return std::move(*result);
}

// A connection to the print service on which every wait ends after
// kPrintServiceAnswerMs without a word. Made on the thread that uses it.
class Service {
public:
    explicit Service(const Where& where)
        : http_(httpConnect2(where.host.constData(), where.port, nullptr, AF_UNSPEC, where.encryption, 1, 0, nullptr)),
          where_(where)
    {
        // No password is asked on a thread of ours (CUPS would ask on the terminal).
        cupsSetPasswordCB2([](const char*, http_t*, const char*, const char*, void*) -> const char* { return nullptr; },
                           nullptr);
        if (!http_) return;
        if (httpReconnect2(http_, kPrintServiceAnswerMs, nullptr) != 0) {
            // Every address refused (CUPS says "host down"), or no socket file:
            // nothing listens there.
            const int e = httpError(http_);
            refused_ = e == EHOSTDOWN || e == ECONNREFUSED || e == ENOENT;
            httpClose(http_);
            http_ = nullptr;
            return;
        }
        // The callback's 0 ends the wait rather than waiting on.
        httpSetTimeout(http_, kPrintServiceAnswerMs / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
    }
    ~Service()
    {
        if (http_) httpClose(http_);
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    http_t* http() const { return http_; }
    const Where& where() const { return where_; }
    // No scheduler runs on this machine: its connection was refused, at once.
    bool noneHere() const { return !http_ && refused_ && onThisMachine(where_.host); }
    // Whether the service answers at all: one small question first, so that a
    // hung scheduler costs one wait rather than one per request of a CUPS call.
    bool answers() const
    {
        if (!http_) return false;
        ipp_t* response = cupsDoRequest(http_, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
        ippDelete(response);
        return !noAnswer(cupsLastError());
    }
    // Why the service could not be reached.
    QString unreachable() const { return noneHere() ? noServiceText() : noAnswerText(); }

private:
    http_t* http_;
    Where where_;
    bool refused_ = false;
};

// A request of `op` addressed to the queue `name`.
ipp_t* queueRequest(ipp_op_t op, const Service& service, const QByteArray& name)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", service.where().port,
                     "/printers/%s", name.constData());
    ipp_t* request = ippNewRequest(op);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    return request;
}

struct QueueState {
    ipp_status_t status = IPP_STATUS_OK;  // of the question
    bool found = false;
    bool accepting = true;
    bool stopped = false;
    QString message;  // the queue's own word on its state (cupsdisable -r)
};

QueueState queueState(const Service& service, const QByteArray& name)
{
    QueueState q;
    if (!service.http()) {
        q.status = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        return q;
    }
    ipp_t* request = queueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, service, name);
    static const char* const wanted[] = {"printer-state", "printer-state-message", "printer-is-accepting-jobs"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    ipp_t* response = cupsDoRequest(service.http(), request, "/");
    q.status = cupsLastError();
    if (response && !failed(q.status)) {
        q.found = true;
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
            q.accepting = ippGetBoolean(a, 0);
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
            q.stopped = ippGetInteger(a, 0) == IPP_PSTATE_STOPPED;
        if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
            q.message = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
    }
    ippDelete(response);
    return q;
}

struct Job {
    int id = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    QByteArray title;
};

// This user's jobs on the queue (which: CUPS_WHICHJOBS_…); false when the
// service did not answer.
bool jobsOf(const Service& service, const QByteArray& name, int which, QList<Job>* out)
{
    out->clear();
    if (!service.http()) return false;
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(service.http(), &jobs, name.constData(), 1, which);
    if (n <= 0 && noAnswer(cupsLastError())) return false;
    for (int i = 0; i < n; ++i) out->append({jobs[i].id, jobs[i].state, QByteArray(jobs[i].title)});
    if (n > 0) cupsFreeJobs(n, jobs);
    return true;
}

// Why a job did not reach the queue, as the queue now is; the status of the
// question that failed where it shows nothing wrong.
QString failureReason(const QueueState& q, ipp_status_t status)
{
    if (failed(q.status) && q.status != IPP_STATUS_ERROR_NOT_FOUND) return statusReason(q.status);
    if (!q.found) return statusReason(IPP_STATUS_ERROR_NOT_FOUND);
    if (!q.accepting) return statusReason(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS);
    return statusReason(status);
}

using JobOptions = std::vector<std::pair<QByteArray, QByteArray>>;

// The options of the printer the clerk set (printer window, its properties)
// as CUPS takes them with the job: what Qt's own printing would send.
JobOptions jobOptions(QPrinter* printer)
{
    JobOptions options;
    const QPageLayout layout = printer->pageLayout();
    options.emplace_back("media", layout.pageSize().key().toUtf8());
    const int copies = printer->copyCount();
    if (copies > 1) options.emplace_back("copies", QByteArray::number(copies));
    if (copies > 1 && printer->collateCopies()) options.emplace_back("Collate", "True");
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    switch (printer->duplex()) {
    case QPrinter::DuplexNone: options.emplace_back("sides", "one-sided"); break;
    case QPrinter::DuplexAuto:
        options.emplace_back("sides", landscape ? "two-sided-short-edge" : "two-sided-long-edge");
        break;
    case QPrinter::DuplexLongSide: options.emplace_back("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: options.emplace_back("sides", "two-sided-short-edge"); break;
    }
    if (landscape) options.emplace_back("landscape", "");
    // The printer window's properties (pages per sheet, banners, …): Qt keeps
    // them as name/value pairs under its CUPS engine's own key.
    constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    const QStringList pairs = printer->printEngine()->property(kCupsOptions).toStringList();
    for (int i = 0; i + 1 < pairs.size(); i += 2) options.emplace_back(pairs[i].toUtf8(), pairs[i + 1].toUtf8());
    return options;
}

struct Sent {
    bool answered = false;  // the service answered the job's request
    ipp_status_t status = IPP_STATUS_OK;
    int job = 0;  // its id, when taken
};

// Hands the document to the queue in one request (the job and its pages
// together, so no empty job is left by a request that fails half-way).
Sent sendJob(const Service& service, const QByteArray& name, const QByteArray& title, const QString& file,
             const JobOptions& options)
{
    Sent sent;
    if (!service.http()) {
        sent.status = IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        return sent;
    }
    ipp_t* request = queueRequest(IPP_OP_PRINT_JOB, service, name);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 service.where().user.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "application/pdf");
    cups_option_t* cupsOptions = nullptr;
    int count = 0;
    for (const auto& o : options) count = cupsAddOption(o.first.constData(), o.second.constData(), count, &cupsOptions);
    cupsEncodeOptions2(request, count, cupsOptions, IPP_TAG_OPERATION);
    cupsEncodeOptions2(request, count, cupsOptions, IPP_TAG_JOB);
    cupsFreeOptions(count, cupsOptions);
    const QByteArray resource = "/printers/" + name;
    ipp_t* response = cupsDoFileRequest(service.http(), request, resource.constData(), QFile::encodeName(file).constData());
    sent.status = response ? ippGetStatusCode(response) : cupsLastError();
    sent.answered = !noAnswer(sent.status);
    if (response)
        if (ipp_attribute_t* a = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)) sent.job = ippGetInteger(a, 0);
    ippDelete(response);
    return sent;
}

// What checking a queue before its job found.
struct Before {
    QString reason;  // not empty: the job cannot go (why)
    int lastJob = 0;  // this user's newest job on the queue then
};

// What sending the job and looking at it after found.
struct After {
    bool printed = false;
    QString reason;
    QString note;
};

class CupsPrint final : public IPrintSystem {
public:
    PrinterList printers() override
    {
        const Where where = here();
        return whileRepainting<PrinterList>([where] {
            PrinterList list;
            const Service service(where);
            if (service.noneHere()) {
                // No scheduler on this desktop: no printer, which is not a failure.
                list.noService = true;
                return list;
            }
            if (!service.http() || !service.answers()) {
                list.error = noAnswerText();
                return list;
            }
            cups_dest_t* dests = nullptr;
            const int n = cupsGetDests2(service.http(), &dests);
            const ipp_status_t status = cupsLastError();
            for (int i = 0; i < n; ++i) {
                if (dests[i].instance) continue;  // an instance prints on its queue
                const QString name = QString::fromUtf8(dests[i].name);
                list.names << name;
                if (dests[i].is_default) list.defaultPrinter = name;
            }
            cupsFreeDests(n, dests);
            if (list.names.isEmpty() && failed(status) && status != IPP_STATUS_ERROR_NOT_FOUND)
                list.error = statusReason(status);
            return list;
        });
    }

    bool print(const QString& queue, QPrinter* printer, const std::function<bool()>& paint, QString* reason,
               QString* note) override
    {
        if (note) note->clear();
        // An instance ("Office/draft") prints on its queue.
        const QByteArray name = queue.section(QLatin1Char('/'), 0, 0).toUtf8();
        auto fail = [reason](const QString& why) {
            if (reason) *reason = why;
            return false;
        };
        const Where where = here();
        // A queue that cannot take the job is told before the pages are drawn,
        // and before Qt, which asks the service without a time limit, is reached.
        const Before before = whileRepainting<Before>([&] {
            Before b;
            const Service service(where);
            if (!service.http()) {
                b.reason = service.unreachable();
                return b;
            }
            const QueueState q = queueState(service, name);
            if (!q.found || !q.accepting) {
                b.reason = failureReason(q, q.status);
                return b;
            }
            QList<Job> jobs;
            if (!jobsOf(service, name, CUPS_WHICHJOBS_ALL, &jobs)) b.reason = noAnswerText();
            for (const Job& j : jobs) b.lastJob = std::max(b.lastJob, j.id);
            return b;
        });
        if (!before.reason.isEmpty()) return fail(before.reason);

        printer->setOutputFileName(QString());
        printer->setPrinterName(queue);
        // Qt takes only a queue it knows: one gone since the check above would
        // leave the pages going elsewhere.
        if (printer->outputFormat() != QPrinter::NativeFormat || printer->printerName() != queue)
            return fail(statusReason(IPP_STATUS_ERROR_NOT_FOUND));

        // The pages are drawn by Qt's engine for this printer into a file of
        // ours (a name without ".pdf" keeps the printer's own engine and
        // settings), and sent from there over a connection of ours: Qt would
        // send them over CUPS's default one, which waits minutes on a
        // scheduler that takes the job and never answers.
        const QTemporaryDir dir;
        if (!dir.isValid()) return fail(QStringLiteral("인쇄 작업을 만들지 못했습니다. 임시 폴더에 쓸 수 없습니다."));
        const QString file = dir.filePath(QStringLiteral("job"));
        printer->setOutputFileName(file);
        const bool painted = paint();
        printer->setOutputFileName(QString());
        if (!painted) return fail(QStringLiteral("인쇄 작업을 만들지 못했습니다."));
        const JobOptions options = jobOptions(printer);
        const QByteArray title = printer->docName().toUtf8();

        const After after = whileRepainting<After>([&] {
            After a;
            Sent sent;
            {
                const Service service(where);
                sent = sendJob(service, name, title, file, options);
            }
            const Service service(where);
            if (!sent.answered) {
                // The job may have reached the queue without its answer: it
                // is taken back, unless it printed already.
                a.reason = noAnswerText();
                QList<Job> jobs;
                if (!jobsOf(service, name, CUPS_WHICHJOBS_ALL, &jobs)) {
                    a.reason += QStringLiteral("\r\n인쇄 서비스가 다시 응답하면 이 인쇄가 나올 수도 있습니다. "
                                               "프린터의 인쇄 대기열을 확인한 뒤 다시 인쇄하십시오.");
                    return a;
                }
                for (const Job& j : jobs) {
                    if (j.id <= before.lastJob || j.title != title) continue;
                    if (j.state == IPP_JSTATE_COMPLETED) {
                        a.printed = true;
                        return a;
                    }
                    if (j.state < IPP_JSTATE_CANCELED) cupsCancelJob2(service.http(), name.constData(), j.id, 0);
                }
                return a;
            }
            const QueueState q = queueState(service, name);
            if (failed(sent.status)) {
                a.reason = failureReason(q, sent.status);
                return a;
            }
            QList<Job> jobs;
            if (!jobsOf(service, name, CUPS_WHICHJOBS_ALL, &jobs)) {
                a.reason = noAnswerText();
                return a;
            }
            const Job* job = nullptr;
            for (const Job& j : jobs)
                if (j.id == sent.job) job = &j;
            // A job done at once is gone from a queue that keeps no history:
            // with the queue as it was, it was printed; gone with its queue, not.
            if (!job && (!q.found || !q.accepting || noAnswer(q.status))) {
                a.reason = failureReason(q, sent.status);
                return a;
            }
            // The queue's own word on its state, where it has one.
            const QString said =
                q.message.isEmpty() ? QString() : QStringLiteral("\r\n프린터의 상태: ") + q.message;
            if (job && (job->state == IPP_JSTATE_ABORTED || job->state == IPP_JSTATE_CANCELED)) {
                a.reason = QStringLiteral("프린터가 인쇄 작업을 중단했습니다.") + said;
                return a;
            }
            a.printed = true;
            if (q.stopped)
                a.note = QStringLiteral("프린터 \"%1\"이(가) 멈춰 있어 인쇄 작업이 대기열에서 기다립니다. "
                                        "프린터를 다시 켜면 인쇄됩니다.")
                             .arg(queue)
                         + said;
            return a;
        });
        if (!after.printed) return fail(after.reason);
        if (note) *note = after.note;
        return true;
    }
};

}  // namespace

IPrintSystem& CupsPrintSystem()
{
    static CupsPrint system;
    return system;
}

}  // namespace seam
