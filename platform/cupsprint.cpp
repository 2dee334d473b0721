#include "cupsprint.h"

#include <QFileInfo>
#include <QPrinter>

#include <cups/cups.h>

namespace seam {
namespace {

// How long the print service may take over one question before it counts as
// not answering: CUPS's own default connection waits minutes on a frozen
// scheduler, with the program unable to repaint.
constexpr int kAnswerMs = 2500;

QString noAnswerText()
{
    return QStringLiteral("인쇄 서비스(CUPS)가 응답하지 않습니다. 인쇄 서비스가 멈춰 있거나 연결할 수 없습니다. "
                          "잠시 후 다시 인쇄하거나 관리자에게 인쇄 서비스를 확인해 달라고 하십시오.");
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

// No scheduler on this machine and no other server named: a desktop without
// printing, which has no printer rather than a print service that failed.
bool noPrintServiceHere()
{
    const QString server = QString::fromLocal8Bit(cupsServer());
    const bool local = server.startsWith(QLatin1Char('/')) || server == QLatin1String("localhost")
                       || server.startsWith(QLatin1String("localhost:"));
    return local && !QFileInfo::exists(QStringLiteral("/usr/sbin/cupsd"))
           && !QFileInfo::exists(QStringLiteral("/usr/local/sbin/cupsd"));
}

// A connection to the print service on which every wait ends after kAnswerMs.
class Service {
public:
    Service()
        : http_(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kAnswerMs, nullptr))
    {
        // The callback's 0 ends the wait rather than waiting on.
        if (http_) httpSetTimeout(http_, kAnswerMs / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
    }
    ~Service()
    {
        if (http_) httpClose(http_);
    }
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;
    http_t* http() const { return http_; }
    // Whether the service answers at all: one small question first, so that a
    // hung scheduler costs one wait rather than one per request of a CUPS call.
    bool answers() const
    {
        if (!http_) return false;
        ipp_t* response = cupsDoRequest(http_, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
        ippDelete(response);
        return !noAnswer(cupsLastError());
    }

private:
    http_t* http_;
};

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
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     name.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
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

// This user's newest job on the queue: its id (0: none) and state; false when
// the service did not answer.
bool newestJob(const Service& service, const QByteArray& name, int* id, ipp_jstate_t* state)
{
    *id = 0;
    if (!service.http()) return false;
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(service.http(), &jobs, name.constData(), 1, CUPS_WHICHJOBS_ALL);
    if (n <= 0 && noAnswer(cupsLastError())) return false;
    for (int i = 0; i < n; ++i)
        if (jobs[i].id > *id) {
            *id = jobs[i].id;
            if (state) *state = jobs[i].state;
        }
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

class CupsPrint final : public IPrintSystem {
public:
    QStringList printers(QString* defaultPrinter, QString* error) override
    {
        if (defaultPrinter) defaultPrinter->clear();
        if (error) error->clear();
        const Service service;
        if (!service.http() || !service.answers()) {
            if (error && (service.http() || !noPrintServiceHere())) *error = noAnswerText();
            return {};
        }
        cups_dest_t* dests = nullptr;
        const int n = cupsGetDests2(service.http(), &dests);
        const ipp_status_t status = cupsLastError();
        QStringList names;
        for (int i = 0; i < n; ++i) {
            if (dests[i].instance) continue;  // an instance prints on its queue
            const QString name = QString::fromUtf8(dests[i].name);
            names << name;
            if (dests[i].is_default && defaultPrinter) *defaultPrinter = name;
        }
        cupsFreeDests(n, dests);
        if (names.isEmpty() && failed(status) && status != IPP_STATUS_ERROR_NOT_FOUND && error)
            *error = statusReason(status);
        return names;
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
        // A queue that cannot take the job is told before the pages are drawn,
        // and before Qt, which asks the service without a time limit, is reached.
        int lastJob = 0;
        {
            const Service service;
            const QueueState before = queueState(service, name);
            if (!before.found || !before.accepting) return fail(failureReason(before, before.status));
            if (!newestJob(service, name, &lastJob, nullptr)) return fail(noAnswerText());
        }
        printer->setOutputFileName(QString());
        printer->setPrinterName(queue);
        // Qt takes only a queue it knows: one gone since the check above would
        // leave the pages going elsewhere.
        if (printer->outputFormat() != QPrinter::NativeFormat || printer->printerName() != queue)
            return fail(statusReason(IPP_STATUS_ERROR_NOT_FOUND));

        if (!paint()) return fail(QStringLiteral("인쇄 작업을 만들지 못했습니다."));
        // Qt hands the job to CUPS as the painter ends and keeps no word of its
        // answer: the answer is CUPS's last status, and the job must be there.
        const ipp_status_t sent = cupsLastError();
        const Service service;
        const QueueState after = queueState(service, name);
        if (failed(sent)) return fail(failureReason(after, sent));
        ipp_jstate_t state = IPP_JSTATE_PENDING;
        int job = 0;
        if (!newestJob(service, name, &job, &state)) return fail(noAnswerText());
        // A job done at once is gone from a queue that keeps no history: with
        // no error from the submission and the queue as it was, it was printed.
        if (job <= lastJob && (!after.found || !after.accepting || noAnswer(after.status)))
            return fail(failureReason(after, sent));
        // The queue's own word on its state, where it has one.
        const QString said = after.message.isEmpty() ? QString()
                                                     : QStringLiteral("\r\n프린터의 상태: ") + after.message;
        if (job > lastJob && (state == IPP_JSTATE_ABORTED || state == IPP_JSTATE_CANCELED))
            return fail(QStringLiteral("프린터가 인쇄 작업을 중단했습니다.") + said);
        if (after.stopped && note)
            *note = QStringLiteral("프린터 \"%1\"이(가) 멈춰 있어 인쇄 작업이 대기열에서 기다립니다. "
                                   "프린터를 다시 켜면 인쇄됩니다.")
                        .arg(queue)
                    + said;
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
