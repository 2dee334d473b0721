/*
 * Answers the program's requests to its surroundings from values a test sets beforehand, and notes
 * what was asked so the test can check it afterwards. Message boxes, file dialogs and modal
 * dialogs take their replies from the front of a queue and fall back to a fixed reply once it is
 * empty. Secrets, network shares and print queues are plain data held in memory, though print jobs
 * are painted into real files. TestEnv binds the fakes for as long as it lives and moves the
 * program folder and settings root to folders of its own.
 */
#include "fakeseams.h"

#include "programfolder.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>

namespace fake {

int Messages::show(const QString& text, const QString& title, int style)
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    shown << ShownMessage{text, title, style, cursor && cursor->shape() == Qt::WaitCursor};
    // Runs before the queue is looked at, so an answer the callback adds can still serve this same
    // box.
    if (onShow) onShow(shown.last());
    if (!answers.empty()) {
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    const int buttons = style & 7;
    // With no queued answer the box's default button is pressed: kYesNoCancel with kDefaultButton2
    // gives def 1, hence kResNo. In the two-button sets any def but 0 means the second button.
    const int def = (style & seam::kDefaultButton3) ? 2 : (style & seam::kDefaultButton2) ? 1 : 0;
    switch (buttons) {
    case seam::kOkCancel: return def == 0 ? seam::kResOk : seam::kResCancel;
    case seam::kAbortRetryIgnore: return def == 0 ? seam::kResAbort : def == 1 ? seam::kResRetry : seam::kResIgnore;
    case seam::kYesNoCancel: return def == 0 ? seam::kResYes : def == 1 ? seam::kResNo : seam::kResCancel;
    case seam::kYesNo: return def == 0 ? seam::kResYes : seam::kResNo;
    case seam::kRetryCancel: return def == 0 ? seam::kResRetry : seam::kResCancel;
    default: return seam::kResOk;
    }
}

bool Messages::saw(const QString& fragment) const
{
    for (const ShownMessage& m : shown)
        if (m.text.contains(fragment)) return true;
    return false;
}

bool SecretStore::write(const QString& key, const QString& secret)
{
    if (!isAvailable) return false;
    values[key] = secret;
    return true;
}

bool SecretStore::read(const QString& key, QString* secret)
{
    // A null secret only asks whether the key exists; on failure *secret is left as it was.
    if (!isAvailable || !values.contains(key)) return false;
    if (secret) *secret = values.value(key);
    return true;
}

bool SecretStore::remove(const QString& key)
{
    if (!isAvailable) return false;
    // Removing a key that isn't there still succeeds.
    values.remove(key);
    return true;
}

QList<seam::NetResource> Network::enumerate(const QString& container, bool* ok)
{
    calls << QStringLiteral("enumerate ") + container;
    if (ok) *ok = true;
    QList<seam::NetResource> out;
    if (container.isEmpty()) {
        for (auto it = tree.cbegin(); it != tree.cend(); ++it) out << seam::NetResource{it.key(), {}, true};
    } else {
        // An unknown container gives an empty list with ok still true.
        const auto shares = tree.value(container);
        for (auto it = shares.cbegin(); it != shares.cend(); ++it) out << seam::NetResource{it.key(), {}, false};
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return out;
}

bool Network::map(const QString& drive, const QString& remotePath, QString* error)
{
    calls << QStringLiteral("map ") + drive + QLatin1Char(' ') + remotePath;
    // Counts down before the share is looked up: with failMaps at 2, two calls fail even for a
    // known share and the third is looked up.
    if (failMaps > 0) {
        --failMaps;
        if (error) *error = mapError;
        return false;
    }
    for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
        if (it.value().contains(remotePath)) {
            mapped[drive] = remotePath;
            return true;
        }
    }
    if (error) *error = QStringLiteral("네트워크 경로를 찾을 수 없습니다.");
    return false;
}

bool Network::unmap(const QString& drive, QString* error)
{
    calls << QStringLiteral("unmap ") + drive;
    if (!mapped.remove(drive)) {
        if (error) *error = QStringLiteral("연결되어 있지 않습니다.");
        return false;
    }
    return true;
}

bool Network::reachable(const QString& path) { return QFileInfo(path).isDir(); }

QString FileDialogs::next()
{
    // A null string is also what Qt's file dialogs return when cancelled.
    if (answers.empty()) return {};
    QString a = answers.front();
    answers.pop_front();
    return a;
}

int Modal::exec(QDialog* dialog)
{
    opened << (dialog->objectName().isEmpty() ? QString::fromLatin1(dialog->metaObject()->className())
                                              : dialog->objectName());
    if (scripts.empty()) return QDialog::Rejected;
    // Taken off the queue before it runs, so a dialog opened from inside the script gets the next
    // script.
    Script s = std::move(scripts.front());
    scripts.pop_front();
    const int r = s(dialog);
    return r;
}

}  // namespace fake

namespace fake {

seam::PrinterList PrintSystem::printers()
{
    seam::PrinterList list;
    list.noService = noService;
    list.error = serviceError;
    if (serviceError.isEmpty() && !noService) {
        list.names = queues;
        list.defaultPrinter = defaultQueue;
    }
    return list;
}

bool PrintSystem::print(const QString& queue, QPrinter* printer, const std::function<bool()>& paint, QString* reason,
                        QString* noteOut)
{
    handed << queue;
    // Empties the setting as it reads it, so a refusal, drop, note or job file applies to one job
    // only.
    const auto take = [](QString& s) {
        QString out;
        out.swap(s);
        return out;
    };
    if (noteOut) noteOut->clear();
    if (!refuse.isEmpty()) {
        if (reason) *reason = take(refuse);
        return false;
    }
    Job job{queue, printer->docName(), printer->copyCount(), take(jobFile)};
    // Refused calls count in handed too, so if the first call is refused the second writes
    // job2.pdf.
    if (job.file.isEmpty()) job.file = dir_.filePath(QStringLiteral("job%1.pdf").arg(handed.size()));
    // Taken as the queue would: the pages into the job's file.
    printer->setOutputFileName(job.file);
    const bool painted = paint();
    // Done before the result is checked, so the caller's printer doesn't keep the job's file name
    // on either path.
    printer->setOutputFileName(QString());
    if (!painted) {
        if (reason) *reason = QStringLiteral("그리지 못했습니다.");
        return false;
    }
    if (!drop.isEmpty()) {
        QFile::remove(job.file);
        if (reason) *reason = take(drop);
        return false;
    }
    jobs << job;
    if (noteOut) *noteOut = take(note);
    return true;
}

}  // namespace fake

TestEnv::TestEnv()
{
    savedHome = ProgramFolder::path();
    savedSettings = SettingsStore::root();
    ProgramFolder::setPath(homeDir.path());
    SettingsStore::setRoot(settingsDir.path());
    seam::Bindings b;
    b.messages = &messages;
    b.notice = &notice;
    b.clock = &clock;
    b.secrets = &secrets;
    b.shell = &shell;
    b.network = &network;
    b.fileDialogs = &fileDialogs;
    b.modal = &modal;
    b.inputMethod = &inputMethod;
    b.printSystem = &printSystem;
    scoped = new seam::ScopedBindings(b);
}

TestEnv::~TestEnv()
{
    // Ends the bindings while the members they point to still exist.
    delete scoped;
    ProgramFolder::setPath(savedHome);
    SettingsStore::setRoot(savedSettings);
}
