// Installation settings: install.ini in the program folder (mode 0600),
// section [Install]. Holds what must not be a constant in the code.
#pragma once

#include <QDateTime>
#include <QString>

class IniFile;

struct InstallSettings {
    // The key of this installation's own database (DBS/ beside install.ini).
    QString dbPassword;
    // A client's key of its server's database (ServerDBPassword), kept from
    // the last start that opened it there; never the key of its own.
    QString serverDBPassword;
    QString downloadBase;
    QString homePage;
    QString remoteSupportBase;
    QString supportPhone;
    QString updater;

    static QString filePath(const QString& programFolder);
    // Reads the file; missing keys stay empty. False when the file cannot be read.
    static bool load(const QString& programFolder, InstallSettings* out);
    // The settings of install.ini's bytes, read by the caller.
    static void parse(const QByteArray& bytes, InstallSettings* out);
    // Reads a small settings or key file whole without following a link at
    // its last step (O_NOFOLLOW): 0, or the errno its open, fstat or read met
    // (ELOOP: a link there; EINVAL: no regular file; EIO: the disk).
    static int readNoFollow(const QString& path, QByteArray* bytes);
    bool save(const QString& programFolder) const;
    // The bytes save writes over install.ini's `existing` bytes (what else
    // they hold kept), for a writer that makes the file itself.
    QByteArray bytesOver(const QByteArray& existing) const;

    // Makes sure a database password exists (server or standalone PC): a new
    // random one is generated and saved when missing. False when saving failed.
    static bool ensureDBPassword(const QString& programFolder, InstallSettings* out);
    static QString generatePassword(int length = 20);

    // The key file that goes with a copy of the database (a backup): the
    // copy's name followed by ".key", holding its DBPassword as install.ini
    // does. Written whole or not at all, its user's alone (0600).
    static QString keyFileOf(const QString& databaseCopy);
    // The name of a backup copy made at that moment: dbMain_YYYYMMDD_HHMMSS.mdb,
    // and with "_n" before ".mdb" for the n-th copy of one second (n > 1).
    static QString backupFileName(const QDateTime& when, int n = 1);
    static bool saveKeyFile(const QString& keyFile, const QString& password);
    // The bytes saveKeyFile writes, for a writer that makes the file itself.
    static QByteArray keyFileBytes(const QString& password);
    // False when the file cannot be read, is a link, or names no password.
    static bool loadKeyFile(const QString& keyFile, QString* password);
    // The password of a key file's bytes; false where they name none.
    static bool parseKeyFile(const QByteArray& bytes, QString* password);

private:
    // These settings written into ini over what it holds.
    void fillIn(IniFile& ini) const;
};
