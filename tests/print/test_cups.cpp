// Printing through the real CUPS print system: a private cupsd on the loopback
// (a free port, its configuration, spool, cache and state in a temporary
// folder, queues printing to /dev/null), started and stopped by each test, and
// changed meanwhile with the CUPS tools as an administrator would.
#include "cupsprint.h"
#include "fakeseams.h"
#include "fppreview.h"
#include "freeport.h"
#include "frmspprint_preview.h"
#include "frmspprint_printdlg.h"
#include "memorysource.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cups/cups.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

QString cupsdProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
}

// A scheduler of the test's own; this process's CUPS calls (Qt's included) go to it.
class PrivateCupsd {
public:
    ~PrivateCupsd() { stop(); }

    // Starts cupsd with the lines added to its configuration and waits until it answers.
    bool start(const QString& extraConf = QString())
    {
        const QString d = dir_.path();
        for (const char* sub : {"tmp", "spool", "cache", "state", "log"}) QDir(d).mkpath(QString::fromLatin1(sub));
        // cupsd, when root, runs the jobs as lp, which must reach the spool.
        QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup
                                     | QFile::ExeOther);
        port_ = FreeLoopbackPort();
        if (port_ <= 0) return false;
        const QString conf = QStringLiteral(
                                 "Listen 127.0.0.1:%1\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                 "LogLevel info\nPreserveJobHistory Yes\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n  </Limit>\n"
                                 "</Policy>\n")
                                 .arg(port_)
                             + extraConf;
        const QString files = QStringLiteral(
                                  "ServerRoot %1\nTempDir %1/tmp\nRequestRoot %1/spool\nCacheDir %1/cache\n"
                                  "StateDir %1/state\nErrorLog %1/log/error_log\nAccessLog %1/log/access_log\n"
                                  "PageLog %1/log/page_log\nPrintcap %1/printcap\nFileDevice Yes\n")
                                  .arg(d);
        if (!write(d + QStringLiteral("/cupsd.conf"), conf) || !write(d + QStringLiteral("/cups-files.conf"), files))
            return false;
        proc_.setProgram(cupsdProgram());
        proc_.setArguments({QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/cupsd.conf"),
                            QStringLiteral("-s"), d + QStringLiteral("/cups-files.conf")});
        proc_.setStandardOutputFile(d + QStringLiteral("/log/stdout"));
        proc_.setStandardErrorFile(d + QStringLiteral("/log/stdout"));
        // Ended with the test even when the test itself is killed (a frozen cupsd too).
        proc_.setChildProcessModifier([] {
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
        });
        proc_.start();
        if (!proc_.waitForStarted(5000)) return false;
        server_ = QStringLiteral("127.0.0.1:%1").arg(port_).toUtf8();
        cupsSetServer(server_.constData());
        QDeadlineTimer deadline(60000);
        QString said;
        while (tool(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &said) != 0
               || !said.contains(QStringLiteral("scheduler is running"))) {
            if (deadline.hasExpired() || proc_.state() == QProcess::NotRunning) return false;
            QTest::qWait(100);
        }
        return true;
    }

    void stop()
    {
        cupsSetServer(nullptr);
        if (proc_.state() == QProcess::NotRunning) return;
        const pid_t pid = pid_t(proc_.processId());
        kill(-pid, SIGCONT);
        kill(-pid, SIGTERM);
        if (!proc_.waitForFinished(5000)) {
            kill(-pid, SIGKILL);
            proc_.waitForFinished(2000);
        }
        cupsSetServer(nullptr);
    }

    // The scheduler ends (as "systemctl stop cups" ends it): its port refuses
    // connections, and this process still asks there.
    void halt()
    {
        if (proc_.state() == QProcess::NotRunning) return;
        const pid_t pid = pid_t(proc_.processId());
        kill(-pid, SIGKILL);
        proc_.waitForFinished(5000);
    }

    // No scheduler was ever started: this process asks on a port nobody listens on.
    bool pointAtNothing()
    {
        port_ = FreeLoopbackPort();
        server_ = QStringLiteral("127.0.0.1:%1").arg(port_).toUtf8();
        cupsSetServer(server_.constData());
        return port_ > 0;
    }

    int port() const { return port_; }
    // This process's questions go to server (host:port) from now on; the tools' still here.
    void askThrough(const QByteArray& server)
    {
        asked_ = server;
        cupsSetServer(asked_.constData());
    }

    // The scheduler stops answering (and answers again).
    void freeze() { kill(pid_t(proc_.processId()), SIGSTOP); }
    void thaw() { kill(pid_t(proc_.processId()), SIGCONT); }

    // Runs a CUPS tool (lpadmin, cupsreject, ...) against this scheduler; its exit code.
    int tool(const QString& program, const QStringList& args, QString* output = nullptr) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), QString::fromUtf8(server_));
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished(1000);
            return -1;
        }
        if (output) *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // A queue printing to nothing.
    bool addQueue(const QString& name)
    {
        return tool(QStringLiteral("lpadmin"),
                    {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("file:///dev/null")})
               == 0;
    }

    // The titles of the jobs a queue got, finished ones too, oldest first.
    QStringList jobTitles(const QString& queue) const
    {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        QList<QPair<int, QString>> list;
        for (int i = 0; i < n; ++i) list << qMakePair(jobs[i].id, QString::fromUtf8(jobs[i].title));
        if (n > 0) cupsFreeJobs(n, jobs);
        std::sort(list.begin(), list.end());
        QStringList titles;
        for (const auto& j : list) titles << j.second;
        return titles;
    }

