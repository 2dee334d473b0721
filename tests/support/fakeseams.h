// Scripted fakes for the seams and a test environment that binds them, with a
// temporary program folder and settings store. No test waits on a real modal loop.
#pragma once

#include "seams.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QTemporaryDir>
#include <algorithm>
#include <deque>
#include <functional>

namespace fake {

struct ShownMessage {
    QString text;
    QString title;
    int style = 0;
    bool waitCursor = false;  // shown while the wait cursor was up
};

// Answers boxes from a queue; with an empty queue it answers the default button.
class Messages : public seam::IMessages {
public:
    int show(const QString& text, const QString& title, int style) override;
    void answer(int result) { answers.push_back(result); }
    bool saw(const QString& fragment) const;
    QString last() const { return shown.isEmpty() ? QString() : shown.last().text; }
    // Whether a box was shown while the wait cursor was up.
    bool anyUnderWaitCursor() const
    {
        return std::any_of(shown.cbegin(), shown.cend(), [](const ShownMessage& m) { return m.waitCursor; });
    }
    // Called with each box before it is answered (a test may act meanwhile).
    std::function<void(const ShownMessage&)> onShow;
    QList<ShownMessage> shown;
    std::deque<int> answers;
};

class Notice : public seam::INotice {
public:
    void show(const QString& text, int, int, int) override { shown << text; }
    void withdraw() override { ++withdrawn; }
    QStringList shown;
    int withdrawn = 0;
};

class Clock : public seam::IClock {
public:
    QDateTime now() const override { return current; }
    // No real wait: the time passes at once.
    void sleep(int milliseconds) override
    {
        current = current.addMSecs(milliseconds);
        slept += milliseconds;
    }
    qint64 slept = 0;
    QDateTime current = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0));
};

class SecretStore : public seam::ISecretStore {
public:
    bool available() const override { return isAvailable; }
    bool write(const QString& key, const QString& secret) override;
    bool read(const QString& key, QString* secret) override;
    bool remove(const QString& key) override;
    bool isAvailable = true;
    QHash<QString, QString> values;
};

class Shell : public seam::IShell {
public:
    bool open(const QString& target) override
    {
        opened << target;
        return result;
    }
    // With answerLater the desktop's answer waits for answerPending(), as a
    // real opener answers once it ends, after the caller has returned.
    void openThen(const QString& target, std::function<void(bool opened)> done) override
    {
        const bool r = open(target);
        if (!answerLater) {
            done(r);
            return;
        }
        pending.push_back([done = std::move(done), r] { done(r); });
    }
    void answerPending()
    {
        std::deque<std::function<void()>> now;
        now.swap(pending);
        for (const auto& answer : now) answer();
    }
    bool start(const QString& program, const QStringList& args) override
    {
        started << (program + QLatin1Char(' ') + args.join(QLatin1Char(' ')));
        return result;
    }
    QStringList opened;
    QStringList started;
    bool result = true;
    bool answerLater = false;
    std::deque<std::function<void()>> pending;
};

// A network of servers and shares; "mapping" points the drive at a local folder.
class Network : public seam::INetwork {
public:
    QList<seam::NetResource> enumerate(const QString& container, bool* ok) override;
    bool map(const QString& drive, const QString& remotePath, QString* error) override;
    bool unmap(const QString& drive, QString* error) override;
    bool reachable(const QString& path) override;

    // server name ("\\PC1") -> shares ("\\PC1\tovan") -> local folder standing for it
    QHash<QString, QHash<QString, QString>> tree;
    QHash<QString, QString> mapped;  // drive -> remote path
    int failMaps = 0;                // the next n map calls fail
    QString mapError = QStringLiteral("네트워크 경로를 찾을 수 없습니다.");  // with this reason
    QStringList calls;
};

class FileDialogs : public seam::IFileDialogs {
public:
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return next(); }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return next(); }
    QString folder(QWidget*, const QString&, const QString&) override { return next(); }
    std::deque<QString> answers;

private:
    QString next();
};

// Runs each modal dialog through the next script; without a script the dialog
// is rejected. The script may fill fields and call accept()/done().
class Modal : public seam::IModalRunner {
public:
    using Script = std::function<int(QDialog*)>;
    int exec(QDialog* dialog) override;
    void push(Script s) { scripts.push_back(std::move(s)); }
    std::deque<Script> scripts;
    QStringList opened;  // object names (or class names) of the dialogs run
};

// Counts the resets the program asks of the input method.
class InputMethod : public seam::IInputMethod {
public:
    void reset() override { ++resets; }
    int resets = 0;
};

// The print service: its queues, and each job handed to one. A job that
// reaches its queue has its pages written to a PDF file the test may read.
class PrintSystem : public seam::IPrintSystem {
public:
    seam::PrinterList printers() override;
    bool print(const QString& queue, QPrinter* printer, const std::function<bool()>& paint, QString* reason,
               QString* note) override;

    struct Job {
        QString queue;
        QString title;  // the job's name
        int copies = 0;
        QString file;   // its pages
    };
    QStringList queues{QStringLiteral("Office")};
    QString defaultQueue = QStringLiteral("Office");
    QString serviceError;  // the service does not answer: no queue, this reason
    bool noService = false;  // no scheduler on the desktop: no queue, no error
    QString refuse;        // the next job is refused before its pages are drawn
    QString drop;          // the next job's pages are drawn, then the queue drops it
    QString note;          // said of the next job that reached its queue
    QString jobFile;       // where the next job's pages go (a file of a temporary folder if empty)
    QStringList handed;    // the queues jobs were handed to, refused ones too
    QList<Job> jobs;       // the jobs that reached their queue

private:
    QTemporaryDir dir_;
};

}  // namespace fake

// Binds every fake, points the program folder and the settings store at
// temporary folders; everything is restored when it goes out of scope.
class TestEnv {
public:
    TestEnv();
    ~TestEnv();

    QString home() const { return homeDir.path(); }
    QString settingsRoot() const { return settingsDir.path(); }

    fake::Messages messages;
    fake::Notice notice;
    fake::Clock clock;
    fake::SecretStore secrets;
    fake::Shell shell;
    fake::Network network;
    fake::FileDialogs fileDialogs;
    fake::Modal modal;
    fake::InputMethod inputMethod;
    fake::PrintSystem printSystem;

private:
    QTemporaryDir homeDir;
    QTemporaryDir settingsDir;
    QString savedHome;
    QString savedSettings;
    seam::ScopedBindings* scoped = nullptr;
};
