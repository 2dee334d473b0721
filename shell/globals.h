// Program-wide values of the run, the options rows, and the two caches read
// once from the database (workplace names, base codes) with the list fillers
// that nearly every form uses.
#pragma once

#include "appglobals.h"

#include <QString>

class QComboBox;

// Database file (full path) and folder (no trailing separator).
extern QString g_sDBFile;
extern QString g_sDBPath;
// 0 server or standalone, any other value client.
extern int g_nCSType;
// The coloured look of forms and grid headers; start-up switches it on and
// nothing switches it off.
extern bool g_bColorStyle;
// The logged-in user: the id typed at login, local_user.code ("00" is the
// administrator) and local_user.name.
extern QString g_sLoginID;
extern QString g_sUserCode;
extern QString g_sUserName;

constexpr int kOfficeNameCount = 11;   // index 0 .. 10
constexpr int kBaseCodeGroups = 21;    // group 0 .. 20
constexpr int kBaseCodeEntries = 100;  // entry 0 .. 99

// Workplace name by workplace code; empty where no visible workplace has it.
extern QString g_sOfficeName[kOfficeNameCount];
// Base codes by group and position: "<sub-code> <name>", empty after the last entry.
extern QString g_sBaseCode[kBaseCodeGroups][kBaseCodeEntries];

// Nothing assigns these; they keep their start values.
extern QString g_sPrintHeadLeft;
extern int g_nAmtDecPlaces;
extern int g_nQtyDecPlaces;
extern int g_nPriceDecPlaces;

// Reads the user's code and name into g_sUserCode / g_sUserName (id compared
// without regard to case). No row leaves both unchanged.
void GetLoginUserInfo(const QString& sLoginID);

// Options rows shared by all PCs. A missing option is stored with the default.
QString GetOption(const QString& sOptName, const QString& sDefault);
bool SetOption(const QString& sOptName, const QString& sOptValue);

// (Re)load the caches (start-up, and the workplace/code screens after a change).
void LoadOfficeNames();
void LoadInsaBaseCode();
// The cached name of a workplace code; "" outside 0..10 or when none is loaded.
QString GetOfficeName(qint64 nCode);

// The group's entries, first one selected.
void FillInsaBaseCode(QComboBox* cmb, int nKind);
// An empty item, then the names of the group's entries; the empty item selected.
void FillInsaBaseCode2(QComboBox* cmb, int nKind);
// Selects the first item whose leading sub-code equals sSubCode; none: unchanged.
void SelectComboByCode(QComboBox* cmb, const QString& sSubCode);
// The name of a base code; "" for an empty code, "??" when it is not in the group.
QString GetInsaBaseName(int nKind, const QString& sSubCode);
// Workplaces "<code> <name>" (item data = code), optionally led by "0 전지역";
// selects nListIndex when it is below the item count (-1: nothing).
void FillOfficeCombo(QComboBox* cmb, int nListIndex, bool bAll);
// Warehouses by code (text = name, item data = code), optionally led by
// "전체창고" (item data 0); the first item selected.
void FillStorehouseCombo(QComboBox* cmb, bool bAll);
