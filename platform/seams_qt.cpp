// Production bindings of the seams: Qt widgets, the desktop and the secret store.
#include "seams.h"

#include "cupsprint.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QDesktopServices>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <qt6keychain/keychain.h>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatformintegration.h>

namespace seam {
namespace {

class QtMessages final : public IMessages {
public:
    int show(const QString& text, const QString& title, int style) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(title);
        box.setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                        .replace(QLatin1Char('\r'), QLatin1Char('\n')));
        switch (style & 0x70) {
        case kCritical: box.setIcon(QMessageBox::Critical); break;
        case kQuestion: box.setIcon(QMessageBox::Question); break;
        case kExclamation: box.setIcon(QMessageBox::Warning); break;
        case kInformation: box.setIcon(QMessageBox::Information); break;
        default: box.setIcon(QMessageBox::NoIcon); break;
        }
        struct Btn { QMessageBox::StandardButton b; int result; };
        QList<Btn> buttons;
        switch (style & 7) {
        case kOkCancel: buttons = {{QMessageBox::Ok, kResOk}, {QMessageBox::Cancel, kResCancel}}; break;
        case kAbortRetryIgnore:
            buttons = {{QMessageBox::Abort, kResAbort}, {QMessageBox::Retry, kResRetry}, {QMessageBox::Ignore, kResIgnore}};
            break;
        case kYesNoCancel:
            buttons = {{QMessageBox::Yes, kResYes}, {QMessageBox::No, kResNo}, {QMessageBox::Cancel, kResCancel}};
            break;
        case kYesNo: buttons = {{QMessageBox::Yes, kResYes}, {QMessageBox::No, kResNo}}; break;
        case kRetryCancel: buttons = {{QMessageBox::Retry, kResRetry}, {QMessageBox::Cancel, kResCancel}}; break;
        default: buttons = {{QMessageBox::Ok, kResOk}}; break;
        }
        QMessageBox::StandardButtons set;
        for (const Btn& b : buttons) set |= b.b;
        box.setStandardButtons(set);
        // Our own wording, whatever translation Qt has for its buttons.
        for (const Btn& b : buttons)
            if (QAbstractButton* button = box.button(b.b)) button->setText(buttonText(b.result));
        const int def = (style & kDefaultButton3) ? 2 : (style & kDefaultButton2) ? 1 : 0;
        if (def < buttons.size()) box.setDefaultButton(buttons[def].b);
        // Escape or the close button: Cancel where there is one, else the only/last answer.
        const bool hasCancel = std::any_of(buttons.begin(), buttons.end(),
                                           [](const Btn& b) { return b.result == kResCancel; });
        if (!hasCancel && buttons.size() == 1) box.setEscapeButton(buttons[0].b);
        box.exec();
        const auto clicked = box.standardButton(box.clickedButton());
        for (const Btn& b : buttons)
            if (b.b == clicked) return b.result;
        return hasCancel ? int(kResCancel) : buttons.back().result;
    }
};

class DesktopShell final : public IShell {
public:
    bool open(const QString& target) override { return QDesktopServices::openUrl(QUrl::fromUserInput(target)); }
    void openThen(const QString& target, std::function<void(bool)> done) override
    {
        openWithDesktopThen(target, std::move(done));
    }
    bool start(const QString& program, const QStringList& args) override
    {
        return QProcess::startDetached(program, args);
    }
};

class KeychainStore final : public ISecretStore {
public:
    bool available() const override { return true; }  // a failing write is reported by write()
    bool write(const QString& key, const QString& secret) override
    {
        QKeychain::WritePasswordJob job(QStringLiteral("tovan_insa"));
        job.setAutoDelete(false);
        job.setKey(key);
        job.setTextData(secret);
        return run(job);
    }
    bool read(const QString& key, QString* secret) override
    {
        QKeychain::ReadPasswordJob job(QStringLiteral("tovan_insa"));
        job.setAutoDelete(false);
        job.setKey(key);
        if (!run(job)) return false;
        if (secret) *secret = job.textData();
        return true;
    }
    bool remove(const QString& key) override
    {
        QKeychain::DeletePasswordJob job(QStringLiteral("tovan_insa"));
        job.setAutoDelete(false);
        job.setKey(key);
        return run(job);
    }

private:
    static bool run(QKeychain::Job& job)
    {
        QEventLoop loop;
        QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
        job.start();
        loop.exec();
        return job.error() == QKeychain::NoError;
    }
};