private:
    static bool write(const QString& path, const QString& text)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) > 0;
    }
    QTemporaryDir dir_;
    QProcess proc_;
    int port_ = 0;
    QByteArray server_;
    QByteArray asked_;
};

// Stands between this process and the scheduler on the loopback and passes
// everything on, except the answer to a job's request (Print-Job, the first
// request of its connection): that answer is withheld for good (a scheduler
// that takes the job and never answers), or passed on only after an action
// run as it arrives (the queue changed between the job and the next question).
class JobProxy {
public:
    JobProxy(int schedulerPort, std::function<void()> beforeAnswer = {})
        : target_(schedulerPort), beforeAnswer_(std::move(beforeAnswer))
    {
    }
    // A withheld answer ends with its connection this long after the job's
    // request, so a client that would wait on it for good ends too (set before start).
    void hangUpAfter(int ms) { hangUpMs_ = ms; }
    ~JobProxy()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listen_ >= 0) close(listen_);
    }
    JobProxy(const JobProxy&) = delete;
    JobProxy& operator=(const JobProxy&) = delete;

    bool start()
    {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
            || getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || listen(listen_, 64) != 0)
            return false;
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { run(); });
        return true;
    }
    QByteArray server() const { return QStringLiteral("127.0.0.1:%1").arg(port_).toUtf8(); }
    int jobsSeen() const { return jobs_; }

private:
    struct Pair {
        int client = -1, server = -1;
        QByteArray request;     // the first request's start, until its operation is known
        bool decided = false;   // whether it is a job's request is known
        bool job = false;
        QByteArray answer;      // the job's answer so far (after "100 Continue")
        bool acted = false;
        std::chrono::steady_clock::time_point jobSeen;
    };
    static bool sendAll(int fd, const char* p, qsizetype n)
    {
        while (n > 0) {
            const ssize_t w = ::send(fd, p, size_t(n), MSG_NOSIGNAL);
            if (w <= 0) return false;
            p += w;
            n -= w;
        }
        return true;
    }
    void run()
    {
        std::vector<Pair> pairs;
        while (!stop_) {
            if (hangUpMs_ > 0 && !beforeAnswer_) {
                const auto now = std::chrono::steady_clock::now();
                std::erase_if(pairs, [&](const Pair& p) {
                    if (!p.job || now - p.jobSeen < std::chrono::milliseconds(hangUpMs_)) return false;
                    close(p.client);
                    close(p.server);
                    return true;
                });
            }
            std::vector<pollfd> fds{{listen_, POLLIN, 0}};
            for (const Pair& p : pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            if (poll(fds.data(), fds.size(), 50) <= 0) continue;
            const size_t polled = pairs.size();  // a connection accepted now is read next time round
            if (fds[0].revents & POLLIN) {
                const int c = accept(listen_, nullptr, nullptr);
                const int s = socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                a.sin_port = htons(quint16(target_));
                if (c >= 0 && s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                    Pair p;
                    p.client = c;
                    p.server = s;
                    pairs.push_back(p);
                } else {
                    if (c >= 0) close(c);
                    if (s >= 0) close(s);
                }
            }
            std::vector<Pair> kept;
            for (size_t i = 0; i < pairs.size(); ++i) {
                Pair& p = pairs[i];
                bool open = true;
                if (i >= polled) {
                    kept.push_back(p);
                    continue;
                }
                char buf[65536];
                if (fds[1 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::recv(p.client, buf, sizeof buf, 0);
                    if (n <= 0) open = false;
                    else {
                        if (!p.decided) {
                            p.request.append(buf, n);
                            const qsizetype end = p.request.indexOf("\r\n\r\n");
                            // The IPP body: version (2 bytes), operation (2 bytes).
                            if (end >= 0 && p.request.size() >= end + 8) {
                                const int op = (uchar(p.request[end + 6]) << 8) | uchar(p.request[end + 7]);
                                p.job = op == IPP_OP_PRINT_JOB;
                                p.decided = true;
                                if (p.job) {
                                    ++jobs_;
                                    p.jobSeen = std::chrono::steady_clock::now();
                                }
                            }
                        }
                        open = sendAll(p.server, buf, n);
                    }
                }
                if (open && (fds[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR))) {
                    const ssize_t n = ::recv(p.server, buf, sizeof buf, 0);
                    if (n <= 0) open = false;
                    else if (!p.job) open = sendAll(p.client, buf, n);
                    else if (beforeAnswer_) open = passAnswer(p, buf, n);
                    // else withheld
                }
                if (open) kept.push_back(p);
                else {
                    close(p.client);
                    close(p.server);
                }
            }
            pairs.swap(kept);
        }
        for (const Pair& p : pairs) {
            close(p.client);
            close(p.server);
        }
    }
    // "100 Continue" goes on at once; the answer itself after the action.
    bool passAnswer(Pair& p, const char* buf, ssize_t n)
    {
        if (p.acted) return sendAll(p.client, buf, n);
        p.answer.append(buf, n);
        for (;;) {
            if (p.answer.startsWith("HTTP/1.1 100")) {
                const qsizetype end = p.answer.indexOf("\r\n\r\n");
                if (end < 0) return true;
                if (!sendAll(p.client, p.answer.constData(), end + 4)) return false;
                p.answer.remove(0, end + 4);
                continue;
            }
            if (p.answer.size() < 12) return true;
            beforeAnswer_();
            p.acted = true;
            return sendAll(p.client, p.answer.constData(), p.answer.size());
        }
    }
    int target_;
    std::function<void()> beforeAnswer_;
    int hangUpMs_ = 0;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> jobs_{0};
    std::thread thread_;
};

// Counts its paintings; shown while a test waits on the print service.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// The text of a PDF file as pdftotext reads it.
QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}


