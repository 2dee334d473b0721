#include "cupsprint.h"

#include <QFileInfo>

#include <cups/cups.h>

namespace seam {
namespace {

// What a status of the print service means for the clerk.
QString statusReason(ipp_status_t status, const QString& detail)
{
    switch (status) {
    case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS:
        return QStringLiteral("프린터가 인쇄 작업을 받지 않도록 설정되어 있습니다.");
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("프린터가 없습니다. 삭제되었거나 이름이 바뀌었습니다.");
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return QStringLiteral("인쇄 서비스(CUPS)가 응답하지 않습니다. 인쇄 서비스가 멈춰 있거나 연결할 수 없습니다.");
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return QStringLiteral("이 프린터에 인쇄할 권한이 없습니다.");
    case IPP_STATUS_ERROR_BUSY:
    case IPP_STATUS_ERROR_TEMPORARY:
        return QStringLiteral("프린터가 지금 작업을 받을 수 없습니다. 잠시 후 다시 인쇄하십시오.");
    default:
        return QStringLiteral("인쇄 서비스가 인쇄 작업을 받지 못했습니다.")
               + (detail.isEmpty() ? QString() : QStringLiteral(" (") + detail + QLatin1Char(')'));
    }
}

QString lastDetail()
{
    const char* s = cupsLastErrorString();
    return s ? QString::fromLocal8Bit(s) : QString();
}

// The print service could not be asked at all (as opposed to an answer of "none").
bool serviceFailed(ipp_status_t status)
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

struct QueueState {
    bool found = false;
    bool accepting = true;
    bool stopped = false;
    QString message;  // the queue's own word on its state
};

QueueState queueState(const QByteArray& name, ipp_status_t* status)
{
    QueueState q;
    cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    *status = cupsLastError();
    if (!d) return q;
    q.found = true;
    const char* acc = cupsGetOption("printer-is-accepting-jobs", d->num_options, d->options);
    q.accepting = !acc || qstrcmp(acc, "false") != 0;
    const char* st = cupsGetOption("printer-state", d->num_options, d->options);
    q.stopped = st && qstrcmp(st, "5") == 0;  // IPP_PSTATE_STOPPED
    const char* msg = cupsGetOption("printer-state-message", d->num_options, d->options);
    if (msg) q.message = QString::fromUtf8(msg).trimmed();
    cupsFreeDests(1, d);
    return q;
}

// Whether the print service cannot be reached: a queue asked of a service
// that is down reads as a queue that does not exist.
bool serviceDown()
{
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (!http) return true;
    httpClose(http);
    return false;
}

// Why a job did not reach the queue, as the service and the queue are now;
// the submission's own status where they show nothing wrong.
QString failureReason(const QByteArray& name, ipp_status_t status, const QString& detail)
{
    if (serviceDown()) return statusReason(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE, QString());
    ipp_status_t asked = IPP_STATUS_OK;
    const QueueState q = queueState(name, &asked);
    if (!q.found) return statusReason(IPP_STATUS_ERROR_NOT_FOUND, QString());
    if (!q.accepting) return statusReason(IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS, QString());
    return statusReason(status, detail);
}

// This user's newest job on the queue: its id (0: none) and state.
int newestJob(const QByteArray& name, ipp_jstate_t* state)
{
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, name.constData(), 1, CUPS_WHICHJOBS_ALL);
    int id = 0;
    for (int i = 0; i < n; ++i)
        if (jobs[i].id > id) {
            id = jobs[i].id;
            if (state) *state = jobs[i].state;
        }
    if (n > 0) cupsFreeJobs(n, jobs);
    return id;
}

class CupsPrint final : public IPrintSystem {
public:
    QStringList printers(QString* defaultPrinter, QString* error) override
    {
        if (defaultPrinter) defaultPrinter->clear();
        if (error) error->clear();
        cups_dest_t* dests = nullptr;
        const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        const ipp_status_t status = cupsLastError();
        QStringList names;
        for (int i = 0; i < n; ++i) {
            if (dests[i].instance) continue;  // an instance prints on its queue
            const QString name = QString::fromUtf8(dests[i].name);
            names << name;
            if (dests[i].is_default && defaultPrinter) *defaultPrinter = name;
        }
        cupsFreeDests(n, dests);
        if (names.isEmpty() && serviceFailed(status) && error && !noPrintServiceHere()) *error = statusReason(status, lastDetail());
        return names;
    }

    bool print(const QString& queue, QPrinter*, const std::function<bool()>& paint, QString* reason,
               QString* note) override
    {
        if (note) note->clear();
        // An instance ("Office/draft") prints on its queue.
        const QByteArray name = queue.section(QLatin1Char('/'), 0, 0).toUtf8();
        auto fail = [reason](const QString& why) {
            if (reason) *reason = why;
            return false;
        };
        // A queue that cannot take the job is told before the pages are drawn.
        ipp_status_t status = IPP_STATUS_OK;
        const QueueState before = queueState(name, &status);
        if (!before.found || !before.accepting) return fail(failureReason(name, status, lastDetail()));
        const int lastJob = newestJob(name, nullptr);

        if (!paint()) return fail(QStringLiteral("인쇄 작업을 만들지 못했습니다."));
        // Qt hands the job to CUPS as the painter ends and keeps no word of its
        // answer: the answer is CUPS's last status, and the job must be there.
        const ipp_status_t sent = cupsLastError();
        const QString sentDetail = lastDetail();
        ipp_jstate_t state = IPP_JSTATE_PENDING;
        const int job = newestJob(name, &state);
        if (job <= lastJob) {
            // A job done at once is gone from a queue that keeps no history: with
            // no error from the submission and the queue as it was, it was printed.
            ipp_status_t asked = IPP_STATUS_OK;
            const QueueState now = sent > IPP_STATUS_OK_EVENTS_COMPLETE ? QueueState{} : queueState(name, &asked);
            if (!now.found || !now.accepting || serviceDown()) return fail(failureReason(name, sent, sentDetail));
        }
        ipp_status_t s = IPP_STATUS_OK;
        const QueueState after = queueState(name, &s);
        // The queue's own word on its state, where it has one.
        const QString said = after.message.isEmpty() ? QString() : QStringLiteral(" (") + after.message + QLatin1Char(')');
        if (job > lastJob && (state == IPP_JSTATE_ABORTED || state == IPP_JSTATE_CANCELED))
            return fail(QStringLiteral("프린터가 인쇄 작업을 중단했습니다.") + said);
        if (after.stopped && note)
            *note = QStringLiteral("프린터가 멈춰 있어 인쇄 작업이 대기열에서 기다립니다. 프린터를 다시 켜면 인쇄됩니다.") + said;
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