class QtFileDialogs final : public IFileDialogs {
public:
    QString openFile(QWidget* parent, const QString& caption, const QString& dir,
                     const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, dir, filter);
    }
    QString saveFile(QWidget* parent, const QString& caption, const QString& dir,
                     const QString& filter) override
    {
        // The caller asks before replacing a file (through the message seam).
        return QFileDialog::getSaveFileName(parent, caption, dir, filter, nullptr, QFileDialog::DontConfirmOverwrite);
    }
    QString folder(QWidget* parent, const QString& caption, const QString& dir) override
    {
        return QFileDialog::getExistingDirectory(parent, caption, dir);
    }
};

class ExecModal final : public IModalRunner {
public:
    int exec(QDialog* dialog) override
    {
        // The window behind is painted before the dialog takes over: a form
        // that opens a dialog as it appears (an empty list asking for its
        // first record) would otherwise stay blank behind it.
        if (QWidget* owner = dialog->parentWidget()) {
            QWidget* win = owner->window();
            if (win->isVisible()) win->repaint();
        }
        return dialog->exec();
    }
};

class QtInputMethod final : public IInputMethod {
public:
    void reset() override { QGuiApplication::inputMethod()->reset(); }
    bool takeKey(const QKeyEvent& key) override
    {
        QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
        QPlatformInputContext* context = platform ? platform->inputContext() : nullptr;
        return context && context->isValid() && context->filterEvent(&key);
    }
};

}  // namespace

bool useKoreanLanguage()
{
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    QLocale::setDefault(korean);
    static QTranslator qtbase;
    if (!QCoreApplication::instance()) return false;
    if (!qtbase.isEmpty()) return true;
    const bool loaded =
        qtbase.load(korean, QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded) QCoreApplication::installTranslator(&qtbase);
    return loaded;
}

void openWithDesktopThen(const QString& target, std::function<void(bool)> done, int patienceMs)
{
    // QDesktopServices only starts the opener and so answers true even when the
    // opener then finds no program for the file; its exit status tells.
    QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    QStringList args{target};
    if (program.isEmpty()) {
        program = QStandardPaths::findExecutable(QStringLiteral("gio"));
        args = QStringList{QStringLiteral("open"), target};
    }
    if (program.isEmpty()) {
        done(QDesktopServices::openUrl(QUrl::fromUserInput(target)));
        return;
    }
    auto* p = new QProcess;
    p->setProgram(program);
    p->setArguments(args);
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    QObject::connect(p, &QProcess::errorOccurred, p, [p, done](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart) return;
        done(false);
        p->deleteLater();
    });
    QObject::connect(p, &QProcess::finished, p, [p, done, clock, patienceMs] {
        // An opener that says it found no program exits with a status; one
        // ended by a signal was running, or had become the program it started
        // (xdg-open execs some), which someone then closed: the file was opened.
        const bool ok = p->exitStatus() == QProcess::CrashExit || p->exitCode() == 0;
        done(ok || clock.elapsed() > patienceMs);
        p->deleteLater();
    });
    p->start();
}

void bindProduction()
{
    static QtMessages messages;
    static DesktopShell shell;
    static KeychainStore secrets;
    static QtFileDialogs files;
    static ExecModal modal;
    static QtInputMethod inputMethod;
    Bindings& b = bindings();
    b.messages = &messages;
    b.shell = &shell;
    b.secrets = &secrets;
    b.fileDialogs = &files;
    b.modal = &modal;
    b.inputMethod = &inputMethod;
    b.printSystem = &CupsPrintSystem();
    // clock: the default is the real one.
    // notice and network: bound by the shell, which owns their widgets and backends.
}

}  // namespace seam