bool hasLatinWord(const QString& s)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{4,}"));
    // Printer names and CUPS's own name are the only Latin the boxes may hold.
    QString rest = s;
    for (const char* allowed : {"Office", "Second", "CUPS"}) rest.remove(QString::fromLatin1(allowed));
    return word.match(rest).hasMatch();
}

}  // namespace

class TestCups : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusedAsItIsSent();
    void printsOnTheDefaultQueue();
    void shownPrinterDeleted();
    void frozenSchedulerAnswered_data();
    void frozenSchedulerAnswered();
    void stoppedPrinterNamedWithItsReason();
    void tooLargeJobSaid();
    void cancelledSetupLeavesWhatItShowed();
    void noSchedulerSavesPdf_data();
    void noSchedulerSavesPdf();
    void frozenSchedulerSetupChoosesPdf();
    void jobNeverAnsweredIsTakenBack();
    void jobGoneWithItsQueue();
    void deletedDefaultShowsWherePrintGoes_data();
    void deletedDefaultShowsWherePrintGoes();

private:
    // Opens the preview of a small report titled title and, in the print
    // window, runs inDialog; returns whether the preview closed (a print done).
    bool printThroughWindow(const QString& title, const std::function<void(FrmSPPrint_PrintDlg*)>& inDialog);
    TestEnv* env = nullptr;
    PrivateCupsd* cupsd = nullptr;
    seam::ScopedBindings* cups = nullptr;
};

void TestCups::initTestCase()
{
    if (cupsdProgram().isEmpty())
        QSKIP("cupsd is not installed (Debian package cups): no real print service to test against");
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
}

void TestCups::init()
{
    env = new TestEnv;
    seam::Bindings b;
    b.printSystem = &seam::CupsPrintSystem();
    cups = new seam::ScopedBindings(b);
    CreateGlobalPreview();
    g_oPreview->SetAppName(QStringLiteral("로벤장부II"));
    cupsd = new PrivateCupsd;
}

void TestCups::cleanup()
{
    delete cupsd;  // stopped first: Qt's printer dialog and printers must not wait on it
    cupsd = nullptr;
    ReleaseGlobalPreview();
    PrintState() = SpreadPrintState{};
    delete cups;
    delete env;
}

