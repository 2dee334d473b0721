// A real temporary database with the tables the base-data screens touch.
#pragma once

#include "fakeseams.h"
#include "globals.h"
#include "mdbfunc.h"

#include <QtTest>

namespace fixture {

inline const char* kDdl = R"(
CREATE TABLE tvcode (code TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '', bigo TEXT NOT NULL DEFAULT '');
CREATE TABLE tvoffice (code INTEGER PRIMARY KEY, name TEXT NOT NULL DEFAULT '', bigo TEXT NOT NULL DEFAULT '',
  hidden INTEGER NOT NULL DEFAULT 0);
CREATE TABLE tvinsa_mast (code TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '', school TEXT NOT NULL DEFAULT '',
  jikwi TEXT NOT NULL DEFAULT '', busu TEXT NOT NULL DEFAULT '', jikjong TEXT NOT NULL DEFAULT '',
  gubho TEXT NOT NULL DEFAULT '', tvocode INTEGER NOT NULL DEFAULT 1, telno1 TEXT NOT NULL DEFAULT '',
  hpno TEXT NOT NULL DEFAULT '', addr1 TEXT NOT NULL DEFAULT '', addr2 TEXT NOT NULL DEFAULT '',
  bigo TEXT NOT NULL DEFAULT '', hidden INTEGER NOT NULL DEFAULT 0);
CREATE TABLE tvinsa_license (seq INTEGER PRIMARY KEY AUTOINCREMENT, ucode TEXT NOT NULL DEFAULT '',
  mhcode TEXT NOT NULL DEFAULT '');
CREATE TABLE tvinsa_event (seq INTEGER PRIMARY KEY AUTOINCREMENT, ucode TEXT NOT NULL DEFAULT '',
  evcode TEXT NOT NULL DEFAULT '');
CREATE TABLE tvattend (code INTEGER PRIMARY KEY AUTOINCREMENT, dvcode1 TEXT NOT NULL DEFAULT '',
  dvcode2 TEXT NOT NULL DEFAULT '', bigo TEXT NOT NULL DEFAULT '', tvocode INTEGER NOT NULL DEFAULT 0);
CREATE TABLE tvsago_mast (code INTEGER PRIMARY KEY AUTOINCREMENT, ucode TEXT NOT NULL DEFAULT '',
  tvocode INTEGER NOT NULL DEFAULT 1, weather TEXT NOT NULL DEFAULT '', roaddesc TEXT NOT NULL DEFAULT '',
  law TEXT NOT NULL DEFAULT '');
CREATE TABLE delcar (code INTEGER PRIMARY KEY AUTOINCREMENT, carno TEXT NOT NULL DEFAULT '',
  tvocode INTEGER NOT NULL DEFAULT 0, carmaker TEXT NOT NULL DEFAULT '', cargroup TEXT NOT NULL DEFAULT '');
CREATE TABLE local_user (code TEXT PRIMARY KEY, loginid TEXT NOT NULL DEFAULT '', name TEXT NOT NULL DEFAULT '');
CREATE TABLE custgroup (code TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '');
CREATE TABLE customer (code TEXT PRIMARY KEY, compname TEXT NOT NULL DEFAULT '', compalias TEXT NOT NULL DEFAULT '',
  ceoname TEXT NOT NULL DEFAULT '', telno1 TEXT NOT NULL DEFAULT '', telno2 TEXT NOT NULL DEFAULT '',
  telno3 TEXT NOT NULL DEFAULT '', telno4 TEXT NOT NULL DEFAULT '', hpno TEXT NOT NULL DEFAULT '',
  addr1 TEXT NOT NULL DEFAULT '', addr2 TEXT NOT NULL DEFAULT '', bigo TEXT NOT NULL DEFAULT '',
  charge TEXT NOT NULL DEFAULT '', gcode TEXT NOT NULL DEFAULT '', part INTEGER NOT NULL DEFAULT 0,
  maketype INTEGER NOT NULL DEFAULT 0, ocode INTEGER NOT NULL DEFAULT 1, hidden INTEGER NOT NULL DEFAULT 0);
CREATE TABLE pclass (code TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '');
CREATE TABLE product_m (code TEXT PRIMARY KEY, code2 TEXT NOT NULL DEFAULT '', name TEXT NOT NULL DEFAULT '',
  norm TEXT NOT NULL DEFAULT '', unit TEXT NOT NULL DEFAULT '', classcode TEXT NOT NULL DEFAULT '',
  hidden INTEGER NOT NULL DEFAULT 0);
CREATE TABLE app_menu (menuid INTEGER PRIMARY KEY AUTOINCREMENT, menuname TEXT NOT NULL DEFAULT '',
  bigo TEXT NOT NULL DEFAULT '');
CREATE TABLE priv_menu (menuid INTEGER NOT NULL, ucode TEXT NOT NULL);
)";

// Creates and connects a fresh database in the test's program folder.
inline void open(TestEnv& env)
{
    const QString path = env.home() + QStringLiteral("/dbMain.mdb");
    {
        SqliteDb db;
        DbError e;
        if (!db.open(path, QString(), false, true, &e)) qFatal("cannot create the fixture database");
        if (!db.execScript(QString::fromUtf8(kDdl), &e)) qFatal("fixture schema: %s", qPrintable(e.description));
    }
    if (!DBConnect(path, QString())) qFatal("cannot connect the fixture database");
    g_sUserCode = QStringLiteral("00");
}

inline void exec(const QString& sql, const SqlParams& params = {})
{
    Conn().execOrThrow(sql, params);
}

inline qint64 count(const QString& table, const QString& where = {}, const SqlParams& params = {})
{
    return GetRecordCount(table, where, params);
}

}  // namespace fixture