bool TestCups::printThroughWindow(const QString& title, const std::function<void(FrmSPPrint_PrintDlg*)>& inDialog)
{
    bool closed = false;
    env->modal.push([&](QDialog* d) {
        auto* w = qobject_cast<FrmSPPrint_Preview*>(d);
        w->ToolbarClick(FrmSPPrint_Preview::BtnPrint);
        closed = w->result() == QDialog::Accepted;
        return w->result();
    });
    env->modal.push([&](QDialog* d) {
        auto* dlg = qobject_cast<FrmSPPrint_PrintDlg*>(d);
        inDialog(dlg);
        return dlg->result();
    });
    MemoryGrid g = RowsGrid(3);
    g_oPreview->SpreadPreview(&g, QStringLiteral("FR22015"), title, QString(), QString(), 1, 0.3, 0.3, 0.5, 0.5, true,
                              1, QString());
    return closed;
}

// A queue made to refuse jobs while the pages are drawn: the job Qt hands over
// is refused, and the print says so rather than reporting it printed.
void TestCups::refusedAsItIsSent()
{
    QVERIFY(cupsd->start());
    QVERIFY(cupsd->addQueue(QStringLiteral("Office")));
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("거절"));
    QString reason, note;
    const bool ok = seam::CupsPrintSystem().print(
        QStringLiteral("Office"), &printer,
        [&] {
            if (cupsd->tool(QStringLiteral("cupsreject"), {QStringLiteral("Office")}) != 0) return false;
            QPainter p;
            if (!p.begin(&printer)) return false;
            p.drawText(100, 100, QStringLiteral("쪽"));
            return p.end();
        },
        &reason, &note);
    QVERIFY(!ok);
    QCOMPARE(reason, QStringLiteral("프린터가 인쇄 작업을 받지 않도록 설정되어 있습니다."));
    QVERIFY(cupsd->jobTitles(QStringLiteral("Office")).isEmpty());
}

// With several queues the print goes to the desktop's default, not to the first listed.
void TestCups::printsOnTheDefaultQueue()
{
    QVERIFY(cupsd->start());
    for (const char* q : {"Office", "Second", "Third"}) QVERIFY(cupsd->addQueue(QString::fromLatin1(q)));
    QCOMPARE(cupsd->tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Second")}), 0);
    const bool closed = printThroughWindow(QStringLiteral("기본프린터"), [](FrmSPPrint_PrintDlg* dlg) {
        dlg->printButton()->click();
    });
    QVERIFY2(env->messages.shown.isEmpty(), qPrintable(env->messages.last()));
    QVERIFY(closed);
    QCOMPARE(cupsd->jobTitles(QStringLiteral("Second")), QStringList{QStringLiteral("기본프린터")});
    QVERIFY(cupsd->jobTitles(QStringLiteral("Office")).isEmpty());
    QVERIFY(cupsd->jobTitles(QStringLiteral("Third")).isEmpty());
}

// The print window opened on the default printer, 프린터 설정 showed it and
// was cancelled, then the printer was deleted: 인쇄 fails naming it, prints on
// no other queue, and the preview stays open.
void TestCups::shownPrinterDeleted()
{
    QVERIFY(cupsd->start());
    for (const char* q : {"Office", "Second"}) QVERIFY(cupsd->addQueue(QString::fromLatin1(q)));
    QCOMPARE(cupsd->tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Office")}), 0);
    QString shown;
    bool dialogOpen = false;
    const bool closed = printThroughWindow(QStringLiteral("삭제"), [&](FrmSPPrint_PrintDlg* dlg) {
        env->modal.scripts.push_front([&](QDialog* d) {
            if (auto* box = d->findChild<QComboBox*>(QStringLiteral("printers"))) shown = box->currentText();
            return int(QDialog::Rejected);
        });
        dlg->printerButton()->click();
        cupsd->tool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QStringLiteral("Office")});
        dlg->printButton()->click();
        dialogOpen = dlg->result() != QDialog::Accepted;
    });
    QCOMPARE(shown, QStringLiteral("Office"));
    QVERIFY(!closed);
    QVERIFY(dialogOpen);
    QVERIFY(cupsd->jobTitles(QStringLiteral("Second")).isEmpty());
    QCOMPARE(env->messages.shown.size(), 1);
    QCOMPARE(env->messages.last(), QStringLiteral("프린터 \"Office\"에 인쇄하지 못했습니다.\r\n"
                                                  "프린터가 없습니다. 삭제되었거나 이름이 바뀌었습니다. "
                                                  "프린터 설정에서 인쇄할 프린터를 고르십시오."));
}

void TestCups::frozenSchedulerAnswered_data()
{
    QTest::addColumn<bool>("beforePreview");  // frozen before the preview opens, else while the print window is open
    QTest::addColumn<QString>("chosen");      // confirmed in 프린터 설정 before the freeze; "": none
    QTest::addColumn<bool>("setup");          // 프린터 설정 clicked, else 인쇄
    QTest::addColumn<QString>("said");
    QTest::newRow("frozen while the print window is open")
        << false << QString() << false << QStringLiteral("프린터 \"Office\"에 인쇄하지 못했습니다.");
    QTest::newRow("another printer chosen, then frozen")
        << false << QStringLiteral("Second") << false << QStringLiteral("프린터 \"Second\"에 인쇄하지 못했습니다.");
    QTest::newRow("frozen before the preview") << true << QString() << false << QStringLiteral("인쇄하지 못했습니다.");
    QTest::newRow("printer setup while frozen")
        << false << QString() << true
        << QStringLiteral("프린터 설정을 열지 못했습니다. 인쇄할 곳은 그대로 프린터 \"Office\"입니다.");
    QTest::newRow("printer setup while frozen, another printer chosen")
        << false << QStringLiteral("Second") << true
        << QStringLiteral("프린터 설정을 열지 못했습니다. 인쇄할 곳은 그대로 프린터 \"Second\"입니다.");
}

// A scheduler that stops answering is answered within seconds, under the wait
// cursor, in Korean: the service does not answer, where the print was going;
// the preview stays open. Each wait of seconds is told on the floating notice
// while it lasts (the print window's opening too).
void TestCups::frozenSchedulerAnswered()
{
    QFETCH(bool, beforePreview);
    QFETCH(QString, chosen);
    QFETCH(bool, setup);
    QFETCH(QString, said);
    QVERIFY(cupsd->start());
    for (const char* q : {"Office", "Second"}) QVERIFY(cupsd->addQueue(QString::fromLatin1(q)));
    QCOMPARE(cupsd->tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Office")}), 0);
    if (beforePreview) cupsd->freeze();
    QElapsedTimer timer;
    timer.start();
    qint64 printMs = -1;
    QStringList noticesAtOpen;
    int withdrawnAtOpen = -1;
    const bool closed = printThroughWindow(QStringLiteral("멈춤"), [&](FrmSPPrint_PrintDlg* dlg) {
        noticesAtOpen = env->notice.shown;
        withdrawnAtOpen = env->notice.withdrawn;
        if (!chosen.isEmpty()) {
            env->modal.scripts.push_front([&](QDialog* d) {
                auto* pd = qobject_cast<QPrintDialog*>(d);
                pd->show();
                auto* box = d->findChild<QComboBox*>(QStringLiteral("printers"));
                box->setCurrentIndex(box->findText(chosen));
                pd->accept();
                pd->hide();
                return int(QDialog::Accepted);
            });
            dlg->printerButton()->click();
        }
        if (!beforePreview) cupsd->freeze();
        QElapsedTimer click;
        click.start();
        (setup ? dlg->printerButton() : dlg->printButton())->click();
        printMs = click.elapsed();
    });
    const qint64 totalMs = timer.elapsed();
    cupsd->thaw();
    QVERIFY(!closed);
    QVERIFY2(printMs < 10000, qPrintable(QString::number(printMs)));
    QVERIFY2(totalMs < 20000, qPrintable(QString::number(totalMs)));
    QCOMPARE(env->messages.shown.size(), 1);
    const fake::ShownMessage& m = env->messages.shown.first();
    QVERIFY2(m.text.startsWith(said + QStringLiteral("\r\n인쇄 서비스(CUPS)가 응답하지 않습니다.")), qPrintable(m.text));
    QVERIFY2(!hasLatinWord(m.text), qPrintable(m.text));
    QVERIFY(!m.waitCursor);
    // No printer dialog of Qt's on the frozen service, which would wait minutes.
    QCOMPARE(env->modal.opened.size(), chosen.isEmpty() ? 2 : 3);
    // The waits were told while they lasted, and the notice went with each.
    const QString waiting = QStringLiteral("인쇄 서비스(CUPS)의 응답을 기다리고 있습니다. 잠시 기다려 주십시오.");
    if (beforePreview) {
        QCOMPARE(noticesAtOpen, QStringList{waiting});
        QCOMPARE(withdrawnAtOpen, 1);
    }
    QVERIFY(!env->notice.shown.isEmpty());
    for (const QString& n : env->notice.shown) QCOMPARE(n, waiting);
    QCOMPARE(env->notice.withdrawn, env->notice.shown.size());
}

// A job on a stopped printer waits: the notice names the printer and gives
// the reason the administrator stopped it with.
void TestCups::stoppedPrinterNamedWithItsReason()
{
    QVERIFY(cupsd->start());
    QVERIFY(cupsd->addQueue(QStringLiteral("Office")));
    QCOMPARE(cupsd->tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Office")}), 0);
    QCOMPARE(cupsd->tool(QStringLiteral("cupsdisable"), {QStringLiteral("-r"), QStringLiteral("용지 걸림"),
                                                        QStringLiteral("Office")}),
             0);
    const bool closed = printThroughWindow(QStringLiteral("대기"), [](FrmSPPrint_PrintDlg* dlg) {
        dlg->printButton()->click();
    });
    QVERIFY(closed);
    QCOMPARE(cupsd->jobTitles(QStringLiteral("Office")), QStringList{QStringLiteral("대기")});
    QCOMPARE(env->messages.last(),
             QStringLiteral("프린터 \"Office\"이(가) 멈춰 있어 인쇄 작업이 대기열에서 기다립니다. 프린터를 다시 켜면 "
                            "인쇄됩니다.\r\n프린터의 상태: 용지 걸림"));
}

// A job larger than the service takes (HTTP 413) is said as such, not as one
// the printer dropped.
void TestCups::tooLargeJobSaid()
{
    QVERIFY(cupsd->start(QStringLiteral("MaxRequestSize 4k\n")));
    QVERIFY(cupsd->addQueue(QStringLiteral("Office")));
    QCOMPARE(cupsd->tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Office")}), 0);
    const bool closed = printThroughWindow(QStringLiteral("큰보고서"), [](FrmSPPrint_PrintDlg* dlg) {
        dlg->printButton()->click();
    });
    QVERIFY(!closed);
    QCOMPARE(env->messages.last(), QStringLiteral("프린터 \"Office\"에 인쇄하지 못했습니다.\r\n"
                                                  "인쇄 작업이 너무 커서 인쇄 서비스가 받지 않았습니다. 쪽 범위를 나누어 "
                                                  "인쇄하십시오."));
}

// 프린터 설정 confirmed on a PDF file, opened again (Qt's dialog then shows a
// printer) and cancelled: the print goes to the printer it showed.
void TestCups::cancelledSetupLeavesWhatItShowed()
{
    QVERIFY(cupsd->start());
    for (const char* q : {"Office", "Second"}) QVERIFY(cupsd->addQueue(QString::fromLatin1(q)));
    QCOMPARE(cupsd->tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Office")}), 0);
    const QString pdf = env->home() + QStringLiteral("/설정.pdf");
    env->fileDialogs.answers.push_back(pdf);
    QString shown;
    const bool closed = printThroughWindow(QStringLiteral("설정취소"), [&](FrmSPPrint_PrintDlg* dlg) {
        env->modal.scripts.push_front([&](QDialog* d) {
            auto* box = d->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* pd = qobject_cast<QPrintDialog*>(d);
            pd->show();  // Qt adds its file entry as the dialog shows
            box->setCurrentIndex(box->count() - 1);
            d->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(pdf);
            pd->accept();
            pd->hide();
            return int(QDialog::Accepted);
        });
        dlg->printerButton()->click();
        env->modal.scripts.push_front([&](QDialog* d) {
            auto* pd = qobject_cast<QPrintDialog*>(d);
            pd->show();
            shown = d->findChild<QComboBox*>(QStringLiteral("printers"))->currentText();
            pd->hide();
            return int(QDialog::Rejected);
        });
        dlg->printerButton()->click();
        dlg->printButton()->click();
    });
    QVERIFY(closed);
    QVERIFY(!shown.isEmpty());
    QCOMPARE(cupsd->jobTitles(shown), QStringList{QStringLiteral("설정취소")});
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(env->fileDialogs.answers.size(), size_t(1));  // no file asked for
}

void TestCups::noSchedulerSavesPdf_data()
{
    QTest::addColumn<bool>("started");  // a scheduler ran, then was stopped; else none ever ran
    QTest::newRow("no scheduler on the desktop") << false;
    QTest::newRow("scheduler stopped") << true;
}

// Nothing listens where the scheduler would (never started, or stopped): a
// desktop without printing has no printer. 프린터 설정 opens on printing to
// a file, and 인쇄 says there is no printer and saves the report as a PDF.
void TestCups::noSchedulerSavesPdf()
{
    QFETCH(bool, started);
    if (started) {
        QVERIFY(cupsd->start());
        QVERIFY(cupsd->addQueue(QStringLiteral("Office")));
        QCOMPARE(cupsd->tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Office")}), 0);
        cupsd->halt();
    } else {
        QVERIFY(cupsd->pointAtNothing());
    }
    const QString pdf = env->home() + QStringLiteral("/없음.pdf");
    env->fileDialogs.answers.push_back(pdf);
    bool fileShown = false;
    QElapsedTimer timer;
    timer.start();
    const bool closed = printThroughWindow(QStringLiteral("스케줄러없음"), [&](FrmSPPrint_PrintDlg* dlg) {
        env->modal.scripts.push_front([&](QDialog* d) {
            auto* pd = qobject_cast<QPrintDialog*>(d);
            pd->show();
            auto* box = d->findChild<QComboBox*>(QStringLiteral("printers"));
            fileShown = box && box->currentIndex() == box->count() - 1;
            pd->hide();
            return int(QDialog::Rejected);
        });
        dlg->printerButton()->click();
        dlg->printButton()->click();
    });
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(fileShown);
    QCOMPARE(env->modal.opened.size(), 3);  // the printer window was opened
    QCOMPARE(env->messages.shown.size(), 1);
    QCOMPARE(env->messages.last(), QStringLiteral("인쇄 서비스(CUPS)가 실행되고 있지 않아 쓸 수 있는 프린터가 없습니다. "
                                                  "보고서를 PDF 파일로 저장합니다."));
    QVERIFY(closed);
    QVERIFY(pdfText(pdf).contains(QStringLiteral("사원3")));
}

// A scheduler that does not answer: 프린터 설정 does not open Qt's printer
// window (which would wait minutes) but offers a PDF file, and 인쇄 then saves one.
void TestCups::frozenSchedulerSetupChoosesPdf()
{
    QVERIFY(cupsd->start());
    QVERIFY(cupsd->addQueue(QStringLiteral("Office")));
    QCOMPARE(cupsd->tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Office")}), 0);
    cupsd->freeze();
    const QString pdf = env->home() + QStringLiteral("/멈춤.pdf");
    env->fileDialogs.answers.push_back(pdf);
    env->messages.answer(seam::kResYes);
    QElapsedTimer timer;
    timer.start();
    const bool closed = printThroughWindow(QStringLiteral("멈춤PDF"), [&](FrmSPPrint_PrintDlg* dlg) {
        dlg->printerButton()->click();
        dlg->printButton()->click();
    });
    const qint64 ms = timer.elapsed();
    cupsd->thaw();
    QVERIFY2(ms < 20000, qPrintable(QString::number(ms)));
    QCOMPARE(env->messages.shown.size(), 1);
    // No printer was made (the service has not answered since the window opened): said so.
    QVERIFY2(env->messages.last().startsWith(QStringLiteral("프린터 설정을 열지 못했습니다. 인쇄 창이 열릴 때부터 인쇄 서비스가 "
                                                            "응답하지 않아 인쇄할 프린터가 아직 정해지지 않았습니다.\r\n"
                                                            "인쇄 서비스(CUPS)가 응답하지 않습니다.")),
             qPrintable(env->messages.last()));
    QVERIFY(env->messages.last().endsWith(QStringLiteral("이번 인쇄를 PDF 파일로 저장하시겠습니까?")));
    QCOMPARE(env->modal.opened.size(), 2);  // no printer window of Qt's
    QVERIFY(closed);
    QVERIFY(pdfText(pdf).contains(QStringLiteral("사원3")));
}

// A scheduler that takes the job's request and never answers: said within
// the print service's wait as a service that does not answer, the job it took
// is cancelled, and meanwhile the windows repaint while a click goes nowhere.
void TestCups::jobNeverAnsweredIsTakenBack()
{
    // The one wait the withheld answer costs, and room for the rest of the
    // print (drawing, the questions before and after, CUPS's own short waits).
    constexpr int kSaidWithinMs = seam::kPrintServiceAnswerMs + 5000;
    QVERIFY(cupsd->start());
    QVERIFY(cupsd->addQueue(QStringLiteral("Office")));
    QCOMPARE(cupsd->tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Office")}), 0);
    // A stopped printer keeps the job on its queue, where it can be seen.
    QCOMPARE(cupsd->tool(QStringLiteral("cupsdisable"), {QStringLiteral("Office")}), 0);
    JobProxy proxy(cupsd->port());
    // A send that would wait on for good ends soon after the bound, failing below.
    proxy.hangUpAfter(kSaidWithinMs + 2000);
    QVERIFY(proxy.start());
    cupsd->askThrough(proxy.server());
    PaintCounter shown;
    shown.resize(50, 50);
    shown.show();
    int paintsDuring = -1;
    int ticks = 0;
    qint64 printMs = -1;
    const bool closed = printThroughWindow(QStringLiteral("응답없음"), [&](FrmSPPrint_PrintDlg* dlg) {
        dlg->show();
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, &shown, [&] {
            // A click on 인쇄 meanwhile would start a second print inside this one.
            if (ticks++ == 3) QTest::mouseClick(dlg->printButton(), Qt::LeftButton);
            shown.update();
        });
        const int paintsBefore = shown.paints;
        timer.start(50);
        QElapsedTimer click;
        click.start();
        dlg->printButton()->click();
        printMs = click.elapsed();
        paintsDuring = shown.paints - paintsBefore;
        dlg->hide();
    });
    QVERIFY2(printMs < kSaidWithinMs, qPrintable(QString::number(printMs)));
    QCOMPARE(proxy.jobsSeen(), 1);
    QVERIFY(!closed);
    QVERIFY2(paintsDuring > 10, qPrintable(QString::number(paintsDuring)));
    QCOMPARE(env->messages.shown.size(), 1);
    QVERIFY2(env->messages.last().startsWith(QStringLiteral("프린터 \"Office\"에 인쇄하지 못했습니다.\r\n"
                                                            "인쇄 서비스(CUPS)가 응답하지 않습니다.")),
             qPrintable(env->messages.last()));
    QVERIFY(!env->messages.shown.first().waitCursor);
    // The job the scheduler took is not left waiting on the queue.
    cups_job_t* jobs = nullptr;
    const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, "Office", 0, CUPS_WHICHJOBS_ACTIVE);
    if (active > 0) cupsFreeJobs(active, jobs);
    QCOMPARE(active, 0);
    QCOMPARE(cupsd->jobTitles(QStringLiteral("Office")), QStringList{QStringLiteral("응답없음")});
}

// The queue took the job and was deleted (its jobs with it) before the job's
// state was read: not printed, said with the printer gone.
void TestCups::jobGoneWithItsQueue()
{
    QVERIFY(cupsd->start());
    QVERIFY(cupsd->addQueue(QStringLiteral("Office")));
    QCOMPARE(cupsd->tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Office")}), 0);
    const QByteArray deleteOffice = QStringLiteral("CUPS_SERVER=127.0.0.1:%1 lpadmin -x Office").arg(cupsd->port()).toUtf8();
    int deleted = -1;
    JobProxy proxy(cupsd->port(), [&] { deleted = std::system(deleteOffice.constData()); });
    QVERIFY(proxy.start());
    cupsd->askThrough(proxy.server());
    const bool closed = printThroughWindow(QStringLiteral("사라짐"), [](FrmSPPrint_PrintDlg* dlg) {
        dlg->printButton()->click();
    });
    QCOMPARE(proxy.jobsSeen(), 1);
    QCOMPARE(deleted, 0);
    QVERIFY(!closed);
    QCOMPARE(env->messages.shown.size(), 1);
    QCOMPARE(env->messages.last(), QStringLiteral("프린터 \"Office\"에 인쇄하지 못했습니다.\r\n"
                                                  "프린터가 없습니다. 삭제되었거나 이름이 바뀌었습니다. "
                                                  "프린터 설정에서 인쇄할 프린터를 고르십시오."));
}

void TestCups::deletedDefaultShowsWherePrintGoes_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("printer window confirmed") << true;
    QTest::newRow("printer window cancelled") << false;
}

// The window's printer deleted while it is open, 프린터 설정 shows another:
// the print goes to the printer it showed.
void TestCups::deletedDefaultShowsWherePrintGoes()
{
    QFETCH(bool, confirmed);
    QVERIFY(cupsd->start());
    for (const char* q : {"Office", "Second"}) QVERIFY(cupsd->addQueue(QString::fromLatin1(q)));
    QCOMPARE(cupsd->tool(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Office")}), 0);
    QString shown;
    const bool closed = printThroughWindow(QStringLiteral("옮김"), [&](FrmSPPrint_PrintDlg* dlg) {
        QCOMPARE(cupsd->tool(QStringLiteral("lpadmin"), {QStringLiteral("-x"), QStringLiteral("Office")}), 0);
        env->modal.scripts.push_front([&](QDialog* d) {
            auto* pd = qobject_cast<QPrintDialog*>(d);
            pd->show();
            shown = d->findChild<QComboBox*>(QStringLiteral("printers"))->currentText();
            if (confirmed) pd->accept();
            pd->hide();
            return int(confirmed ? QDialog::Accepted : QDialog::Rejected);
        });
        dlg->printerButton()->click();
        dlg->printButton()->click();
    });
    QCOMPARE(shown, QStringLiteral("Second"));
    QVERIFY2(env->messages.shown.isEmpty(), qPrintable(env->messages.last()));
    QVERIFY(closed);
    QCOMPARE(cupsd->jobTitles(QStringLiteral("Second")), QStringList{QStringLiteral("옮김")});
}

QTEST_MAIN(TestCups)
#include "test_cups.moc"
